/*
 * Runs a tutorial as a chain of states over the game's own state machine. A controller registers
 * itself and loads its overlay in initialize(), then start() hooks up progress reports and sets
 * the machine going. Each state on entry either skips itself or brings up its screen and overlay
 * look, and onReachGoal() flags the step and moves on. release() undoes this before the scene
 * object is destroyed.
 */
#include "framework/tutorial/tutorial_state.h"

#include "core/enum_names.h"
#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "engine/scene/component_class.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/tutorial/tutorial_controller.h"
#include "ui/panels/ui_root.h"

namespace ZuGameEngine {

TutorialUI::TutorialUI() {
    attachSubMap(button);
    attachSubMap(animation);
    animation.setFinishCallback([this](const std::string&) {
        // The callback is taken out before it is called, so it runs once and may itself start
        // another animation with a new callback.
        if (const auto callback = std::exchange(animationCallback, nullptr))
            callback();
    });
}

void TutorialUI::setButtonLeftClick(std::function<void()> callback) {
    button.setLeftClick(std::move(callback));
}

void TutorialUI::playAnimation(const std::string& animationName, std::function<void()> onComplete) {
    // Stored before playback begins, so that it is in place whenever the animation finishes. A
    // callback still waiting from an earlier animation is replaced without being called.
    animationCallback = std::move(onComplete);
    animation.playAnimation(animationName);
}

ComponentTutorialController::ComponentTutorialController() : tutorialStateChangeReg(std::make_unique<Registration>()) {}

ComponentTutorialController::~ComponentTutorialController() = default;

Future<> ComponentTutorialController::initialize(const std::string& type) {
    // Comes before the path check, so a tutorial without an overlay can still be found and
    // started.
    TutorialController::instance().setTutorialController(type, *this);
    if (uiPath.empty()) {
        LogUtil::logWarning("Tutorial Controller with empty ui path - type: " + type);
        return futures::success();
    }
    UIRoot::instance().attachUI(uiPath, overlay);
    overlay.setEnabled(false);
    return UIRoot::instance().loadPanel(uiPath, false).asAny();
}

void ComponentTutorialController::start(const std::string& type, TutorialStateID startState) {
    // Takes the start state by reference and may change it, so it has to run before the value is
    // stored.
    onTutorialStart(type, startState);
    startTutorialState_ = startState;
    // Subscribed before the machine starts, so that the first change of state is reported too.
    sceneObject().setActive(true);
    *tutorialStateChangeReg = stateMachine().onBeforeStateChangeFromTo().subscribe(
        [this, type](TutorialStateID, TutorialStateID next) { onTutorialProgress(type, next); });
    stateMachine().start();
}

void ComponentTutorialController::flagWatchedTutorial(TutorialStateID tutorialStateID) {
    // Steps compare by number: with progress at EndFight (6), reaching Fight (5) again flags
    // nothing.
    if (currentTutorialProgress() < tutorialStateID)
        _flagWatchedTutorial(tutorialStateID);
}

void ComponentTutorialController::release() {
    // A running step is first moved to None, which lets it leave in the normal way before the
    // machine is cleared. The progress listener is still subscribed at that point.
    if (stateMachine().currentState())
        stateMachine().forceGoToState(TutorialStateID::None);
    stateMachine().clear();
    tutorialStateChangeReg->unregister();
    if (!uiPath.empty())
        UIRoot::instance().removeUI(uiPath);
}

TutorialStateMachine& ComponentTutorialController::stateMachine() const {
    return *Engine::Handle(getComponent<TutorialStateMachine>());
}

TutorialState::TutorialState() : gameStateWatch(std::make_unique<Registration>()) {}

TutorialState::~TutorialState() = default;

ComponentTutorialController& TutorialState::tutorialCtrl() const {
    return *Engine::Handle(getComponent<ComponentTutorialController>());
}

void TutorialState::clear() {
    gameStateWatch->unregister();
    State::clear();
}

void TutorialState::_onEnter(TutorialStateID prevState, const std::any& param) {
    // The watch is set before any change of screen, so the arrival caused by goToMainState()
    // reaches onEnterMainGameState(). If the game is already on the screen, no change is requested
    // here.
    GameStateMachine& game = GameStateMachine::instance();
    *gameStateWatch = game.onChangedStateFromTo().subscribe(
        [this](GameStateID from, GameStateID to) { onMainGameStateChangedFromTo(from, to); });
    // A skipped step is still flagged by onReachGoal(), but touches neither the game's screen nor
    // the overlay.
    if (isSkippable(prevState, param)) {
        onSkip();
        return onReachGoal();
    }
    if (mainGameState() && mainGameState() != game.currentState())
        goToMainState();
    tutorialCtrl().tutorialUI().setCurrentState(tutorialUIState());
    _onEnterInner(prevState, param);
}

void TutorialState::_onExit(TutorialStateID) {
    gameStateWatch->unregister();
}

void TutorialState::goToMainState() {
    if (const auto screen = mainGameState())
        GameStateMachine::instance().goToState(*screen);
}

void TutorialState::onMainGameStateChangedFromTo(GameStateID, GameStateID newState) {
    // A step without a screen compares an empty optional, which equals no state, so it hears
    // nothing.
    if (newState == mainGameState())
        onEnterMainGameState();
}

void TutorialState::onReachGoal() {
    // Flagged first, while this is still the step being played; the next line leaves it.
    tutorialCtrl().flagWatchedTutorial(state());
    goToTutorialState(nextTutorialState());
}

void TutorialState::goToTutorialState(TutorialStateID next, std::any param) {
    if (!stateMachine().tryGoToState(next, std::move(param)))
        LogUtil::logError("Failed to go to tutorial state: " + enumToString(next));
}

void registerTutorialComponents(Engine::ComponentRegistry& registry) {
    registry.add<TutorialStateMachine, TutorialEmptyState>();
}

} // namespace ZuGameEngine
