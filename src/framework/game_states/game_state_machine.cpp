/*
 * Puts the game's own rules around the generic state machine, which carries out the changes
 * themselves. Screens are opened through goToFeature, which checks the lock, asks the machine for
 * the change and then fires the tutorial event. The back key passes through a chain of takers that
 * ends at the active state. The file also keeps, per kind of state, the pointer that
 * SingletonGameFlowState sets and clears.
 */
#include "framework/game_states/game_state_machine.h"

#include "core/enum_names.h"
#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "engine/scene/component_type.h"
#include "framework/tables/records/feature_info.h"
#include "framework/tables/records/feature_texts.h"
#include "ui/panels/panel.h"

#include <fmt/core.h>

#include <typeinfo>
#include <utility>
#include <vector>

namespace ZuGameEngine {
namespace {

// A feature without a record and one whose record has no message both get the general key.
std::string lockMessageKey(const std::string& featureId) {
    const FeatureUnlockInfo* feature = FeatureUnlockInfo::manager().tryGetValue(featureId);
    return feature && feature->texts->displayMessage.hasValue() ? feature->texts->displayMessage.key
                                                                : "ERROR_FEATURE_LOCKED";
}

} // namespace

void GameStateMachine::registerState(std::unique_ptr<GameState> state, const std::string& groupName) {
    stateMachine.registerState(std::move(state), groupName);
}

void GameStateMachine::goToState(GameStateID state, StateParamPtr param) {
    stateMachine.changeState(state, std::move(param));
}

// The underlying machine does not compare the target with the active state, so a plain goToState
// to the same state would leave and enter it again.
void GameStateMachine::goToStateSafe(GameStateID state, StateParamPtr param) {
    if (state != currentState())
        goToState(state, std::move(param));
}

GameStateID GameStateMachine::currentState() const {
    const GameState* state = stateMachine.currentGameState();
    return state ? state->stateId() : GameStateID::None;
}

GameState* GameStateMachine::tryGetStateByName(std::string_view stateName) const {
    const auto state = tryParseEnum<GameStateID>(stateName, true);
    return state ? tryGetState(*state) : nullptr;
}

// The signal is sent after the old state's exit and before RestartGame is entered, so the action
// finds the old state already ended. The machine is closed at that point, so the action must not
// ask for another state.
Registration GameStateMachine::onBeforeRestart(std::function<void()> action) const {
    return onBeforeChangeStateFromTo().subscribe([action = std::move(action)](GameStateID, GameStateID to) {
        if (to == GameStateID::RestartGame)
            action();
    });
}

// One press does one thing. With details and one popup open, the first press closes the details,
// the second the popup, and the third reaches the state.
void GameStateMachine::backButton() {
    if (forceDisableBackButton || !blockingBackButtons.empty())
        return;
    if (OpenDetails::closeLatest())
        return;
    if (PopupPanelElement::hideTopPopup())
        return;
    if (GameState* state = stateMachine.currentGameState())
        state->physicalBackButton();
}

// Panels are kept by address and counted once, so a single unregister frees the key even after two
// registrations. A panel must unregister before it is destroyed, or its address goes on blocking.
void GameStateMachine::registerBlockingBackButton(const UIElement& panel) {
    if (!blockingBackButtons.insert(&panel).second)
        LogUtil::logWarning(fmt::format("{} has disallow back button more than once, did you forget to unregister it?",
                                        Engine::shortTypeName(typeid(panel))));
}

void GameStateMachine::unregisterBlockingBackButton(const UIElement& panel) {
    if (blockingBackButtons.erase(&panel) == 0)
        LogUtil::logWarning(fmt::format("Failed to remove {} in blocking back buttons, did you unregister it twice?",
                                        Engine::shortTypeName(typeid(panel))));
}

void GameStateUtil::goToFeature(GameStateID state, StateParamPtr param) {
    GameStateMachine& machine = GameStateMachine::instance();
    const GameStateMachine::Hooks& hooks = machine.hooks;
    const std::string featureId = toStr(state);
    if (hooks.isFeatureUnlocked && !hooks.isFeatureUnlocked(featureId)) {
        if (hooks.showSystemMessage)
            hooks.showSystemMessage(lockMessageKey(featureId));
        return;
    }
    machine.goToStateSafe(state, std::move(param));
    // This also fires when the game was in the state already, as goToStateSafe reports no outcome.
    if (hooks.fireTutorialEvent)
        hooks.fireTutorialEvent(featureId);
}

namespace {
struct LatestFlowStates {
    std::vector<std::pair<const std::type_info*, void*>> states;
};
} // namespace

// An unknown kind gets a null entry, so even a mere question adds one. Use the reference at once:
// adding another kind may move the vector's elements.
void*& latestFlowState(const std::type_info& kind) {
    auto& states = Singletons::get<LatestFlowStates>().states;
    for (auto& [type, state] : states)
        if (*type == kind)
            return state;
    return states.emplace_back(&kind, nullptr).second;
}

// Adds nothing and accepts that the store is absent, so a state's destructor can ask without
// bringing the store back.
void** findLatestFlowState(const std::type_info& kind) {
    auto* latest = Singletons::find<LatestFlowStates>();
    if (!latest)
        return nullptr;
    for (auto& [type, state] : latest->states)
        if (*type == kind)
            return &state;
    return nullptr;
}

ZU_SINGLETON_ACCESSORS(GameStateMachine)

} // namespace ZuGameEngine
