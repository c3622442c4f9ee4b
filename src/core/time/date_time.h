#pragma once

#include "core/numbers/saturating.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ZuEngine {

/// A signed duration in ticks of 100 nanoseconds. Arithmetic saturates at `minValue` and `maxValue`.
class TimeSpan {
public:
    static constexpr std::int64_t ticksPerMillisecond = 10'000;
    static constexpr std::int64_t ticksPerSecond = 1000 * ticksPerMillisecond;
    static constexpr std::int64_t ticksPerMinute = 60 * ticksPerSecond;
    static constexpr std::int64_t ticksPerHour = 60 * ticksPerMinute;
    static constexpr std::int64_t ticksPerDay = 24 * ticksPerHour;

    constexpr TimeSpan() = default;

    static constexpr TimeSpan fromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    static constexpr TimeSpan fromMilliseconds(double count) { return fromUnits(count, ticksPerMillisecond); }
    static constexpr TimeSpan fromSeconds(double count) { return fromUnits(count, ticksPerSecond); }
    static constexpr TimeSpan fromMinutes(double count) { return fromUnits(count, ticksPerMinute); }
    static constexpr TimeSpan fromHours(double count) { return fromUnits(count, ticksPerHour); }
    static constexpr TimeSpan fromDays(double count) { return fromUnits(count, ticksPerDay); }
    static constexpr TimeSpan zero() { return {}; }
    static constexpr TimeSpan minValue() { return TimeSpan(INT64_MIN); }
    static constexpr TimeSpan maxValue() { return TimeSpan(INT64_MAX); }

    constexpr std::int64_t ticks() const { return ticks_; }

    /// The components of "d.hh:mm:ss.fff", each with the sign of the whole.
    constexpr int days() const { return static_cast<int>(ticks_ / ticksPerDay); }
    constexpr int hours() const { return static_cast<int>(ticks_ / ticksPerHour % 24); }
    constexpr int minutes() const { return static_cast<int>(ticks_ / ticksPerMinute % 60); }
    constexpr int seconds() const { return static_cast<int>(ticks_ / ticksPerSecond % 60); }
    constexpr int milliseconds() const { return static_cast<int>(ticks_ / ticksPerMillisecond % 1000); }

    constexpr double totalDays() const { return static_cast<double>(ticks_) / ticksPerDay; }
    constexpr double totalHours() const { return static_cast<double>(ticks_) / ticksPerHour; }
    constexpr double totalMinutes() const { return static_cast<double>(ticks_) / ticksPerMinute; }
    constexpr double totalSeconds() const { return static_cast<double>(ticks_) / ticksPerSecond; }
    constexpr double totalMilliseconds() const { return static_cast<double>(ticks_) / ticksPerMillisecond; }

    constexpr TimeSpan abs() const { return ticks_ < 0 ? -*this : *this; }
    /// "[-][d.]hh:mm:ss[.fffffff]".
    std::string toString() const;
    /// Reads the form that `toString` writes; the seconds may be left out, and a plain number is days.
    static std::optional<TimeSpan> tryParse(std::string_view text);
    std::size_t hash() const { return static_cast<std::size_t>(ticks_); }

    constexpr TimeSpan operator-() const { return zero() - *this; }
    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(saturatingAdd(ticks_, other.ticks_)); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(saturatingSubtract(ticks_, other.ticks_)); }
    constexpr TimeSpan operator*(double factor) const { return fromUnits(factor, ticks_); }
    constexpr double operator/(TimeSpan other) const {
        return static_cast<double>(ticks_) / static_cast<double>(other.ticks_);
    }
    constexpr TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    constexpr TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}

    static constexpr TimeSpan fromUnits(long double count, std::int64_t ticksPerUnit) {
        const long double ticks = count * ticksPerUnit;
        return TimeSpan(saturatingCast<std::int64_t>(ticks < 0 ? ticks - 0.5L : ticks + 0.5L));
    }

    std::int64_t ticks_ = 0;
};

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A point in time between the years 1 and 9999, in ticks of 100 nanoseconds. The default is the earliest, and
/// arithmetic stops at either end.
///
/// The game keeps every time in UTC. `toLocalTime` gives what the device's wall clock reads at that instant, for
/// display and for local calendar arithmetic; `toUniversalTime` turns such a reading back.
class DateTime {
public:
    constexpr DateTime() = default;
    /// Throws ArgumentOutOfRangeException for a date or time of day that does not exist.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    static constexpr DateTime fromTicks(std::int64_t ticks) { return DateTime(ticks); }
    static constexpr DateTime minValue() { return {}; }
    static constexpr DateTime maxValue() { return DateTime(maxTicks); }
    static constexpr DateTime unixEpoch() { return DateTime(719'162 * TimeSpan::ticksPerDay); }
    static DateTime fromUnixTimeMilliseconds(std::int64_t milliseconds);
    static DateTime fromUnixTimeSeconds(std::int64_t seconds);
    /// "yyyy-MM-dd", optionally with " HH:mm[:ss[.fff]]" (or a "T") and a "Z" or "+HH:mm" offset. Gives UTC.
    static std::optional<DateTime> tryParse(std::string_view text);
    /// Throws FormatException.
    static DateTime parse(std::string_view text);
    static int daysInMonth(int year, int month);

    /// The device clock, in UTC and as its wall clock reads.
    static DateTime utcNow();
    static DateTime now();

    constexpr std::int64_t ticks() const { return ticks_; }
    std::int64_t toUnixTimeMilliseconds() const;
    std::int64_t toUnixTimeSeconds() const;

    int year() const;
    int month() const;
    int day() const;
    int dayOfYear() const;
    constexpr DayOfWeek dayOfWeek() const { return static_cast<DayOfWeek>((ticks_ / TimeSpan::ticksPerDay + 1) % 7); }
    constexpr int hour() const { return timeOfDay().hours(); }
    constexpr int minute() const { return timeOfDay().minutes(); }
    constexpr int second() const { return timeOfDay().seconds(); }
    constexpr int millisecond() const { return timeOfDay().milliseconds(); }
    constexpr TimeSpan timeOfDay() const { return TimeSpan::fromTicks(ticks_ % TimeSpan::ticksPerDay); }
    /// 00:00 of the same day.
    constexpr DateTime date() const { return *this - timeOfDay(); }

    constexpr DateTime addMilliseconds(double count) const { return *this + TimeSpan::fromMilliseconds(count); }
    constexpr DateTime addSeconds(double count) const { return *this + TimeSpan::fromSeconds(count); }
    constexpr DateTime addMinutes(double count) const { return *this + TimeSpan::fromMinutes(count); }
    constexpr DateTime addHours(double count) const { return *this + TimeSpan::fromHours(count); }
    constexpr DateTime addDays(double count) const { return *this + TimeSpan::fromDays(count); }
    /// The day is clamped to the last of a shorter month.
    DateTime addMonths(int count) const;

    DateTime toLocalTime() const;
    DateTime toUniversalTime() const;

    /// The pattern knows yyyy, yy, MM, M, dd, d, HH, H, mm, m, ss, s and fff; anything else is copied.
    std::string toString(std::string_view pattern = "yyyy-MM-dd HH:mm:ss") const;
    std::size_t hash() const { return static_cast<std::size_t>(ticks_); }

    constexpr DateTime operator+(TimeSpan span) const { return DateTime(saturatingAdd(ticks_, span.ticks())); }
    constexpr DateTime operator-(TimeSpan span) const { return DateTime(saturatingSubtract(ticks_, span.ticks())); }
    constexpr TimeSpan operator-(DateTime other) const { return TimeSpan::fromTicks(ticks_ - other.ticks_); }
    constexpr DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    constexpr DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
    constexpr auto operator<=>(const DateTime&) const = default;

private:
    static constexpr std::int64_t maxTicks = 3'652'059 * TimeSpan::ticksPerDay - 1;

    constexpr explicit DateTime(std::int64_t ticks) : ticks_(std::clamp<std::int64_t>(ticks, 0, maxTicks)) {}

    std::int64_t ticks_ = 0;
};

/// The one source of the date and time. It reads the system's clock and time zone until it is replaced, as tests and
/// windowless runs do; a replacement ends with the other singletons. Main thread only.
class DeviceClock {
public:
    static DeviceClock& instance();

    DateTime utcNow() const;
    /// How far the local time zone is ahead of UTC at the given instant.
    TimeSpan utcOffset(DateTime instant) const;

    /// From now on the time is what `source` answers, in a zone `utcOffset` ahead of UTC.
    void replace(std::function<DateTime()> source, TimeSpan utcOffset = {});
    /// From now on the clock stands at `instant`, until it is advanced.
    void set(DateTime instant, TimeSpan utcOffset = {});
    /// Moves the clock, whatever its source.
    void advance(TimeSpan span) { shift += span; }
    /// Back to the system's clock.
    void restore() { *this = {}; }

private:
    std::function<DateTime()> source;
    TimeSpan replacedOffset;
    TimeSpan shift;
};

} // namespace ZuEngine
