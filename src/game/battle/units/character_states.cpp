// The states of a character outside a fight.

#include "core/events/registration.h"
#include "core/random.h"
#include "engine/scene/component_class.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/animation_player.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/units/components.h"
#include "game/battle/world/dungeon_input.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/stats/unit_stat_component.h"
#include "runtime/scheduler/schedulers.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Id = CharacterStateId;

/// Waits for the battle's clock to run.
class CharacterBeforeStartState final : public CharacterState {
    Id state() const override { return Id::BeforeStart; }

    void _updateInner(float deltaTime) override {
        CharacterState::_updateInner(deltaTime);
        if (deltaTime > 0)
            stateMachine().forceGoToState(Id::Start);
    }
};

/// Brings the bonuses and passives into force. Each unit makes its entrance after a delay of its own, so that a squad
/// does not move as one.
class CharacterStartState final : public CharacterState {
    Id state() const override { return Id::Start; }

    // Rolled once here and not on entry, so a unit that starts again after a reset waits just as
    // long as before.
    void onCreated() override {
        CharacterState::onCreated();
        // Made with the pool, before it has a unit or a world.
        delay = DungeonManager::context().random().range(0.f,
                                                         GameSettingInfo::manager().getAsFloat("unitStartRandomDelay"));
    }
    void clear() override {
        // The pending task captures `this`, so it is cancelled here as well as on exit, in case
        // the state is cleared while still active.
        entrance.unregister();
        CharacterState::clear();
    }

    // Makes room for the wait: with a base duration of 1 s and a delay of 0.3 s, the state ends
    // after 1.3 s.
    float getStateDuration() const override { return CharacterState::getStateDuration() + delay; }
    void playAnimation(float speed) override {
        entrance = cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addTask(
            delay, [this, speed] { CharacterState::playAnimation(speed); }));
    }

    void _onEnterInner(Id, const std::any&) override {
        unit->executeDeployBonus();
        unit->executePassive();
    }
    void _updateInner(float) override {
        if (stateTimerFrame() > getStateDuration())
            stateMachine().forceGoToState(Id::Alive);
    }
    // Without this, leaving early would let the entrance clip start over the next state's
    // animation.
    void _onExit(Id) override { entrance.unregister(); }

    float delay = 0;
    Registration entrance;
};

/// Decides what a free unit does next.
class CharacterFreemanStartState final : public CharacterState {
    Id state() const override { return Id::FreemanStart; }

    // `FreemanStart` has the same value as `Alive`, so each change to `Id::Alive` in this file
    // leads to this choice. The first test that holds decides. With auto combat on, nobody
    // fighting and a layout to follow, a member with no target in its activity area fails all four
    // and follows the leader.
    void _onEnterInner(Id, const std::any&) override {
        const UnitFormationController& formation = *unit->getFormation();
        if (formation.isAnyFormationMemberUnitInCombat())
            return unit->startSearchingTarget();
        if (!isAutoCombat())
            return stateMachine().forceGoToState(Id::FreemanIdle);
        if (!formation.followsLayout() || unit->isLeader())
            return unit->startSearchingTarget();
        if (ITarget* target = unit->trySearchCombatTargetInActivityArea())
            return unit->startCombat(*target, false, true);
        stateMachine().forceGoToState(Id::FollowLeader);
    }
};

/// The player steers the leader, and the others keep to their places.
class CharacterManualControlState final : public CharacterState {
    Id state() const override { return Id::ManualControl; }

    // Asked both to enter the state and to stay in it. A debuff matters only for entering, through
    // `_isReady`.
    bool canBeSteered() const { return DungeonInput::hasInput() && unit->stat().canMove(); }
    bool _isReady(const std::any&) override { return canBeSteered() && !unit->isInDebuff(); }

    void _updateInner(float deltaTime) override {
        CharacterState::_updateInner(deltaTime);
        if (!canBeSteered())
            stateMachine().tryGoToState(Id::Alive);
    }
    void onFixedStep() override {
        if (unit->isLeader())
            unit->moveManualDirection(DungeonInput::inputAxis(), DungeonTime::fixedDeltaTime());
        else
            unit->moveManualTowardsUnitOriginPosition(DungeonTime::fixedDeltaTime());
    }
};

class CharacterSearchTargetState final : public CharacterFreemanState {
    Id state() const override { return Id::SearchTarget; }

    // Fixed for the whole search; a change of the option counts from the next entry.
    void _onEnterInner(Id, const std::any&) override { autoCombatCache = isAutoCombat(); }

    void _updateInner(float deltaTime) override {
        CharacterFreemanState::_updateInner(deltaTime);
        if (tryManualControl())
            return;
        if (!autoCombatCache)
            defendFormation();
        else if (unit->isLeader())
            searchAsLeader();
        else
            searchAsMember();
    }

    // Prefers a target in the activity area to one from the whole world. It is locked, so being
    // out of reach does not end the chase, but the last argument lets a nearer one met on the way
    // replace it.
    void searchAsLeader() {
        ITarget* target = unit->trySearchCombatTargetInActivityArea();
        if (!target)
            target = unit->trySearchCombatTargetInWholeWorld();
        if (target)
            unit->startCombat(*target, true, true);
    }

    // A member never looks beyond the activity area. Finding nobody, it becomes free again if the
    // layout is followed; otherwise it goes on searching while `onFixedStep` walks it to its
    // place.
    void searchAsMember() {
        if (ITarget* target = unit->trySearchCombatTargetInActivityArea())
            unit->startCombat(*target, false, true);
        else if (unit->getFormation()->followsLayout())
            unit->backToFreeman();
    }

    /// Fights only who is in reach, or already fighting the formation.
    void defendFormation() {
        if (ITarget* target = unit->trySearchCombatTargetInAttackRange())
            return unit->startCombat(*target, true, true);
        const std::vector<ITarget*>& targets = unit->getFormation()->getCombatValidTargets();
        if (targets.empty())
            return unit->backToFreeman();
        // Compares squared distances to the origin (0, 0), not to this unit: of targets at (3, 4)
        // and (1, 2), with 25 and 5, the second is taken. The list must not be empty here, which
        // the test above ensures.
        ITarget* mostCentral = std::ranges::min(targets, {}, [](const ITarget* target) {
            return glm::dot(target->targetingPosition(), target->targetingPosition());
        });
        // Locked and not replaceable, unlike the target found in reach above, so a nearer one does
        // not draw the unit away.
        stateMachine().forceGoToState(Id::Chase, CombatStateParam{mostCentral, true, false});
    }

    void onFixedStep() override {
        if (!unit->isLeader() && !unit->getFormation()->followsLayout())
            unit->moveTowardsUnitOriginPosition(DungeonTime::fixedDeltaTime());
    }

    bool autoCombatCache = false;
};

class CharacterFollowLeaderState final : public CharacterFreemanState {
    Id state() const override { return Id::FollowLeader; }

    void _onEnterInner(Id, const std::any&) override { autoCombatCache = isAutoCombat(); }

    void _updateInner(float deltaTime) override {
        CharacterFreemanState::_updateInner(deltaTime);
        if (tryManualControl())
            return;
        // Only a switch from on to off while following counts: the unit then chooses anew. One
        // that entered with auto combat off goes on to the tests below.
        if (autoCombatCache && !isAutoCombat())
            stateMachine().tryGoToState(Id::Alive);
        else if (unit->getFormation()->isAnyUnitAttacking())
            unit->startSearchingTarget();
        else if (ITarget* target = unit->trySearchCombatTargetInActivityAreaAndAttackRange())
            unit->startCombat(*target, false, true);
    }
    void onFixedStep() override { unit->moveTowardsUnitOriginPosition(DungeonTime::fixedDeltaTime()); }

    bool autoCombatCache = false;
};

/// Stands in its place for a while, unless there is somebody to fight.
class CharacterFreemanIdleState final : public CharacterFreemanState {
    Id state() const override { return Id::FreemanIdle; }

    void _updateInner(float deltaTime) override {
        CharacterFreemanState::_updateInner(deltaTime);
        // Looked for before manual control is tried, so a target in reach starts a fight even
        // while the player steers.
        if (ITarget* target = unit->trySearchCombatTargetInAttackRange())
            return unit->startCombat(*target, false, true);
        if (tryManualControl())
            return;
        if (!isAutoCombat()) {
            // Without auto combat the unit also joins in against the formation's targets, taking
            // the first of the list and locking on to it.
            if (const auto& targets = unit->getFormation()->getCombatValidTargets(); !targets.empty())
                return stateMachine().forceGoToState(Id::Chase, CombatStateParam{targets.front(), true, false});
        }
        if (hasLasted(duration))
            stateMachine().forceGoToState(Id::Alive);
    }
    void onFixedStep() override { unit->moveTowardsUnitOriginPosition(DungeonTime::fixedDeltaTime()); }

    float duration = 0;

    ENGINE_FIELDS(CharacterFreemanState, duration)
};

// Derives from `CharacterState` and not from `CharacterFreemanState`, so the test that sends a
// strayed unit here does not run during the walk back and cannot restart it.
class CharacterBackToSafeAreaState final : public CharacterState {
    Id state() const override { return Id::BackToSafeArea; }

    void _updateInner(float deltaTime) override {
        CharacterState::_updateInner(deltaTime);
        tryManualControl();
    }
    void onFixedStep() override {
        if (unit->isInSafeArea())
            stateMachine().forceGoToState(Id::FreemanIdle);
        else
            unit->moveTowardsSafeArea(DungeonTime::fixedDeltaTime());
    }
};

// These three differ only in their id. All lie between `DEBUFF_START` and `DEBUFF_END`, so
// `isInDebuff` holds in them and manual control is refused.
class CharacterDebuffState final : public PassiveUnitState<CharacterState, Id::Debuff> {};
class CharacterSleepState final : public PassiveUnitState<CharacterState, Id::Sleep> {};
class CharacterGravityState final : public PassiveUnitState<CharacterState, Id::Gravity> {};

/// When the animation is over the unit vanishes, loses its statuses, and its last passives act.
class CharacterDieState final : public CharacterState {
    Id state() const override { return Id::Die; }

    void _onEnterInner(Id, const std::any&) override { isPlayingAnimation = true; }

    void _updateInner(float deltaTime) override {
        CharacterState::_updateInner(deltaTime);
        // The flag lets the ending below run once per death, as the state goes on after it until
        // the unit is revived or reset.
        if (!isPlayingAnimation || stateTimerFrame() <= animationDuration)
            return;
        isPlayingAnimation = false;
        if (animationPlayer())
            animationPlayer()->setEnableRenderer(false);
        // Statuses go first, so this does not wipe any that the passives bring about.
        unit->status().clear();
        unit->triggerPassive(UnitPassiveEvent::Type::OnDead);
    }

    void _onExit(Id) override { restoreFigure(); }
    // Also restores the figure, so that a unit cleared while dead is not left invisible.
    void clear() override {
        CharacterState::clear();
        restoreFigure();
    }
    void restoreFigure() {
        if (animationPlayer())
            animationPlayer()->setEnableRenderer(true);
        restartAnimation();
    }

    bool isPlayingAnimation = false;
};

class CharacterReviveState final : public ReviveState<CharacterState, Id::Revive, Id::Alive> {};

} // namespace

bool CharacterState::isAutoCombat() const {
    return unit->context().options().autoCombat();
}

// Adds `deltaTime` to the time spent outside, so a second call within one update would count it
// twice. False means that the state has already been left, and its update must stop.
bool CharacterFreemanState::canProceedUpdate(float deltaTime) {
    if (!unit->isRequireBackToSafeArea(deltaTime))
        return true;
    stateMachine().forceGoToState(Id::BackToSafeArea);
    return false;
}

// The classes are in an unnamed namespace, so other files cannot name them; a new state here has
// to join this list.
void registerCharacterStates(Engine::ComponentRegistry& registry) {
    registry.add<CharacterBeforeStartState, CharacterStartState, CharacterFreemanStartState,
                 CharacterManualControlState, CharacterSearchTargetState, CharacterFollowLeaderState,
                 CharacterFreemanIdleState, CharacterBackToSafeAreaState, CharacterDebuffState, CharacterSleepState,
                 CharacterGravityState, CharacterDieState, CharacterReviveState>();
}

} // namespace Kelvo::Marchfall::Dungeon
