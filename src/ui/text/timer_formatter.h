#pragma once

#include "ui/namespaces.h"

#include <boost/describe/enum.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace ZuEngine {
struct LocalizationKey;
} // namespace ZuEngine

namespace ZuEngine {
class TimeSpan;
} // namespace ZuEngine

namespace ZuRuntime::UI {

enum class TimerFormat {
    SecondsFull = 0,
    SecondsFrac1,
    SecondsFrac2,
    SecondsFrac3,
    SecondsFullCeil,
    SecondsFullLocalized = 10, ///< as the five above, followed by the word for seconds
    SecondsFrac1Localized,
    SecondsFrac2Localized,
    SecondsFrac3Localized,
    SecondsFullCeilLocalized,
    Custom = 50,                 ///< by a template
    Binder,                      ///< by a template that the element supplies; the binder formats it as `Custom`
    Largest1DayHourMinSec = 100, ///< "1d"
    Largest2DayHourMin,          ///< "1d2h"
    Largest3DayHourMin,
    Largest2DayHourMinSec,
    Largest3DayHourMinSec,
    Largest1HourMinSec, ///< "26h"
};
BOOST_DESCRIBE_ENUM(TimerFormat, SecondsFull, SecondsFrac1, SecondsFrac2, SecondsFrac3, SecondsFullCeil,
                    SecondsFullLocalized, SecondsFrac1Localized, SecondsFrac2Localized, SecondsFrac3Localized,
                    SecondsFullCeilLocalized, Custom, Binder, Largest1DayHourMinSec, Largest2DayHourMin,
                    Largest3DayHourMin, Largest2DayHourMinSec, Largest3DayHourMinSec, Largest1HourMinSec)

/// Writes time spans as numbers followed by unit words of the current language. A word brings its own spacing.
namespace TimeUnitFormatter {

enum class TimeUnit { Days, Hours, Minutes, Seconds, Milliseconds };
BOOST_DESCRIBE_ENUM(TimeUnit, Days, Hours, Minutes, Seconds, Milliseconds)

/// The keys of the unit words, from days down. Without them the numbers follow one another directly.
void setLocalizationKeys(std::vector<LocalizationKey> keys);
const std::string& getLocalized(TimeUnit unit);

/// The span's component in that unit, such as hours from 0 to 23.
int getValue(TimeSpan span, TimeUnit unit);
double getTotalValue(TimeSpan span, TimeUnit unit);

/// Up to `targetUnits` components, from the largest that is above 0.
std::string buildLargest(TimeSpan span, int targetUnits, TimeUnit smallestUnit);
void buildLargestNonAlloc(std::string& text, TimeSpan span, int targetUnits, TimeUnit smallestUnit);
/// One total, in the largest unit of which the span holds a whole one.
void buildLargestNonAlloc(std::string& text, TimeSpan span, TimeUnit largestUnit, TimeUnit smallestUnit);

} // namespace TimeUnitFormatter

namespace TimerFormatter {

/// One piece of a template: a number taken from the span, or a fixed text.
struct TimeLiteral {
    enum class Kind { Text, Days, TotalHours, Hours, Minutes, Seconds };

    Kind kind = Kind::Text;
    int digits = 1;
    std::string text = {};
};
using TimeTemplate = std::vector<TimeLiteral>;

/// Reads a template such as "HHH:MM:SS". D, H, M and S are components, with two digits when doubled; HHH is the total
/// hours rounded to the nearest whole one; a backslash makes the next character plain text.
TimeTemplate parse(std::string_view formatting);

/// Appends a number in a numeric format such as "F1" or "D2", with the decimal point of the current culture. A number
/// whose text takes more than 32 characters (16 for an integer) appends nothing.
void appendFormat(std::string& text, double number, std::string_view format);
void appendFormat(std::string& text, int number, std::string_view format);
/// Whether `index` lies inside `text` and the character there is `ch`.
bool characterIs(std::string_view text, std::size_t index, char ch);

/// Throws `NotSupportedException` for `Binder`, and for `Custom` without a template.
std::string format(TimeSpan span, TimerFormat timerFormat, const TimeTemplate* textTemplate = nullptr);
std::string format(TimeSpan span, const TimeTemplate& textTemplate);
/// Appends to `text`.
void formatNonAlloc(std::string& text, TimeSpan span, TimerFormat timerFormat,
                    const TimeTemplate* textTemplate = nullptr);

} // namespace TimerFormatter
} // namespace ZuRuntime::UI
