#include "core/destroy_singletons.h"
#include "game/info/support/shipped_tables.h"

#include <benchmark/benchmark.h>

namespace {

/// Reading, decoding and indexing every shipped table. The budget is 50 ms.
void loadAllTables(benchmark::State& state) {
    for (auto _ : state) {
        Kelvo::Marchfall::loadShippedTables();
        state.PauseTiming();
        ZuEngine::destroySingletons();
        state.ResumeTiming();
    }
}
BENCHMARK(loadAllTables)->Unit(benchmark::kMillisecond);

} // namespace
