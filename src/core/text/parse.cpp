/*
 * Parses numbers with std::from_chars, and booleans by comparing words. The number functions share
 * read(), which trims, drops a plus sign and, for floats, removes commas before readExactly
 * converts the rest. The try functions turn any failure into nullopt, while the others choose an
 * exception by the error code.
 */
#include "core/text/parse.h"

#include "core/text/strings.h"
#include "core/throw_error.h"

#include <charconv>
#include <fmt/core.h>

namespace ZuEngine {
namespace {

// from_chars succeeds on "12ab" and stops after 12, so anything left over is turned into
// invalid_argument. An empty text also stops at its end, but then from_chars itself reports the
// error.
template <class T>
std::errc readExactly(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return stop == end ? error : std::errc::invalid_argument;
}

// Commas go only from the part before the point or exponent, and only if a digit precedes the
// first one: "1,234.5" becomes "1234.5", while ",5" and "1.2,3" keep theirs and fail. Group sizes
// are not checked.
std::string withoutThousandsSeparators(std::string_view text) {
    const std::string_view whole = text.substr(0, text.find_first_of(".eE"));
    const bool startsWithDigit = whole.find_first_of("0123456789") < whole.find(',');
    return startsWithDigit ? replaceAll(whole, ",", "").append(text.substr(whole.size())) : std::string(text);
}

template <class T>
std::errc read(std::string_view text, T& value) {
    text = trim(text);
    // from_chars accepts no plus sign. In "+-5" it stays, so that the text fails instead of
    // reading as -5.
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    if (std::is_floating_point_v<T> && text.find(',') != std::string_view::npos) {
        return readExactly(withoutThousandsSeparators(text), value);
    }
    return readExactly(text, value);
}

template <class T>
std::optional<T> tryParse(std::string_view text) {
    T value{};
    return read(text, value) == std::errc() ? std::optional(value) : std::nullopt;
}

template <class T>
T parse(std::string_view text) {
    T value{};
    const std::errc error = read(text, value);
    // "99999999999" overflows parseInt but fits parseLong.
    if (error == std::errc::result_out_of_range) {
        throwError<OverflowException>(fmt::format("Number out of range: \"{}\"", text));
    }
    if (error != std::errc()) {
        throwError<FormatException>(
            fmt::format("Not {}: \"{}\"", std::is_integral_v<T> ? "an integer" : "a number", text));
    }
    return value;
}

} // namespace

std::optional<int> tryParseInt(std::string_view text) {
    return tryParse<int>(text);
}
std::optional<std::int64_t> tryParseLong(std::string_view text) {
    return tryParse<std::int64_t>(text);
}
std::optional<float> tryParseFloat(std::string_view text) {
    return tryParse<float>(text);
}
std::optional<double> tryParseDouble(std::string_view text) {
    return tryParse<double>(text);
}

std::optional<bool> tryParseBool(std::string_view text) {
    if (equalsIgnoreCase(trim(text), "true")) {
        return true;
    }
    return equalsIgnoreCase(trim(text), "false") ? std::optional(false) : std::nullopt;
}

int parseInt(std::string_view text) {
    return parse<int>(text);
}
std::int64_t parseLong(std::string_view text) {
    return parse<std::int64_t>(text);
}
float parseFloat(std::string_view text) {
    return parse<float>(text);
}
double parseDouble(std::string_view text) {
    return parse<double>(text);
}

bool parseBool(std::string_view text) {
    if (const auto value = tryParseBool(text)) {
        return *value;
    }
    throwError<FormatException>(fmt::format("Not a boolean: \"{}\"", text));
}

} // namespace ZuEngine
