/*
 * Converts ticks to calendar fields, text and Unix times and back, and reads the clock. A DateTime
 * counts ticks from 1 January of year 1, so calendar work goes through std::chrono after a shift
 * by the day number of the Unix epoch. Both parsers use one FieldReader, which remembers a
 * failure, so they read all fields first and check once at the end. The current time and the zone
 * offset come from DeviceClock; a local time is a DateTime moved by that offset, and nothing in it
 * tells it from UTC.
 */
#include "core/time/date_time.h"

#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <chrono>
#include <ctime>
#include <fmt/core.h>

namespace ZuEngine {
namespace {

namespace chrono = std::chrono;

constexpr int firstYear = 1;
constexpr int lastYear = 9999;
// Days from 0001-01-01 to 1970-01-01, 719162. Adding it turns a chrono day count into a DateTime
// day, and subtracting it goes back.
constexpr std::int64_t unixEpochDay = DateTime::unixEpoch().ticks() / TimeSpan::ticksPerDay;

// The division drops the time of day: day 719163 becomes 719163 - 719162 = 1, which chrono reads
// as 1970-01-02.
chrono::year_month_day calendarDate(DateTime time) {
    return chrono::sys_days(chrono::days(time.ticks() / TimeSpan::ticksPerDay - unixEpochDay));
}

// The month is checked before `daysInMonth`, which throws for one outside 1..12, so a bad date
// gives false here.
bool isDate(int year, int month, int day) {
    return year >= firstYear && year <= lastYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::daysInMonth(year, month);
}

bool isBelow(int value, int limit) {
    return value >= 0 && value < limit;
}

/// Reads the fields of a date or a duration. After a mismatch every read gives 0 and `succeeded` is false.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : rest(trim(text)) {}

    bool atEnd() const { return rest.empty(); }
    bool succeeded() const { return !failed && atEnd(); }

    bool accept(char expected) {
        const bool found = rest.starts_with(expected);
        rest.remove_prefix(found ? 1 : 0);
        return found;
    }

    void expect(char expected) { failed |= !accept(expected); }

    /// A number below `limit`.
    int number(int limit) {
        std::int64_t value = 0;
        for (const char digit : digits()) {
            // Capping at `limit` keeps a long run of digits from overflowing, and the cap sticks:
            // for a limit of 24, "250" goes 2, 24, 24 and is refused.
            value = std::min<std::int64_t>(value * 10 + (digit - '0'), limit);
        }
        failed |= value >= limit;
        return failed ? 0 : static_cast<int>(value);
    }

    /// "HH:mm[:ss[.fffffff]]".
    TimeSpan timeOfDay() {
        TimeSpan time = TimeSpan::fromHours(number(24));
        expect(':');
        time += TimeSpan::fromMinutes(number(60));
        if (accept(':')) {
            time += TimeSpan::fromSeconds(number(60));
            time += accept('.') ? fractionOfSecond() : TimeSpan();
        }
        return time;
    }

private:
    std::string_view digits() {
        const std::string_view run = rest.substr(0, rest.find_first_not_of("0123456789"));
        rest.remove_prefix(run.size());
        failed |= run.empty();
        return run;
    }

    // Each digit is worth a tenth of the one before: "25" gives 2 * 1,000,000 + 5 * 100,000 =
    // 2,500,000 ticks, a quarter second. From the eighth digit on `place` is 0, so finer digits
    // are read but add nothing.
    TimeSpan fractionOfSecond() {
        std::int64_t ticks = 0;
        std::int64_t place = TimeSpan::ticksPerSecond;
        for (const char digit : digits()) {
            place /= 10;
            ticks += place * (digit - '0');
        }
        return TimeSpan::fromTicks(ticks);
    }

    std::string_view rest;
    bool failed = false;
};

/// What `width` repetitions of a pattern letter stand for.
std::optional<int> patternField(DateTime time, char letter, std::size_t width) {
    switch (letter) {
    case 'y': return width <= 2 ? time.year() % 100 : time.year();
    case 'M': return time.month();
    case 'd': return time.day();
    case 'H': return time.hour();
    case 'm': return time.minute();
    case 's': return time.second();
    case 'f': return width == 3 ? std::optional(time.millisecond()) : std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

std::string TimeSpan::toString() const {
    // The components carry the sign of the whole, so they are taken from the absolute length and
    // the minus is written once.
    const TimeSpan length = abs();
    const std::int64_t fraction = length.ticks() % ticksPerSecond;
    return fmt::format("{}{}{:02}:{:02}:{:02}{}", ticks_ < 0 ? "-" : "",
                       length.days() > 0 ? fmt::format("{}.", length.days()) : "", length.hours(), length.minutes(),
                       length.seconds(), fraction > 0 ? fmt::format(".{:07}", fraction) : "");
}

std::optional<TimeSpan> TimeSpan::tryParse(std::string_view text) {
    FieldReader reader(text);
    const bool negative = reader.accept('-');
    const std::size_t colon = text.find(':');
    const bool hasTime = colon != std::string_view::npos;

    TimeSpan span;
    // A dot before the colon ends a day count, while one after it starts the fraction: "1.02:03"
    // has 1 day, "02:03:04.5" has none.
    if (!hasTime || text.find('.') < colon) {
        span = fromDays(reader.number(maxValue().days() + 1));
        if (hasTime) {
            reader.expect('.');
        }
    }
    if (hasTime) {
        span += reader.timeOfDay();
    }
    // The sign covers days and time together: "-1.02:00" is minus 26 hours.
    return reader.succeeded() ? std::optional(negative ? -span : span) : std::nullopt;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (!isDate(year, month, day) || !isBelow(hour, 24) || !isBelow(minute, 60) || !isBelow(second, 60) ||
        !isBelow(millisecond, 1000)) {
        throwError<ArgumentOutOfRangeException>(fmt::format("No such time: {}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}",
                                                            year, month, day, hour, minute, second, millisecond));
    }
    const chrono::sys_days date = chrono::year(year) / month / day;
    // Dates before 1970 have a negative chrono count: 0001-01-01 gives -719162 + 719162 = 0.
    // Nothing clamps the sum here, so the checks above must keep it in range.
    ticks_ = (date.time_since_epoch().count() + unixEpochDay) * TimeSpan::ticksPerDay + hour * TimeSpan::ticksPerHour +
             minute * TimeSpan::ticksPerMinute + second * TimeSpan::ticksPerSecond +
             millisecond * TimeSpan::ticksPerMillisecond;
}

DateTime DateTime::fromUnixTimeMilliseconds(std::int64_t milliseconds) {
    // Saturates, so that an extreme count ends at the earliest or latest DateTime instead of
    // wrapping around.
    return unixEpoch() + TimeSpan::fromTicks(saturatingMultiply(milliseconds, TimeSpan::ticksPerMillisecond));
}

DateTime DateTime::fromUnixTimeSeconds(std::int64_t seconds) {
    return fromUnixTimeMilliseconds(saturatingMultiply(seconds, 1000));
}

std::optional<DateTime> DateTime::tryParse(std::string_view text) {
    FieldReader reader(text);
    // These limits only bound each field; 31 February gets past them and is refused by `isDate`
    // below.
    const int year = reader.number(lastYear + 1);
    reader.expect('-');
    const int month = reader.number(13);
    reader.expect('-');
    const int day = reader.number(32);

    TimeSpan time = reader.accept('T') || reader.accept(' ') ? reader.timeOfDay() : TimeSpan();
    reader.accept(' ');
    if (reader.accept('+')) {
        // UTC is the reading minus its offset: 01:00+02:00 gives -1 hour, which lands at 23:00 of
        // the day before.
        time -= reader.timeOfDay();
    } else if (reader.accept('-')) {
        time += reader.timeOfDay();
    } else {
        reader.accept('Z');
    }

    if (!reader.succeeded() || !isDate(year, month, day)) {
        return std::nullopt;
    }
    return DateTime(year, month, day) + time;
}

DateTime DateTime::parse(std::string_view text) {
    if (const auto time = tryParse(text)) {
        return *time;
    }
    throwError<FormatException>(fmt::format("Not a date: \"{}\"", text));
}

int DateTime::daysInMonth(int year, int month) {
    if (month < 1 || month > 12) {
        throwError<ArgumentOutOfRangeException>(fmt::format("No such month: {}", month));
    }
    return static_cast<int>(static_cast<unsigned>((chrono::year(year) / month / chrono::last).day()));
}

DateTime DateTime::utcNow() {
    return DeviceClock::instance().utcNow();
}
DateTime DateTime::now() {
    return utcNow().toLocalTime();
}

std::int64_t DateTime::toUnixTimeMilliseconds() const {
    // Each side is divided before subtracting, so times before 1970 round down, not towards zero:
    // one tick before the epoch gives -1.
    return ticks_ / TimeSpan::ticksPerMillisecond - unixEpoch().ticks_ / TimeSpan::ticksPerMillisecond;
}

std::int64_t DateTime::toUnixTimeSeconds() const {
    return ticks_ / TimeSpan::ticksPerSecond - unixEpoch().ticks_ / TimeSpan::ticksPerSecond;
}

int DateTime::year() const {
    return static_cast<int>(calendarDate(*this).year());
}
int DateTime::month() const {
    return static_cast<int>(static_cast<unsigned>(calendarDate(*this).month()));
}
int DateTime::day() const {
    return static_cast<int>(static_cast<unsigned>(calendarDate(*this).day()));
}
int DateTime::dayOfYear() const {
    return (*this - DateTime(year(), 1, 1)).days() + 1;
}

DateTime DateTime::addMonths(int count) const {
    // Months counted from year 0, in 64 bits so that no `count` overflows. 2024-01-31 plus 1 gives
    // 24289, which is year 2024 and index 1, February, and the day is cut to 29.
    const std::int64_t months = std::int64_t{year()} * 12 + (month() - 1) + count;
    if (months / 12 < firstYear || months / 12 > lastYear) {
        return count < 0 ? minValue() : maxValue();
    }
    const int newYear = static_cast<int>(months / 12);
    const int newMonth = static_cast<int>(months % 12) + 1;
    return DateTime(newYear, newMonth, std::min(day(), daysInMonth(newYear, newMonth))) + timeOfDay();
}

DateTime DateTime::toLocalTime() const {
    return *this + DeviceClock::instance().utcOffset(*this);
}

DateTime DateTime::toUniversalTime() const {
    // The offset depends on the instant that is being sought, so a first guess is refined once.
    const DeviceClock& clock = DeviceClock::instance();
    // In a zone 2 hours ahead, a reading of 12:00 is first guessed as 10:00 UTC, and the offset at
    // that instant is the one subtracted.
    return *this - clock.utcOffset(*this - clock.utcOffset(*this));
}

// Each run of one repeated character is a field or literal text, and its length is also the zero
// padding: on 3 May 2024, "dd.M.yyyy" gives "03.5.2024".
std::string DateTime::toString(std::string_view pattern) const {
    std::string text;
    while (!pattern.empty()) {
        const std::string_view run = pattern.substr(0, pattern.find_first_not_of(pattern.front()));
        if (const auto field = patternField(*this, run.front(), run.size())) {
            text += fmt::format("{:0{}}", *field, run.size());
        } else {
            text += run;
        }
        pattern.remove_prefix(run.size());
    }
    return text;
}

DeviceClock& DeviceClock::instance() {
    return Singletons::get<DeviceClock>();
}

DateTime DeviceClock::utcNow() const {
    if (source) {
        return source() + shift;
    }
    using Ticks = chrono::duration<std::int64_t, std::ratio<1, TimeSpan::ticksPerSecond>>;
    const auto sinceEpoch = chrono::duration_cast<Ticks>(chrono::system_clock::now().time_since_epoch());
    return DateTime::unixEpoch() + TimeSpan::fromTicks(sinceEpoch.count()) + shift;
}

TimeSpan DeviceClock::utcOffset(DateTime instant) const {
    if (source) {
        return replacedOffset;
    }
    const std::time_t seconds = instant.toUnixTimeSeconds();
    std::tm local{};
    // `tm_gmtoff` is seconds east of UTC, daylight saving included. If the conversion fails, local
    // time equals UTC.
    return localtime_r(&seconds, &local) ? TimeSpan::fromSeconds(static_cast<double>(local.tm_gmtoff)) : TimeSpan();
}

void DeviceClock::replace(std::function<DateTime()> newSource, TimeSpan utcOffset) {
    source = std::move(newSource);
    replacedOffset = utcOffset;
    // Earlier advances do not carry over to the new source.
    shift = {};
}

void DeviceClock::set(DateTime instant, TimeSpan utcOffset) {
    // The source keeps answering the same instant, so the time moves only through `shift`.
    replace([instant] { return instant; }, utcOffset);
}

} // namespace ZuEngine
