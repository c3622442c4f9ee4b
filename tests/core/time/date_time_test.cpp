/*
 * Checks calendar arithmetic, saturation at the ends of the range, parsing and the replaceable
 * clock. The cases are plain examples, except that the clock test changes a shared instance and
 * has to put it back.
 */
#include "core/errors.h"
#include "core/support/printers.h"
#include "core/time/date_time.h"

#include <gtest/gtest.h>

namespace ZuEngine {
namespace {

TEST(DateTime, KnowsTheCalendar) {
    const DateTime leapDay(2024, 2, 29, 13, 5, 9, 7);
    EXPECT_EQ(leapDay.toUnixTimeMilliseconds(), 1'709'211'909'007);
    EXPECT_EQ(leapDay.dayOfWeek(), DayOfWeek::Thursday);
    EXPECT_EQ(leapDay.dayOfYear(), 60);
    EXPECT_EQ(leapDay.toString("d/MM/yy H:mm:ss.fff"), "29/02/24 13:05:09.007");
    // 2023 has no February 29, so the day falls back to the 28th.
    EXPECT_EQ(leapDay.addMonths(-12).date(), DateTime(2023, 2, 28));
    EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeException);
}

TEST(DateTime, StopsAtTheEndsOfItsRange) {
    EXPECT_EQ(DateTime::minValue().toUnixTimeMilliseconds(), -62'135'596'800'000);
    EXPECT_EQ(DateTime::maxValue().toString(), "9999-12-31 23:59:59");
    EXPECT_EQ(DateTime::fromUnixTimeMilliseconds(INT64_MAX), DateTime::maxValue());
    EXPECT_EQ(DateTime::minValue().addDays(-1e300), DateTime::minValue());
    // The smallest span cannot be subtracted by negating it first, which would overflow.
    EXPECT_EQ(DateTime::unixEpoch() - TimeSpan::minValue(), DateTime::maxValue());
    EXPECT_EQ(DateTime::maxValue().addMonths(1), DateTime::maxValue());
}

TEST(DateTime, ReadsDatesAndDurations) {
    EXPECT_EQ(DateTime::parse("2024-03-01"), DateTime(2024, 3, 1));
    // The offset is taken off: 01:30 at +09:00 is 16:30 UTC on the day before.
    EXPECT_EQ(DateTime::parse("2024-03-01T01:30:00.25+09:00"), DateTime(2024, 2, 29, 16, 30, 0, 250));
    for (const char* text :
         {"", "2024-13-01", "2024-02-30", "2024-01-01 24:00", "2024-01-01x", "99999999999999999999-1-1"}) {
        EXPECT_FALSE(DateTime::tryParse(text)) << text;
    }
    for (const char* text : {"00:00:00", "-3.04:05:06.5000000", "23:59:59.0000001"}) {
        EXPECT_EQ(TimeSpan::tryParse(text).value().toString(), text);
    }
    // A bare number counts days.
    EXPECT_EQ(TimeSpan::tryParse("2"), TimeSpan::fromHours(48));
}

TEST(DeviceClock, CanBeReplaced) {
    DeviceClock& clock = DeviceClock::instance();
    // The time set is UTC: 20:00 plus 90 minutes is 21:30, and the offset of 3 hours makes it
    // 00:30 local on the next day.
    clock.set(DateTime(2024, 12, 31, 20), TimeSpan::fromHours(3));
    clock.advance(TimeSpan::fromMinutes(90));
    EXPECT_EQ(DateTime::now(), DateTime(2025, 1, 1, 0, 30));
    EXPECT_EQ(DateTime::now().toUniversalTime(), DateTime::utcNow());
    // The clock is one shared instance, so later tests would see the time set here.
    clock.restore();
}

} // namespace
} // namespace ZuEngine
