/*
 * Turns numbers, times and texts into strings by letter formats such as "N2", by digit patterns
 * such as "#,##0.0#", and by texts with "{0}" items. `formatTextList` finds the items and
 * `formatItem` has each argument format itself. Numbers that need layout become a `Decimal`, a
 * string of digits with a movable point, which a `Layout` rounds and writes. Letter formats and
 * patterns both end in a `Layout`, so they share rounding, grouping and signs. A format that
 * cannot be understood ends in a FormatException.
 */
#include "core/text/format.h"

#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"

#include <algorithm>
#include <fmt/core.h>

namespace ZuEngine {
namespace {

constexpr auto npos = std::string_view::npos;
// Digits beyond these would show the binary error: 0.1f widened to double is 0.10000000149..., but
// 0.1 at seven digits.
constexpr int floatDigits = 7;
constexpr int doubleDigits = 15;
constexpr int largestPadding = 999;

[[noreturn]] void throwBadFormat(std::string_view format) {
    throwError<FormatException>(fmt::format("Invalid format: \"{}\"", format));
}

/// A number as decimal digits, so that it is rounded as it reads and not as its binary value lies.
class Decimal {
public:
    explicit Decimal(const BigInt& value)
        : negative(value.sign() < 0), digits(value.abs().toString()), point(static_cast<int>(digits.size())) {}

    Decimal(double value, int significantDigits) : negative(value < 0) {
        // With 15 digits, 1234.5 becomes "1.23450000000000e+03", hence the digits
        // "123450000000000" and point 4. For 0.05 the exponent is -2 and the point -1, left of the
        // first digit.
        const std::string scientific = fmt::format("{:.{}e}", std::abs(value), significantDigits - 1);
        digits = replaceFirst(before(scientific, 'e'), ".", "");
        point = parseInt(after(scientific, 'e')) + 1;
    }

    bool isZero() const { return digits.find_first_not_of('0') == npos; }
    // A negative number that has been rounded to zero loses its sign, so "-0.00" is not written.
    bool isNegative() const { return negative && !isZero(); }

    void multiplyBy100() { point += 2; }

    /// Halves go away from zero.
    void round(int decimals) {
        // 9.995 to two decimals keeps three digits, "999", and the next one, 5, rounds up. The
        // nines turn to "000", a 1 goes in front and the point moves to 2, giving 10.00. The
        // deciding digit must be read before `resize` cuts it off.
        const int kept = point + decimals;
        const bool up = digitAt(kept) >= '5';
        digits.resize(static_cast<std::size_t>(std::max(kept, 0)), '0');
        if (!up) {
            return;
        }
        auto digit = digits.rbegin();
        for (; digit != digits.rend() && *digit == '9'; ++digit) {
            *digit = '0';
        }
        if (digit != digits.rend()) {
            ++*digit;
        } else {
            // Also reached when no digit is kept: 0.6 to no decimals leaves an empty string, which
            // becomes "1" with point 1.
            digits.insert(0, "1");
            ++point;
        }
    }

    std::string wholePart(int minimumDigits, bool grouped) const {
        // Zero has no significant whole digits, so the minimum alone decides whether a "0" is
        // shown.
        const int significant = isZero() ? 0 : point;
        std::string text;
        // `place` counts leftwards from the point, the ones being 1. Commas follow places 4, 7 and
        // so on: 1234567 becomes "1,234,567". Places left of the first digit read as zeros and
        // give the padding.
        for (int place = std::max(significant, minimumDigits); place > 0; --place) {
            text += digitAt(point - place);
            if (grouped && place > 1 && place % 3 == 1) {
                text += ',';
            }
        }
        return text;
    }

    /// With its point; empty when there are no digits to show.
    std::string fraction(int minimumDigits, int maximumDigits) const {
        int count = maximumDigits;
        // Trailing zeros go only down to the minimum: 1.5 with one to two decimals gives ".5", and
        // 2 gives ".0".
        while (count > minimumDigits && digitAt(point + count - 1) == '0') {
            --count;
        }
        std::string text = count > 0 ? "." : "";
        for (int place = 0; place < count; ++place) {
            text += digitAt(point + place);
        }
        return text;
    }

private:
    char digitAt(int index) const {
        // Positions outside the stored digits count as zeros, which lets `point` lie anywhere.
        return index >= 0 && index < std::ssize(digits) ? digits[static_cast<std::size_t>(index)] : '0';
    }

    bool negative;
    std::string digits;
    int point = 0; // how many digits stand before the decimal point; may lie outside `digits`
};

/// How a number is laid out: the meaning of a letter format, or of one section of a pattern.
struct Layout {
    std::string prefix;
    std::string suffix;
    int minimumWholeDigits = 0;
    int minimumDecimals = 0;
    int maximumDecimals = 0;
    bool grouped = false;
    bool percent = false;
    bool showsDigits = true;

    static Layout fixed(int decimals, bool grouped) {
        return {.minimumWholeDigits = 1, .minimumDecimals = decimals, .maximumDecimals = decimals, .grouped = grouped};
    }

    static Layout fromPattern(std::string_view pattern) {
        // The first run of placeholders is the number; what stands before and after it is literal.
        // A pattern without placeholders becomes all prefix, with `showsDigits` false.
        const std::size_t begin = std::min(pattern.find_first_of("0#."), pattern.size());
        const std::size_t end = std::min(pattern.find_first_not_of("0#.,", begin), pattern.size());
        const std::string whole = before(pattern.substr(begin, end - begin), '.');
        const std::string decimals = after(pattern.substr(begin, end - begin), '.');
        const std::string places = replaceAll(whole, ",", "");
        // "#,##0.0#" has the places "###0", whose first 0 is the last of four: at least one whole
        // digit, one to two decimals, grouped. Without a 0 among the decimals, `npos` + 1 wraps to
        // a minimum of 0. A "%" stays in the prefix or suffix as text and also scales the number.
        return {.prefix = std::string(pattern.substr(0, begin)),
                .suffix = std::string(pattern.substr(end)),
                .minimumWholeDigits = static_cast<int>(places.size() - std::min(places.find('0'), places.size())),
                .minimumDecimals = static_cast<int>(decimals.rfind('0') + 1),
                .maximumDecimals = static_cast<int>(decimals.size()),
                .grouped = places != whole,
                .percent = pattern.find('%') != npos,
                .showsDigits = begin != end};
    }

    Decimal rounded(Decimal number) const {
        // Scaling comes before rounding: 0.1256 with one decimal is 12.6, not 10.0.
        if (percent) {
            number.multiplyBy100();
        }
        number.round(maximumDecimals);
        return number;
    }

    std::string write(const Decimal& number, bool withSign = true) const {
        if (!showsDigits) {
            return prefix;
        }
        const Decimal shown = rounded(number);
        // The sign precedes the prefix: -5 by "$0" is "-$5".
        return fmt::format("{}{}{}{}{}", withSign && shown.isNegative() ? "-" : "", prefix,
                           shown.wholePart(minimumWholeDigits, grouped),
                           shown.fraction(minimumDecimals, maximumDecimals), suffix);
    }
};

/// A pattern has up to three sections: for positive numbers, negative ones and zero.
std::string formatByPattern(const Decimal& number, std::string_view pattern) {
    std::vector<std::string> sections = split(pattern, ';');
    // Missing sections become empty and surplus ones are dropped.
    sections.resize(3);
    // A section for negative numbers brings its own mark, so no minus is added: -5 by "0;(0)" is
    // "(5)".
    const bool hasOwnSection = number.isNegative() && !sections[1].empty();
    const Layout layout = Layout::fromPattern(sections[hasOwnSection ? 1 : 0]);
    // Zero is judged after rounding, so 0.004 by "0.00;;none" gives "none". An empty third section
    // falls back to the first.
    if (layout.rounded(number).isZero()) {
        return Layout::fromPattern(sections[sections[2].empty() ? 0 : 2]).write(number, false);
    }
    return layout.write(number, !hasOwnSection);
}

struct LetterFormat {
    char letter;
    std::optional<int> precision;
};

/// Nothing for a pattern. The empty format is "G".
std::optional<LetterFormat> asLetterFormat(std::string_view format) {
    const char letter = format.empty() ? 'G' : toUpper(format).front();
    // A letter with at most two digits is a letter format; anything else, "F100" included, is read
    // as a pattern.
    if (letter < 'A' || letter > 'Z' || format.size() > 3 || format.find_first_not_of("0123456789", 1) != npos) {
        return std::nullopt;
    }
    return LetterFormat{letter, format.size() > 1 ? tryParseInt(format.substr(1)) : std::nullopt};
}

/// The formats that every kind of number takes.
std::string formatDecimal(const Decimal& number, std::string_view format) {
    const auto standard = asLetterFormat(format);
    if (!standard) {
        return formatByPattern(number, format);
    }
    const char letter = standard->letter;
    if (letter != 'F' && letter != 'N' && letter != 'P') {
        throwBadFormat(format);
    }
    // Two decimals unless given; "N" and "P" group: 1234.56 as "N1" is "1,234.6".
    Layout layout = Layout::fixed(standard->precision.value_or(2), letter != 'F');
    if (letter == 'P') {
        layout.percent = true;
        layout.suffix = "%";
    }
    return layout.write(number);
}

std::string formatInteger(const BigInt& value, std::string_view format) {
    // For a pattern the letter is the null character, which leads to the default case.
    const auto [letter, precision] = asLetterFormat(format).value_or(LetterFormat());
    switch (letter) {
    case 'G': return value.toString();
    // The minus is not counted as a digit: -7 as "D3" is "-007". At least one digit is required,
    // so zero still shows.
    case 'D': return Layout{.minimumWholeDigits = std::max(precision.value_or(1), 1)}.write(Decimal(value));
    case 'X': {
        const std::string hex = fmt::format("{:0{}x}", value.toInt64(), std::max(precision.value_or(1), 1));
        return format.front() == 'X' ? toUpper(hex) : hex;
    }
    default: return formatDecimal(Decimal(value), format);
    }
}

std::string formatReal(double value, int significantDigits, std::string_view format) {
    // Checked first, because these values have no digits for a `Decimal` to hold.
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
    }
    if (const auto standard = asLetterFormat(format); standard && standard->letter == 'G') {
        // Here the precision counts significant digits, not decimals. Testing for zero also turns
        // -0.0 into "0".
        return value == 0 ? "0" : fmt::format("{:.{}G}", value, standard->precision.value_or(significantDigits));
    }
    return formatDecimal(Decimal(value, significantDigits), format);
}

/// `item` is what stands between the braces: "index[,width][:format]".
std::optional<std::string> formatItem(std::string_view item, std::span<const FormatArg> args) {
    const std::string head = before(item, ':');
    const auto index = tryParseInt(before(head, ','));
    // No width means 0, while one that is no number leaves this empty and rejects the item.
    const auto width = head.find(',') == npos ? 0 : tryParseInt(after(head, ','));
    if (!index || *index < 0 || *index >= std::ssize(args) || !width || *width < -largestPadding ||
        *width > largestPadding) {
        return std::nullopt;
    }
    const std::string text = args[static_cast<std::size_t>(*index)].format(after(item, ':'));
    // Width is measured by `Utf8::length`, not in bytes. A positive width aligns right and a
    // negative one left: "ab" is "   ab" for 5 and "ab   " for -5.
    const int missing = std::abs(*width) - static_cast<int>(Utf8::length(text));
    const std::string padding(static_cast<std::size_t>(std::max(missing, 0)), ' ');
    return *width < 0 ? text + padding : padding + text;
}

} // namespace

FormatArg::FormatArg(DateTime time) : value(Instant{time.ticks()}) {}

std::string FormatArg::format(std::string_view format) const {
    if (const auto* integer = std::get_if<BigInt>(&value)) {
        return formatInteger(*integer, format);
    }
    if (const auto* real = std::get_if<float>(&value)) {
        return formatReal(*real, floatDigits, format);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return formatReal(*real, doubleDigits, format);
    }
    if (const auto* instant = std::get_if<Instant>(&value)) {
        const DateTime time = DateTime::fromTicks(instant->ticks);
        return format.empty() ? time.toString() : time.toString(format);
    }
    // Texts ignore the format.
    return std::get<std::string>(value);
}

std::string toSignString(const FormatArg& number, std::string_view format) {
    const std::string text = number.format(format);
    // Zero gets a plus as well: "+0".
    return text.starts_with('-') ? text : "+" + text;
}

std::string formatTextList(std::string_view pattern, std::span<const FormatArg> args) {
    std::string text;
    std::string_view rest = pattern;
    for (std::size_t brace = 0; (brace = rest.find_first_of("{}")) != npos;) {
        text += rest.substr(0, brace);
        rest.remove_prefix(brace);
        // A doubled brace stands for a single literal one.
        if (rest.starts_with("{{") || rest.starts_with("}}")) {
            text += rest.front();
            rest.remove_prefix(2);
            continue;
        }
        const std::size_t close = rest.find('}');
        // A `close` of 0 is a "}" without its "{", and `npos` an item that never ends; both throw.
        const auto item = close == 0 || close == npos ? std::nullopt : formatItem(rest.substr(1, close - 1), args);
        if (!item) {
            throwBadFormat(pattern);
        }
        // Added to the result and not to `rest`, so braces inside an argument's text are not read
        // as items.
        text += *item;
        rest.remove_prefix(close + 1);
    }
    return text.append(rest);
}

} // namespace ZuEngine
