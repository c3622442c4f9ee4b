/*
 * Supplies the random points and directions used for spawning and patrolling.
 */
#include "game/battle/enemies/wandering.h"

#include "core/random.h"

namespace Kelvo::Marchfall::Dungeon {

Engine::Vec2 randomInsideUnitCircle(Random& random) {
    while (true) {
        const Engine::Vec2 point{random.range(-1.f, 1.f), random.range(-1.f, 1.f)};
        // Points in the square's corners are drawn again: (0.9, 0.9) gives 1.62 and is rejected.
        if (glm::dot(point, point) <= 1)
            return point;
    }
}

Engine::Vec2 randomDirection(Random& random) {
    return Engine::normalizedOrZero(randomInsideUnitCircle(random));
}

} // namespace Kelvo::Marchfall::Dungeon
