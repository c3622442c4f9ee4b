/*
 * Replaces the global operator new with one that counts its calls per thread before it asks
 * malloc; the counter object reports the difference between two readings.
 */
#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t& allocations() {
    thread_local std::size_t count = 0;
    return count;
}

} // namespace

void* operator new(std::size_t size) {
    ++allocations();
    // malloc may answer null for zero bytes, which would look like exhausted memory here, so an
    // empty request takes one byte.
    if (void* memory = std::malloc(size > 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

AllocationCounter::AllocationCounter(benchmark::State& state) : state(state), atStart(allocations()) {}

AllocationCounter::~AllocationCounter() {
    const auto made = static_cast<double>(allocations() - atStart);
    state.counters["allocations"] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
}
