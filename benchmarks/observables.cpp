#include "core/events/registration.h"
#include "core/observable/collections.h"
#include "support/allocation_counter.h"

namespace ZuEngine {
namespace {

constexpr int entryCount = 64;

/// A frame's worth of changes to a map that the screen shows: every entry updated once, heard by `range(0)` listeners.
void updateObservableMap(benchmark::State& state) {
    const auto map = MutableMap<int, std::int64_t>::create();
    for (int key = 0; key < entryCount; ++key)
        map->add(key, 0);
    std::int64_t heard = 0;
    const RegistrationGroup tokens;
    for (std::int64_t listener = 0; listener < state.range(0); ++listener)
        tokens += map->onAnyChange([&heard] { ++heard; });

    const AllocationCounter counter(state);
    std::int64_t value = 0;
    for (auto _ : state) {
        ++value;
        for (int key = 0; key < entryCount; ++key)
            map->update(key, value);
        benchmark::DoNotOptimize(heard);
    }
}
BENCHMARK(updateObservableMap)->Arg(0)->Arg(1);

/// The same for a sequence, element by element.
void updateObservableSeq(benchmark::State& state) {
    const auto seq = MutableSeq<std::int64_t>::create(std::vector<std::int64_t>(entryCount));
    std::int64_t heard = 0;
    const RegistrationGroup tokens;
    for (std::int64_t listener = 0; listener < state.range(0); ++listener)
        tokens += seq->onAnyChange([&heard] { ++heard; });

    const AllocationCounter counter(state);
    std::int64_t value = 0;
    for (auto _ : state) {
        ++value;
        for (int index = 0; index < entryCount; ++index)
            seq->update(index, value);
        benchmark::DoNotOptimize(heard);
    }
}
BENCHMARK(updateObservableSeq)->Arg(0)->Arg(1);

/// A short-lived list, as a screen builds for what it shows: made, filled with eight elements and dropped.
void makeObservableSeq(benchmark::State& state) {
    const AllocationCounter counter(state);
    for (auto _ : state) {
        const auto seq = MutableSeq<int>::create();
        for (int element = 0; element < 8; ++element)
            seq->add(element);
        benchmark::DoNotOptimize(seq.get());
    }
}
BENCHMARK(makeObservableSeq);

} // namespace
} // namespace ZuEngine
