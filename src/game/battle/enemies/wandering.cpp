#include "game/battle/enemies/wandering.h"

#include "core/random.h"

namespace Kelvo::Marchfall::Dungeon {

float randomBetween(float min, float max) {
    return Random::instance().range(min, max);
}

Engine::Vec2 randomInsideUnitCircle() {
    while (true) {
        const Engine::Vec2 point{randomBetween(-1, 1), randomBetween(-1, 1)};
        if (glm::dot(point, point) <= 1)
            return point;
    }
}

Engine::Vec2 randomDirection() {
    return Engine::normalizedOrZero(randomInsideUnitCircle());
}

} // namespace Kelvo::Marchfall::Dungeon
