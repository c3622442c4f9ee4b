/*
 * Turns time spans into text for timers. A format either names a fixed layout, such as whole
 * seconds or the largest units, or goes with a template that parse() cuts from a pattern once and
 * that can then serve many spans. The text is appended to a string the caller owns, and the
 * versions that return a string are thin wrappers around that. Unit words come from a shared
 * cache, which is filled on demand and emptied when the keys or the language change. A format that
 * cannot be written ends in a NotSupportedException.
 */
#include "ui/text/timer_formatter.h"

#include "core/enum_names.h"
#include "core/events/registration.h"
#include "core/numbers/math.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "runtime/language/language_manager.h"

#include <array>
#include <cmath>
#include <fmt/core.h>
#include <iterator>

namespace ZuRuntime::UI {
namespace {

using TimerFormatter::TimeLiteral;
using TimeUnitFormatter::TimeUnit;

// Must match the number of TimeUnit values, since a unit's value is its index among the words.
constexpr std::size_t timeUnitCount = 5;

/// The unit words, looked up once for each language.
struct UnitWords : Singleton<UnitWords> {
    std::vector<LocalizationKey> keys;
    std::vector<std::string> words;
    // Emptying the words is enough, as the next getLocalized fills them again in the language of
    // that moment.
    Registration languageWatch = LanguageManager::instance().registerPreLanguageChange([this] { words.clear(); });
};

/// As long as a formatted number may be, for a real and for an integer.
constexpr std::size_t realTextLimit = 32;
constexpr std::size_t integerTextLimit = 16;

// A number over the limit is left out whole and not cut short, because its first digits alone
// would read as a different number.
void appendIfFits(std::string& text, const std::string& number, std::size_t limit) {
    if (number.size() <= limit)
        text += number;
}

/// The sign does not count among the digits.
void appendNumber(std::string& text, std::int64_t number, int digits = 1) {
    // The width in the format includes the minus sign, hence the one extra: -5 with two digits
    // becomes "-05", not "-5".
    fmt::format_to(std::back_inserter(text), "{:0{}}", number, digits + (number < 0));
}

void appendWithWord(std::string& text, int number, TimeUnit unit) {
    appendNumber(text, number);
    text += TimeUnitFormatter::getLocalized(unit);
}

// Relies on the units being numbered from the largest to the smallest. After the last one it gives
// a value without a name, so loops must compare with their smallest unit before they use it.
TimeUnit nextSmaller(TimeUnit unit) {
    return static_cast<TimeUnit>(static_cast<int>(unit) + 1);
}

// The plain kinds write what is left after the larger units, the total does not: 26 hours read 2
// as Hours and 26 as TotalHours.
void appendLiteral(std::string& text, TimeSpan span, const TimeLiteral& literal) {
    switch (literal.kind) {
    case TimeLiteral::Kind::Text: text += literal.text; return;
    case TimeLiteral::Kind::Days: return appendNumber(text, span.days(), literal.digits);
    // The whole hours are rounded to the nearest, halves away from zero, not cut: 1 h 40 min reads 2.
    case TimeLiteral::Kind::TotalHours: return appendNumber(text, std::llround(span.totalHours()));
    case TimeLiteral::Kind::Hours: return appendNumber(text, span.hours(), literal.digits);
    case TimeLiteral::Kind::Minutes: return appendNumber(text, span.minutes(), literal.digits);
    case TimeLiteral::Kind::Seconds: return appendNumber(text, span.seconds(), literal.digits);
    }
}

// Capitals alone stand for units. Text is the answer for any other letter, and parse() takes it as
// "not a unit".
TimeLiteral::Kind kindOf(char letter) {
    using Kind = TimeLiteral::Kind;
    switch (letter) {
    case 'D': return Kind::Days;
    case 'H': return Kind::Hours;
    case 'M': return Kind::Minutes;
    case 'S': return Kind::Seconds;
    default: return Kind::Text;
    }
}

} // namespace

// The order of the keys is that of the TimeUnit values. The words are emptied too, or the old ones
// would stay until the next language change.
void TimeUnitFormatter::setLocalizationKeys(std::vector<LocalizationKey> keys) {
    UnitWords::instance().keys = std::move(keys);
    UnitWords::instance().words.clear();
}

// Fills the cache up to one word for each unit, with an empty word where no key was given, so a
// missing key leaves a bare number. The reference points into the cache and ends with the next
// change of keys or language; copy the word to keep it.
const std::string& TimeUnitFormatter::getLocalized(TimeUnit unit) {
    UnitWords& cache = UnitWords::instance();
    for (std::size_t i = cache.words.size(); i < timeUnitCount; ++i)
        cache.words.push_back(i < cache.keys.size() ? cache.keys[i].localized() : std::string());
    return cache.words.at(static_cast<std::size_t>(unit));
}

// The part of the span that falls to one unit: 90 seconds have 1 minute and 30 seconds.
// getTotalValue instead measures the whole span in that unit, here 1.5 minutes.
int TimeUnitFormatter::getValue(TimeSpan span, TimeUnit unit) {
    switch (unit) {
    case TimeUnit::Days: return span.days();
    case TimeUnit::Hours: return span.hours();
    case TimeUnit::Minutes: return span.minutes();
    case TimeUnit::Seconds: return span.seconds();
    case TimeUnit::Milliseconds: return span.milliseconds();
    }
    throwError<NotSupportedException>(enumToString(unit));
}

double TimeUnitFormatter::getTotalValue(TimeSpan span, TimeUnit unit) {
    switch (unit) {
    case TimeUnit::Days: return span.totalDays();
    case TimeUnit::Hours: return span.totalHours();
    case TimeUnit::Minutes: return span.totalMinutes();
    case TimeUnit::Seconds: return span.totalSeconds();
    case TimeUnit::Milliseconds: return span.totalMilliseconds();
    }
    throwError<NotSupportedException>(enumToString(unit));
}

std::string TimeUnitFormatter::buildLargest(TimeSpan span, int targetUnits, TimeUnit smallestUnit) {
    std::string text;
    buildLargestNonAlloc(text, span, targetUnits, smallestUnit);
    return text;
}

// Skips leading units that are 0, but counts a 0 after the first written unit: 1 day and 5 minutes
// with two units give 1 day 0 hours, with three also the 5 minutes. The smallest unit is written
// even when it is 0, so an empty span still shows something.
void TimeUnitFormatter::buildLargestNonAlloc(std::string& text, TimeSpan span, int targetUnits, TimeUnit smallestUnit) {
    int written = 0;
    for (TimeUnit unit = TimeUnit::Days; unit <= smallestUnit && written < targetUnits; unit = nextSmaller(unit)) {
        if (const int value = getValue(span, unit); written > 0 || value > 0 || unit == smallestUnit) {
            appendWithWord(text, value, unit);
            ++written;
        }
    }
}

// Writes a single unit, the first in which the whole span reaches 1, rounded down. 26 hours give 1
// day when days are allowed and 26 hours when the search starts at hours. Under one smallest unit
// the result is 0 of that unit.
void TimeUnitFormatter::buildLargestNonAlloc(std::string& text, TimeSpan span, TimeUnit largestUnit,
                                             TimeUnit smallestUnit) {
    for (TimeUnit unit = largestUnit; unit <= smallestUnit; unit = nextSmaller(unit)) {
        if (const int value = MathExtension::floorToInt(getTotalValue(span, unit)); value >= 1 || unit == smallestUnit)
            return appendWithWord(text, value, unit);
    }
}

// Cuts a pattern into literals: "HH:MM" becomes hours with two digits, the text ":" and minutes
// with two digits. Neighbouring text is gathered in one literal, which also puts the bytes of a
// longer UTF-8 character back together.
TimerFormatter::TimeTemplate TimerFormatter::parse(std::string_view formatting) {
    TimeTemplate literals;
    const auto addText = [&](std::string_view text) {
        if (literals.empty() || literals.back().kind != TimeLiteral::Kind::Text)
            literals.emplace_back();
        literals.back().text += text;
    };
    for (std::size_t taken = 0; !formatting.empty(); formatting.remove_prefix(taken)) {
        const char letter = formatting.front();
        // Tested before the single letters, or "HHH" would be read as "HH" followed by "H".
        if (formatting.starts_with("HHH")) {
            literals.push_back({TimeLiteral::Kind::TotalHours});
            taken = 3;
        } else if (kindOf(letter) != TimeLiteral::Kind::Text) {
            taken = TimerFormatter::characterIs(formatting, 1, letter) ? 2 : 1;
            literals.push_back({kindOf(letter), static_cast<int>(taken)});
        } else if (letter == '\\' && formatting.size() == 1) {
            // A backslash at the very end has nothing to escape and is dropped.
            break;
        } else {
            // After a backslash the next character is plain text, so "\H" writes the letter H and
            // not the hours.
            taken = letter == '\\' ? 2 : 1;
            addText(formatting.substr(taken - 1, 1));
        }
    }
    return literals;
}

void TimerFormatter::appendFormat(std::string& text, double number, std::string_view format) {
    appendIfFits(text, formatNumber(number, format), realTextLimit);
}

void TimerFormatter::appendFormat(std::string& text, int number, std::string_view format) {
    appendIfFits(text, formatNumber(number, format), integerTextLimit);
}

bool TimerFormatter::characterIs(std::string_view text, std::size_t index, char ch) {
    return index < text.size() && text[index] == ch;
}

std::string TimerFormatter::format(TimeSpan span, TimerFormat timerFormat, const TimeTemplate* textTemplate) {
    std::string text;
    formatNonAlloc(text, span, timerFormat, textTemplate);
    return text;
}

// The template is borrowed by pointer for the length of this call.
std::string TimerFormatter::format(TimeSpan span, const TimeTemplate& textTemplate) {
    return format(span, TimerFormat::Custom, &textTemplate);
}

void TimerFormatter::formatNonAlloc(std::string& text, TimeSpan span, TimerFormat timerFormat,
                                    const TimeTemplate* textTemplate) {
    using enum TimerFormat;
    using TimeUnitFormatter::buildLargestNonAlloc;
    const int code = static_cast<int>(timerFormat);

    switch (timerFormat) {
    // Whole-number division cuts towards zero, so 2.9 s reads 2. SecondsFullCeil rounds up
    // instead: 2.1 s reads 3, and a countdown shows 0 no sooner than it has run out.
    case SecondsFull: return appendNumber(text, span.ticks() / TimeSpan::ticksPerSecond);
    case SecondsFrac1:
    case SecondsFrac2:
    case SecondsFrac3: {
        constexpr std::array fixedPoint{"F1", "F2", "F3"};
        // Counts on the three fraction formats having the values 1 to 3, in that order.
        return appendFormat(text, span.totalSeconds(), fixedPoint.at(static_cast<std::size_t>(code) - 1));
    }
    case SecondsFullCeil: return appendNumber(text, saturatingCast<std::int64_t>(std::ceil(span.totalSeconds())));
    case SecondsFullLocalized:
    case SecondsFrac1Localized:
    case SecondsFrac2Localized:
    case SecondsFrac3Localized:
    case SecondsFullCeilLocalized:
        // The localized formats repeat the plain ones in the same order, and the plain ones start
        // at 0. Subtracting the first localized value thus finds the partner:
        // SecondsFrac2Localized is 2 above it and becomes SecondsFrac2. A new format must not
        // break up either row.
        formatNonAlloc(text, span, static_cast<TimerFormat>(code - static_cast<int>(SecondsFullLocalized)));
        text += TimeUnitFormatter::getLocalized(TimeUnit::Seconds);
        return;
    case Custom:
        // Custom without a template, like Binder, has nothing to write and goes on to the
        // exception below.
        if (!textTemplate)
            break;
        for (const TimeLiteral& literal : *textTemplate)
            appendLiteral(text, span, literal);
        return;
    case Binder: break;
    case Largest1DayHourMinSec: return buildLargestNonAlloc(text, span, TimeUnit::Days, TimeUnit::Seconds);
    case Largest2DayHourMin: return buildLargestNonAlloc(text, span, 2, TimeUnit::Minutes);
    case Largest3DayHourMin: return buildLargestNonAlloc(text, span, 3, TimeUnit::Minutes);
    case Largest2DayHourMinSec: return buildLargestNonAlloc(text, span, 2, TimeUnit::Seconds);
    case Largest3DayHourMinSec: return buildLargestNonAlloc(text, span, 3, TimeUnit::Seconds);
    case Largest1HourMinSec: return buildLargestNonAlloc(text, span, TimeUnit::Hours, TimeUnit::Seconds);
    }
    throwError<NotSupportedException>("Unsupported TimerFormat: " + enumToString(timerFormat));
}

} // namespace ZuRuntime::UI
