#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/singleton.h"
#include "core/support/temporary_folder.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/save_files.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ZuGameEngine;

/// A late player's document: 300 heroes, 3,000 statistics, 200 quests and a purse with a 400-digit amount.
Json lateGameDocument() {
    Json characters = Json::array();
    for (int hero = 0; hero < 300; ++hero)
        characters.push(Json::object({{"itemId", "hero" + std::to_string(hero)},
                                      {"level", 180},
                                      {"star", 7},
                                      {"skills", Json::array({1, 2, 3, 4})}}));
    Json statistics = Json::array();
    for (int type = 0; type < 4; ++type) {
        Json counts = Json::object({{"type", type}});
        for (int key = 0; key < 750; ++key)
            counts.set("UseFeature-Stage" + std::to_string(key), 1'000'000 + key);
        statistics.push(std::move(counts));
    }
    Json quests = Json::array();
    for (int quest = 0; quest < 200; ++quest)
        quests.push(Json::object({{"questId", "q" + std::to_string(quest)}, {"completedCount", quest}}));
    Json currencies = Json::object({{"currency-gold", Json::parse("1" + std::string(400, '0'))}, {"currency-gem", 5}});
    return Json::object({{"characters", std::move(characters)},
                         {"statistics", std::move(statistics)},
                         {"questRecords", std::move(quests)},
                         {"stackables", Json::object({{"currencies", std::move(currencies)}})}});
}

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
