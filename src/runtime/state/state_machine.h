#pragma once

#include "core/events/event_slot.h"
#include "engine/scene/scene_object.h"
#include "runtime/pooling/recyclable.h"
#include "runtime/state/state.h"

#include <optional>

namespace ZuRuntime {

class IGameClock;

/// The change protocol and the per-frame tick of every state machine, with states as plain ids.
///
/// A change leaves the old state, fires the before-event, enters the new state and fires the after-event. A request
/// made while the new state is entered waits for the end of the change (the last one wins); one made in any other
/// part of it throws `NotSupportedException`. Any hook or listener may clear or recycle the machine, which ends the
/// change.
class StateMachineBase : public Engine::Component {
public:
    /// Disables the current state and stops the machine's time. Changes still run.
    void pause();
    void unpause();
    bool paused() const { return paused_; }
    /// 0 while paused.
    float timeScale() const { return paused_ ? 0 : _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }
    /// The scaled seconds since `start` or `clear`.
    float getTime() const { return frameTimer; }

    /// Collects the states on this object, all disabled.
    void onCreated() override;
    void onFrame() override;

    /// Starts every state and enters the one with the lowest id.
    virtual void start();
    /// Drops the current state without leaving it, and resets all states and listeners. The machine can start again.
    virtual void clear();
    /// Like `clear`, but final.
    void dispose();

protected:
    /// Asked once, on creation. By default the engine's scaled clock.
    virtual IGameClock& getClock();
    IGameClock& clock() const { return *clock_; }

    int defaultStateId() const { return defaultId; }
    StateBase* currentStateBase() const { return current; }
    /// Null for an id without a state.
    StateBase* stateAt(int id) const;
    /// In order of id.
    std::vector<StateBase*> presentStates() const;
    bool tryGoTo(int id, std::any param);
    void _goToState(int id, std::any param);

private:
    struct Request {
        int id;
        std::any param;
    };
    enum class Window { Idle, Closed, Entering };

    virtual bool ownsState(StateBase& state) const = 0;
    virtual void fireBeforeChange(int from, int to) = 0;
    virtual void fireAfterChange(int from, int to) = 0;
    virtual void clearEvents() = 0;

    friend class StateBase;

    void adopt(StateBase& state);
    /// A state's call as it is freed while this machine lives.
    void dropFreedState(const StateBase& state);
    void change(StateBase& next, const std::any& param);
    void abandonChanges();

    // What every frame's tick reads comes first, so that it shares a cache line or two with the component's own flags.
    // The states are components of this machine's object, and one that goes first tells the machine as it is freed,
    // so they are held by plain pointers: a tick or a change then reads no handle's slot.
    IGameClock* clock_ = nullptr;
    StateBase* current = nullptr;
    float frameTimer = 0; // single precision, like the states' own timers
    float _timeScale = 1;
    bool paused_ = false;
    Window window = Window::Idle;
    int defaultId = 0;
    int previousId = 0;
    std::vector<StateBase*> states; // by id
    std::optional<Request> queued;
    unsigned resets = 0; // tells a running change that the machine was cleared under it
};

/// A machine over the state ids `A`, as its states and other components see it.
template <typename A>
class IStateMachine : public StateMachineBase {
public:
    A defaultState() const { return static_cast<A>(defaultStateId()); }
    /// Null before `start` and after `clear`.
    State<A>* currentState() const { return static_cast<State<A>*>(currentStateBase()); }
    bool isInState(A id) const { return currentState() && currentState()->state() == id; }

    /// Null for an id without a state.
    State<A>* tryGetState(A id) const { return static_cast<State<A>*>(stateAt(static_cast<int>(id))); }
    /// Also null when the state is not an `X`.
    template <typename X>
    X* tryGetStateAs(A id) const {
        State<A>* state = tryGetState(id);
        return state ? state->template as<X>() : nullptr;
    }

    /// False when the current state bans `id`, or there is none.
    bool canGoToState(A id) const { return currentState() && currentState()->canSerial(id); }
    bool isReady(A id, const std::any& param = {}) const { return tryGetState(id) && tryGetState(id)->isReady(param); }
    /// Changes if the object is active, the current state allows `id`, and that state exists and is ready.
    bool tryGoToState(A id, std::any param = {}) { return tryGoTo(static_cast<int>(id), std::move(param)); }
    /// Changes without any test. Throws `ArgumentException` for an id without a state.
    void forceGoToState(A id, std::any param = {}) { _goToState(static_cast<int>(id), std::move(param)); }

    /// Both give the previous and the next state. The first change reports the id 0 as previous.
    const Event<A, A>& onBeforeStateChangeFromTo() const { return beforeChange.event(); }
    const Event<A, A>& onAfterStateChangeFromTo() const { return afterChange.event(); }

private:
    void fireBeforeChange(int from, int to) final { beforeChange.fire(static_cast<A>(from), static_cast<A>(to)); }
    void fireAfterChange(int from, int to) final { afterChange.fire(static_cast<A>(from), static_cast<A>(to)); }
    void clearEvents() final {
        beforeChange.clear();
        afterChange.clear();
    }

    EventSlot<A, A> beforeChange;
    EventSlot<A, A> afterChange;
};

/// The state machine of a unit, a world or the tutorial: a component beside one `CustomState` component per state.
/// Ids are small non-negative values of the enumeration `A`.
template <typename A, typename CustomState = State<A>>
class ComponentStateMachine : public IStateMachine<A> {
public:
    CustomState* currentState() const { return static_cast<CustomState*>(this->currentStateBase()); }
    CustomState* tryGetState(A id) const { return static_cast<CustomState*>(this->stateAt(static_cast<int>(id))); }

    /// The states there are, in order of id.
    std::vector<CustomState*> allStates() const {
        std::vector<CustomState*> all;
        for (StateBase* state : this->presentStates())
            all.push_back(static_cast<CustomState*>(state));
        return all;
    }

private:
    bool ownsState(StateBase& state) const final { return state.as<CustomState>() != nullptr; }
};

/// A pooled machine. Leaving its pool does not start it: its owner calls `startStateMachine` once it is set up.
template <typename A, typename CustomState = State<A>>
class RecyclableStateMachine : public ComponentStateMachine<A, CustomState>, public IRecyclable {
public:
    void start() override {}
    virtual void startStateMachine() { StateMachineBase::start(); }
    void clear() override { StateMachineBase::clear(); }
};

} // namespace ZuRuntime
