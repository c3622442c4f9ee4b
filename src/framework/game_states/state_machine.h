#pragma once

#include "core/state_param.h"
#include "framework/game_states/game_state_id.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZuEngine {
class Registration;
template <typename... Args>
class RelayLink;
} // namespace ZuEngine

namespace ZuGameEngine {

template <class StateID>
class GameFlowState;

using SharedData = std::unordered_map<std::string, std::any>;

/// A table of states of which one is active. Nothing is ticked: every change happens inside the request for it.
///
/// The active state may veto a change. A change requested while a state is entering is queued, and the last such
/// request wins; one requested while a state is exiting, or by a listener, throws.
template <class StateID>
class StateMachine {
public:
    using FlowState = GameFlowState<StateID>;
    using ChangeSignal = RelayLink<StateID, StateID>;

    StateMachine();
    ~StateMachine();

    /// The first state of an id stays. The states of a group share their data.
    void registerState(std::unique_ptr<FlowState> state, const std::string& groupName);
    void changeState(StateID state, StateParamPtr param = nullptr);
    /// Leaves the active state for none, and has every state clean up.
    void clear();

    /// Null before the first change.
    FlowState* currentGameState() const { return activeState; }
    FlowState& getState(StateID state) const;
    FlowState* tryGetState(StateID state) const;
    template <class T>
    T* tryGetStateAs(StateID state) const {
        return dynamic_cast<T*>(tryGetState(state));
    }

    SharedData& getSharedDataDictionary(const std::string& groupName) { return groupSharedData[groupName]; }
    void clearSharedData(const std::string& groupName) { groupSharedData.erase(groupName); }

    /// (from, to): after the old state has exited and before the new one enters. The newest listener is called first.
    const ChangeSignal& onBeforeChangeStateFromTo() const;
    /// (from, to): after the new state has entered.
    const ChangeSignal& onChangedStateFromTo() const;

private:
    enum class Phase { Idle, Entering, Closed };
    class Change;
    /// The registered states by id, in the order of registration. Held apart, as only the machine's own code walks
    /// or searches them.
    class States;
    struct Signals;
    struct Request {
        StateID state;
        StateParamPtr param;
    };

    void enter(FlowState& target, StateParamPtr param);

    std::unique_ptr<Signals> signals; // before and after each change
    std::unordered_map<std::string, SharedData> groupSharedData;
    std::unique_ptr<States> states;
    FlowState* activeState = nullptr;
    std::optional<Request> queued;
    Phase phase = Phase::Idle;
};

/// One state of a `StateMachine`. It lives as long as its machine, and is entered and exited many times.
template <class StateID>
class GameFlowState {
public:
    GameFlowState() = default;
    GameFlowState(const GameFlowState&) = delete;
    GameFlowState& operator=(const GameFlowState&) = delete;
    virtual ~GameFlowState() = default;

    virtual StateID stateId() const = 0;
    /// False vetoes the change, silently.
    virtual bool canExit(StateID /*nextState*/, const StateParamPtr& /*param*/) { return true; }
    virtual void cleanUp() {}
    virtual void physicalBackButton() {}
    /// The parameter that the arguments of a "ChangeState" command stand for.
    virtual StateParamPtr createStateParam(const std::vector<std::string>& vars);

    const std::string& groupName() const { return groupName_; }

protected:
    virtual void onEnter() = 0;
    virtual void onExit(StateID nextState) = 0;

    /// Of this visit; null when there is none.
    const StateParamPtr& stateParam() const { return stateParam_; }
    template <class Param>
    std::shared_ptr<Param> stateParamAs() const {
        return std::dynamic_pointer_cast<Param>(stateParam_);
    }
    void setStateParam(StateParamPtr param) { stateParam_ = std::move(param); }
    StateID prevState() const { return prevState_; }

    void goToState(StateID state, StateParamPtr param = nullptr);
    /// For late callbacks: once another state is active, it only logs an error.
    void goToStateIfCurrentState(StateID state, StateParamPtr param = nullptr);
    bool isCurrentGameState() const;
    GameFlowState* currentGameState() const { return stateMachine->currentGameState(); }
    GameFlowState& getState(StateID state) const { return stateMachine->getState(state); }

    void setSharedData(const std::string& key, std::any data) { sharedData()[key] = std::move(data); }
    void removeSharedData(const std::string& key) { sharedData().erase(key); }
    /// Throws InvalidCastException when the value is of another type.
    template <class T>
    std::optional<T> tryGetSharedDataAs(const std::string& key) const {
        const std::any* data = findSharedData(key, typeid(T));
        return data ? std::optional<T>(std::any_cast<const T&>(*data)) : std::nullopt;
    }

private:
    friend class StateMachine<StateID>;

    void doEnter(StateParamPtr param, StateID previous);
    void doExit(StateID nextState);
    SharedData& sharedData() const { return stateMachine->getSharedDataDictionary(groupName_); }
    const std::any* findSharedData(const std::string& key, const std::type_info& type) const;

    StateMachine<StateID>* stateMachine = nullptr;
    StateParamPtr stateParam_;
    StateID prevState_{};
    std::string groupName_;
};

extern template class StateMachine<GameStateID>;
extern template class GameFlowState<GameStateID>;

} // namespace ZuGameEngine
