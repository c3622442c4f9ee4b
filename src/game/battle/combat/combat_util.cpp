/*
 * Answers combat's questions about space and units: who stands in range, which target is best, how
 * far the flattened oval reaches, how fast a unit attacks or moves and where a knock-back ends. A
 * scan collects colliders from physics, turns them into valid targets and compares squared
 * distances, which spares the square root. Units are found by id in the current world, and without
 * a world there are none. The oval ratio and the scan memory are shared through singletons.
 */
#include "game/battle/combat/combat_util.h"

#include "core/log.h"
#include "core/singleton.h"
#include "engine/world/physics.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/battle/units/unit_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/stats/unit_stat_component.h"

#include <bit>
#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon::CombatUtil {
namespace {

struct ScanRatio : Singleton<ScanRatio> {
    // Read once, when the singleton is built, so the settings must be loaded by then and later
    // changes to them have no effect.
    const float value = GameSettingInfo::manager().getAsFloat("combatScanYOverXRatio");
};

/// Lends its memory to one scan at a time. A scan inside another's filter starts with an empty list.
struct ScanBuffer : Singleton<ScanBuffer> {
    ColliderList colliders;
};

/// The filter is asked only about a target that would be the best so far.
ITarget* nearestOf(Engine::Vec2 center, Colliders colliders, const TargetFilter& filter) {
    ITarget* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const Engine::Collider* collider : colliders) {
        ITarget* target = tryGetValidTarget(*collider);
        if (!target)
            continue;
        const float distance = squaredDistance(center, target->targetingPosition());
        // The strict comparison lets the earlier collider win when two are equally far.
        if (distance < nearestDistance && (!filter || filter(*target))) {
            nearest = target;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

float combatScanYOverXRatio() {
    return ScanRatio::instance().value;
}

UnitController* findUnit(int targetId) {
    const WorldInstance* world = DungeonManager::getWorld();
    return world ? world->tryGetUnit(targetId) : nullptr;
}

float convertAttackSpeedStatToAttackInterval(float attackSpeed) {
    // A speed of 100 gives an interval of about 1.18 and one of 200 about 0.59. Zero gives an
    // infinite interval, so the attack never comes due.
    return attackSpeed == 0 ? std::numeric_limits<float>::infinity() : 1 / (attackSpeed * 0.0085f);
}

float calculateMoveSpeed(const UnitStatComponent& unitStat, float moveSpeedMultiplier) {
    return unitStat.banMovementCount > 0 ? 0 : unitStat.MovementSpeed.finalValue() * moveSpeedMultiplier;
}

int getAllTargetsInRange(Engine::Vec2 center, float scanRange, int targetLayerMask, ColliderList& results) {
    return Engine::Physics::overlapCircle(center, scanRange, targetLayerMask, results);
}

int getAllTargetsInOvalRange(Engine::Vec2 center, float scanRange, int targetLayerMask, ColliderList& results) {
    getAllTargetsInRange(center, scanRange, targetLayerMask, results);
    // The circle only supplies candidates, so nothing outside it can be found, whatever the ratio.
    // The oval is tested against the collider's position, not its extent.
    std::erase_if(results, [&](const Engine::Collider* collider) {
        return !isWithinOvalDistanceOf(center, collider->transform().position(), scanRange);
    });
    return static_cast<int>(results.size());
}

ITarget* tryGetTarget(const Engine::Collider& collider) {
    // A unit owns the collider beside it; anything else is looked up.
    Engine::Component* owner = collider.owner();
    // The cast is unchecked: nothing but a UnitController may be set as the owner of a collider.
    return owner ? static_cast<UnitController*>(owner) : collider.getComponent<ITarget>();
}

ITarget* tryGetValidTarget(const Engine::Collider& collider) {
    if (!collider.isActiveAndEnabled())
        return nullptr;
    ITarget* target = tryGetTarget(collider);
    return target && target->isValid() ? target : nullptr;
}

ITarget* tryScanTarget(Engine::Vec2 center, float scanRange, int mask, const TargetFilter& targetScannable) {
    ColliderList& buffer = ScanBuffer::instance().colliders;
    ColliderList colliders = std::exchange(buffer, {});
    getAllTargetsInRange(center, scanRange, mask, colliders);
    ITarget* nearest = nearestOf(center, colliders, targetScannable);
    // The list goes back only after the filter has run for the last time. Returned earlier, it
    // could be refilled by a nested scan while it is still being walked.
    buffer = std::move(colliders);
    return nearest;
}

ITarget* tryGetNearestTarget(Engine::Vec2 center, Colliders colliders) {
    return nearestOf(center, colliders, {});
}

ITarget* tryGetTarget_CustomComparer(Engine::Vec2 center, Colliders colliders, const TargetComparer& comparer) {
    ITarget* best = nullptr;
    float bestDistance = 0;
    for (const Engine::Collider* collider : colliders) {
        ITarget* target = tryGetValidTarget(*collider);
        if (!target)
            continue;
        const float distance = squaredDistance(center, target->targetingPosition());
        // A positive order means that the candidate beats the best so far, and zero leaves it to
        // the distance. The first valid target gets 1, so the comparer always has two targets.
        const int order = best ? comparer(*best, *target) : 1;
        if (order > 0 || (order == 0 && distance < bestDistance)) {
            best = target;
            bestDistance = distance;
        }
    }
    return best;
}

bool isWithinOvalDistanceOf(Engine::Vec2 pointA, Engine::Vec2 pointB, float distance) {
    // A range of zero reaches nothing, not even its own centre, and would divide by zero below.
    if (distance == 0)
        return false;
    const Engine::Vec2 d = pointA - pointB;
    const float height = combatScanYOverXRatio() * distance;
    const float across = d.x / distance;
    // With d.x * d.x on both sides, this tests d.y against an ellipse. For distance 10 and ratio
    // 0.5 the height is 5; a point 6 across is inside up to 5 * 0.8 = 4 above or below the centre.
    return d.x * d.x + d.y * d.y <= d.x * d.x + height * (height * (1 - across * across));
}

float getOvalBoundaryDistance(Engine::Vec2 dir, float ovalWidth, float ovalHeight) {
    const Engine::Vec2 n = Engine::normalizedOrZero(dir);
    if (n == Engine::Vec2())
        return ovalWidth; // as when two units stand on the same spot
    // Solves the ellipse for its length along n. Width and height are measured from the centre:
    // with 10 and 5, straight up gives about 5 and sideways about 10.
    return inverseSqrtFast(n.x * n.x / (ovalWidth * ovalWidth) + n.y * n.y / (ovalHeight * ovalHeight));
}

// Shifting the bits gives a first guess and one Newton step refines it, to within about 0.2%: 4
// gives about 0.499. The number must be positive.
float inverseSqrtFast(float number) {
    const auto halved = static_cast<std::uint32_t>(std::bit_cast<std::int32_t>(number) >> 1);
    const auto guess = std::bit_cast<float>(0x5F3759DFu - halved);
    return (number * -0.5f * guess * guess + 1.5f) * guess;
}

Engine::Vec2 resolveKnockBack(Engine::Vec2 currentPos, int senderId, float knockbackDistance) {
    const UnitController* sender = findUnit(senderId);
    if (!sender) {
        LogUtil::logError(
            fmt::format("Invalid targeting stats in resolveKnockBack, cannot find sender with id {}", senderId));
        return currentPos;
    }
    // Pushes straight away from the sender: from (0, 0), a unit at (3, 4) knocked back by 10 lands
    // at (9, 12). On the same spot there is no direction, so the unit stays.
    return currentPos + Engine::normalizedOrZero(currentPos - sender->targetingPosition()) * knockbackDistance;
}

} // namespace Kelvo::Marchfall::Dungeon::CombatUtil
