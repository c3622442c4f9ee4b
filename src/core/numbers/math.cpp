/*
 * Implements rounding down with a tolerance for float error, and integer division and remainder
 * with a defined result for a zero divisor.
 */
#include "core/numbers/math.h"

#include "core/throw_error.h"

namespace ZuEngine {
namespace {
constexpr double tolerance = 1e-10;
}

void detail::throwOverflow() {
    throwError<OverflowException>("The value is too large or too small for its type");
}

bool MathExtension::isWholeNumber(float value) {
    return std::abs(std::fmod(value, 1.0f)) <= tolerance;
}

double MathExtension::floor(double value) {
    // 2.99999999999 lies within the tolerance of 3 and gives 3, while 2.9 gives 2.
    return std::ceil(value) - value <= tolerance ? std::ceil(value) : std::floor(value);
}

int MathExtension::floorToInt(double value) {
    return saturatingCast<int>(floor(value));
}

std::int64_t MathExtension::floorToLong(double value) {
    return saturatingCast<std::int64_t>(floor(value));
}

int ZuMath::roundUpDivide(int a, int b) {
    // The sum is taken in 64 bits, as a + b - 1 can exceed an int.
    return b == 0 ? 0 : saturatingCast<int>((std::int64_t{a} + b - 1) / b);
}

int ZuMath::ensurePositiveMod(int a, int b) {
    if (b < 0) {
        throwError<ArgumentException>("mod must be positive");
    }
    const int remainder = b == 0 ? 0 : a % b;
    // C++ gives a remainder the sign of `a`: -1 % 5 is -1, which becomes 4.
    return remainder < 0 ? remainder + b : remainder;
}

} // namespace ZuEngine
