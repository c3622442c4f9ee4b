#include "core/numbers/big_int_float.h"
#include "support/allocation_counter.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

// An attack of 123456 times a skill factor of 1.35: the product that every hit computes.

namespace {

using ZuEngine::BigInt;
using ZuEngine::BigIntFloat;

constexpr long attack = 123'456;
constexpr long scaledFactor = 1'350'000;

void bigIntFloatProduct(benchmark::State& state) {
    BigIntFloat a = attack;
    BigIntFloat b(scaledFactor, BigIntFloat::STANDARD_ACCURACY);
    const AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        BigIntFloat product = a * b;
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(bigIntFloatProduct);

/// The same two multiplications into a fresh result, as a value type over GMP would make them.
void gmpProduct(benchmark::State& state) {
    mpz_t a, b;
    mpz_init_set_si(a, attack);
    mpz_init_set_si(b, scaledFactor);
    for (auto _ : state) {
        mpz_t product;
        mpz_init(product);
        mpz_mul_ui(product, a, 1'000'000);
        mpz_mul(product, product, b);
        benchmark::DoNotOptimize(product);
        mpz_clear(product);
    }
    mpz_clears(a, b, nullptr);
}
BENCHMARK(gmpProduct);

// A late player's amounts, past 128 bits: a gold balance of some 10^(digits - 1) times a price or a bonus of half as
// many digits, and the sum of two such balances. The argument is the balance's number of digits.

BigInt lateAmount(int digits) {
    return BigInt::pow10(digits - 1) * 7 + BigInt::pow10(digits / 2) * 3 + 12'345;
}

void bigIntProduct(benchmark::State& state) {
    const int digits = static_cast<int>(state.range(0));
    const BigInt a = lateAmount(digits);
    const BigInt b = lateAmount(digits / 2);
    const AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        BigInt product = a * b;
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(bigIntProduct)->Arg(60)->Arg(150)->Arg(400);

void bigIntSum(benchmark::State& state) {
    const int digits = static_cast<int>(state.range(0));
    const BigInt a = lateAmount(digits);
    const BigInt b = -lateAmount(digits - 2);
    const AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        BigInt sum = a + b;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(bigIntSum)->Arg(60)->Arg(150)->Arg(400);

/// GMP's integer made from the same digits.
struct GmpAmount {
    explicit GmpAmount(const BigInt& value) { mpz_init_set_str(number, value.toString().c_str(), 10); }
    GmpAmount(const GmpAmount&) = delete;
    ~GmpAmount() { mpz_clear(number); }
    mpz_t number;
};

/// The anchors: the same operations into a fresh GMP integer, as a value type over it would make them.
template <void (*operation)(mpz_ptr, mpz_srcptr, mpz_srcptr)>
void gmpOperation(benchmark::State& state, int secondDigits, bool negated) {
    const int digits = static_cast<int>(state.range(0));
    const GmpAmount a(lateAmount(digits));
    const GmpAmount b(negated ? -lateAmount(secondDigits) : lateAmount(secondDigits));
    for (auto _ : state) {
        mpz_t result;
        mpz_init(result);
        operation(result, a.number, b.number);
        benchmark::DoNotOptimize(result);
        mpz_clear(result);
    }
}

void gmpBigProduct(benchmark::State& state) {
    gmpOperation<mpz_mul>(state, static_cast<int>(state.range(0)) / 2, false);
}
BENCHMARK(gmpBigProduct)->Arg(60)->Arg(150)->Arg(400);

void gmpBigSum(benchmark::State& state) {
    gmpOperation<mpz_add>(state, static_cast<int>(state.range(0)) - 2, true);
}
BENCHMARK(gmpBigSum)->Arg(60)->Arg(150)->Arg(400);

} // namespace
