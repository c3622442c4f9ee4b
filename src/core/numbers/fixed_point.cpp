/*
 * Computes with numbers stored as whole multiples of 1/4096. The operators widen to 128 bits,
 * calculate and cut the result back to 64, and the roots and inverse functions are built on them.
 * Sine interpolates in a table of degrees, and cosine and tangent go through it. The two-argument
 * arctangent goes through atan to asin, which needs a polynomial and a square root.
 */
#include "core/numbers/fixed_point.h"

#include "core/numbers/math.h"
#include "core/text/format.h"
#include "core/throw_error.h"

#include <array>

namespace ZuEngine {
namespace {

constexpr std::int64_t encodedOne = 1 << FixedPoint::SHIFT_AMOUNT;
constexpr std::int64_t encodedPi = FixedPoint::pi().encodedValue();
constexpr FixedPoint halfPi = FixedPoint::pi() >> 1;

/// The encoded sines of 0 to 90 degrees.
constexpr std::array<std::int64_t, 91> sinTable = {
    0,    71,   142,  214,  285,  357,  428,  499,  570,  641,  711,  781,  851,  921,  990,  1060, 1128, 1197, 1265,
    1333, 1400, 1468, 1534, 1600, 1665, 1730, 1795, 1859, 1922, 1985, 2048, 2109, 2170, 2230, 2290, 2349, 2407, 2464,
    2521, 2577, 2632, 2686, 2740, 2793, 2845, 2896, 2946, 2995, 3043, 3091, 3137, 3183, 3227, 3271, 3313, 3355, 3395,
    3434, 3473, 3510, 3547, 3582, 3616, 3649, 3681, 3712, 3741, 3770, 3797, 3823, 3849, 3872, 3895, 3917, 3937, 3956,
    3974, 3991, 4006, 4020, 4033, 4045, 4056, 4065, 4073, 4080, 4086, 4090, 4093, 4095, 4096};

/// Keeps the low 64 bits.
std::int64_t wrapped(__int128 value) {
    return static_cast<std::int64_t>(value);
}

__int128 wide(FixedPoint value) {
    return value.encodedValue();
}

} // namespace

FixedPoint FixedPoint::fromDouble(double value) {
    // Saturates at the 64-bit limits; not-a-number becomes 0.
    return fromEncoded(roundToLong(value * encodedOne));
}

double FixedPoint::toDouble() const {
    return static_cast<double>(encoded) / encodedOne;
}

std::string FixedPoint::toString() const {
    return toText(toFloat());
}

FixedPoint operator+(FixedPoint a, FixedPoint b) {
    return FixedPoint::fromEncoded(wrapped(wide(a) + wide(b)));
}

FixedPoint operator-(FixedPoint a, FixedPoint b) {
    return FixedPoint::fromEncoded(wrapped(wide(a) - wide(b)));
}

FixedPoint operator*(FixedPoint a, FixedPoint b) {
    // The raw product has 24 fraction bits, so 12 are shifted out, rounding down: 1.5 * 2.5 is
    // 6144 * 10240 = 62914560, which becomes 15360, or 3.75. The cut to 64 bits comes before the
    // shift, so products from 2^39 up wrap.
    return FixedPoint::fromEncoded(wrapped(wide(a) * wide(b))) >> FixedPoint::SHIFT_AMOUNT;
}

FixedPoint operator/(FixedPoint a, FixedPoint b) {
    // Scaling the dividend first keeps the fraction: 1 / 3 is 16777216 / 12288 = 1365. The
    // quotient is cut toward zero, while a product rounds down.
    return b == 0 ? 0 : FixedPoint::fromEncoded(wrapped(wide(a << FixedPoint::SHIFT_AMOUNT) / wide(b)));
}

FixedPoint operator%(FixedPoint a, FixedPoint b) {
    return b == 0 ? a : FixedPoint::fromEncoded(wrapped(wide(a) % wide(b)));
}

FixedPoint FixedPoint::sqrt(FixedPoint value) {
    // A larger value starts farther from its root, and early steps only about halve the guess, so
    // it gets more of them.
    return sqrt(value, value <= 100 ? 8 : value <= 1000 ? 12 : 16);
}

FixedPoint FixedPoint::sqrt(FixedPoint value, int iterations) {
    if (value < 0) {
        throwError<ArgumentOutOfRangeException>("Input Error");
    }
    if (value == 0) {
        return 0;
    }
    // Newton's method: each step averages the guess with value / guess. For 4 the guesses run 2.5,
    // 2.05, 2.0005, 2.
    FixedPoint root = (value + 1) >> 1;
    for (int step = 0; step < iterations; ++step) {
        root = (root + value / root) >> 1;
    }
    // From 2^39 up, the division inside the loop shifts bits into the sign, which can turn the
    // root negative.
    if (root < 0) {
        throwError<OverflowException>("Overflow");
    }
    return root;
}

FixedPoint FixedPoint::sin(FixedPoint angle) {
    // The remainder keeps the sign of the angle, so a turn is added and the remainder taken again
    // to land in 0..2 pi.
    const std::int64_t withinTurn = (angle.encoded % (2 * encodedPi) + 2 * encodedPi) % (2 * encodedPi);
    const std::int64_t withinHalfTurn = withinTurn % encodedPi;
    // The sine mirrors around a quarter turn, so folding leaves 0 to 90 degrees. Exactly 90 has no
    // fraction, so the entry after the last is not read.
    const std::int64_t scaledDegrees = std::min(withinHalfTurn, encodedPi - withinHalfTurn) * 180;

    const auto degrees = static_cast<std::size_t>(scaledDegrees / encodedPi);
    std::int64_t sine = sinTable[degrees];
    if (const std::int64_t fraction = scaledDegrees % encodedPi; fraction > 0) {
        // Interpolates to the nearest step. An angle of 1 is 57 degrees and 3804/12868, giving
        // 3434 + 12 = 3446, or 0.841.
        sine += ((sinTable[degrees + 1] - sine) * fraction + encodedPi / 2) / encodedPi;
    }
    return fromEncoded(withinTurn < encodedPi ? sine : -sine);
}

FixedPoint FixedPoint::cos(FixedPoint angle) {
    return sin(angle + fromEncoded(6435));
}

FixedPoint FixedPoint::tan(FixedPoint angle) {
    // Where the cosine comes out as 0, the division makes the tangent 0.
    return sin(angle) / cos(angle);
}

FixedPoint FixedPoint::asin(FixedPoint value) {
    const FixedPoint x = abs(value);
    if (x > 1) {
        throwError<ArgumentOutOfRangeException>("Bad Asin Input:" + toText(x.toDouble()));
    }
    FixedPoint polynomial;
    // Highest power first. The coefficients are already encoded; converting them as whole numbers
    // would scale them by 4096 again.
    for (const std::int64_t coefficient : {35, -146, 346, -877, 6433}) {
        polynomial = polynomial * x + fromEncoded(coefficient);
    }
    // At 1 the root is 0 and the angle exactly halfPi; 0.5 gives 6434 - 4287 = 2147, or 0.524.
    const FixedPoint angle = halfPi - polynomial * sqrt(1 - x);
    return value < 0 ? -angle : angle;
}

FixedPoint FixedPoint::atan(FixedPoint value) {
    // The quotient is the sine of the wanted angle: for 1 it is 2896/4096, and asin gives
    // 3218/4096, or 0.786.
    return asin(value / sqrt(1 + value * value));
}

FixedPoint FixedPoint::atan2(FixedPoint y, FixedPoint x) {
    if (x > 0) {
        return atan(y / x);
    }
    if (x == 0 && y == 0) {
        return 0;
    }
    // For a negative x, atan sees only the slope, so the angle is measured back from pi and then
    // takes the sign of y.
    const FixedPoint angle = x == 0 ? halfPi : pi() - atan(abs(y / x));
    return y >= 0 ? angle : -angle;
}

Vector2Fixed Vector2Fixed::fromUnitAngle(double degrees) {
    // Multiplying before dividing keeps precision, as pi / 180 alone would be cut to 71/4096. For
    // 90 degrees this gives exactly halfPi.
    const FixedPoint angle = FixedPoint::fromDouble(degrees) * FixedPoint::pi() / 180;
    return {FixedPoint::sin(angle), FixedPoint::sin(angle + halfPi)};
}

} // namespace ZuEngine
