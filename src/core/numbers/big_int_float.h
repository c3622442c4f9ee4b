#pragma once

#include "core/numbers/big_int.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

namespace ZuEngine {

/// A decimal number of any size: `bigInteger` x 10^-`accuracy`. It carries damage, power and every other large
/// quantity while it is scaled by float factors.
///
/// Operands are cut to six decimals before they are combined or compared, and nothing is ever rounded: 0.7f is
/// 0.699999, so 100 x 0.7f truncates to 69. The game's balance rests on this.
class BigIntFloat {
public:
    static constexpr std::uint8_t STANDARD_ACCURACY = 6;

    BigIntFloat() = default;
    BigIntFloat(BigInt integer, std::uint8_t accuracy = 0) : integer(std::move(integer)), accuracy_(accuracy) {}
    template <std::integral T>
    BigIntFloat(T value) : integer(value) {}
    /// Throws OverflowException for a value that is not finite.
    BigIntFloat(double value);

    static BigIntFloat zero() { return 0; }
    static BigIntFloat one() { return 1; }

    const BigInt& bigInteger() const { return integer; }
    std::uint8_t accuracy() const { return accuracy_; }
    bool isZero() const { return integer.isZero(); }
    BigIntFloat abs() const { return {integer.abs(), accuracy_}; }

    /// Changes the number of decimals in place; dropped digits are cut toward zero.
    BigIntFloat& adjustPrecision(std::uint8_t accuracy);
    BigIntFloat& normalize() { return adjustPrecision(STANDARD_ACCURACY); }
    BigIntFloat& flatten() { return adjustPrecision(0); }

    /// The whole part, cut toward zero.
    BigInt toBigInt() const { return scaledTo(0); }
    /// Clamped to the range of float.
    float toFloat() const;
    /// The text shown to the player: "1.50", "12.3", "12345", "1.23m".
    std::string toString() const;
    std::size_t hash() const { return scaledTo(STANDARD_ACCURACY).hash(); }

    /// a / b within 0..1: 0 for opposite signs, 1 where |a| reaches |b|. A zero `a` gives 0; otherwise a zero `b`
    /// throws DivideByZeroException.
    static float divideToFloat01(const BigIntFloat& a, const BigIntFloat& b);

    friend BigIntFloat operator+(const BigIntFloat& a, const BigIntFloat& b);
    friend BigIntFloat operator-(const BigIntFloat& a, const BigIntFloat& b);
    friend BigIntFloat operator*(const BigIntFloat& a, const BigIntFloat& b) {
        if (a.accuracy_ == STANDARD_ACCURACY && b.accuracy_ == STANDARD_ACCURACY) {
            return {a.integer * b.integer, PRODUCT_ACCURACY};
        }
        return {a.scaledTo(STANDARD_ACCURACY) * b.scaledTo(STANDARD_ACCURACY), PRODUCT_ACCURACY};
    }
    /// A zero `a` gives itself; otherwise a zero `b` throws DivideByZeroException.
    friend BigIntFloat operator/(const BigIntFloat& a, const BigIntFloat& b);
    BigIntFloat operator-() const { return {-integer, accuracy_}; }

    BigIntFloat& operator+=(const BigIntFloat& other) { return *this = *this + other; }
    BigIntFloat& operator-=(const BigIntFloat& other) { return *this = *this - other; }
    BigIntFloat& operator*=(const BigIntFloat& other) { return *this = *this * other; }
    BigIntFloat& operator/=(const BigIntFloat& other) { return *this = *this / other; }
    BigIntFloat& operator++() { return *this += 1; }
    BigIntFloat& operator--() { return *this -= 1; }

    friend std::weak_ordering operator<=>(const BigIntFloat& a, const BigIntFloat& b) {
        return a.scaledTo(STANDARD_ACCURACY) <=> b.scaledTo(STANDARD_ACCURACY);
    }
    friend bool operator==(const BigIntFloat& a, const BigIntFloat& b) { return (a <=> b) == 0; }

private:
    static constexpr std::uint8_t PRODUCT_ACCURACY = 2 * STANDARD_ACCURACY;

    /// The integer that this number has with `target` decimals.
    BigInt scaledTo(std::uint8_t target) const {
        if (accuracy_ == target) {
            return integer;
        }
        return accuracy_ + STANDARD_ACCURACY == target ? integer * 1'000'000 : rescaled(target);
    }
    BigInt rescaled(std::uint8_t target) const;

    BigInt integer;
    std::uint8_t accuracy_ = 0;
};

} // namespace ZuEngine
