#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace ZuEngine {

namespace detail {
[[noreturn]] void throwOverflow();
}

/// Whether `value`, less its fraction, is a value of `To`.
template <std::integral To, class From>
constexpr bool fitsIn(From value) {
    if constexpr (std::is_floating_point_v<From>) {
        // A long double holds every 64-bit integer exactly.
        using Limits = std::numeric_limits<To>;
        return value > static_cast<long double>(Limits::min()) - 1 &&
               value < static_cast<long double>(Limits::max()) + 1;
    } else {
        return std::in_range<To>(value);
    }
}

/// Drops the fraction; a value out of range becomes the nearest limit, and not-a-number 0.
template <std::integral To, class From>
constexpr To saturatingCast(From value) {
    if (fitsIn<To>(value)) {
        return static_cast<To>(value);
    }
    if (value != value) {
        return 0;
    }
    return value > 0 ? std::numeric_limits<To>::max() : std::numeric_limits<To>::min();
}

/// Drops the fraction; throws OverflowException for a value out of range.
template <std::integral To, class From>
constexpr To checkedCast(From value) {
    if (!fitsIn<To>(value)) {
        detail::throwOverflow();
    }
    return static_cast<To>(value);
}

template <std::signed_integral T>
constexpr T saturatingAdd(T a, std::type_identity_t<T> b) {
    T sum{};
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    return sum;
}

template <std::signed_integral T>
constexpr T saturatingSubtract(T a, std::type_identity_t<T> b) {
    T difference{};
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    return difference;
}

template <std::signed_integral T>
constexpr T saturatingMultiply(T a, std::type_identity_t<T> b) {
    T product{};
    if (__builtin_mul_overflow(a, b, &product)) {
        return (a < 0) == (b < 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    return product;
}

/// The nearest whole number; a half goes to the even neighbour.
template <std::floating_point T>
T roundHalfEven(T value) {
    return std::nearbyint(value);
}

/// These saturate; the rounding ones send a half to the even neighbour.
inline int roundToInt(double value) {
    return saturatingCast<int>(roundHalfEven(value));
}
inline std::int64_t roundToLong(double value) {
    return saturatingCast<std::int64_t>(roundHalfEven(value));
}
inline int ceilToInt(double value) {
    return saturatingCast<int>(std::ceil(value));
}
inline int floorToInt(double value) {
    return saturatingCast<int>(std::floor(value));
}

template <std::floating_point T>
constexpr T clamp01(T value) {
    return value < 0 ? 0 : value > 1 ? 1 : value;
}

/// Rounding down that forgives the error of float arithmetic: a value within 1e-10 below a whole number is that number.
namespace MathExtension {
bool isWholeNumber(float value);
double floor(double value);
int floorToInt(double value);
std::int64_t floorToLong(double value);
} // namespace MathExtension

namespace ZuMath {
/// The ceiling of a / b for positive operands; 0 when `b` is 0.
int roundUpDivide(int a, int b);
/// a mod b within 0..b-1; 0 when `b` is 0. Throws ArgumentException for a negative `b`.
int ensurePositiveMod(int a, int b);

/// Maps `value` from a1..b1 onto a2..b2, without clamping.
constexpr float remap(float value, float a1, float b1, float a2, float b2) {
    return a2 + (value - a1) / (b1 - a1) * (b2 - a2);
}
/// Does not clamp.
constexpr float lerp(float a, float b, float t) {
    return (b - a) * t + a;
}
} // namespace ZuMath

} // namespace ZuEngine
