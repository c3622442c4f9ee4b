#include "core/numbers/big_int_float.h"
#include "support/allocation_counter.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

// An attack of 123456 times a skill factor of 1.35: the product that every hit computes.

namespace {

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

} // namespace
