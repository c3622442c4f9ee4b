#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/singleton.h"
#include "core/support/temporary_folder.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/save_files.h"
#include "support/late_game_document.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ZuGameEngine;

/// What an auto-save costs the frame that takes it: the headers and the text. The worker then only writes bytes.
void snapshotLateGameSave(benchmark::State& state) {
    LocalUserData document(lateGameDocument());
    std::size_t length = 0;
    for (auto _ : state) {
        document.refreshHeaders();
        length = document.serializeToJson().size();
    }
    state.counters["bytes"] = static_cast<double>(length);
    Singletons::destroyAll();
}
BENCHMARK(snapshotLateGameSave)->Unit(benchmark::kMillisecond);

/// The worker's part of a save, backup and sync included, and the load at the next start.
void writeAndLoadLateGameSave(benchmark::State& state) {
    const TemporaryFolder folder;
    const std::string path = folder / "sac.ii";
    const std::string text = lateGameDocument().dump();
    SaveFiles::write({path}, text);
    for (auto _ : state) {
        SaveFiles::write({path}, text);
        benchmark::DoNotOptimize(SaveFiles::load({path}));
    }
    Singletons::destroyAll();
}
BENCHMARK(writeAndLoadLateGameSave)->Unit(benchmark::kMillisecond);

} // namespace
