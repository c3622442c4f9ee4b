#pragma once

#include "framework/game_states/state_machine.h"

#include <functional>
#include <string_view>
#include <typeinfo>
#include <unordered_set>

namespace ZuRuntime::UI {
class UIElement;
}

namespace ZuGameEngine {

using GameState = GameFlowState<GameStateID>;

/// Where the latest state of a kind is kept until a restart; `findLatestFlowState` answers null when none was kept.
void*& latestFlowState(const std::type_info& kind);
void** findLatestFlowState(const std::type_info& kind);

/// A state that can be reached from anywhere. `instance()` is null until one has been made.
template <class TState, class Base = GameState>
class SingletonGameFlowState : public Base {
public:
    static TState* instance() {
        return static_cast<TState*>(static_cast<SingletonGameFlowState*>(latestFlowState(typeid(Latest))));
    }

protected:
    template <class... Args>
    explicit SingletonGameFlowState(Args&&... args) : Base(std::forward<Args>(args)...) {
        latestFlowState(typeid(Latest)) = this;
    }
    ~SingletonGameFlowState() override {
        if (void** latest = findLatestFlowState(typeid(Latest)); latest && *latest == this)
            *latest = nullptr;
    }

private:
    struct Latest {};
};

/// Where the game is: a step of the start-up, a step of a soft restart, or a screen. Also decides what the back key
/// does.
class GameStateMachine {
public:
    static GameStateMachine& instance();
    static bool hasInstance();
    GameStateMachine(const GameStateMachine&) = delete;
    GameStateMachine& operator=(const GameStateMachine&) = delete;
    GameStateMachine() = default;

    using ChangeSignal = StateMachine<GameStateID>::ChangeSignal;

    static constexpr const char* bootstrappingGroup = "Bootstrapping";
    static constexpr const char* gameplayGroup = "Gameplay";

    /// What the higher layers contribute. Any may be left empty.
    struct Hooks {
        /// Without it, every feature is open.
        std::function<bool(const std::string& featureId)> isFeatureUnlocked;
        std::function<void(const std::string& localizationKey)> showSystemMessage;
        std::function<void(const std::string& eventName)> fireTutorialEvent;
    };

    void registerState(std::unique_ptr<GameState> state, const std::string& groupName);
    template <class... States>
    void registerStates(const std::string& groupName) {
        (registerState(std::make_unique<States>(), groupName), ...);
    }

    void start(StateParamPtr param) { goToState(GameStateID::Start, std::move(param)); }
    void goToState(GameStateID state, StateParamPtr param = nullptr);
    /// Does nothing when the game is in that state already.
    void goToStateSafe(GameStateID state, StateParamPtr param = nullptr);
    /// The soft restart.
    void restartGame() { goToState(GameStateID::RestartGame); }

    GameStateID currentState() const;
    /// These answer null when there is no such state.
    GameState* tryGetState(GameStateID state) const { return stateMachine.tryGetState(state); }
    GameState* tryGetStateByName(std::string_view stateName) const;
    template <class T>
    T* tryGetCurrentStateAs() const {
        return dynamic_cast<T*>(stateMachine.currentGameState());
    }

    const ChangeSignal& onBeforeChangeStateFromTo() const { return stateMachine.onBeforeChangeStateFromTo(); }
    const ChangeSignal& onChangedStateFromTo() const { return stateMachine.onChangedStateFromTo(); }
    /// Calls `action` whenever the game is about to enter `RestartGame`.
    Registration onBeforeRestart(std::function<void()> action) const;

    /// Closes the topmost popup, or else lets the active state go back.
    void backButton();
    /// The back key does nothing while any panel is registered.
    void registerBlockingBackButton(const UIElement& panel);
    void unregisterBlockingBackButton(const UIElement& panel);
    /// Whether a panel that holds the back key, such as a loading curtain, is shown.
    bool isBackButtonBlocked() const { return !blockingBackButtons.empty(); }

    bool forceDisableBackButton = false; ///< Set while a tutorial runs.
    Hooks hooks;

private:
    std::unordered_set<const UIElement*> blockingBackButtons;
    StateMachine<GameStateID> stateMachine; // last, as its states may use the rest while they end
};

namespace GameStateUtil {

/// How menus, tabs and commands open a screen: while its feature is locked, they tell the player why instead.
void goToFeature(GameStateID state, StateParamPtr param = nullptr);

} // namespace GameStateUtil
} // namespace ZuGameEngine
