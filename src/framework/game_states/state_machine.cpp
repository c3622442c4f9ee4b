/*
 * Runs one change of state at a time and tells listeners before and after it. changeState checks a
 * request, then enter ends the old state, makes the target active and starts it. The shared phase
 * decides what a request made meanwhile does: during onEnter it is queued and runs once the entry
 * is complete, while elsewhere in a change it throws. clear ends the active state and cleans up
 * the registered ones, which stay registered.
 */
#include "framework/game_states/state_machine.h"

#include "core/containers/ordered_map.h"
#include "core/enum_names.h"
#include "core/events/relay.h"
#include "core/log.h"
#include "core/throw_error.h"

#include <fmt/core.h>

namespace ZuGameEngine {

/// Closes the machine to requests, and opens it again however the change ends.
template <class StateID>
class StateMachine<StateID>::Change {
public:
    explicit Change(Phase& phase) : phase(phase) { phase = Phase::Closed; }
    // This sets Idle rather than the phase found at the start, so two changes must not overlap.
    ~Change() { phase = Phase::Idle; }

private:
    Phase& phase;
};

// A class rather than an alias, so that it can be declared by name and defined here.
template <class StateID>
class StateMachine<StateID>::States : public OrderedMap<StateID, std::unique_ptr<FlowState>> {};

template <class StateID>
struct StateMachine<StateID>::Signals {
    Relay<StateID, StateID> beforeChange;
    Relay<StateID, StateID> changed;
};

template <class StateID>
StateMachine<StateID>::StateMachine() : signals(std::make_unique<Signals>()), states(std::make_unique<States>()) {}

// Defaulted here because the unique pointers need Signals and States to be complete types.
template <class StateID>
StateMachine<StateID>::~StateMachine() = default;

template <class StateID>
auto StateMachine<StateID>::onBeforeChangeStateFromTo() const -> const ChangeSignal& {
    return signals->beforeChange;
}

template <class StateID>
auto StateMachine<StateID>::onChangedStateFromTo() const -> const ChangeSignal& {
    return signals->changed;
}

// The first state registered for an id stays; a later one is destroyed on return. UI_Home and
// DUNGEON_GAME are one id, so only one state can serve both.
template <class StateID>
void StateMachine<StateID>::registerState(std::unique_ptr<FlowState> state, const std::string& groupName) {
    const StateID id = state->stateId();
    if (states->contains(id))
        return;
    state->stateMachine = this;
    state->groupName_ = groupName;
    states->add(id, std::move(state));
}

// The active state's veto and the search for the target come first, so a request that fails either
// leaves a queued one untouched, and does not throw even while the machine is closed.
template <class StateID>
void StateMachine<StateID>::changeState(StateID state, StateParamPtr param) {
    if (activeState && !activeState->canExit(state, param))
        return;
    FlowState* target = tryGetState(state);
    if (!target)
        return LogUtil::logError("Cannot Change State - State Not Found: " + enumToString(state));

    // The latest request wins: if onEnter asks for A and then B, only B is kept.
    queued.reset();
    if (phase == Phase::Closed)
        throwError<NotSupportedException>("Changing State Here is not allowed!");
    if (phase == Phase::Entering) {
        queued = Request{state, std::move(param)};
        return;
    }

    enter(*target, std::move(param));
    // The request goes on waiting if the state just entered vetoes it: only a later request, or a clear, drops it.
    if (queued) {
        // A copy, so that moving the parameter out of it leaves the queued request whole if the
        // nested call is vetoed.
        Request next = *queued;
        changeState(next.state, std::move(next.param));
    }
}

template <class StateID>
void StateMachine<StateID>::enter(FlowState& target, StateParamPtr param) {
    const Change change(phase);
    // The first change has no state to leave, so listeners get the zero id, which is None for
    // GameStateID.
    const StateID from = activeState ? activeState->stateId() : StateID{};
    const StateID to = target.stateId();
    if (activeState) {
        LogUtil::log(fmt::format("Leaving {} to {}", enumToString(from), enumToString(to)));
        activeState->doExit(to);
    }
    // The old state has exited but is still the active one while these listeners run.
    signals->beforeChange.Dispatch(from, to);

    activeState = &target;
    // Only doEnter runs in this phase, which is what lets onEnter redirect the game. If it throws,
    // the target stays active and the changed signal is not sent.
    phase = Phase::Entering;
    LogUtil::log(fmt::format("Entering {} from {}", enumToString(to), enumToString(from)));
    target.doEnter(std::move(param), from);

    // Closed again, so listeners cannot start a change of their own. If B's onEnter asks for C,
    // they hear A to B here, and B to C only afterwards.
    phase = Phase::Closed;
    signals->changed.Dispatch(from, to);
}

// Neither asks canExit nor sends signals. The active state exits towards the zero id, then the
// cleanup reaches even states that were never entered.
template <class StateID>
void StateMachine<StateID>::clear() {
    const Change change(phase);
    if (const std::optional<Request> dropped = std::exchange(queued, std::nullopt))
        LogUtil::log("State Machine Clear - ignoring queued state: " + enumToString(dropped->state));
    if (activeState) {
        LogUtil::log("Clearing at " + enumToString(activeState->stateId()));
        activeState->doExit(StateID{});
        activeState = nullptr;
    }
    for (const auto& [id, state] : *states)
        state->cleanUp();
}

template <class StateID>
GameFlowState<StateID>& StateMachine<StateID>::getState(StateID state) const {
    if (FlowState* found = tryGetState(state))
        return *found;
    throwError<KeyNotFoundException>("No state is registered as " + enumToString(state));
}

template <class StateID>
GameFlowState<StateID>* StateMachine<StateID>::tryGetState(StateID state) const {
    const auto* found = states->find(state);
    return found ? found->get() : nullptr;
}

template <class StateID>
StateParamPtr GameFlowState<StateID>::createStateParam(const std::vector<std::string>&) {
    throwError<NotImplementedException>("String Variables not supported for state: " + enumToString(stateId()));
}

template <class StateID>
void GameFlowState<StateID>::goToState(StateID state, StateParamPtr param) {
    stateMachine->changeState(state, std::move(param));
}

// For requests that may come late: once another state is active, the request is logged as an error
// and dropped.
template <class StateID>
void GameFlowState<StateID>::goToStateIfCurrentState(StateID state, StateParamPtr param) {
    if (isCurrentGameState())
        return goToState(state, std::move(param));
    const StateID current = currentGameState() ? currentGameState()->stateId() : StateID{};
    LogUtil::logError(fmt::format("Wrong state! To: {} CurrentState: {}", enumToString(state), enumToString(current)));
}

template <class StateID>
bool GameFlowState<StateID>::isCurrentGameState() const {
    // The pointer is set by registerState, so the first test covers a state that was not
    // registered.
    return stateMachine && currentGameState() == this;
}

template <class StateID>
void GameFlowState<StateID>::doEnter(StateParamPtr param, StateID previous) {
    // Both are stored before onEnter, which may read them.
    stateParam_ = std::move(param);
    prevState_ = previous;
    onEnter();
}

template <class StateID>
void GameFlowState<StateID>::doExit(StateID nextState) {
    onExit(nextState);
    // Released only after onExit, which can still use the parameter.
    stateParam_.reset();
}

// A missing key gives null, but a value of another type throws. Types must match exactly: an int
// asked for as a long is refused.
template <class StateID>
const std::any* GameFlowState<StateID>::findSharedData(const std::string& key, const std::type_info& type) const {
    const SharedData& data = sharedData();
    const auto found = data.find(key);
    if (found == data.end())
        return nullptr;
    if (found->second.type() != type)
        throwError<InvalidCastException>(fmt::format("The shared value \"{}\" is no {}", key, typeNameOf(type)));
    return &found->second;
}

// The template bodies are in this file, so another id type needs its own two lines here.
template class StateMachine<GameStateID>;
template class GameFlowState<GameStateID>;

} // namespace ZuGameEngine
