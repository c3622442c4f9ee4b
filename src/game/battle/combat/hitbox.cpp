/*
 * Finds the colliders that an area effect covers, starting from the hitbox's own transform. Each
 * shape empties the caller's list, casts the record to the kind it can read and lets the physics
 * query fill the list by the record's layers. The sector has no query of its own: it takes the
 * circle's result and strikes out what lies outside its opening.
 */
#include "game/battle/combat/hitbox.h"

#include "core/throw_error.h"
#include "engine/scene/transform.h"
#include "engine/world/physics.h"
#include "game/battle/effects/targeting_stats.h"

#include <cmath>

namespace Kelvo::Marchfall::Dungeon {
namespace {

/// In degrees; 0 when either has no direction.
float angleBetween(Engine::Vec2 a, Engine::Vec2 b) {
    // One root of the product gives both lengths multiplied. Rounding can push the quotient just
    // past 1, where acos would give NaN, hence the clamp.
    const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    return lengths < 1e-15f ? 0 : std::acos(glm::clamp(glm::dot(a, b) / lengths, -1.f, 1.f)) * Engine::radiansToDegrees;
}

} // namespace

void BoxHitbox::getContactsInArea(const CustomAreaTargetingStats& areaStats, CombatUtil::ColliderList& contacts) const {
    contacts.clear();
    if (const auto* box = dynamic_cast<const BoxAreaTargetingStats*>(&areaStats))
        Engine::Physics::overlapBox(transform().position(), box->size, box->layer, contacts);
    else
        logNewError<ArgumentException>("BoxHitbox.getContactsInArea: areaStats is not BoxAreaTargetingStats");
}

void CircleHitbox::getContactsInArea(const CustomAreaTargetingStats& areaStats,
                                     CombatUtil::ColliderList& contacts) const {
    contacts.clear();
    if (const auto* sector = dynamic_cast<const SectorAreaTargetingStats*>(&areaStats))
        Engine::Physics::overlapCircle(transform().position(), sector->radius, sector->layer, contacts);
    else
        logNewError<ArgumentException>("CircleHitbox.getContactsInArea: areaStats is not SectorAreaTargetingStats");
}

void SectorHitbox::getContactsInArea(const CustomAreaTargetingStats& areaStats,
                                     CombatUtil::ColliderList& contacts) const {
    CircleHitbox::getContactsInArea(areaStats, contacts);
    // No angle between two directions exceeds 180, so a full opening has nothing to remove.
    if (forwardAngle >= 360)
        return;
    const Engine::Vec2 origin = transform().position();
    const Engine::Vec2 facing = Engine::rotated({1, 0}, transform().rotation());
    // The angle is unsigned, so half the opening counts to either side: with 90, a collider 30
    // degrees off stays and one 60 off goes. One exactly at the origin measures 0 and stays.
    std::erase_if(contacts, [&](const Engine::Collider* collider) {
        return angleBetween(facing, collider->transform().position() - origin) > forwardAngle / 2;
    });
}

} // namespace Kelvo::Marchfall::Dungeon
