/*
 * Defines the behaviour of a boss or minion from its wait before the fight to its death, one class
 * for each state. After the start it either wanders or searches; a found target leads to the
 * chase, which alternates with combat idle and gives way to skills and blows. The target is handed
 * from one combat state to the next in the state parameter, and losing it leads back to the
 * search. Attacks built on `BossAttackActionState` play to their end without a target, whereas the
 * other combat states break off.
 */
#include "core/log.h"
#include "core/throw_error.h"
#include "engine/scene/component_class.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/wandering.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/components.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/info/enemy_skill_info.h"
#include "game/stats/skill_properties.h"
#include "runtime/time/game_clock.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

namespace {

using Id = BossStateId;

/// Faces the formation and waits for the fight to begin. Its animation runs out even while the battle is held.
class BossBeforeStartState final : public BossState {
    Id state() const override { return Id::BeforeStart; }

    void _onEnterInner(Id, const std::any&) override {
        // Without a dungeon manager there is no formation to look at, and the unit keeps its
        // facing.
        if (DungeonManager::instance())
            unit->updateHorizontalFacing(DungeonManager::getFormation().leaderPosition().x - unit->position().x);
    }
    void _updateInner(float deltaTime) override {
        BossState::_updateInner(deltaTime);
        setStateTimerFrame(stateTimerFrame() + unit->context().clock().deltaTime());
        // The timer can pass its limit while the battle is held, but the state is left only on an
        // update whose own delta exceeds 0.001. With a delta of 0 the unit stays here, however
        // long its animation has run.
        if (deltaTime > 0.001f && stateTimerFrame() > stateDuration)
            stateMachine().tryGoToState(Id::Start);
    }
};

class BossStartState final : public BossState {
    Id state() const override { return Id::Start; }

    void onCreated() override {
        BossState::onCreated();
        startDuration = WorldInstance::startDuration();
    }
    // Passives are executed on entry, so they are in effect before the unit wanders or searches.
    void _onEnterInner(Id, const std::any&) override { unit->executePassive(); }
    void _updateInner(float deltaTime) override {
        BossState::_updateInner(deltaTime);
        // The attempt to patrol comes first and doubles as the test for a wandering unit: if
        // `PatrolMove` cannot be entered, the unit goes looking for a target instead.
        if (stateTimerFrame() > startDuration && !stateMachine().tryGoToState(Id::PatrolMove))
            unit->startSearchingTarget();
    }

    float startDuration = 0;
};

class PatrolOnlyBossPatrolIdleState final : public PatrolStretchState<BossState, Id::PatrolIdle, Id::PatrolMove> {};

/// A boss with this state never fights: it wanders, and turns before the edge of the map.
class PatrolOnlyBossPatrolMoveState final : public PatrolStretchState<BossState, Id::PatrolMove, Id::PatrolIdle> {
    void _onEnterInner(Id prevState, const std::any& param) override {
        PatrolStretchState::_onEnterInner(prevState, param);
        direction = randomDirection(unit->context().random());
    }
    void onFixedStep() override {
        const float deltaTime = DungeonTime::fixedDeltaTime();
        // Probes one step plus the unit's size ahead, so that it turns before its body crosses the
        // edge. With a direction of length 1, a speed of 2, a step of 0.02 and a size of 1, the
        // probe lies 1.04 away.
        const Vec2 ahead = unit->position() + direction * (unit->moveSpeed() * deltaTime) + direction * unit->size();
        // With no world there is no edge to test, and the heading is kept.
        if (const WorldInstance* world = DungeonManager::getWorld(); world && !world->isInsideMapBound(ahead))
            direction = randomDirection(unit->context().random());
        unit->moveTowardsDirection(direction, deltaTime, true);
    }

    Vec2 direction{};
};

class BossSearchTargetState final : public BossState {
    Id state() const override { return Id::SearchTarget; }

    void _updateInner(float deltaTime) override {
        BossState::_updateInner(deltaTime);
        // Repeated on each update until a target turns up. `Combat` is another name for `Chase`,
        // so the fight opens with the approach.
        if (ITarget* target = unit->trySearchCombatTarget())
            stateMachine().forceGoToState(Id::Combat, CombatStateParam{target});
    }
};

/// Walks to a free cell from which the target is in reach.
class BossChaseState final : public BossCombatState {
    Id state() const override { return Id::Chase; }

    void _updateInner(float deltaTime) override {
        BossCombatState::_updateInner(deltaTime);
        // The target is used without a null test, because `canProceedUpdate` holds back the update
        // when it is not valid.
        unit->faceTowardsTarget(*target);
        // Skills come before blows and are tried at any distance; the attack range is checked only
        // for the blow.
        if (unit->tryCastAnySkill(*target) || !unit->isTargetInAttackRange(*target))
            return;
        // In range but refused a blow, for instance during the attack cooldown, the unit waits in
        // combat idle. With `targetLocked` set it stays in the chase.
        if (!tryAttack() && !targetLocked)
            stateMachine().forceGoToState(Id::CombatIdle, sameFight());
    }

    void onFixedStep() override {
        // The fixed step makes its own test, as it does not rely on the check that precedes an
        // update.
        if (!target)
            return;
        const Vec2 there = target->targetingPosition();
        // Capped at the present distance, so a unit already close does not look for a cell farther
        // out. With a reach of 5 and a target 3 away, the width is 3; at distance 0 no cell is
        // sought.
        const float width =
            std::min(unit->reachOf(*target, unit->attackRange()), glm::distance(unit->position(), there));
        if (width > 0) {
            const float reach = unit->rangeTowards(there, width);
            // A cell that still lies within reach of the target is kept, which avoids a new search
            // at each step while the target moves little.
            if (!cell.isWithin(reach, there))
                cell.reserve(unit->tryGetTargetGridInDistance(there, reach));
            // The test is repeated because the reservation above may have failed or given a cell
            // too far away; only then does the unit close in by the other way.
            if (!cell.isWithin(reach, there))
                cell.closeIn(*unit, there);
        }
        // Without a valid cell it heads straight for the target.
        unit->moveTowardsPosition(cell.isValid() ? cell.position() : there, DungeonTime::fixedDeltaTime(), false);
        unit->faceTowardsTarget(*target);
    }

    void release() override {
        // Given back on leaving the chase, or the cell would stay taken while the unit fights or
        // is dead.
        cell.free();
        BossCombatState::release();
    }

    StandingCell cell;
};

class BossCombatIdleState final : public BossCombatState {
    Id state() const override { return Id::CombatIdle; }

    void _updateInner(float deltaTime) override {
        BossCombatState::_updateInner(deltaTime);
        unit->faceTowardsTarget(*target);
        if (unit->tryCastAnySkill(*target))
            return;
        // A refused blow keeps the unit here, to try again on the next update. Only a target out
        // of range sends it back to the chase.
        if (unit->isTargetInAttackRange(*target))
            tryAttack();
        else
            stateMachine().forceGoToState(Id::Chase, sameFight());
    }
};

/// Paces the blows, and decides whether the next is a critical one.
class BossAttackState final : public BossCombatState {
    Id state() const override { return Id::Attack; }
    // Refusing entry during the cooldown is what spaces the blows; the caller then stays in its
    // own state or goes idle.
    bool _isReady(const std::any&) override { return !isInAttackCooldown(); }

    void _onEnterInner(Id prevState, const std::any& param) override {
        BossCombatState::_onEnterInner(prevState, param);
        // This state is left during its own entry. The tests run left to right: a target must
        // exist, the critical hit must come up, and the critical state must accept. If one fails,
        // the normal blow follows.
        if (!target || !unit->canCriticalHit(*target) || !tryFightIn(Id::CriticalAttack, sameFight()))
            stateMachine().forceGoToState(Id::NormalAttack, sameFight());
    }
};

/// Unlike the other blows, it is broken off when the target falls.
class BossNormalAttackState final : public StrikeState<BossCombatState> {
    Id state() const override { return Id::NormalAttack; }

    void _onEnterInner(Id prevState, const std::any& param) override {
        BossCombatState::_onEnterInner(prevState, param);
        // Whether the blow is critical was settled in `BossAttackState`, so `Fail` keeps this one
        // from being critical after all.
        beginBlow(targetingStats, 1, CriticalChance::Fail);
    }
    void _updateInner(float deltaTime) override {
        trackTarget();
        BossCombatState::_updateInner(deltaTime);
        if (hasLasted(stateDuration))
            stateMachine().forceGoToState(Id::CombatIdle, sameFight());
    }
    void doAction(const ActionEventHolderDelayed& action) override { doActionOnAttackTarget(action, targetingStats); }
    void release() override {
        targetingStats.reset();
        BossCombatState::release();
    }

    TargetingStatsPtr targetingStats;
};

class BossCriticalAttackState final : public BossAttackActionState {
    Id state() const override { return Id::CriticalAttack; }
    // Selects the table row for the critical attack. It does not affect the state id, which is
    // `CriticalAttack` and not 42.
    int skillIndex() const override { return 2; }

    void _onEnterInner(Id prevState, const std::any& param) override {
        BossAttackActionState::_onEnterInner(prevState, param);
        // The base has already moved the unit to another state here, so building stats now would
        // leave them with a state that is over.
        if (!skillInfo)
            return;
        const float multiplier = SkillStatInfoExtension::damageMultiplier(skillInfo->extraData);
        // Built once on entry and used again by `_doAction`, so the predicted effect and the blow
        // that lands rest on the same stats.
        targetingStats = TargetingStats::createAttackStats(
            unit->targetId(), makeAttackRequest(*unit, multiplier, CriticalChance::Success));
        ITargetExtension::predictEffectIfValid(target.get(), *targetingStats, multiplier);
    }
    void _doAction(const ActionEventHolderDelayed& action) override { doActionOnAttackTarget(action, targetingStats); }

    TargetingStatsPtr targetingStats;
};

class BossDebuffState final : public PassiveUnitState<BossState, Id::Debuff> {};
class BossSleepState final : public PassiveUnitState<BossState, Id::Sleep> {};
class BossGravityState final : public PassiveUnitState<BossState, Id::Gravity> {};
class BossReviveState final : public ReviveState<BossState, Id::Revive, Id::SearchTarget> {};

/// At its end the boss's last passives act. Unless one of them revives it, the death is then final.
class BossDieState final : public BossState {
    Id state() const override { return Id::Die; }

    void _updateInner(float deltaTime) override {
        BossState::_updateInner(deltaTime);
        if (!hasLasted(stateDuration))
            return;
        unit->status().clear();
        // A unit without such a passive had its `forceDie` called by `die()` already, so it only
        // remains to recycle it.
        if (unit->hasPassiveEvent(UnitPassiveEvent::Type::OnDead)) {
            unit->triggerPassive(UnitPassiveEvent::Type::OnDead);
            // The passive may have sent the unit back to the pool or banned its death. In either
            // case it must not be killed or recycled below.
            if (unit->inPool() || unit->isDeathBanned())
                return;
            unit->forceDie();
        }
        unit->recycle();
    }
};

} // namespace

BossStateId BossStateIdHelper::getBossSkillStateId(int skillIndex) {
    // Too high an index is logged but not refused; the id is still 40 plus the index, as 3 gives
    // 43.
    if (skillIndex > maxSkillCount) {
        LogUtil::logError(
            fmt::format("[BossStateIdHelper.getBossSkillStateId] skillIndex ({}) exceeds maxSkillCount: {}", skillIndex,
                        maxSkillCount));
    }
    return static_cast<BossStateId>(40 + skillIndex);
}

float BossCombatState::getAnimationTimeScale() const {
    return attackAnimationTimeScale();
}

bool BossCombatState::canProceedUpdate(float) {
    if (isTargetValid())
        return true;
    // The state changes before this returns false, so the caller must not go on with the old
    // state's update, which would use the lost target.
    unit->startSearchingTarget();
    return false;
}

void BossAttackActionState::clear() {
    // Freed here and not on leaving the state, because the unit goes on standing in the cell after
    // the attack.
    reservedWorldGrid.free();
    BossCombatState::clear();
}

void BossAttackActionState::onSetUnit() {
    // The key joins the enemy's id and the skill index, so the row has to be fetched anew when the
    // unit is set: a pooled unit may have become another enemy.
    skillInfo = EnemySkillInfo::manager().tryGetValue({unit->enemyId(), skillIndex()});
    if (!skillInfo) {
        logNewError<KeyNotFoundException>(
            fmt::format("Cannot find skill info for boss ({}) skillIndex: {}", unit->enemyId(), skillIndex()));
    }
}

void BossAttackActionState::_onEnterInner(Id prevState, const std::any& param) {
    BossCombatState::_onEnterInner(prevState, param);
    // With no target the unit's own position stands in, so a skill has a point to aim at. With no
    // row the unit goes to a normal attack if the target is valid, and otherwise searches.
    if (skillInfo)
        lastTargetAlivePosition = target ? getTargetPosition() : unit->position();
    else if (isTargetValid())
        stateMachine().forceGoToState(Id::NormalAttack, StateParam{target});
    else
        unit->startSearchingTarget();
}

void BossAttackActionState::_updateInner(float deltaTime) {
    trackTarget();
    // An invalid target is dropped at once, so the rest of the attack sees null and not a fallen
    // unit, while the attack itself runs on.
    if (!isTargetValid())
        clearTarget();
    BossCombatState::_updateInner(deltaTime);
    if (!hasLasted(stateDuration))
        return;
    if (isTargetValid())
        stateMachine().forceGoToState(Id::CombatIdle, sameFight());
    else
        unit->startSearchingTarget();
}

void BossAttackActionState::snapToTargetUnitGrid(const ITarget* targetUnit, const SnapConfig& config) {
    if (!targetUnit)
        return;
    const Vec2 there = targetUnit->targetingPosition();
    // Mirrors the horizontal offset by the side the target is on. With an offset of (-1.5, 0), a
    // boss at x 2 aims for 4.5 when the target is at 6, and for -0.5 when it is at -2. Equal x
    // counts as right.
    const float side = there.x >= unit->position().x ? 1 : -1;
    // If no cell can be reserved the unit stays where it is, but still turns to the target.
    if (reservedWorldGrid.reserve(
            WorldGrid::getAvailablePosition(there + config.snapOffset * Vec2(side, 1), {side, 0})))
        unit->setPositionClamped(reservedWorldGrid.position());
    unit->faceTowardsTarget(*targetUnit);
}

// The state classes listed here sit in an unnamed namespace and cannot be named from other files,
// so a new one has to be added to this list to reach the registry.
void registerBossStates(Engine::ComponentRegistry& registry) {
    registry
        .add<BossBeforeStartState, BossStartState, PatrolOnlyBossPatrolIdleState, PatrolOnlyBossPatrolMoveState,
             BossSearchTargetState, BossChaseState, BossAttackState, BossNormalAttackState, BossCriticalAttackState,
             BossCombatIdleState, BossDebuffState, BossSleepState, BossReviveState, BossGravityState, BossDieState>();
}

} // namespace Kelvo::Marchfall::Dungeon
