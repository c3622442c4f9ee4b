#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

// Casts and integer sums that stay in range. Apart from the rest of core/numbers/math.h, as times and dates, which
// much of the game holds, need only these.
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

} // namespace ZuEngine
