#pragma once

#include "core/events/event_slot.h"
#include "engine/scene/component.h"
#include "runtime/namespaces.h"

#include <any>
#include <limits>
#include <vector>

namespace ZuRuntime {

class StateMachineBase;
template <typename A>
class IStateMachine;

/// What all states have in common, whatever enumeration names them. Times are seconds of the machine's scaled time.
class StateBase : public Engine::Component {
public:
    /// Takes itself out of its machine, where that outlives it.
    ~StateBase() override;

    virtual int stateId() const = 0;

    /// Whether the state would accept being entered with `param`.
    bool isReady(const std::any& param = {}) { return _isReady(param); }
    /// Whether the state with that id may follow this one.
    bool canSerial(int serialState) const;

    float timeScale() const { return _timeScale; }
    /// The scaled time spent in the state since it was last entered; it stands still after the exit.
    float stateTimerFrame() const { return stateTimerFrame_; }
    float lastEnterTime() const { return lastEnterTime_; }
    float lastExitTime() const { return lastExitTime_; }
    /// Vast for a state that was never entered, or left.
    float timeSinceLastEnter() const { return currentScaledTime() - lastEnterTime_; }
    float timeSinceLastExit() const { return currentScaledTime() - lastExitTime_; }

    void onCreated() override;
    /// Called for every state when the machine starts.
    virtual void start() {}
    /// Resets the state for reuse: timers, listeners and all bans, those from the template included.
    virtual void clear();
    virtual void dispose();
    virtual void tick(float deltaTime);

    /// Forbids the change to that state, once more. Nests.
    void ban(int serialState) { bannedSerialStates.push_back(serialState); }
    /// Takes back one ban of the id.
    void unban(int serialState);

protected:
    virtual bool _isReady(const std::any& /*param*/) { return true; }
    virtual void _update(float deltaTime) = 0;

    StateMachineBase& machine() const;
    float currentScaledTime() const;
    bool inState() const { return enabled(); }
    void setInState(bool value) { setEnabled(value); }
    void setStateTimerFrame(float seconds) { stateTimerFrame_ = seconds; }
    void setLastEnterTime(float time) { lastEnterTime_ = time; }
    void setLastExitTime(float time) { lastExitTime_ = time; }

    void unbanAllSerialStates() { bannedSerialStates.clear(); }

    /// The state's own factor on every tick.
    float _timeScale = 1;

private:
    friend class StateMachineBase;
    static constexpr float never = std::numeric_limits<float>::lowest();

    void onEnter(int prevState, const std::any& param);
    void onExit(int nextState);
    void shutDown();
    virtual void announceEnter(int prevState, const std::any& param) = 0;
    virtual void announceExit(int nextState) = 0;
    virtual void clearEvents() = 0;

    Engine::Handle<StateMachineBase> machine_;
    std::vector<int> bannedSerialStates;
    // In single precision, like the delays and durations they are compared with: sixty frames of a sixtieth of a
    // second add up to a little less than a second, so a delay of one second is reached on the 61st frame.
    float stateTimerFrame_ = 0;
    float lastEnterTime_ = never;
    float lastExitTime_ = never;

    ENGINE_FIELDS(Engine::Component, bannedSerialStates)
};

/// One state of a `ComponentStateMachine`: a component beside the machine that is enabled while it is in force.
/// A derived state supplies `state()` and `_update`, and whichever underscore hooks it needs.
template <typename A>
class State : public StateBase {
public:
    virtual A state() const = 0;
    int stateId() const final { return static_cast<int>(state()); }

    using StateBase::canSerial;
    bool canSerial(A serialState) const { return canSerial(static_cast<int>(serialState)); }

    /// Fired with the previous state, after `_onEnter`.
    const Event<A>& onEnterEvent() const { return _onEnterEvent.event(); }
    /// Fired with the next state, after `_onExit`.
    const Event<A>& onExitEvent() const { return _onExitEvent.event(); }

protected:
    virtual void _onEnter(A /*prevState*/, const std::any& /*param*/) {}
    virtual void _onExit(A /*nextState*/) {}

    IStateMachine<A>& stateMachine() const { return static_cast<IStateMachine<A>&>(machine()); }
    void banSerialState(A serialState) { ban(static_cast<int>(serialState)); }
    void unbanSerialState(A serialState) { unban(static_cast<int>(serialState)); }

private:
    void announceEnter(int prevState, const std::any& param) final {
        _onEnter(static_cast<A>(prevState), param);
        _onEnterEvent.fire(static_cast<A>(prevState));
    }
    void announceExit(int nextState) final {
        _onExit(static_cast<A>(nextState));
        _onExitEvent.fire(static_cast<A>(nextState));
    }
    void clearEvents() final {
        _onEnterEvent.clear();
        _onExitEvent.clear();
    }

    EventSlot<A> _onEnterEvent;
    EventSlot<A> _onExitEvent;
};

} // namespace ZuRuntime
