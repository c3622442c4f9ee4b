#include "core/numbers/big_int.h"

#include "core/errors.h"
#include "core/hash.h"
#include "core/numbers/math.h"
#include "core/text/strings.h"

#include <array>
#include <cstdlib>
#include <fmt/core.h>
#include <gmp.h>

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

/// A GMP integer, and the bridge between the two forms.
class BigInt::Large {
public:
    /// Either form as GMP reads it, without copying.
    class Operand {
    public:
        explicit Operand(const BigInt& value) {
            if (value.large) {
                number = value.large->number;
                return;
            }
            const UInt128 magnitude = value.small < 0 ? -static_cast<UInt128>(value.small) : value.small;
            limbs = {static_cast<mp_limb_t>(magnitude), static_cast<mp_limb_t>(magnitude >> 64)};
            number = mpz_roinit_n(view, limbs.data(), value.small < 0 ? -2 : 2);
        }
        Operand(const Operand&) = delete;

        operator mpz_srcptr() const { return number; }

    private:
        std::array<mp_limb_t, 2> limbs{};
        mpz_t view;
        mpz_srcptr number;
    };

    Large() { mpz_init(number); }
    Large(const Large&) = delete;
    ~Large() { mpz_clear(number); }

    /// What `operation(result, arguments...)` computes, inline if it fits.
    template <class Operation, class... Arguments>
    static BigInt compute(Operation operation, const Arguments&... arguments) {
        auto computed = std::make_shared<Large>();
        operation(computed->number, arguments...);
        if (const auto value = computed->asInline()) {
            return inlined(*value);
        }
        BigInt result = mpz_sgn(computed->number);
        result.large = std::move(computed);
        return result;
    }

    mpz_t number;

private:
    std::optional<Int128> asInline() const {
        const UInt128 magnitude = static_cast<UInt128>(mpz_getlimbn(number, 1)) << 64 | mpz_getlimbn(number, 0);
        const bool negative = mpz_sgn(number) < 0;
        const auto value = static_cast<Int128>(negative ? -magnitude : magnitude);
        return mpz_size(number) <= 2 && (value < 0) == negative ? std::optional(value) : std::nullopt;
    }
};

BigInt BigInt::fromDouble(double value) {
    if (std::abs(value) < 0x1p63) {
        return static_cast<std::int64_t>(value);
    }
    if (!std::isfinite(value)) {
        throw OverflowException("An integer cannot hold a value that is not finite");
    }
    return std::abs(value) < 0x1p127 ? inlined(static_cast<Int128>(value)) : Large::compute(mpz_set_d, value);
}

BigInt BigInt::parse(std::string_view text) {
    if (auto value = tryParse(text)) {
        return std::move(*value);
    }
    throw FormatException(fmt::format("Not an integer: \"{}\"", text));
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

    BigInt magnitude;
    if (text.size() < inlinePowersOfTen.size()) {
        for (const char digit : text) {
            magnitude.small = magnitude.small * 10 + (digit - '0');
        }
    } else {
        magnitude = Large::compute(mpz_set_str, std::string(text).c_str(), 10);
    }
    return negative ? -magnitude : magnitude;
}

BigInt BigInt::pow(const BigInt& base, int exponent) {
    if (exponent < 0) {
        throw ArgumentOutOfRangeException("The exponent of an integer power cannot be negative");
    }
    return Large::compute(mpz_pow_ui, Large::Operand(base), static_cast<unsigned long>(exponent));
}

BigInt BigInt::pow10(int exponent) {
    const auto index = static_cast<std::size_t>(exponent);
    return index < inlinePowersOfTen.size() ? inlined(inlinePowersOfTen[index]) : pow(10, exponent);
}

std::string BigInt::toString() const {
    if (!large) {
        return fmt::format("{}", small);
    }
    std::string text(mpz_sizeinbase(large->number, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, large->number);
    text.resize(text.find('\0'));
    return text;
}

// GMP's own conversion truncates; reading the digits rounds to the nearest value.
double BigInt::toDouble() const {
    return large ? std::strtod(toString().c_str(), nullptr) : static_cast<double>(small);
}

float BigInt::toFloat() const {
    return large ? std::strtof(toString().c_str(), nullptr) : static_cast<float>(small);
}

std::optional<std::int64_t> BigInt::tryToInt64() const {
    return !large && fits64(small) ? std::optional(static_cast<std::int64_t>(small)) : std::nullopt;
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
    if (large) {
        return hashOf(mpz_fdiv_ui(large->number, 0xffffffffffffffc5), mpz_size(large->number));
    }
    return hashOf(static_cast<std::int64_t>(small), static_cast<std::int64_t>(small >> 64));
}

BigInt BigInt::addLarge(const BigInt& a, const BigInt& b) {
    return Large::compute(mpz_add, Large::Operand(a), Large::Operand(b));
}

BigInt BigInt::subtractLarge(const BigInt& a, const BigInt& b) {
    return Large::compute(mpz_sub, Large::Operand(a), Large::Operand(b));
}

BigInt BigInt::multiplyLarge(const BigInt& a, const BigInt& b) {
    return Large::compute(mpz_mul, Large::Operand(a), Large::Operand(b));
}

BigInt BigInt::divide(const BigInt& a, const BigInt& b) {
    if (b.isZero()) {
        throw DivideByZeroException("Attempted to divide by zero");
    }
    if (a.large || b.large) {
        return Large::compute(mpz_tdiv_q, Large::Operand(a), Large::Operand(b));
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
    return mpz_cmp(Large::Operand(a), Large::Operand(b));
}

} // namespace ZuEngine
