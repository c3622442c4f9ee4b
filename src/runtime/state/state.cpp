/*
 * Keeps the timers, bans and enabled flag of one state. The machine calls `onEnter`, then `tick`
 * on its frames, then `onExit`. Entry and exit times are read from the machine, so a state must
 * have one before it is entered.
 */
#include "runtime/state/state.h"

#include "runtime/state/state_machine.h"

#include <algorithm>

namespace ZuRuntime {

StateBase::~StateBase() {
    if (StateMachineBase* machine = machine_.get())
        machine->dropFreedState(*this);
}

bool StateBase::canSerial(int serialState) const {
    return std::find(bannedSerialStates.begin(), bannedSerialStates.end(), serialState) == bannedSerialStates.end();
}

void StateBase::onCreated() {
    machine_ = getComponent<StateMachineBase>();
}

void StateBase::clear() {
    lastEnterTime_ = lastExitTime_ = never;
    shutDown();
}

void StateBase::dispose() {
    shutDown();
}

void StateBase::tick(float deltaTime) {
    const float scaled = _timeScale * deltaTime;
    stateTimerFrame_ += scaled;
    _update(scaled);
}

StateMachineBase& StateBase::machine() const {
    return *machine_;
}

float StateBase::currentScaledTime() const {
    return machine_->getTime();
}

void StateBase::unban(int serialState) {
    // Erases a single entry, so an id banned twice stays banned until a second call. An id without
    // a ban is left alone.
    const auto ban = std::find(bannedSerialStates.begin(), bannedSerialStates.end(), serialState);
    if (ban != bannedSerialStates.end())
        bannedSerialStates.erase(ban);
}

void StateBase::onEnter(int prevState, const std::any& param) {
    // Timer, entry time and enabled flag are set before the hooks run, so that these see the state
    // as entered.
    stateTimerFrame_ = 0;
    lastEnterTime_ = currentScaledTime();
    setEnabled(true);
    announceEnter(prevState, param);
}

void StateBase::onExit(int nextState) {
    lastExitTime_ = currentScaledTime();
    setEnabled(false);
    announceExit(nextState);
}

void StateBase::shutDown() {
    clearEvents();
    bannedSerialStates.clear();
    stateTimerFrame_ = 0;
    setEnabled(false);
}

} // namespace ZuRuntime
