/*
 * Turns calls on a countdown into property writes, and brings timers that follow a server moment
 * back in step when the application resumes. Starting until a moment sets the duration, switches
 * the countdown on and then enters the timer in one shared set. On resume, each timer still in
 * that set rewrites its remaining time. A new duration, a reset or destruction takes the timer out
 * again.
 */
#include "ui/elements/countdown_timer.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "engine/application.h"
#include "runtime/time/synchronized_time.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace ZuRuntime::UI {

/// The timers that keep to a moment on the server's clock, put back to it as the game comes back from the background.
class ClockTimers : public Singleton<ClockTimers> {
public:
    ClockTimers() {
        resumeWatch = Engine::Application::instance().onPause().subscribe([this](bool isPaused) {
            if (isPaused)
                return;
            // Goes over a copy, so a timer that leaves the set during the loop does not break the
            // iteration. The lookup by address then keeps a destroyed timer from being called.
            for (CountdownTimer* timer : std::vector<CountdownTimer*>(timers.begin(), timers.end())) {
                if (timers.contains(timer))
                    timer->keepToClock();
            }
        });
    }

    std::set<CountdownTimer*> timers;

private:
    Registration resumeWatch;
};

CountdownTimer::CountdownTimer() {
    setActive(false);
}

CountdownTimer::CountdownTimer(double seconds) : CountdownTimer() {
    setDuration(seconds);
}

CountdownTimer::~CountdownTimer() {
    stopFollowing();
}

bool CountdownTimer::active() const {
    return getProperty(BinderProperty::countdownEnable).as<bool>();
}

void CountdownTimer::setDuration(double seconds) {
    stopFollowing();
    duration_ = seconds;
    setProperty(BinderProperty::countdown, seconds);
}

void CountdownTimer::start(double seconds) {
    setDuration(seconds);
    start();
}

void CountdownTimer::reset() {
    setDuration(duration_);
    setActive(false);
}

void CountdownTimer::setActive(bool value) {
    setProperty(BinderProperty::countdownEnable, value);
}

void CountdownTimer::updateRemaining(double seconds) {
    setProperty(BinderProperty::remaining, seconds);
}

void CountdownTimer::startUntil(const DateTime& serverTime) {
    // The order matters: start sets a duration, which ends any following, so followUntil has to
    // come after it. A moment 5 seconds in the past gives 0, not -5.
    start(std::max(0.0, SynchronizedTime::timeUntil(serverTime).totalSeconds()));
    followUntil(serverTime);
}

void CountdownTimer::followUntil(const DateTime& serverTime) {
    untilTicks = serverTime.ticks();
    ClockTimers::instance().timers.insert(this);
    keepToClock();
}

void CountdownTimer::keepToClock() {
    if (untilTicks)
        updateRemaining(std::max(0.0, SynchronizedTime::timeUntil(DateTime::fromTicks(*untilTicks)).totalSeconds()));
}

void CountdownTimer::stopFollowing() {
    // An empty untilTicks means that the timer is not in the set, so a repeated call ends here.
    if (!std::exchange(untilTicks, std::nullopt))
        return;
    // The lookup can come back null, and then there is no set to leave.
    if (ClockTimers* clock = Singletons::find<ClockTimers>())
        clock->timers.erase(this);
}

void CountdownTimer::setTimeUpCallback(Action action) {
    setCallback(BinderProperty::timeUpCallback, std::move(action));
}

void CountdownTimer::setTimeChangeCallback(std::function<void(float)> action) {
    setCallback<float>(BinderProperty::timeChangeCallback, std::move(action));
}

void CountdownTimer::setTimerFormatter(std::string_view formatter) {
    setProperty(BinderProperty::timeFormatter, formatter);
}

} // namespace ZuRuntime::UI
