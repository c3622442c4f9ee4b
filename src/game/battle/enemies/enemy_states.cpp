/*
 * Drives an ordinary enemy from its appearance to its return to the pool. After the start it
 * alternates between walking and resting, and a target seen on patrol or on the way home leads to
 * the chase. Chase, attack and combat idle then hand the fight to one another until the target is
 * lost, and exitCombatState() picks patrol or the walk home. Death can cut in from outside through
 * forceDie(), and its state recycles the unit. States share data through the unit and through the
 * parameter passed on a change of state.
 */
#include "engine/scene/component_class.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/enemies/wandering.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/components.h"
#include "game/battle/world/world_instance.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Id = EnemyStateId;

/// Waits for the battle's clock to run.
class EnemyBeforeStartState final : public EnemyState {
    Id state() const override { return Id::BeforeStart; }

    void _updateInner(float deltaTime) override {
        EnemyState::_updateInner(deltaTime);
        // A frame in which no time passes keeps the enemy waiting.
        if (deltaTime > 0)
            stateMachine().tryGoToState(Id::Start);
    }
};

// Holds the enemy for the world's start duration, then sends it on patrol.
class EnemyStartState final : public EnemyState {
    Id state() const override { return Id::Start; }

    void onCreated() override {
        EnemyState::onCreated();
        // Read once when the state is created, so a later change of the world's value does not
        // reach this state.
        startDuration = WorldInstance::startDuration();
    }
    void _updateInner(float deltaTime) override {
        EnemyState::_updateInner(deltaTime);
        if (stateTimerFrame() > startDuration)
            stateMachine().forceGoToState(Id::Patrol);
    }

    float startDuration = 0;
};

/// A state in which the enemy goes for the first target it sees.
class EnemyWatchfulState : public EnemyState {
    // Looks for a target before the rest of the update. When one is found the state has already
    // changed, so the answer is false and the old state's work is skipped.
    bool canProceedUpdate(float) final {
        ITarget* target = unit->trySearchCombatTarget();
        if (target)
            stateMachine().forceGoToState(Id::Combat, CombatStateParam{target});
        return !target;
    }
};

// The direction is chosen once on entry and kept for the whole stretch. A walk may therefore end
// outside the patrol area; the next one then heads home, because getPatrolMoveDirection() looks at
// the position afresh.
class EnemyPatrolMoveState final : public PatrolStretchState<EnemyWatchfulState, Id::PatrolMove, Id::PatrolIdle> {
    void _onEnterInner(Id prevState, const std::any& param) override {
        PatrolStretchState::_onEnterInner(prevState, param);
        direction = unit->getPatrolMoveDirection();
    }
    void onFixedStep() override { unit->moveTowardsDirection(direction, DungeonTime::fixedDeltaTime(), true); }

    Engine::Vec2 direction{};
};

// The resting half of the patrol. Its two ids are those of the walking state swapped, which makes
// the pair follow each other endlessly until a target is seen.
class EnemyPatrolIdleState final : public PatrolStretchState<EnemyWatchfulState, Id::PatrolIdle, Id::PatrolMove> {};

// A rest before the walk home. The enemy stays watchful, so a target seen meanwhile starts a new
// chase.
class EnemyBackToPatrolAreaIdleState final : public EnemyWatchfulState {
    Id state() const override { return Id::BackToPatrolAreaIdle; }

    void _updateInner(float deltaTime) override {
        EnemyWatchfulState::_updateInner(deltaTime);
        if (hasLasted(duration))
            stateMachine().forceGoToState(Id::BackToPatrolAreaMove);
    }

    float duration = 0;

    ENGINE_FIELDS(EnemyWatchfulState, duration)
};

class EnemyBackToPatrolAreaMoveState final : public EnemyWatchfulState {
    Id state() const override { return Id::BackToPatrolAreaMove; }

    void onFixedStep() override {
        unit->moveTowardsPatrolAreaCenter(DungeonTime::fixedDeltaTime());
        // The walk goes on to the centre itself, not just to the border of the patrol area, so the
        // next patrol starts well inside.
        if (unit->isReachPatrolAreaCenter())
            stateMachine().forceGoToState(Id::Patrol);
    }
};

class EnemyChaseState final : public EnemyCombatState {
    /// A target is found in a circle and kept in an oval, so a fresh chase needs time to close in.
    static constexpr float TARGET_IN_SCAN_AREA_CHECK_DELAY = 0.5f;

    Id state() const override { return Id::Chase; }

    void _onEnterInner(Id prevState, const std::any& param) override {
        EnemyCombatState::_onEnterInner(prevState, param);
        // Only a chase that starts from outside combat gets the delay. One that follows an attack
        // or combat idle must pass the sight test at once.
        canDelayTargetInScanAreaCheck = !isCombatStateId(prevState);
    }
    bool isTargetInScanArea() const override {
        // At 0.4 seconds after entry a fresh chase passes without a look at the oval; at 0.6 the
        // inherited test decides.
        return (canDelayTargetInScanAreaCheck && timeSinceLastEnter() <= TARGET_IN_SCAN_AREA_CHECK_DELAY) ||
               EnemyCombatState::isTargetInScanArea();
    }

    void _updateInner(float deltaTime) override {
        // The target is used without a null test here, which relies on canProceedUpdate() having
        // confirmed it.
        unit->faceTowardsTarget(*target);
        EnemyCombatState::_updateInner(deltaTime);
        if (!unit->isTargetInAttackRange(*target))
            return;
        // Within reach but unable to strike, an enemy waits in combat idle. With a locked target
        // it stays in the chase and tries again on the next update.
        if (!tryAttack() && !targetLocked)
            stateMachine().forceGoToState(Id::CombatIdle, sameFight());
    }
    void onFixedStep() override {
        // A step without a target passes without moving.
        if (target)
            unit->moveTowardsTarget(*target, DungeonTime::fixedDeltaTime());
    }

    bool canDelayTargetInScanAreaCheck = false;
};

// The wait between blows, within reach of the target. It tries to attack on each update and
// returns to the chase once the target steps out of range.
class EnemyCombatIdleState final : public EnemyCombatState {
    Id state() const override { return Id::CombatIdle; }

    void _updateInner(float deltaTime) override {
        unit->faceTowardsTarget(*target);
        EnemyCombatState::_updateInner(deltaTime);
        if (unit->isTargetInAttackRange(*target))
            tryAttack();
        else
            stateMachine().forceGoToState(Id::Chase, sameFight());
    }
};

/// One blow, at most once in an attack interval. It runs to its end even when the target is gone.
class EnemyAttackState final : public StrikeState<EnemyCombatState> {
    Id state() const override { return Id::Attack; }
    bool _isReady(const std::any&) override { return !isInAttackCooldown(); }
    float getAnimationTimeScale() const override { return attackAnimationTimeScale(); }
    // Without this override the inherited check would break off the blow as soon as the target
    // became invalid or an unlocked one left the scan area.
    bool canProceedUpdate(float) override { return true; }

    void _onEnterInner(Id prevState, const std::any& param) override {
        EnemyCombatState::_onEnterInner(prevState, param);
        // Without a target no blow is prepared, but the state still runs its time and then leaves
        // combat.
        if (!target)
            return;
        lastTargetAlivePosition = getTargetPosition();
        // A roll that fails here is made once more when the blow lands.
        const CriticalChance ownChance{unit->stat().CriticalChance.finalValue()};
        beginBlow(targetingStats, 1, unit->canCriticalHit(*target) ? CriticalChance::Success : ownChance);
    }

    void _updateInner(float deltaTime) override {
        // The position is refreshed while the target is valid and frozen once it is not, so a late
        // action still has a place to go. This comes before the base update, which then sees
        // current values.
        if (target.getValid())
            lastTargetAlivePosition = getTargetPosition();
        else
            clearTarget();
        EnemyCombatState::_updateInner(deltaTime);
        if (!hasLasted(stateDuration))
            return;
        // Range and sight are not tested here; combat idle makes those checks on its own update.
        if (target.getValid())
            stateMachine().forceGoToState(Id::CombatIdle, sameFight());
        else
            exitCombatState();
    }

    void doAction(const ActionEventHolderDelayed& action) override {
        unit->doAction(action, targetingStats, target.getValid(), lastTargetAlivePosition);
    }
    void release() override {
        targetingStats.reset();
        EnemyCombatState::release();
    }

    TargetingStatsPtr targetingStats;
};

// These three ids lie between DEBUFF_START and DEBUFF_END, which is how isInDebuff() recognises
// them. A new debuff needs an id inside that range.
class EnemyDebuffState final : public PassiveUnitState<EnemyState, Id::Debuff> {};
class EnemySleepState final : public PassiveUnitState<EnemyState, Id::Sleep> {};
class EnemyGravityState final : public PassiveUnitState<EnemyState, Id::Gravity> {};

// The die event has already gone out from forceDie() when this state begins. The unit stays listed
// in its camp until the recycle below.
class EnemyDieState final : public EnemyState {
    Id state() const override { return Id::Die; }

    void _updateInner(float deltaTime) override {
        EnemyState::_updateInner(deltaTime);
        if (!hasLasted(stateDuration))
            return;
        unit->status().clear();
        unit->triggerPassive(UnitPassiveEvent::Type::OnDead);
        // Recycling comes last: it tells the camp to drop the enemy and hands it back for reuse,
        // so nothing may touch the unit afterwards.
        unit->recycle();
    }
};

} // namespace

void EnemyCombatState::exitCombatState() {
    // Inside the area the enemy resumes walking its patrol; outside it first rests and then walks
    // to the centre.
    stateMachine().forceGoToState(unit->isInPatrolArea() ? Id::Patrol : Id::BackToPatrolArea);
}

bool EnemyCombatState::isTargetInScanArea() const {
    return unit->isTargetInScanArea(*target);
}

bool EnemyCombatState::canProceedUpdate(float) {
    // Validity is tested first because the sight test dereferences the target. A locked target
    // skips the sight test, however far away it is.
    if (isTargetValid() && (targetLocked || isTargetInScanArea()))
        return true;
    exitCombatState();
    return false;
}

// The concrete states live in an unnamed namespace, so other files can reach them only through
// this registration. A new state has to be added here.
void registerEnemyStates(Engine::ComponentRegistry& registry) {
    registry.add<EnemyBeforeStartState, EnemyStartState, EnemyPatrolMoveState, EnemyPatrolIdleState, EnemyChaseState,
                 EnemyAttackState, EnemyCombatIdleState, EnemyBackToPatrolAreaIdleState, EnemyBackToPatrolAreaMoveState,
                 EnemyDebuffState, EnemySleepState, EnemyGravityState, EnemyDieState>();
}

} // namespace Kelvo::Marchfall::Dungeon
