/*
 * Compares firing an event to eight listeners with its anchor, calling eight plain functions from
 * a vector. Both run the same lambda, which adds to a slot of its own.
 */
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "support/allocation_counter.h"

namespace ZuEngine {
namespace {

constexpr std::size_t listenerCount = 8;

void callEightPlainFunctions(benchmark::State& state) {
    std::array<std::int64_t, listenerCount> sums{};
    std::vector<std::function<void(const int&)>> functions;
    functions.reserve(sums.size());
    for (std::int64_t& sum : sums)
        functions.emplace_back([&sum](int value) { sum += value; });

    // Made after the vector is filled, so the setup's allocations come before the counter exists.
    const AllocationCounter counter(state);
    for (auto _ : state) {
        for (const auto& function : functions)
            function(1);
        benchmark::DoNotOptimize(sums);
    }
}
BENCHMARK(callEightPlainFunctions);

void fireEventToEightListeners(benchmark::State& state) {
    // Declared first and so destroyed last: the listeners hold references into this array.
    std::array<std::int64_t, listenerCount> sums{};
    SmartEvent<int> event;
    const RegistrationGroup tokens;
    for (std::int64_t& sum : sums)
        tokens += event.subscribe([&sum](int value) { sum += value; });

    const AllocationCounter counter(state);
    for (auto _ : state) {
        event.fire(1);
        benchmark::DoNotOptimize(sums);
    }
}
BENCHMARK(fireEventToEightListeners);

} // namespace
} // namespace ZuEngine
