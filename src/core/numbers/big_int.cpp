#include "core/numbers/big_int.h"

#include "core/hash.h"
#include "core/numbers/math.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fmt/core.h>
#include <gmp.h>
#include <vector>

namespace ZuEngine {
namespace {

using UInt128 = unsigned __int128;

static_assert(GMP_LIMB_BITS == 64);

constexpr auto inlinePowersOfTen = [] {
    std::array<__int128, 39> powers{1};
    for (std::size_t exponent = 1; exponent < powers.size(); ++exponent) {
        powers[exponent] = powers[exponent - 1] * 10;
    }
    return powers;
}();

bool fits64(__int128 value) {
    return value == static_cast<std::int64_t>(value);
}

} // namespace

/// The magnitude of either form as limbs, without copying a large one.
class BigInt::Magnitude {
public:
    explicit Magnitude(const BigInt& value) {
        if (value.length != 0) {
            data = value.limbs();
            size = value.limbCount();
            return;
        }
        const UInt128 magnitude = value.small < 0 ? -static_cast<UInt128>(value.small) : value.small;
        own = {static_cast<Limb>(magnitude), static_cast<Limb>(magnitude >> 64)};
        data = own.data();
        size = own[1] != 0 ? 2 : own[0] != 0 ? 1 : 0;
    }
    Magnitude(const Magnitude&) = delete;

    const mp_limb_t* data;
    mp_size_t size;

private:
    std::array<Limb, 2> own;
};

/// A result's limbs, written in place: inline when they can be, and on the heap only past `inlineLimbs`.
class BigInt::Builder {
public:
    /// Room for a magnitude of at most `capacity` limbs.
    explicit Builder(mp_size_t capacity) : capacity(capacity) {
        if (capacity > inlineLimbs) {
            result.heap = new Limb[static_cast<std::size_t>(capacity)];
        }
    }
    Builder(const Builder&) = delete;
    ~Builder() {
        if (capacity > inlineLimbs) {
            delete[] result.heap;
        }
    }

    mp_limb_t* limbs() { return capacity > inlineLimbs ? result.heap : result.inlineStorage; }

    /// The value of the first `size` limbs, with the sign given: back to `small` when it fits, and inline when the
    /// heap is no longer needed.
    BigInt finish(mp_size_t size, bool negative) {
        mp_limb_t* const written = limbs();
        while (size > 0 && written[size - 1] == 0) {
            --size;
        }
        if (size <= 2) {
            const UInt128 magnitude = size == 0   ? 0
                                      : size == 1 ? written[0]
                                                  : static_cast<UInt128>(written[1]) << 64 | written[0];
            const auto value = static_cast<Int128>(negative ? -magnitude : magnitude);
            if (magnitude == 0 || (value < 0) == negative) {
                return inlined(value);
            }
        }
        BigInt value;
        value.length = static_cast<std::int32_t>(negative ? -size : size);
        if (size <= inlineLimbs) {
            std::copy_n(written, size, value.inlineStorage);
        } else if (size == capacity) {
            value.heap = std::exchange(result.heap, nullptr);
            capacity = 0;
        } else {
            value.heap = new Limb[static_cast<std::size_t>(size)];
            std::copy_n(written, size, value.heap);
        }
        return value;
    }

private:
    mp_size_t capacity;
    union Storage {
        Limb inlineStorage[inlineLimbs];
        Limb* heap;
    } result;
};

void BigInt::copyLimbs(const BigInt& other) {
    if (onHeap()) {
        heap = new Limb[static_cast<std::size_t>(limbCount())];
        std::copy_n(other.heap, limbCount(), heap);
    } else {
        std::copy_n(other.inlineStorage, limbCount(), inlineStorage);
    }
}

BigInt& BigInt::operator=(const BigInt& other) {
    if (this != &other) {
        *this = BigInt(other);
    }
    return *this;
}

BigInt& BigInt::operator=(BigInt&& other) noexcept {
    if (this != &other) {
        if (onHeap()) {
            releaseHeap();
        }
        length = other.length;
        if (length == 0) {
            small = other.small;
        } else {
            moveLimbs(other);
        }
    }
    return *this;
}

void BigInt::moveLimbs(BigInt& other) noexcept {
    if (onHeap()) {
        heap = other.heap;
    } else {
        std::copy_n(other.inlineStorage, limbCount(), inlineStorage);
    }
    other.length = 0;
    other.small = 0;
}

void BigInt::releaseHeap() noexcept {
    delete[] heap;
}

BigInt BigInt::fromDouble(double value) {
    if (std::abs(value) < 0x1p63) {
        return static_cast<std::int64_t>(value);
    }
    if (!std::isfinite(value)) {
        throwError<OverflowException>("An integer cannot hold a value that is not finite");
    }
    if (std::abs(value) < 0x1p127) {
        return inlined(static_cast<Int128>(value));
    }
    // Past 2^127 a double is an integer: its 53 bits of mantissa, shifted.
    int exponent = 0;
    const auto mantissa = static_cast<Limb>(std::ldexp(std::frexp(std::abs(value), &exponent), 64));
    const int shift = exponent - 64;
    const mp_size_t low = shift / 64;
    const int bits = shift % 64;
    Builder result(low + 2);
    mp_limb_t* const limbs = result.limbs();
    std::fill_n(limbs, low, 0);
    limbs[low] = mantissa << bits;
    limbs[low + 1] = bits == 0 ? 0 : mantissa >> (64 - bits);
    return result.finish(low + 2, value < 0);
}

BigInt BigInt::parse(std::string_view text) {
    if (auto value = tryParse(text)) {
        return std::move(*value);
    }
    throwError<FormatException>(fmt::format("Not an integer: \"{}\"", text));
}

std::optional<BigInt> BigInt::tryParse(std::string_view text) {
    text = trim(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));

    if (text.size() < inlinePowersOfTen.size()) {
        Int128 magnitude = 0;
        for (const char digit : text) {
            magnitude = magnitude * 10 + (digit - '0');
        }
        return inlined(negative ? -magnitude : magnitude);
    }
    // The digits as values rather than characters, as the conversion takes them.
    std::array<unsigned char, 512> shortDigits;
    std::vector<unsigned char> longDigits;
    unsigned char* digits = shortDigits.data();
    if (text.size() > shortDigits.size()) {
        longDigits.resize(text.size());
        digits = longDigits.data();
    }
    for (std::size_t position = 0; position < text.size(); ++position) {
        digits[position] = static_cast<unsigned char>(text[position] - '0');
    }
    // A limb holds any 19 digits, as 10^19 < 2^64.
    Builder result(static_cast<mp_size_t>(text.size() / 19 + 1));
    const mp_size_t size = mpn_set_str(result.limbs(), digits, text.size(), 10);
    return result.finish(size, negative);
}

BigInt BigInt::pow(const BigInt& base, int exponent) {
    if (exponent < 0) {
        throwError<ArgumentOutOfRangeException>("The exponent of an integer power cannot be negative");
    }
    BigInt result = 1;
    BigInt square = base;
    for (auto remaining = static_cast<unsigned>(exponent); remaining != 0; remaining >>= 1) {
        if ((remaining & 1) != 0) {
            result *= square;
        }
        if (remaining > 1) {
            square *= square;
        }
    }
    return result;
}

BigInt BigInt::pow10(int exponent) {
    const auto index = static_cast<std::size_t>(exponent);
    return index < inlinePowersOfTen.size() ? inlined(inlinePowersOfTen[index]) : pow(10, exponent);
}

std::string BigInt::toString() const {
    if (length == 0) {
        return fmt::format("{}", small);
    }
    // The conversion consumes its input, and wants one limb more than it reads.
    const mp_size_t size = limbCount();
    std::array<mp_limb_t, std::size_t{4} * inlineLimbs> shortCopy;
    std::vector<mp_limb_t> longCopy;
    mp_limb_t* copy = shortCopy.data();
    if (size + 1 > static_cast<mp_size_t>(shortCopy.size())) {
        longCopy.resize(static_cast<std::size_t>(size + 1));
        copy = longCopy.data();
    }
    std::copy_n(limbs(), size, copy);

    // A limb has fewer than 20 decimal digits; the first character is left for the sign.
    std::string text(static_cast<std::size_t>(size * 20 + 2), '\0');
    auto* const digits = reinterpret_cast<unsigned char*>(text.data() + 1);
    const std::size_t count = mpn_get_str(digits, 10, copy, size);
    std::size_t first = 0;
    while (first + 1 < count && digits[first] == 0) {
        ++first;
    }
    for (std::size_t position = first; position < count; ++position) {
        digits[position] += '0';
    }
    text.resize(count + 1);
    if (length < 0) {
        text[first] = '-';
        text.erase(0, first);
    } else {
        text.erase(0, first + 1);
    }
    return text;
}

// Reading the digits rounds to the nearest value, where taking the top limbs would truncate.
double BigInt::toDouble() const {
    return length != 0 ? std::strtod(toString().c_str(), nullptr) : static_cast<double>(small);
}

float BigInt::toFloat() const {
    return length != 0 ? std::strtof(toString().c_str(), nullptr) : static_cast<float>(small);
}

std::int64_t BigInt::toInt64() const {
    const auto value = tryToInt64();
    if (!value) {
        detail::throwOverflow();
    }
    return *value;
}

int BigInt::toInt() const {
    return checkedCast<int>(toInt64());
}

std::int64_t BigInt::clampToInt64() const {
    return tryToInt64().value_or(sign() < 0 ? INT64_MIN : INT64_MAX);
}

int BigInt::clampToInt() const {
    return saturatingCast<int>(clampToInt64());
}

std::size_t BigInt::hash() const {
    if (length != 0) {
        return hashOf(mpn_mod_1(limbs(), limbCount(), 0xffffffffffffffc5), length);
    }
    return hashOf(static_cast<std::int64_t>(small), static_cast<std::int64_t>(small >> 64));
}

BigInt BigInt::addLarge(const BigInt& a, const BigInt& b) {
    return addSigned(a, b, b.sign() < 0);
}

BigInt BigInt::subtractLarge(const BigInt& a, const BigInt& b) {
    return addSigned(a, b, b.sign() > 0);
}

BigInt BigInt::addSigned(const BigInt& a, const BigInt& b, bool bNegative) {
    if (b.isZero()) {
        return a;
    }
    const Magnitude first(a);
    const Magnitude second(b);
    const bool aNegative = a.sign() < 0;
    if (first.size == 0 || aNegative == bNegative) {
        const bool longer = first.size >= second.size;
        const Magnitude& x = longer ? first : second;
        const Magnitude& y = longer ? second : first;
        Builder result(x.size + 1);
        mp_limb_t* const limbs = result.limbs();
        if (y.size == 0) {
            std::copy_n(x.data, x.size, limbs);
            limbs[x.size] = 0;
        } else {
            limbs[x.size] = mpn_add(limbs, x.data, x.size, y.data, y.size);
        }
        return result.finish(x.size + 1, bNegative);
    }
    // Opposite signs: the smaller magnitude from the larger, which gives the sign.
    const int order = compareMagnitudes(first, second);
    if (order == 0) {
        return 0;
    }
    const Magnitude& x = order > 0 ? first : second;
    const Magnitude& y = order > 0 ? second : first;
    Builder result(x.size);
    mpn_sub(result.limbs(), x.data, x.size, y.data, y.size);
    return result.finish(x.size, order > 0 ? aNegative : bNegative);
}

BigInt BigInt::multiplyLarge(const BigInt& a, const BigInt& b) {
    const Magnitude first(a);
    const Magnitude second(b);
    if (first.size == 0 || second.size == 0) {
        return 0;
    }
    const bool longer = first.size >= second.size;
    const Magnitude& x = longer ? first : second;
    const Magnitude& y = longer ? second : first;
    Builder result(x.size + y.size);
    if (x.data == y.data) {
        mpn_sqr(result.limbs(), x.data, x.size);
    } else {
        mpn_mul(result.limbs(), x.data, x.size, y.data, y.size);
    }
    return result.finish(x.size + y.size, (a.sign() < 0) != (b.sign() < 0));
}

BigInt BigInt::divide(const BigInt& a, const BigInt& b) {
    if (b.isZero()) {
        throwError<DivideByZeroException>("Attempted to divide by zero");
    }
    if (a.length != 0 || b.length != 0) {
        const Magnitude dividend(a);
        const Magnitude divisor(b);
        if (compareMagnitudes(dividend, divisor) < 0) {
            return 0;
        }
        const mp_size_t size = dividend.size - divisor.size + 1;
        Builder quotient(size);
        std::array<mp_limb_t, std::size_t{4} * inlineLimbs> shortRemainder;
        std::vector<mp_limb_t> longRemainder;
        mp_limb_t* remainder = shortRemainder.data();
        if (divisor.size > static_cast<mp_size_t>(shortRemainder.size())) {
            longRemainder.resize(static_cast<std::size_t>(divisor.size));
            remainder = longRemainder.data();
        }
        mpn_tdiv_qr(quotient.limbs(), remainder, 0, dividend.data, dividend.size, divisor.data, divisor.size);
        return quotient.finish(size, (a.sign() < 0) != (b.sign() < 0));
    }
    if (b.small == -1) {
        return -a; // the one quotient that can overflow
    }
    if (fits64(a.small) && fits64(b.small)) {
        return static_cast<std::int64_t>(a.small) / static_cast<std::int64_t>(b.small);
    }
    return inlined(a.small / b.small);
}

int BigInt::compareLarge(const BigInt& a, const BigInt& b) {
    const int aSign = a.sign();
    const int bSign = b.sign();
    if (aSign != bSign) {
        return aSign < bSign ? -1 : 1;
    }
    return aSign * compareMagnitudes(Magnitude(a), Magnitude(b));
}

int BigInt::compareMagnitudes(const Magnitude& a, const Magnitude& b) {
    if (a.size != b.size) {
        return a.size < b.size ? -1 : 1;
    }
    return mpn_cmp(a.data, b.data, a.size);
}

} // namespace ZuEngine
