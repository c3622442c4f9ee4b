/*
 * Estimates the server's time from the device's clock and a stored offset. `synchronize` sets the
 * offset, and the queries go through `now`, which subtracts it again. `now` also answers before
 * the first synchronization, with the default offset, so callers that need server time must check
 * `isSync` or register a callback.
 */
#include "runtime/time/synchronized_time.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "runtime/time/time_window.h"

namespace ZuRuntime {

bool TimeWindow::isActive() const {
    return SynchronizedTime::isBetween(startTime, expiryTime);
}

double TimeWindow::remainingSeconds() const {
    // Turns negative once the window has expired, and does not look at whether it has started.
    return SynchronizedTime::timeUntil(expiryTime).totalSeconds();
}

namespace SynchronizedTime {
namespace {

struct ServerClock : Singleton<ServerClock> {
    TimeSpan offset; // device time minus server time
    bool isSync = false;
    SmartEvent<> onSynchronizeTime;
};

// Adds to `date`, which must therefore be a midnight.
DateTime atTimeOfDay(DateTime date, int hour, int minute, int second) {
    return date.addHours(hour).addMinutes(minute).addSeconds(second);
}

} // namespace

void synchronize(DateTime serverUTCTime) {
    ServerClock& clock = ServerClock::instance();
    // With the device at 12:05 and the server at 12:00 the offset is 5 minutes, so device time
    // 12:15 later converts to 12:10. Offset and flag are set before the event, so that listeners
    // already see the new time.
    clock.offset = DateTime::utcNow() - serverUTCTime;
    clock.isSync = true;
    clock.onSynchronizeTime.fire();
}

// The timestamp is in milliseconds, not seconds.
void synchronize(std::int64_t serverUnixTimestamp) {
    synchronize(DateTime::fromUnixTimeMilliseconds(serverUnixTimestamp));
}

bool isSync() {
    return ServerClock::instance().isSync;
}

Registration registerOnSynchronize(std::function<void()> action) {
    // A late caller is served at once and still subscribed, so the action runs again on later
    // synchronizations.
    if (isSync())
        action();
    return ServerClock::instance().onSynchronizeTime.subscribe(std::move(action));
}

Registration registerOnSynchronizeOnce(std::function<void()> action) {
    if (!isSync())
        return ServerClock::instance().onSynchronizeTime.subscribeOnce(std::move(action));
    action();
    // The action has already run, so there is no subscription to hand back.
    return {};
}

DateTime now() {
    return convertToServerTime(DateTime::utcNow());
}

DateTime convertToServerTime(DateTime deviceUTCTime) {
    return deviceUTCTime - ServerClock::instance().offset;
}

TimeSpan timeUntil(DateTime serverTime) {
    return serverTime - now();
}

TimeSpan timeSince(DateTime serverTime) {
    return now() - serverTime;
}

bool isBetween(DateTime serverStartTime, DateTime serverEndTime) {
    const DateTime current = now();
    // The end is exclusive: of two windows that meet at 10:00, only the second is active at 10:00.
    return serverStartTime <= current && current < serverEndTime;
}

DateTime startOfDay() {
    return now().date();
}

DateTime endOfDay() {
    return startOfDay().addDays(1);
}

DateTime localStartOfDay() {
    // The result is in local time, unlike that of `startOfDay`.
    return now().toLocalTime().date();
}

DateTime localEndOfDay() {
    return localStartOfDay().addDays(1);
}

DateTime getNextDayOfWeek(int targetDayOfWeek, int targetUTCHour, int targetUTCMin, int targetUTCSec) {
    const DateTime today = startOfDay();
    const int ahead = targetDayOfWeek - static_cast<int>(today.dayOfWeek());
    // Today itself never counts, whatever the hour. From day 3, target 5 is 2 days ahead, target 1
    // gives -2 + 7 = 5, and target 3 gives 7.
    return atTimeOfDay(today.addDays(ahead > 0 ? ahead : ahead + 7), targetUTCHour, targetUTCMin, targetUTCSec);
}

DateTime getNextDayOfMonth(int targetDayOfMonth, int targetUTCHour, int targetUTCMin, int targetUTCSec) {
    DateTime date = startOfDay();
    if (date.day() >= targetDayOfMonth)
        date = date.addMonths(1);
    return atTimeOfDay(date.addDays(targetDayOfMonth - date.day()), targetUTCHour, targetUTCMin, targetUTCSec);
}

} // namespace SynchronizedTime
} // namespace ZuRuntime
