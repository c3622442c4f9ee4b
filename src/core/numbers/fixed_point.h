/*
 * Defines a fixed-point number and the two- and three-part vectors made of it. Whole numbers
 * convert implicitly, while doubles and raw encodings must come in through named functions, so the
 * scale of a value is visible where it enters. Comparisons and shifts work directly on the
 * encoding; the other operators are defined out of line. The vectors apply the number's operators
 * to each part and so inherit its wrapping and its division by zero.
 */
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ZuEngine {

/// A 64-bit number with 12 fraction bits, computed in integers only and so alike on every machine. Sums and products
/// wrap; dividing by zero gives 0. Angles are in radians.
class FixedPoint {
public:
    static constexpr int SHIFT_AMOUNT = 12;

    constexpr FixedPoint() = default;
    // Implicit, so that whole numbers mix with fixed-point ones, as in `value < 0`. The number 3
    // is stored as 12288; whole numbers outside the signed 52-bit range lose their high bits.
    constexpr FixedPoint(std::integral auto whole) : encoded(static_cast<std::int64_t>(whole) << SHIFT_AMOUNT) {}

    // Takes the number as stored, without scaling: fromEncoded(1) is 1/4096, whereas FixedPoint(1)
    // is stored as 4096.
    static constexpr FixedPoint fromEncoded(std::int64_t raw) {
        FixedPoint result;
        result.encoded = raw;
        return result;
    }
    /// The nearest value, a tie going to the even one.
    static FixedPoint fromDouble(double value);
    // 12868 / 4096 is about 3.1416. It is even, so halving it by a shift loses nothing.
    static constexpr FixedPoint pi() { return fromEncoded(12868); }

    constexpr std::int64_t encodedValue() const { return encoded; }
    /// Rounds down.
    constexpr int toInt() const { return static_cast<int>(encoded >> SHIFT_AMOUNT); }
    double toDouble() const;
    float toFloat() const { return static_cast<float>(toDouble()); }
    std::string toString() const;
    // Equal numbers have equal encodings, so they hash alike.
    std::size_t hash() const { return static_cast<std::size_t>(encoded); }

    friend FixedPoint operator+(FixedPoint a, FixedPoint b);
    friend FixedPoint operator-(FixedPoint a, FixedPoint b);
    friend FixedPoint operator*(FixedPoint a, FixedPoint b);
    friend FixedPoint operator/(FixedPoint a, FixedPoint b);
    /// `a` when `b` is zero.
    friend FixedPoint operator%(FixedPoint a, FixedPoint b);
    // The most negative number wraps back to itself, so `abs` returns it still negative.
    FixedPoint operator-() const { return 0 - *this; }
    // The mask keeps the count within 0..63, where a 64-bit shift is defined; a count of 64
    // therefore shifts by nothing.
    constexpr FixedPoint operator<<(int bits) const { return fromEncoded(encoded << (bits & 63)); }
    // Copies the sign bit in, so negative numbers round down: an encoding of -1 stays -1 however
    // far it is shifted.
    constexpr FixedPoint operator>>(int bits) const { return fromEncoded(encoded >> (bits & 63)); }
    // All encodings share one scale, so comparing the integers orders the numbers. Defaulting it
    // also supplies equality.
    constexpr auto operator<=>(const FixedPoint&) const = default;

    static FixedPoint abs(FixedPoint value) { return value < 0 ? -value : value; }
    /// Throws ArgumentOutOfRangeException for a negative value, OverflowException for one that is too large.
    static FixedPoint sqrt(FixedPoint value);
    // With 0 iterations the result is only the starting guess, (value + 1) / 2.
    static FixedPoint sqrt(FixedPoint value, int iterations);
    static FixedPoint sin(FixedPoint angle);
    static FixedPoint cos(FixedPoint angle);
    static FixedPoint tan(FixedPoint angle);
    /// Throws ArgumentOutOfRangeException outside -1..1.
    static FixedPoint asin(FixedPoint value);
    static FixedPoint atan(FixedPoint value);
    static FixedPoint atan2(FixedPoint y, FixedPoint x);

private:
    std::int64_t encoded = 0;
};

struct Vector2Fixed {
    FixedPoint x;
    FixedPoint y;

    /// The unit vector `degrees` clockwise from (0, 1).
    static Vector2Fixed fromUnitAngle(double degrees);

    // A part smaller than 1/64 squares to less than one step and counts as 0. The squares and
    // their sum can wrap before the root is taken.
    FixedPoint magnitude() const { return FixedPoint::sqrt(x * x + y * y); }
    Vector2Fixed operator+(const Vector2Fixed& other) const { return {x + other.x, y + other.y}; }
    Vector2Fixed operator-(const Vector2Fixed& other) const { return {x - other.x, y - other.y}; }
    Vector2Fixed operator*(FixedPoint factor) const { return {x * factor, y * factor}; }
    Vector2Fixed operator/(FixedPoint divisor) const { return {x / divisor, y / divisor}; }
    bool operator==(const Vector2Fixed&) const = default;
};

struct Vector3Fixed {
    FixedPoint x;
    FixedPoint y;
    FixedPoint z;

    // Follows the same steps as the two-part version, so the same limits apply to its squares and
    // their sum.
    FixedPoint magnitude() const { return FixedPoint::sqrt(x * x + y * y + z * z); }
    Vector3Fixed operator+(const Vector3Fixed& other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vector3Fixed operator-(const Vector3Fixed& other) const { return {x - other.x, y - other.y, z - other.z}; }
    Vector3Fixed operator*(FixedPoint factor) const { return {x * factor, y * factor, z * factor}; }
    Vector3Fixed operator/(FixedPoint divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    bool operator==(const Vector3Fixed&) const = default;
};

} // namespace ZuEngine
