/*
 * Runs a set of states stored by id, one of them current. `onCreated` collects the states, `start`
 * enters the default one, and `onFrame` advances the machine's time before it ticks the current
 * state. Changes pass through `_goToState`, which guards `change` with `window` and holds a
 * request made during an entry. A reset raises `resets`, by which a running `change` sees that it
 * must stop.
 */
#include "runtime/state/state_machine.h"

#include "core/exception.h"
#include "core/log.h"
#include "core/throw_error.h"
#include "runtime/time/game_clock.h"

#include <fmt/core.h>

namespace ZuRuntime {

void StateMachineBase::pause() {
    paused_ = true;
    if (current)
        current->setEnabled(false);
}

void StateMachineBase::unpause() {
    paused_ = false;
    if (current)
        current->setEnabled(true);
}

void StateMachineBase::onCreated() {
    for (StateBase* state : getComponents<StateBase>()) {
        if (ownsState(*state))
            adopt(*state);
    }
    clock_ = &getClock();
}

void StateMachineBase::adopt(StateBase& state) {
    const int id = state.stateId();
    if (id < 0)
        throwError<ArgumentOutOfRangeException>(state.description() + " has a negative state id");
    if (stateAt(id))
        throw Exception("Duplicated State Found");
    // The first state sets the default whatever its id, and later ones can only lower it: ids 3,
    // 1, 2 give 3, 1, 1.
    if (states.empty() || id < defaultId)
        defaultId = id;
    const auto index = static_cast<std::size_t>(id);
    states.resize(std::max(states.size(), index + 1));
    states[index] = &state;
    state.machine_ = this;
    state.setEnabled(false);
}

void StateMachineBase::dropFreedState(const StateBase& state) {
    if (current == &state)
        current = nullptr;
    // Searched by address, since the derived part of the state is already destroyed and `stateId`
    // can no longer be called. Slots are nulled, not erased, because the index is the id.
    for (StateBase*& held : states) {
        if (held == &state)
            held = nullptr;
    }
}

void StateMachineBase::onFrame() {
    if (!clock_)
        return; // its creation failed
    // With a frame of 0.02 and a scale of 0.5 the machine gains 0.01; the state then applies its
    // own factor to that.
    const float delta = clock_->deltaTime() * timeScale();
    frameTimer += delta;
    if (StateBase* state = current; state && state->enabled())
        state->tick(delta);
}

void StateMachineBase::start() {
    paused_ = false;
    frameTimer = 0;
    for (StateBase* state : presentStates())
        state->start();
    _goToState(defaultId, {});
}

void StateMachineBase::clear() {
    current = nullptr;
    frameTimer = 0;
    _timeScale = 1;
    previousId = 0;
    for (StateBase* state : presentStates())
        state->clear();
    abandonChanges();
}

void StateMachineBase::dispose() {
    current = nullptr;
    for (StateBase* state : presentStates())
        state->dispose();
    states.clear();
    abandonChanges();
}

void StateMachineBase::abandonChanges() {
    clearEvents();
    queued.reset();
    window = Window::Idle;
    ++resets;
}

IGameClock& StateMachineBase::getClock() {
    return EngineClock::instance();
}

StateBase* StateMachineBase::stateAt(int id) const {
    // A negative id wraps to a huge index and so yields null.
    const auto index = static_cast<std::size_t>(id);
    return index < states.size() ? states[index] : nullptr;
}

std::vector<StateBase*> StateMachineBase::presentStates() const {
    std::vector<StateBase*> present;
    for (StateBase* state : states) {
        if (state)
            present.push_back(state);
    }
    return present;
}

bool StateMachineBase::tryGoTo(int id, std::any param) {
    if (!sceneObject().activeInHierarchy() || !current || !current->canSerial(id))
        return false;
    StateBase* next = stateAt(id);
    if (!next || !next->isReady(param))
        return false;
    // While a state is being entered this only queues the change, yet the answer is still true.
    _goToState(id, std::move(param));
    return true;
}

void StateMachineBase::_goToState(int id, std::any param) {
    queued.reset();
    if (window == Window::Closed)
        throwError<NotSupportedException>("Changing State Here is not allowed!");
    // Looked up before queueing, so that an unknown id fails at the caller and not after the
    // running change.
    StateBase* next = stateAt(id);
    if (!next)
        throwError<ArgumentException>(fmt::format("{} has no state with the id {}", description(), id));
    if (window == Window::Entering) {
        queued = Request{id, std::move(param)};
        return;
    }

    try {
        change(*next, param);
    } catch (...) {
        window = Window::Idle;
        queued.reset();
        throw;
    }
    // The window must be idle before the waiting request runs, or the nested call would throw.
    window = Window::Idle;
    if (std::optional<Request> request = std::exchange(queued, std::nullopt))
        _goToState(request->id, std::move(request->param));
}

void StateMachineBase::change(StateBase& next, const std::any& param) {
    const auto wasCleared = [this, resetsAtStart = resets] { return resets != resetsAtStart; };
    const int nextId = next.stateId();

    window = Window::Closed;
    if (StateBase* leaving = current) {
        leaving->onExit(nextId);
        // After a reset inside a hook, going on would write `previousId` and `current` into a
        // cleared machine.
        if (wasCleared())
            return;
        previousId = leaving->stateId();
    }
    fireBeforeChange(previousId, nextId);
    if (wasCleared())
        return;

    current = &next;
    window = Window::Entering;
    LogUtil::logFailures([&] { next.onEnter(previousId, param); });
    if (wasCleared())
        return;

    window = Window::Closed;
    fireAfterChange(previousId, nextId);
}

} // namespace ZuRuntime
