#pragma once

#include "core/numbers/big_int.h"
#include "core/time/fwd.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// Formats that come from tables and translations, whatever the locale. For texts written in code, use fmt::format.
//
// A number format is a letter with an optional precision, or a pattern:
//     ""  shortest   1234.5        "N0"     1,235         "F1"  1234.5       "D4"  0012      "X"  FF
//     "P0"  50%      "P2"  12.50%  "0.##%"  12.5%         "#,##0.0"  1,234.5                 "+0;-0;0"  +3
// A float counts with 7 significant digits and a double with 15, and halves are rounded away from zero.

namespace ZuEngine {

/// One value to be formatted: a text, number, boolean, date, named enumerator, or anything with `toString()`.
class FormatArg {
public:
    FormatArg(std::string text) : value(std::move(text)) {}
    FormatArg(std::string_view text) : value(std::string(text)) {}
    FormatArg(const char* text) : value(std::string(text)) {}
    FormatArg(char character) : value(std::string(1, character)) {}
    template <std::same_as<bool> T>
    FormatArg(T flag) : value(std::string(flag ? "True" : "False")) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) FormatArg(T number) : value(BigInt(number)) {}
    FormatArg(BigInt number) : value(std::move(number)) {}
    FormatArg(float number) : value(number) {}
    FormatArg(double number) : value(number) {}
    FormatArg(DateTime time);
    /// Holds the enumerator's name. Defined in core/text/format_enum.h, which the files that pass an enumerator
    /// include, so that the name conversions stay out of the many that do not.
    template <class E>
    requires std::is_enum_v<E> FormatArg(E enumerator);
    template <class T>
    requires requires(const T& object) { std::string(object.toString()); }
    FormatArg(const T& object) : value(std::string(object.toString())) {}

    /// A text ignores the format. Throws FormatException for a format that the value cannot take.
    std::string format(std::string_view format = {}) const;

private:
    // A date, by its ticks, so that this header needs only the declaration of DateTime.
    struct Instant {
        std::int64_t ticks;
    };

    std::variant<std::string, BigInt, float, double, Instant> value;
};

/// `formatNumber(0.125f, "P1")` is "12.5%".
inline std::string formatNumber(const FormatArg& number, std::string_view format = {}) {
    return number.format(format);
}

/// The default text of any value that can be formatted.
inline std::string toText(const FormatArg& value) {
    return value.format();
}

/// As `formatNumber`, with "+" in front unless the number is negative.
std::string toSignString(const FormatArg& number, std::string_view format = {});

/// Fills in "{0}", "{1:N0}" and "{2,-8}"; "{{" and "}}" are braces. Throws FormatException for a malformed pattern or
/// an index without an argument.
std::string formatTextList(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args>
std::string formatText(std::string_view pattern, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return formatTextList(pattern, list);
}

/// The texts that `toString` gives for the elements, with the separator between them.
template <class Range, class ToString>
std::string joinString(const Range& elements, ToString toString, std::string_view separator) {
    std::string text;
    std::string_view gap;
    for (const auto& element : elements) {
        text += gap;
        text += toString(element);
        gap = separator;
    }
    return text;
}

template <class Range>
std::string joinString(const Range& elements, std::string_view separator) {
    return joinString(elements, toText, separator);
}

} // namespace ZuEngine
