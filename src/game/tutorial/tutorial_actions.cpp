/*
 * Carries out the tutorial's scripted actions and decides when each is due.
 * `TutorialActionHandler` finds the one handler for an action's type, and that handler reads the
 * parameter text in its own way and acts on the running dungeon. `TutorialActionState` feeds it
 * from two lists: delayed actions by the time spent in the step, and event actions when the
 * completion of their condition changes. `start` binds those conditions, and `clear` and
 * `onDestroyed` both release them.
 */
#include "game/tutorial/tutorial_actions.h"

#include "core/enum_names.h"
#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/ui/animation.h"
#include "framework/conditions/condition.h"
#include "framework/conditions/condition_factory.h"
#include "framework/tutorial/tutorial_controller.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_camera.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "runtime/scheduler/schedulers.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Tutorial {

using namespace Dungeon;

namespace {

/// An index and a number of seconds: "2,1.5".
struct CooldownParam {
    int index;
    float seconds;
};

// "2,1.5" gives index 2 and 1.5 seconds. Without a comma the whole text is read as the index, so
// "2" passes that test and is then reported for its missing seconds. A failure is logged here, so
// the callers just return; the range of the index is left to them, as it means a boss's skill to
// one and a group of the formation to the other.
std::optional<CooldownParam> parseCooldown(const std::string& param) {
    const std::size_t comma = param.find(',');
    const std::optional<int> index = tryParseInt(std::string_view(param).substr(0, comma));
    if (!index) {
        LogUtil::logException(newError<FormatException>("Invalid skill ID: " + param));
        return std::nullopt;
    }
    const std::optional<float> seconds =
        comma == std::string::npos ? std::nullopt : tryParseFloat(std::string_view(param).substr(comma + 1));
    if (!seconds) {
        LogUtil::logException(newError<FormatException>("Invalid cooldown value: " + param));
        return std::nullopt;
    }
    return CooldownParam{*index, *seconds};
}

class TriggerEventActionHandler final : public ActionHandler {
    void doAction(const TutorialAction& action) override {
        TutorialEventManager::instance().triggerEvent(action.getParam());
    }
};

// Reports to whichever step of the main tutorial is current when the action runs, which for a
// delayed event action may be a later step than the one that scheduled it. A current state of
// another type is passed over by the cast.
class ReachGoalActionHandler final : public ActionHandler {
    void doAction(const TutorialAction&) override {
        const ComponentTutorialController* tutorial =
            ZuGameEngine::TutorialController::instance().getTutorialController(TutorialTypes::MainTutorial);
        if (!tutorial)
            return;
        if (auto* step = dynamic_cast<TutorialActionState*>(tutorial->stateMachine().currentState()))
            step->onReachGoal();
    }
};

class ForceAllUnitToStateActionHandler final : public ActionHandler {
public:
    // The order counts: `parse` also takes the numbers 0 and 1 and casts them to these values.
    enum class UnitState { Idle, Combat };
    BOOST_DESCRIBE_NESTED_ENUM(UnitState, Idle, Combat)

private:
    void doAction(const TutorialAction& action) override {
        const std::optional<UnitState> state = parse(action.getParam());
        if (!state) {
            LogUtil::logError("Invalid unit state: " + action.getParam() + ", only supports Idle,Combat");
            return;
        }
        const WorldInstance* world = DungeonManager::getWorld();
        if (!world)
            return;
        // A unit may die of the change, so each is looked up again.
        std::vector<int> ids;
        for (ITarget* target : world->allTargets())
            ids.push_back(target->targetId());
        for (const int id : ids) {
            ITarget* target = world->tryGetTarget(id);
            // An earlier change in this loop may have removed it.
            if (!target)
                continue;
            UnitController* unit = target->asUnit();
            if (!unit) {
                LogUtil::logWarning(fmt::format("Target {} is not a Unit, skipping.", id));
                continue;
            }
            if (unit->isAlive())
                force(*unit, *state);
        }
    }

    static std::optional<UnitState> parse(const std::string& text) {
        if (const auto named = tryParseEnum<UnitState>(text))
            return named;
        const std::optional<int> number = tryParseInt(text);
        // The cast would take any number, so "2" is turned away here and ends as the logged error
        // in `doAction`.
        if (number && (*number == 0 || *number == 1))
            return static_cast<UnitState>(*number);
        return std::nullopt;
    }

    // A boss goes to `SearchTarget` whichever state was asked for, while characters and enemies
    // tell idle from combat. A unit of another type stays as it is.
    static void force(UnitController& unit, UnitState state) {
        if (auto* boss = dynamic_cast<BossController*>(&unit)) {
            boss->stateMachine().forceGoToState(BossStateId::SearchTarget);
        } else if (auto* character = dynamic_cast<CharacterController*>(&unit)) {
            if (state == UnitState::Idle)
                character->stateMachine().forceGoToState(CharacterStateId::FreemanIdle);
            else
                character->startSearchingTarget();
        } else if (auto* enemy = dynamic_cast<EnemyController*>(&unit)) {
            if (state == UnitState::Idle)
                enemy->stateMachine().forceGoToState(EnemyStateId::PatrolIdle);
            else
                enemy->startSearchingTarget();
        }
    }
};

// Stops both the world and `DungeonTime`, and `ResumeActionHandler` releases both. Without a world
// neither is touched, so the two do not come apart.
class PauseActionHandler final : public ActionHandler {
    void doAction(const TutorialAction&) override {
        if (WorldInstance* world = DungeonManager::getWorld()) {
            world->pause();
            DungeonTime::pause(true);
        }
    }
};

class ResumeActionHandler final : public ActionHandler {
    void doAction(const TutorialAction&) override {
        if (WorldInstance* world = DungeonManager::getWorld()) {
            world->unpause();
            DungeonTime::resume();
        }
    }
};

class SetBossSkillCooldownActionHandler final : public ActionHandler {
    void doAction(const TutorialAction& action) override {
        // Parsed before the world is looked up, so that a malformed parameter is logged even when
        // there is no dungeon to apply it to.
        const std::optional<CooldownParam> cooldown = parseCooldown(action.getParam());
        const WorldInstance* world = DungeonManager::getWorld();
        if (!cooldown || !world || !world->bossCamp())
            return;
        for (BossController* boss : world->bossCamp()->bosses()) {
            if (boss)
                boss->startSkillCooldown(cooldown->index, cooldown->seconds);
        }
    }
};

// The index picks a group of the formation and the seconds go to each character in it: "0,3" puts
// 3 seconds on the whole first group.
class SetFormationSkillCooldownActionHandler final : public ActionHandler {
    void doAction(const TutorialAction& action) override {
        const std::optional<CooldownParam> cooldown = parseCooldown(action.getParam());
        if (!cooldown || !DungeonManager::instance())
            return;
        const auto& groups = DungeonManager::getFormation().unitGroups();
        // Compared as `int`, before the cast below: -1 turned into `std::size_t` would be a huge
        // index.
        if (cooldown->index < 0 || cooldown->index >= static_cast<int>(groups.size())) {
            LogUtil::logException(newError<ArgumentOutOfRangeException>(
                fmt::format("Formation index out of range: {}", cooldown->index)));
            return;
        }
        const UnitGroupPtr& group = groups[static_cast<std::size_t>(cooldown->index)];
        if (!group) {
            LogUtil::logException(newError<NullReferenceException>(
                fmt::format("Formation index {} does not have a valid unit group.", cooldown->index)));
            return;
        }
        for (CharacterController* character : *group) {
            if (character)
                character->setSkillCooldown(cooldown->seconds);
        }
    }
};

class PlayCameraAnimationActionHandler final : public ActionHandler {
    void doAction(const TutorialAction& action) override {
        DungeonCamera* camera = DungeonManager::getCamera();
        auto* animation = camera ? camera->getComponent<Engine::Animation>() : nullptr;
        // A missing camera ends here too, since `animation` is null in both cases. The tests go
        // from the component to the name to the clip, so one message names the first thing that is
        // lacking.
        if (!animation) {
            LogUtil::logError("Camera does not have an Animation component.");
        } else if (isBlank(action.getParam())) {
            LogUtil::logError("No animation name provided for PlayCameraAnimation action.");
        } else if (!animation->findClip(action.getParam())) {
            LogUtil::logError("Animation '" + action.getParam() + "' not found on Camera.");
        } else {
            animation->play(action.getParam());
        }
    }
};

} // namespace

TutorialActionHandler::TutorialActionHandler() {
    using enum TutorialActionType;
    registerHandler(TriggerEvent, std::make_unique<TriggerEventActionHandler>());
    registerHandler(ReachGoal, std::make_unique<ReachGoalActionHandler>());
    registerHandler(ForceAllUnitToState, std::make_unique<ForceAllUnitToStateActionHandler>());
    registerHandler(Pause, std::make_unique<PauseActionHandler>());
    registerHandler(Resume, std::make_unique<ResumeActionHandler>());
    registerHandler(SetBossCooldown, std::make_unique<SetBossSkillCooldownActionHandler>());
    registerHandler(SetFormationCooldown, std::make_unique<SetFormationSkillCooldownActionHandler>());
    registerHandler(PlayCameraAnimation, std::make_unique<PlayCameraAnimationActionHandler>());
}

// The first handler of a type stays. `try_emplace` leaves a second one in the parameter, so it is
// destroyed on return.
void TutorialActionHandler::registerHandler(TutorialActionType actionType, std::unique_ptr<ActionHandler> handler) {
    if (!handlers.try_emplace(actionType, std::move(handler)).second)
        LogUtil::logError(fmt::format("Handler for {} already registered.", enumToString(actionType)));
}

void TutorialActionHandler::doAction(const TutorialAction& tutorialAction) {
    const auto handler = handlers.find(tutorialAction.getType());
    if (handler == handlers.end()) {
        LogUtil::logError(
            fmt::format("No handler registered for action type: {}", enumToString(tutorialAction.getType())));
        return;
    }
    handler->second->doAction(tutorialAction);
}

// ---- The scripted step ----

TutorialActionState::TutorialActionState() : tutorialConditionGroup(std::make_unique<RegistrationGroup>()) {}

TutorialActionState::~TutorialActionState() = default;

void TutorialActionState::start() {
    TutorialState::start();
    // `runDueActions` stops at the first action that is not yet due, so an early one behind a late
    // one would be held up. The stable sort keeps actions of equal delay in the order in which
    // they were listed.
    std::stable_sort(delayedActions.begin(), delayedActions.end(),
                     [](const auto& a, const auto& b) { return a.secondDelay < b.secondDelay; });
    // A second `start` without a `clear` between them must not subscribe again, or each event
    // action would run twice.
    if (conditions.empty())
        bindEventActions();
}

void TutorialActionState::bindEventActions() {
    for (std::size_t index = 0; index < eventActions.size(); ++index) {
        ConditionPtr condition = ConditionFactory::makeCondition(eventActions[index].condition);
        // Captures the position rather than a reference, and `onConditionChanged` looks the action
        // up by it, so `eventActions` must keep its order while the conditions are bound.
        tutorialConditionGroup->addRegistration(
            condition->onCompletionChanged().subscribe([this, index] { onConditionChanged(index); }));
        conditions.push_back(std::move(condition));
    }
}

void TutorialActionState::onConditionChanged(std::size_t index) {
    const TutorialActionEventTrigger& action = eventActions[index];
    if (action.secondDelay <= 0.01f)
        return TutorialActionHandler::instance().doAction(action);
    // The action is read from the list again when the task runs, as the task holds only its index.
    // It goes through `bound`, which `releaseEventActions` resets.
    UnscaledFrameTimeScheduler::Shared().addTask(action.secondDelay, bound.guard([this, index] {
        TutorialActionHandler::instance().doAction(eventActions[index]);
    }));
}

// The subscriptions go first, so that disposing of a condition cannot call back into this step.
// The exchange empties `conditions` before the loop, which lets a later `start` bind anew and
// leaves a second release with nothing to dispose of.
void TutorialActionState::releaseEventActions() {
    tutorialConditionGroup->unregister();
    for (const ConditionPtr& condition : std::exchange(conditions, {}))
        condition->dispose();
    bound.reset();
}

void TutorialActionState::clear() {
    releaseEventActions();
    TutorialState::clear();
}

void TutorialActionState::onDestroyed() {
    releaseEventActions();
    TutorialState::onDestroyed();
}

void TutorialActionState::_onEnterInner(TutorialStateID, const std::any&) {
    // Each entry plays the list from its beginning. The actions without delay run within the entry
    // itself instead of waiting for the first update.
    actionIndex = 0;
    runDueActions(true);
}

void TutorialActionState::_update(float) {
    runDueActions(false);
}

void TutorialActionState::runDueActions(bool onlyImmediate) {
    const TutorialStateID entered = state();
    while (actionIndex < delayedActions.size() && inState()) {
        const float delay = delayedActions[actionIndex].secondDelay;
        if (onlyImmediate ? std::abs(delay) > 1e-6f : delay > stateTimerFrame())
            break;
        // The action may move the tutorial on, and this step may be entered again before it returns.
        const TutorialActionDelayed action = delayedActions[actionIndex++];
        TutorialActionHandler::instance().doAction(action);
        // Once the tutorial has moved to another step, the rest of this list is dropped. If the
        // action entered this same step again, the loop goes on from the index which that entry
        // left, so nothing it has already run is repeated.
        if (!stateMachine().isInState(entered))
            break;
    }
}

ZU_SINGLETON_ACCESSORS(TutorialActionHandler)

} // namespace Kelvo::Marchfall::Tutorial
