#pragma once

#include "engine/math/vector.h"
#include "game/battle/fwd.h"

#include <functional>
#include <limits>
#include <span>
#include <vector>

namespace Engine {
class Collider;
}

/// The geometry and timing that units, skills and statuses share. The field is seen from the side and a little above,
/// so a range is an oval, flatter than it is wide. Every search answers null when it finds nothing.
namespace Kelvo::Marchfall::Dungeon::CombatUtil {

using ColliderList = std::vector<Engine::Collider*>;
using Colliders = std::span<Engine::Collider* const>;
using TargetFilter = std::function<bool(ITarget&)>;
/// Positive when the second is the better target.
using TargetComparer = std::function<int(ITarget&, ITarget&)>;

inline constexpr float wholeMap = std::numeric_limits<float>::max();
inline constexpr int allLayers = -1;

/// The height of a range over its width.
float combatScanYOverXRatio();

/// The living unit with that id in the current world, if there is one.
UnitController* findUnit(int targetId);

/// The seconds between two normal attacks.
float convertAttackSpeedStatToAttackInterval(float attackSpeed);
float calculateMoveSpeed(const UnitStatComponent& unitStat, float moveSpeedMultiplier);

/// Both refill `results` and answer their number.
int getAllTargetsInRange(Engine::Vec2 center, float scanRange, int targetLayerMask, ColliderList& results);
int getAllTargetsInOvalRange(Engine::Vec2 center, float scanRange, int targetLayerMask, ColliderList& results);

/// The target that the collider belongs to, living or not.
ITarget* tryGetTarget(const Engine::Collider& collider);
/// The living target that the collider belongs to.
ITarget* tryGetValidTarget(const Engine::Collider& collider);
/// The nearest living target in the circle that passes the filter, if there is one.
ITarget* tryScanTarget(Engine::Vec2 center, float scanRange, int mask, const TargetFilter& targetScannable = {});
/// The first of those that are equally near.
ITarget* tryGetNearestTarget(Engine::Vec2 center, Colliders colliders);
/// The nearest of those that are equally good.
ITarget* tryGetTarget_CustomComparer(Engine::Vec2 center, Colliders colliders, const TargetComparer& comparer);

constexpr float squaredDistance(Engine::Vec2 pointA, Engine::Vec2 pointB) {
    const float dx = pointB.x - pointA.x;
    const float dy = pointB.y - pointA.y;
    return dx * dx + dy * dy;
}

constexpr bool isWithinDistanceOf(Engine::Vec2 pointA, Engine::Vec2 pointB, float distance) {
    return squaredDistance(pointA, pointB) <= distance * distance;
}

bool isWithinOvalDistanceOf(Engine::Vec2 pointA, Engine::Vec2 pointB, float distance);
/// From the centre of an oval with these half-axes to its edge. Approximate; the width for a zero direction.
float getOvalBoundaryDistance(Engine::Vec2 dir, float ovalWidth, float ovalHeight);
float inverseSqrtFast(float number);

/// Where a push straight away from the sender ends.
Engine::Vec2 resolveKnockBack(Engine::Vec2 currentPos, int senderId, float knockbackDistance);

} // namespace Kelvo::Marchfall::Dungeon::CombatUtil
