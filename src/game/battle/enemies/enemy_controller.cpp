/*
 * Gives an ordinary enemy its patrol area and sight, and answers the questions its states ask
 * about them. initialize() must run first, since the range checks and the patrol direction rest on
 * the centre and radii it stores.
 */
#include "game/battle/enemies/enemy_controller.h"

#include "game/battle/combat/combat_util.h"
#include "game/battle/enemies/enemy_stat.h"
#include "game/battle/enemies/wandering.h"
#include "game/battle/world/battle_context.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

void EnemyController::initialize(const std::string& enemyId, EnemyClass enemyClass, Vec2 initialPosition,
                                 const EnemyStat& enemyStat, Vec2 patrolCenter, float patrolRadius, float scanRadius,
                                 int targetLayerMask) {
    patrolAreaCenter = patrolCenter;
    patrolAreaRadius = patrolRadius;
    scanAreaRadius = scanRadius;
    // Sets identity, target layers and position, and hands the state machine its unit, all before
    // the base class receives the stats.
    enlist(enemyId, enemyClass, initialPosition, targetLayerMask);
    UnitController::initialize(enemyStat.getBaseStat(0));
}

void EnemyController::predictEffect(TargetingStats& targetingStats, float multiplier) {
    // A request whose action carries no damage flag counts as a hit at once; everything else goes
    // through the base prediction.
    if (targetingStats.attackRequest && !hasFlag(targetingStats.info.actionType, TargetingStatsType::Damage))
        targetingStats.attackRequest->isHit = true;
    else
        UnitController::predictEffect(targetingStats, multiplier);
}

void EnemyController::startSearchingTarget() {
    // The idle patrol state looks for a target in its own update, so entering it is enough to
    // start the search.
    stateMachine().forceGoToState(EnemyStateId::PatrolIdle);
}

bool EnemyController::isTargetInScanArea(const ITarget& target) const {
    return CombatUtil::isWithinOvalDistanceOf(position(), target.targetingPosition(), scanAreaRadius);
}

bool EnemyController::isInPatrolArea() const {
    return CombatUtil::isWithinOvalDistanceOf(position(), patrolAreaCenter, patrolAreaRadius);
}

bool EnemyController::isReachPatrolAreaCenter() const {
    // A small tolerance, since a moving enemy seldom lands exactly on the centre.
    return CombatUtil::isWithinOvalDistanceOf(position(), patrolAreaCenter, 0.1f);
}

Vec2 EnemyController::getPatrolMoveDirection() const {
    // Outside the area the result is the unit vector home: from (30, 0) with the centre at (0, 0)
    // it is (-1, 0).
    return isInPatrolArea() ? randomDirection(context().random())
                            : Engine::normalizedOrZero(patrolAreaCenter - position());
}

} // namespace Kelvo::Marchfall::Dungeon
