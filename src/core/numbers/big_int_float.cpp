/*
 * Implements decimal arithmetic on a big integer paired with a count of decimals. Operands of
 * different accuracy are first brought to a common one through `scaledTo`, which hands the less
 * common cases to `rescaled`. Whatever integer division drops is cut toward zero, so results are
 * truncated, not rounded. Comparison works at six decimals, which the shortcuts in both division
 * functions depend on.
 */
#include "core/numbers/big_int_float.h"

#include "core/numbers/number_display.h"
#include "core/throw_error.h"

#include <algorithm>
#include <fmt/core.h>
#include <limits>

namespace ZuEngine {
namespace {

constexpr int standardScale = 1'000'000;
/// From here on a double cannot be scaled to six decimals.
constexpr double maxDouble = std::numeric_limits<double>::max() / standardScale;

} // namespace

BigIntFloat::BigIntFloat(double value)
    : integer(BigInt::fromDouble(value >= maxDouble ? value : value * standardScale)),
      accuracy_(value >= maxDouble ? 0 : STANDARD_ACCURACY) {}

// The braced value is built from the old accuracy before the assignment replaces both fields.
BigIntFloat& BigIntFloat::adjustPrecision(std::uint8_t accuracy) {
    return *this = {scaledTo(accuracy), accuracy};
}

BigInt BigIntFloat::rescaled(std::uint8_t target) const {
    return target > accuracy_ ? integer * BigInt::pow10(target - accuracy_)
                              : integer / BigInt::pow10(accuracy_ - target);
}

// Whole part and six-digit remainder convert separately: 1500000 gives 1 + 500000 / 1000000 = 1.5.
// The clamp turns an infinite whole part into the largest float.
float BigIntFloat::toFloat() const {
    constexpr float largest = std::numeric_limits<float>::max();
    const BigInt scaled = scaledTo(STANDARD_ACCURACY);
    const float value = (scaled / standardScale).toFloat() + (scaled % standardScale).toFloat() / standardScale;
    return std::clamp(value, -largest, largest);
}

std::string BigIntFloat::toString() const {
    const BigInt scale = BigInt::pow10(accuracy_);
    const BigInt whole = integer / scale;
    const BigInt fraction = (integer % scale).abs();
    if (whole.abs() >= 100 || fraction.isZero()) {
        return toDisplayString(whole);
    }
    const int decimals = whole.abs() < 10 ? 2 : 1;
    // The sign comes from `integer`, since -0.5 has a whole part of 0. Zero padding keeps 1.05
    // from reading "1.5".
    return fmt::format("{}{}.{:0{}}", integer.sign() < 0 ? "-" : "", whole.abs().toInt(),
                       (fraction * BigInt::pow10(decimals) / scale).toInt(), decimals);
}

// Sign and size decide before anything is divided: a divisor that has no digit within six decimals is not zero, and a
// larger or opposite dividend still has its answer.
float BigIntFloat::divideToFloat01(const BigIntFloat& a, const BigIntFloat& b) {
    if (a.isZero()) {
        return 0;
    }
    if (b.isZero()) {
        throwError<DivideByZeroException>("Attempted to divide by zero");
    }
    if (a == b) {
        return 1;
    }
    if ((a.integer.sign() < 0) != (b.integer.sign() < 0)) {
        return 0;
    }
    if (a.abs() > b.abs()) {
        return 1;
    }
    // Here |a| < |b| at six decimals, so the scaled divisor cannot be zero.
    return (a / b).toFloat();
}

BigIntFloat operator+(const BigIntFloat& a, const BigIntFloat& b) {
    if (b.isZero()) {
        return a;
    }
    if (a.isZero()) {
        return b;
    }
    constexpr auto accuracy = BigIntFloat::STANDARD_ACCURACY;
    return {a.scaledTo(accuracy) + b.scaledTo(accuracy), accuracy};
}

BigIntFloat operator-(const BigIntFloat& a, const BigIntFloat& b) {
    return a + -b;
}

BigIntFloat operator/(const BigIntFloat& a, const BigIntFloat& b) {
    if (a.isZero()) {
        return a;
    }
    // A tiny `a` can equal zero at six decimals; checking `b` first lets that case reach the
    // division and throw.
    if (!b.isZero() && a == b) {
        return BigIntFloat::one();
    }
    constexpr auto accuracy = BigIntFloat::STANDARD_ACCURACY;
    // Twelve decimals over six leave six: 1 / 3 is 10^12 / 3000000 = 333333, or 0.333333.
    return {a.scaledTo(BigIntFloat::PRODUCT_ACCURACY) / b.scaledTo(accuracy), accuracy};
}

} // namespace ZuEngine
