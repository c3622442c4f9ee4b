/*
 * Turns whole numbers into short text by working on their decimal digits, so one routine serves
 * int, long and BigInt alike. Each overload passes its plain text and the exponent at which
 * suffixes stop. The routine then returns the text unchanged, or joins the leading digits to a
 * suffix or an E+ exponent.
 */
#include "core/numbers/number_display.h"

#include "core/numbers/big_int.h"
#include "core/throw_error.h"

#include <algorithm>
#include <fmt/core.h>
#include <limits>

namespace ZuEngine {
namespace {

constexpr int exponentStep = 3;
constexpr int firstTwoLetterExponent = 15;
constexpr int letterCount = 26;
// 26 * 26 suffixes from 10^15 in steps of 3 end at 15 + 675 * 3 = 2040.
constexpr int largestExponent = firstTwoLetterExponent + (letterCount * letterCount - 1) * exponentStep;
constexpr std::size_t shownDigits = 3;

/// The leading digits with a point after `wholeDigits` of them, less the fraction's trailing zeros.
std::string coefficient(std::string_view digits, std::size_t wholeDigits, bool wholeNumber) {
    std::string text(digits.substr(0, wholeDigits));
    // Callers pass 1 to 3 whole digits, so the subtraction cannot go below zero.
    std::string_view fraction = digits.substr(wholeDigits, wholeNumber ? 0 : shownDigits - wholeDigits);
    while (fraction.ends_with('0')) {
        fraction.remove_suffix(1);
    }
    if (!fraction.empty()) {
        text.append(".").append(fraction);
    }
    return text;
}

std::string shorten(std::string plain, int maxLength, bool wholeNumber, int firstExponentWithoutSuffix) {
    const std::string_view sign = plain.starts_with('-') ? "-" : "";
    const std::string_view digits = std::string_view(plain).substr(sign.size());
    const int exponent = static_cast<int>(digits.size()) - 1;
    // The lower bound of 3 ensures that the smallest exponent passed on has a suffix. With a
    // maxLength of 5, 12345 has exponent 4 and stays plain.
    if (exponent < std::max(maxLength, exponentStep)) {
        return plain;
    }
    if (exponent >= firstExponentWithoutSuffix) {
        return fmt::format("{}{}E+{}", sign, coefficient(digits, 1, wholeNumber), exponent);
    }
    // One to three digits stand before the point, so that the suffix's exponent is a multiple of
    // 3. For 1234567 the exponent is 6 and the excess 0, giving "1.23m"; for 123456 they are 5 and
    // 2, giving "123k".
    const int excess = exponent % exponentStep;
    return fmt::format("{}{}{}", sign, coefficient(digits, static_cast<std::size_t>(excess) + 1, wholeNumber),
                       getAbbreviation(exponent - excess));
}

} // namespace

std::string toDisplayString(const BigInt& value, int maxLength, bool wholeNumber) {
    return shorten(value.toString(), maxLength, wholeNumber, largestExponent);
}

// The most negative int and long have no magnitude of their own type, so they are shown plainly, as they are.

std::string toDisplayString(std::int64_t value, int maxLength, bool wholeNumber) {
    if (value == std::numeric_limits<std::int64_t>::min()) {
        return std::to_string(value);
    }
    return shorten(std::to_string(value), maxLength, wholeNumber, 18);
}

std::string toDisplayString(int value, int maxLength, bool wholeNumber) {
    if (value == std::numeric_limits<int>::min()) {
        return std::to_string(value);
    }
    return shorten(std::to_string(value), maxLength, wholeNumber, 9);
}

std::string getAbbreviation(int exponent) {
    if (exponent < exponentStep || exponent > largestExponent || exponent % exponentStep != 0) {
        throwError<KeyNotFoundException>(fmt::format("Abbreviation not found for exponent: {}", exponent));
    }
    if (exponent < firstTwoLetterExponent) {
        return {"kmbt"[exponent / exponentStep - 1]};
    }
    // Counts in base 26 from "aa": 10^18 is row 1, "ab", and 10^93 is row 26, "ba".
    const int row = (exponent - firstTwoLetterExponent) / exponentStep;
    return {static_cast<char>('a' + row / letterCount), static_cast<char>('a' + row % letterCount)};
}

} // namespace ZuEngine
