#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZuEngine {

/// A signed integer of any size: health, attack, prices and balances.
///
/// A value that fits 128 bits is held and computed as one machine integer. A larger one is an array of 64-bit limbs,
/// held inline up to `inlineLimbs` of them (about 230 decimal digits) and past that in a block of its own. Blocks of
/// up to `cachedLimbs` limbs (about 1,200 digits, the product of two of the largest amounts a save holds) come in a
/// few sizes and are kept for reuse by the thread that freed them, so once a thread has computed such amounts it
/// computes them again without allocating. Division truncates toward zero, and a zero divisor throws
/// DivideByZeroException.
class BigInt {
public:
    using Limb = std::uint64_t;
    static constexpr int inlineLimbs = 12;
    static constexpr int cachedLimbs = 64;

    BigInt() : small(0) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) BigInt(T value) : small(value) {}
    BigInt(const BigInt& other) : length(other.length) {
        if (length == 0) {
            small = other.small;
        } else {
            copyLimbs(other);
        }
    }
    BigInt(BigInt&& other) noexcept : length(other.length) {
        if (length == 0) {
            small = other.small;
        } else {
            moveLimbs(other);
        }
    }
    BigInt& operator=(const BigInt& other);
    BigInt& operator=(BigInt&& other) noexcept;
    ~BigInt() {
        if (onHeap()) {
            releaseHeap();
        }
    }

    /// Drops the fraction. Throws OverflowException for a value that is not finite.
    static BigInt fromDouble(double value);
    /// Decimal digits with an optional sign and surrounding white space. Throws FormatException.
    static BigInt parse(std::string_view text);
    static std::optional<BigInt> tryParse(std::string_view text);
    /// Both throw ArgumentOutOfRangeException for a negative exponent.
    static BigInt pow(const BigInt& base, int exponent);
    static BigInt pow10(int exponent);

    bool isZero() const { return length == 0 && small == 0; }
    /// -1, 0 or 1.
    int sign() const { return length != 0 ? (length > 0) - (length < 0) : (small > 0) - (small < 0); }
    BigInt abs() const { return sign() < 0 ? -*this : *this; }

    std::string toString() const;
    /// The nearest double, or an infinity.
    double toDouble() const;
    /// The nearest float, or an infinity.
    float toFloat() const;
    std::optional<std::int64_t> tryToInt64() const {
        return length == 0 && small == static_cast<std::int64_t>(small)
                   ? std::optional(static_cast<std::int64_t>(small))
                   : std::nullopt;
    }
    /// Both throw OverflowException when the value does not fit.
    std::int64_t toInt64() const;
    int toInt() const;
    /// The nearest value that fits.
    std::int64_t clampToInt64() const;
    int clampToInt() const;
    std::size_t hash() const;

    friend BigInt operator+(const BigInt& a, const BigInt& b) {
        Int128 sum;
        return a.length != 0 || b.length != 0 || __builtin_add_overflow(a.small, b.small, &sum) ? addLarge(a, b)
                                                                                                : inlined(sum);
    }
    friend BigInt operator-(const BigInt& a, const BigInt& b) {
        Int128 difference;
        return a.length != 0 || b.length != 0 || __builtin_sub_overflow(a.small, b.small, &difference)
                   ? subtractLarge(a, b)
                   : inlined(difference);
    }
    friend BigInt operator*(const BigInt& a, const BigInt& b) {
        Int128 product;
        return a.length != 0 || b.length != 0 || __builtin_mul_overflow(a.small, b.small, &product)
                   ? multiplyLarge(a, b)
                   : inlined(product);
    }
    friend BigInt operator/(const BigInt& a, const BigInt& b) { return divide(a, b); }
    /// Has the sign of `a`.
    friend BigInt operator%(const BigInt& a, const BigInt& b) { return a - a / b * b; }
    BigInt operator-() const { return BigInt() - *this; }

    BigInt& operator+=(const BigInt& other) { return *this = *this + other; }
    BigInt& operator-=(const BigInt& other) { return *this = *this - other; }
    BigInt& operator*=(const BigInt& other) { return *this = *this * other; }
    BigInt& operator/=(const BigInt& other) { return *this = *this / other; }
    BigInt& operator%=(const BigInt& other) { return *this = *this % other; }
    BigInt& operator++() { return *this += 1; }
    BigInt& operator--() { return *this -= 1; }

    friend std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) {
        return a.length != 0 || b.length != 0 ? compareLarge(a, b) <=> 0 : a.small <=> b.small;
    }
    friend bool operator==(const BigInt& a, const BigInt& b) { return (a <=> b) == 0; }

private:
    using Int128 = __int128;
    class Magnitude;

    static BigInt inlined(Int128 value) {
        BigInt result;
        result.small = value;
        return result;
    }
    static BigInt addLarge(const BigInt& a, const BigInt& b);
    static BigInt subtractLarge(const BigInt& a, const BigInt& b);
    /// `a` plus the magnitude of `b` with the sign given.
    static BigInt addSigned(const BigInt& a, const BigInt& b, bool bNegative);
    static BigInt addMagnitudes(const Magnitude& x, const Magnitude& y, bool negative);
    static BigInt subtractMagnitudes(const Magnitude& x, const Magnitude& y, bool negative);
    static BigInt multiplyLarge(const BigInt& a, const BigInt& b);
    static BigInt divide(const BigInt& a, const BigInt& b);
    static int compareLarge(const BigInt& a, const BigInt& b);
    static int compareMagnitudes(const Magnitude& a, const Magnitude& b);

    bool onHeap() const { return length > inlineLimbs || length < -inlineLimbs; }
    int limbCount() const { return length < 0 ? -length : length; }
    const Limb* limbs() const { return onHeap() ? heap : inlineStorage; }
    /// Makes this zero value room for a magnitude of `capacity` limbs and returns where to write them; `settle`
    /// with the same capacity then makes it the value of the limbs written.
    Limb* reserve(std::int64_t capacity);
    /// Takes the first `size` limbs written, with the sign given: back to `small` when they fit, and inline or in a
    /// smaller block when the one reserved is more than they need.
    void settle(std::int64_t capacity, std::int64_t size, bool negative);
    void copyLimbs(const BigInt& other);
    void moveLimbs(BigInt& other) noexcept;
    void releaseHeap() noexcept;

    // 0 while the value is `small`; otherwise the number of limbs of its magnitude (more than two, the highest not
    // zero), negated for a negative value.
    std::int32_t length = 0;
    union {
        Int128 small;
        Limb inlineStorage[inlineLimbs];
        Limb* heap; // while there are more than `inlineLimbs` limbs: a block of `blockLimbs(limbCount())`
    };
};

} // namespace ZuEngine
