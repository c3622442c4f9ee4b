#pragma once

#include <benchmark/benchmark.h>
#include <cstddef>

/// Adds an "allocations" column to a benchmark: the calls of `operator new` per iteration on this thread, from the
/// counter's construction (just before the timed loop) to its destruction.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state);
    ~AllocationCounter();

private:
    benchmark::State& state;
    std::size_t atStart;
};
