#pragma once

#include "core/time/fwd.h"
#include "runtime/namespaces.h"

#include <cstdint>
#include <functional>

namespace ZuEngine {
class Registration;
}

namespace ZuRuntime {

/// The server's clock: the device's UTC clock, corrected by the offset measured at the last login. Daily resets,
/// expiries, cooldowns and offline time are all computed on it. Every time here is UTC unless it is called local.
namespace SynchronizedTime {

void synchronize(DateTime serverUTCTime);
/// In milliseconds since 1970.
void synchronize(std::int64_t serverUnixTimestamp);
bool isSync();

/// Runs `action` at every synchronisation, and at once if there has been one.
Registration registerOnSynchronize(std::function<void()> action);
/// Runs `action` at once if there has been a synchronisation, and otherwise at the first.
Registration registerOnSynchronizeOnce(std::function<void()> action);

DateTime now();
/// What the server's clock reads when the device's reads `deviceUTCTime`.
DateTime convertToServerTime(DateTime deviceUTCTime);
TimeSpan timeUntil(DateTime serverTime);
TimeSpan timeSince(DateTime serverTime);
/// The start is included and the end is not.
bool isBetween(DateTime serverStartTime, DateTime serverEndTime);

DateTime startOfDay();
DateTime endOfDay();
/// As the device's wall clock reads.
DateTime localStartOfDay();
DateTime localEndOfDay();

/// Sunday is 0. Always 1 to 7 days after today: on the target day itself, a week ahead.
DateTime getNextDayOfWeek(int targetDayOfWeek, int targetUTCHour = 0, int targetUTCMin = 0, int targetUTCSec = 0);
/// In next month from the target day on. A day that the month lacks runs over into the following one.
DateTime getNextDayOfMonth(int targetDayOfMonth, int targetUTCHour = 0, int targetUTCMin = 0, int targetUTCSec = 0);

} // namespace SynchronizedTime
} // namespace ZuRuntime
