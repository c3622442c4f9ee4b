#include "core/numbers/big_int.h"

#include "core/hash.h"
#include "core/numbers/math.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <algorithm>
#include <array>
#include <bit>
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

// The blocks of values past the inline limbs. Up to `BigInt::cachedLimbs` limbs a block has the next power of two of
// them (at least 16), and each thread keeps a few freed blocks of each size for the values it makes next: the
// amounts of a late game are made and dropped every frame.
constexpr std::size_t smallestBlock = 16;
constexpr int blockSizes = 3; // 16, 32 and 64 limbs
static_assert(smallestBlock << (blockSizes - 1) == BigInt::cachedLimbs && smallestBlock > BigInt::inlineLimbs);
constexpr int keptBlocks = 8;

struct BlockCache {
    std::array<std::array<BigInt::Limb*, keptBlocks>, blockSizes> blocks;
    std::array<int, blockSizes> counts;
    bool drainAtExit; // the guard below is armed
    bool closed;      // the thread's guard has drained the cache: blocks go straight back to the heap
};
// Trivially destructible, so a value freed after the guard (a static one, on the main thread) still finds it.
thread_local constinit BlockCache blockCache{};

struct BlockCacheGuard {
    BlockCacheGuard() = default;
    BlockCacheGuard(const BlockCacheGuard&) = delete;
    ~BlockCacheGuard() {
        for (int size = 0; size < blockSizes; ++size) {
            for (int index = 0; index < blockCache.counts[size]; ++index) {
                delete[] blockCache.blocks[size][index];
            }
            blockCache.counts[size] = 0;
        }
        blockCache.closed = true;
    }
};
thread_local BlockCacheGuard blockCacheGuard;

/// The index of the size of block that holds `limbs`, or -1 past the cached sizes.
int blockSize(std::int64_t limbs) {
    if (limbs > BigInt::cachedLimbs) {
        return -1;
    }
    return std::bit_width(static_cast<std::size_t>(std::max<std::int64_t>(limbs, smallestBlock) - 1)) -
           std::bit_width(smallestBlock - 1);
}

std::size_t blockLimbs(std::int64_t limbs) {
    const int size = blockSize(limbs);
    return size < 0 ? static_cast<std::size_t>(limbs) : smallestBlock << size;
}

BigInt::Limb* acquireBlock(std::int64_t limbs) {
    const int size = blockSize(limbs);
    if (size >= 0 && blockCache.counts[size] > 0) {
        return blockCache.blocks[size][--blockCache.counts[size]];
    }
    return new BigInt::Limb[blockLimbs(limbs)];
}

void releaseBlock(BigInt::Limb* block, std::int64_t limbs) noexcept {
    const int size = blockSize(limbs);
    if (size < 0 || blockCache.closed || blockCache.counts[size] == keptBlocks) {
        delete[] block;
        return;
    }
    if (!blockCache.drainAtExit) {
        // Naming the guard constructs it on this thread, which then drains the cache as the thread ends.
        static_cast<void>(&blockCacheGuard);
        blockCache.drainAtExit = true;
    }
    blockCache.blocks[size][blockCache.counts[size]++] = block;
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

BigInt::Limb* BigInt::reserve(std::int64_t capacity) {
    if (capacity <= inlineLimbs) {
        return inlineStorage;
    }
    heap = acquireBlock(capacity);
    length = static_cast<std::int32_t>(capacity); // so that the block is freed as one of its size
    return heap;
}

void BigInt::settle(std::int64_t capacity, std::int64_t size, bool negative) {
    Limb* const written = capacity > inlineLimbs ? heap : inlineStorage;
    while (size > 0 && written[size - 1] == 0) {
        --size;
    }
    const auto release = [&] {
        if (capacity > inlineLimbs) {
            releaseBlock(written, capacity);
        }
    };
    if (size <= 2) {
        const UInt128 magnitude = size == 0   ? 0
                                  : size == 1 ? written[0]
                                              : static_cast<UInt128>(written[1]) << 64 | written[0];
        const auto value = static_cast<Int128>(negative ? -magnitude : magnitude);
        if (magnitude == 0 || (value < 0) == negative) {
            release();
            length = 0;
            small = value;
            return;
        }
    }
    if (size <= inlineLimbs) {
        if (capacity > inlineLimbs) {
            std::copy_n(written, size, inlineStorage);
            release();
        }
    } else if (blockLimbs(size) != blockLimbs(capacity)) {
        // A block of the size the limbs need, taken before the reserved one is let go so that a failure leaves
        // this value whole.
        Limb* const block = acquireBlock(size);
        std::copy_n(written, size, block);
        release();
        heap = block;
    }
    length = static_cast<std::int32_t>(negative ? -size : size);
}

void BigInt::copyLimbs(const BigInt& other) {
    if (onHeap()) {
        heap = acquireBlock(limbCount());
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
    releaseBlock(heap, limbCount());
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
    BigInt result;
    Limb* const limbs = result.reserve(low + 2);
    std::fill_n(limbs, low, 0);
    limbs[low] = mantissa << bits;
    limbs[low + 1] = bits == 0 ? 0 : mantissa >> (64 - bits);
    result.settle(low + 2, low + 2, value < 0);
    return result;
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
    // A limb holds any 19 digits, as 10^19 < 2^64; the conversion asks for one limb more than the largest number of
    // that many digits needs.
    const auto capacity = static_cast<std::int64_t>(text.size() / 19 + 2);
    BigInt result;
    const mp_size_t size = mpn_set_str(result.reserve(capacity), digits, text.size(), 10);
    result.settle(capacity, size, negative);
    return result;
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
        return addMagnitudes(longer ? first : second, longer ? second : first, bNegative);
    }
    // Opposite signs: the smaller magnitude from the larger, which gives the sign.
    const int order = compareMagnitudes(first, second);
    return order >= 0 ? subtractMagnitudes(first, second, aNegative) : subtractMagnitudes(second, first, bNegative);
}

// Each of these makes its result in place and returns it as the one value it names, so that it is not moved.

BigInt BigInt::addMagnitudes(const Magnitude& x, const Magnitude& y, bool negative) {
    BigInt result;
    Limb* const limbs = result.reserve(x.size + 1);
    if (y.size == 0) {
        std::copy_n(x.data, x.size, limbs);
        limbs[x.size] = 0;
    } else {
        limbs[x.size] = mpn_add(limbs, x.data, x.size, y.data, y.size);
    }
    result.settle(x.size + 1, x.size + 1, negative);
    return result;
}

/// `x` is at least `y`; equal magnitudes give zero.
BigInt BigInt::subtractMagnitudes(const Magnitude& x, const Magnitude& y, bool negative) {
    BigInt result;
    Limb* const limbs = result.reserve(x.size);
    mpn_sub(limbs, x.data, x.size, y.data, y.size);
    result.settle(x.size, x.size, negative);
    return result;
}

BigInt BigInt::multiplyLarge(const BigInt& a, const BigInt& b) {
    const Magnitude first(a);
    const Magnitude second(b);
    BigInt result;
    if (first.size == 0 || second.size == 0) {
        return result;
    }
    const bool longer = first.size >= second.size;
    const Magnitude& x = longer ? first : second;
    const Magnitude& y = longer ? second : first;
    Limb* const limbs = result.reserve(x.size + y.size);
    if (x.data == y.data) {
        mpn_sqr(limbs, x.data, x.size);
    } else {
        mpn_mul(limbs, x.data, x.size, y.data, y.size);
    }
    result.settle(x.size + y.size, x.size + y.size, (a.sign() < 0) != (b.sign() < 0));
    return result;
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
        BigInt quotient;
        Limb* const limbs = quotient.reserve(size);
        std::array<mp_limb_t, std::size_t{4} * inlineLimbs> shortRemainder;
        std::vector<mp_limb_t> longRemainder;
        mp_limb_t* remainder = shortRemainder.data();
        if (divisor.size > static_cast<mp_size_t>(shortRemainder.size())) {
            longRemainder.resize(static_cast<std::size_t>(divisor.size));
            remainder = longRemainder.data();
        }
        mpn_tdiv_qr(limbs, remainder, 0, dividend.data, dividend.size, divisor.data, divisor.size);
        quotient.settle(size, size, (a.sign() < 0) != (b.sign() < 0));
        return quotient;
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
