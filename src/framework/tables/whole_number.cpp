/*
 * Turns table text into a BigInt without passing through floating point: the exponent is split
 * off, the rest checked digit by digit, and the result scaled by an exact power of ten.
 */
#include "framework/tables/whole_number.h"

#include "core/numbers/big_int.h"
#include "core/text/parse.h"
#include "core/text/strings.h"

namespace ZuGameEngine {

std::optional<BigInt> tryParseWholeNumber(std::string_view text) {
    constexpr int largestExponent = 10'000;
    const auto isDigits = [](std::string_view digits) { return digits.find_first_not_of("0123456789") == digits.npos; };

    int exponent = 0;
    if (const std::size_t mark = text.find_first_of("eE"); mark != text.npos) {
        const std::string_view exponentText = text.substr(mark + 1);
        const std::optional<int> parsed = trim(exponentText) == exponentText ? tryParseInt(exponentText) : std::nullopt;
        // The bound keeps a short text such as "1e999999999" from asking for an enormous power of
        // ten.
        if (!parsed || *parsed < -largestExponent || *parsed > largestExponent) {
            return std::nullopt;
        }
        exponent = *parsed;
        text = text.substr(0, mark);
    }
    const std::string whole = before(text, '.');
    const std::string fraction = after(text, '.');
    if (whole.empty() || !isDigits(whole) || fraction.find_first_not_of('0') != fraction.npos) {
        return std::nullopt;
    }
    const BigInt digits = BigInt::parse(whole);
    const BigInt scale = BigInt::pow10(std::abs(exponent));
    if (exponent >= 0) {
        return digits * scale;
    }
    // A negative exponent must divide evenly: "1500e-2" gives 15, while "15e-1" leaves a remainder
    // of 5 and gives nothing.
    return (digits % scale).isZero() ? std::optional(digits / scale) : std::nullopt;
}

} // namespace ZuGameEngine
