/*
 * Conditions and objectives that compute their state from a getter or the clock, and compute it
 * again when a watched source or a timer calls back. The watched classes take their first reading
 * before they subscribe, and store it without firing. The time-based ones schedule their own next
 * wake-up and replace it at each evaluation. The registrations in `sources()` keep an object live:
 * once they are dropped, it no longer follows its source.
 */
#include "framework/conditions/watched_conditions.h"

#include "core/events/registration.h"
#include "core/time/date_time.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"

#include <algorithm>

namespace ZuGameEngine {

namespace {

// The caller has to keep the returned registration, since dropping it cancels the task.
Registration wakeAt(DateTime time, std::function<void()> callback) {
    return cancelWhenDropped(SynchronizedScheduler::Shared().addTask(time, std::move(callback)));
}

} // namespace

WatchedCondition::WatchedCondition(std::function<bool()> holds, const Watch& watch) {
    // Must come before the next line, which moves `holds` into the callback.
    storeCompleted(holds());
    sources() += watch([this, holds = std::move(holds)] { setCompleted(holds()); });
}

WatchedObjective::WatchedObjective(std::function<double()> getProgress, const Watch& watch, double target,
                                   ObjectiveRule rule)
    : getProgress(std::move(getProgress)), target_(target), rule(rule), sourceChanged([this] {
          if (!sources().empty()) // not disposed, nor stopped, while the answer waited
              update();
      }) {
    // The first reading decides below whether to watch at all: under `StopWhenCompleted` or
    // `RepeatWhenCompleted`, an objective built completed does not subscribe.
    read();
    if (rule == ObjectiveRule::RepeatWhenCompleted && !isCompleted())
        sources() += watch([this] { update(); }); // each update that leaves it completed counts
    else if (rule == ObjectiveRule::Follow || rule == ObjectiveRule::StopWhenUpdatedCompleted || !isCompleted())
        sources() += watch([this] { sourceChanged.notice(); });
}

void WatchedObjective::countFrom(double start) {
    startProgress = start;
    read();
}

double WatchedObjective::resetProgress() {
    // Progress is 0 afterwards, so a target above 0 counts as not reached.
    countFrom(getProgress());
    return startProgress;
}

void WatchedObjective::read() {
    value = getProgress();
    // With a start of 10 and a target of 5, a source value of 15 completes it and 14 does not.
    storeCompleted(rule != ObjectiveRule::NeverComplete && value - startProgress >= target_);
}

void WatchedObjective::update() {
    // Taken before `read()` overwrites it, to tell a change from a repeat.
    const bool wasCompleted = isCompleted();
    read();
    // Watching ends before the event fires, so a listener that changes the source again causes no
    // further update.
    if (isCompleted() && (rule == ObjectiveRule::StopWhenCompleted || rule == ObjectiveRule::StopWhenUpdatedCompleted))
        sources().unregister();
    // The flag says whether completion is announced. When progress goes from 3 to 4 with a target
    // of 3, it is true under `RepeatWhenCompleted` and false under `Follow`.
    fireOnUpdated(rule == ObjectiveRule::RepeatWhenCompleted ? isCompleted() : isCompleted() != wasCompleted);
}

SubscribedObjective::SubscribedObjective(std::function<double()> getProgress, const Watch& watch, double target,
                                         std::function<void()> subscribe, std::function<void()> unsubscribe)
    : WatchedObjective(std::move(getProgress), watch, target, ObjectiveRule::RepeatWhenCompleted),
      subscribe(std::move(subscribe)), unsubscribe(std::move(unsubscribe)) {}

TimeSinceCondition::TimeSinceCondition(std::function<std::optional<DateTime>()> getSince, const Watch& watch,
                                       int seconds)
    : getSince(std::move(getSince)), targetTimeSpan(TimeSpan::fromSeconds(seconds)),
      task(std::make_unique<Registration>()) {
    evaluate();
    sources() += watch([this] { evaluate(); });
}

TimeSinceCondition::~TimeSinceCondition() = default;

void TimeSinceCondition::dispose() {
    // The wake-up is not among `sources()`, so it has to be cancelled separately.
    task->unregister();
    Condition::dispose();
}

void TimeSinceCondition::evaluate() {
    const std::optional<DateTime> since = getSince();
    if (!since)
        return;
    // A start at 12:00:00 with 90 seconds is due at 12:01:30. The wake-up is replaced before
    // `setCompleted`, so a listener that disposes the condition cancels the new one too.
    const DateTime due = *since + targetTimeSpan;
    const bool isDue = due <= SynchronizedTime::now();
    *task = isDue || due == DateTime::maxValue() ? Registration() : wakeAt(due, [this] { evaluate(); });
    setCompleted(isDue);
}

DateTimeCondition::DateTimeCondition(DateTime startTime, DateTime expiryTime)
    : startTime_(startTime), expiryTime_(expiryTime) {
    evaluate();
}

TimeSpan DateTimeCondition::timeUntilStart() const {
    return SynchronizedTime::timeUntil(startTime_);
}

TimeSpan DateTimeCondition::timeUntilExpiry() const {
    return SynchronizedTime::timeUntil(expiryTime_);
}

void DateTimeCondition::evaluate() {
    // Read once, so that the wake-up and the completion rest on the same moment. For a window from
    // 10:00 to 11:00, an evaluation at 9:00 wakes one tick after 10:00, that one wakes at 11:00,
    // and the last schedules nothing.
    const DateTime now = SynchronizedTime::now();
    const bool started = startTime_ < now;
    sources().unregister();
    // The start itself is outside the window: waking on it would only queue the same task again.
    if (now < expiryTime_)
        sources() += wakeAt(started ? expiryTime_ : startTime_ + TimeSpan::fromTicks(1), [this] { evaluate(); });
    setCompleted(started && now < expiryTime_);
}

bool DayOfWeekCondition::isCompleted() const {
    return std::ranges::count(targetDays, static_cast<int>(SynchronizedTime::now().dayOfWeek())) > 0;
}

} // namespace ZuGameEngine
