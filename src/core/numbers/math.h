#pragma once

#include "core/numbers/saturating.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace ZuEngine {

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

/// Equal but for the rounding of float arithmetic: apart by less than a millionth of the larger of the two, or, near
/// zero, by less than eight of the smallest steps a float can take.
inline bool approximately(float a, float b) {
    const float larger = std::max(std::abs(a), std::abs(b));
    return a == b || std::abs(b - a) < std::max(1e-6f * larger, 8 * std::numeric_limits<float>::denorm_min());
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
