/*
 * Pins down how time spans and numbers become text, through tables of input and expected result.
 * The cases cover patterns, the built-in formats with unit words, and the appending of single
 * numbers, with most attention to rounding, negative values and lengths at the limit.
 */
#include "core/errors.h"
#include "core/text/localization_key.h"
#include "core/time/date_time.h"
#include "ui/text/timer_formatter.h"

#include "ui/support/ui_test.h"

namespace ZuRuntime::UI {
namespace {

using TimerFormatterTest = UITest;
// 26 h 5 min 7 s is longer than a day, so it tells hours within the day (2) from hours in all
// (26).
constexpr double hour = 3600, longSpan = 26 * hour + 5 * 60 + 7;

// HH is the hour of the day and HHH counts all hours, rounded to the nearest: 1 h 40 min gives
// "2:40:00", as the minutes are still written as they are. A backslash makes the next character
// literal, and one at the end writes nothing. Each part of a negative span carries its own sign.
TEST_F(TimerFormatterTest, FollowsTemplates) {
    for (const auto& [seconds, pattern, text] :
         {std::tuple(longSpan, "HH:MM:SS", "02:05:07"),
          {longSpan, "HHH:MM:SS", "26:05:07"},
          {longSpan, "D\\D H\\", "1D 2"},
          {hour + 40 * 60, "HHH:MM:SS", "2:40:00"}, // the whole hours are rounded
          {hour + 30 * 60, "HHH", "2"},
          {hour + 29 * 60, "HHH", "1"},
          {-(hour + 30 * 60), "HHH", "-2"},
          {-90, "MM:SS", "-01:-30"}}) {
        EXPECT_EQ(TimerFormatter::format(TimeSpan::fromSeconds(seconds), TimerFormatter::parse(pattern)), text);
    }
}

TEST_F(TimerFormatterTest, WritesUnitWords) {
    using enum TimerFormat;
    TimeUnitFormatter::setLocalizationKeys({"d", "h", "m", "s"});
    // The Largest formats cut off what they do not show: 3599 s is "59m", not an hour. A zero
    // after the first unit stays, as in "2d0h", and a span of zero falls back to the smallest
    // unit.
    for (const auto& [seconds, format, text] : {std::tuple(90.7, SecondsFull, "90"),
                                                {0.25, SecondsFrac1Localized, "0.3s"},
                                                {0.2, SecondsFullCeil, "1"},
                                                {48 * hour + 300, Largest2DayHourMin, "2d0h"},
                                                {0, Largest3DayHourMinSec, "0s"},
                                                {-90, Largest2DayHourMinSec, "-30s"},
                                                {longSpan, Largest1HourMinSec, "26h"},
                                                {hour - 1, Largest1DayHourMinSec, "59m"}}) {
        EXPECT_EQ(TimerFormatter::format(TimeSpan::fromSeconds(seconds), format), text);
    }
    // Custom names no layout of its own, so without a pattern there is nothing to write by.
    EXPECT_THROW(TimerFormatter::format({}, Custom), NotSupportedException);
}

TEST_F(TimerFormatterTest, AppendsANumberOnlyWhenItsTextFits) {
    // The leading "t" shows that earlier text is kept, also when the number is left out. With F1,
    // 1e29 takes 30 digits, a point and a decimal, 32 characters; 1e30 needs 33 and is not
    // appended.
    for (const auto& [number, format, text] : {std::tuple(0.25, "F1", "t0.3"),
                                               {-1.5, "F0", "t-2"},
                                               {1e29, "F1", "t100000000000000000000000000000.0"}, // 32 characters
                                               {1e30, "F1", "t"}}) {
        std::string appended = "t";
        TimerFormatter::appendFormat(appended, number, format);
        EXPECT_EQ(appended, text) << number;
    }
    // The sign does not count towards the width, so -5 with D2 is "-05".
    for (const auto& [number, format, text] :
         {std::tuple(-5, "D2", "t-05"), {7, "D16", "t0000000000000007"}, {7, "D17", "t"}}) {
        std::string appended = "t";
        TimerFormatter::appendFormat(appended, number, format);
        EXPECT_EQ(appended, text) << format;
    }
    EXPECT_TRUE(TimerFormatter::characterIs("HH", 1, 'H'));
    EXPECT_FALSE(TimerFormatter::characterIs("HM", 1, 'H'));
    // An index past the end answers false instead of reading there.
    EXPECT_FALSE(TimerFormatter::characterIs("H", 1, 'H'));
}

} // namespace
} // namespace ZuRuntime::UI
