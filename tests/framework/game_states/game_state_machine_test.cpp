/*
 * Runs the game state machine with scripted states whose enter, exit and veto behaviour each test
 * sets. The fixture registers three of them in two groups before a test begins, and tests then
 * request changes and compare the recorded trace, the log or the current state. Requests made
 * while a state is entering are queued, whereas one made during an exit is an error.
 */
#include "core/destroy_singletons.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/support/log_capture.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/support/tables.h"
#include "framework/tables/records/feature_info.h"
#include "ui/core/element.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using enum GameStateID;
using testing::Contains;
using testing::ElementsAre;

struct ScriptedState final : SingletonGameFlowState<ScriptedState> {
    explicit ScriptedState(GameStateID id) : id(id) {}
    GameStateID stateId() const override { return id; }
    bool canExit(GameStateID, const StateParamPtr&) override { return !vetoes; }
    void onEnter() override { entering(); }
    void onExit(GameStateID) override { exiting(); }
    void physicalBackButton() override { ++backPresses; }
    using GameState::setSharedData;
    using GameState::tryGetSharedDataAs;

    GameStateID id;
    // Starts as a lambda that does nothing, because calling an empty std::function would throw.
    std::function<void()> entering = [] {};
    std::function<void()> exiting = [] {};
    bool vetoes = false;
    int backPresses = 0;
};

/// A second kind, to show that each kind keeps its own latest state.
struct OtherState final : SingletonGameFlowState<OtherState> {
    GameStateID stateId() const override { return UI_Shop; }
    void onEnter() override {}
    void onExit(GameStateID) override {}
};

class GameStates : public UITest {
protected:
    ScriptedState& add(GameStateID id, const char* group) {
        // The machine takes ownership, so the state is fetched again through instance(), which
        // gives the latest one of its kind. This has to happen before another ScriptedState is
        // created.
        machine.registerState(std::make_unique<ScriptedState>(id), group);
        return *ScriptedState::instance();
    }

    // Has to be declared before the states: members are initialized in this order, and add() uses
    // the machine.
    GameStateMachine& machine = GameStateMachine::instance();
    ScriptedState& start = add(Start, "Bootstrapping");
    ScriptedState& home = add(UI_Home, "Gameplay");
    ScriptedState& gacha = add(UI_Gacha, "Gameplay");
    std::vector<std::string> trace;
};

TEST_F(GameStates, TheLastRequestOfAnEnteringStateRunsAfterTheEvent) {
    const Registration watch = machine.onChangedStateFromTo().subscribe(
        [&](GameStateID from, GameStateID to) { trace.push_back(toStr(from) + ">" + toStr(to)); });
    start.entering = [&] {
        // The later request replaces this one, so the gacha state is not entered. The queued
        // change runs after None>Start has been announced and leads to UI_Home, so the explicit
        // request for home adds nothing to the trace.
        machine.goToState(UI_Gacha);
        machine.goToState(DUNGEON_GAME);
    };
    machine.start(nullptr);
    machine.goToStateSafe(UI_Home);
    home.vetoes = true;
    // A vetoed change is dropped without an exception or an event.
    machine.goToState(UI_Gacha);
    EXPECT_THAT(trace, ElementsAre("None>Start", "Start>UI_Home"));
}

TEST_F(GameStates, AFailedChangeReachesTheRequesterAndLeavesTheMachineUsable) {
    machine.goToState(UI_Home);
    home.exiting = [&] { machine.goToState(Start); };
    EXPECT_THROW(machine.goToState(UI_Gacha), NotSupportedException);
    // Without this reset the next attempt would fail in the exit step again and not reach the
    // error thrown on entering.
    home.exiting = [] {};
    gacha.entering = [] { throw FormatException("broken"); };
    EXPECT_THROW(machine.goToState(UI_Gacha), FormatException);
    machine.goToState(UI_Home);
    EXPECT_EQ(machine.tryGetStateByName("dungeon_game"), machine.tryGetCurrentStateAs<ScriptedState>());
    EXPECT_EQ(machine.currentState(), UI_Home);
}

TEST_F(GameStates, AVetoedQueuedRequestWaitsUntilTheMachineIsCleared) {
    StateMachine<GameStateID> own;
    own.registerState(std::make_unique<ScriptedState>(Start), "Bootstrapping");
    // Taken before the second state is created, because instance() would then return that one.
    ScriptedState& first = *ScriptedState::instance();
    own.registerState(std::make_unique<ScriptedState>(UI_Home), "Gameplay");
    first.entering = [&] {
        // The request is queued while the veto is still off. By the time the queue is processed
        // the state refuses to leave, so the request stays until clear() logs and drops it.
        own.changeState(UI_Home);
        first.vetoes = true; // once it has entered
    };
    const LogCapture log;
    own.changeState(Start);
    EXPECT_EQ(own.currentGameState(), &first);
    // A further request that is vetoed leaves it waiting too.
    own.changeState(UI_Gacha);
    own.clear();
    EXPECT_THAT(log.messages, Contains("State Machine Clear - ignoring queued state: UI_Home"));
    EXPECT_EQ(own.currentGameState(), nullptr);
}

TEST_F(GameStates, DataIsSharedWithinAGroup) {
    home.setSharedData("key", 3);
    EXPECT_EQ(gacha.tryGetSharedDataAs<int>("key"), 3);
    // A key absent from the state's own group gives an empty result, while a value of another type
    // throws.
    EXPECT_FALSE(start.tryGetSharedDataAs<int>("key"));
    EXPECT_THROW(home.tryGetSharedDataAs<bool>("key"), InvalidCastException);
}

TEST_F(GameStates, TheBackKeyWaitsForBlockingPanelsAndTutorials) {
    machine.goToState(UI_Home);
    const auto panel = std::make_shared<UIElement>();
    const LogCapture log;
    machine.registerBlockingBackButton(*panel);
    machine.registerBlockingBackButton(*panel);
    machine.backButton();
    // Registrations are not counted: the first removal already lifts the block and the second only
    // warns. Of the three key presses one is blocked by the panel, one arrives and one is stopped
    // by the flag.
    machine.unregisterBlockingBackButton(*panel);
    machine.unregisterBlockingBackButton(*panel);
    // The warnings name the panel's class, without its namespaces.
    EXPECT_THAT(log.warnings,
                ElementsAre("UIElement has disallow back button more than once, did you forget to unregister it?",
                            "Failed to remove UIElement in blocking back buttons, did you unregister it twice?"));
    machine.backButton();
    machine.forceDisableBackButton = true;
    machine.backButton();
    EXPECT_EQ(home.backPresses, 1);
}

TEST_F(GameStates, ALockedFeatureOnlyShowsItsMessage) {
    installYaml<FeatureUnlockInfo>("- {featureId: UI_Gacha, displayMessage: Gacha_Locked}");
    const auto note = [&](const std::string& text) { trace.push_back(text); };
    machine.hooks = {[](const std::string& id) { return id == "UI_Home"; }, note, note};
    // Only UI_Home counts as unlocked. The gacha state has a row with its own message, and the
    // shop has none and falls back to the general one. Both text hooks write to the same trace.
    for (const GameStateID state : {UI_Home, UI_Gacha, UI_Shop})
        GameStateUtil::goToFeature(state);
    EXPECT_THAT(trace, ElementsAre("UI_Home", "Gacha_Locked", "ERROR_FEATURE_LOCKED"));
    EXPECT_EQ(machine.currentState(), UI_Home);
}

TEST_F(GameStates, EachKindAnswersItsLatestLivingStateUntilARestart) {
    EXPECT_EQ(OtherState::instance(), nullptr);
    {
        // A state registers itself as the latest of its kind when constructed and withdraws when
        // destroyed, without touching the record of ScriptedState.
        const OtherState other;
        EXPECT_EQ(OtherState::instance(), &other);
        EXPECT_EQ(ScriptedState::instance(), &gacha);
    }
    EXPECT_EQ(OtherState::instance(), nullptr);
    EXPECT_EQ(ScriptedState::instance(), &gacha);
    // The machine and its states go after the record of the latest ones, and must not bring it back.
    destroySingletons();
    // Asked through the class, because the fixture's references now name destroyed objects.
    EXPECT_EQ(ScriptedState::instance(), nullptr);
}

} // namespace
} // namespace ZuGameEngine
