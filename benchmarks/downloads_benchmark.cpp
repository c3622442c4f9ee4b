#include "app/support/packaged_bundles.h"
#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/json/json.h"
#include "core/support/temporary_folder.h"
#include "engine/content/resources.h"
#include "engine/host/image_codec.h"
#include "engine/support/loopback_server.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/tables/config_data_loader.h"
#include "framework/tables/records/gacha_info.h"
#include "game/info/client_tables.h"
#include "playtest/game_run.h"
#include "runtime/bundles/asset_manifest.h"

#include <benchmark/benchmark.h>

// The start of the game up to its loaded tables, and up to its loaded bundles, with them from the packaged folder,
// downloaded from a content server on this machine, or read back from the download cache of an earlier start.

namespace Playtest {
namespace {

/// Publishes every packaged game table under a name of its own, as a newer version that the back end names.
class TableServer {
public:
    static TableServer& instance() {
        static TableServer server;
        return server;
    }

    std::string root() const { return server.url(); }

    /// Stands in for the back end's list of versions, which the login registers: every table is read from the server.
    void nameEveryTable() {
        ConfigDataLoader& loader = ConfigDataLoader::instance();
        for (const TableEntry& table : clientTables().gameTables) {
            const std::string& name = publish(table.byteFileName);
            if (!loader.isGameDataVersionExist(table.dataPrefix))
                loader.addGameDataVersion(table.dataPrefix,
                                          std::make_shared<LocalGameDataVersionItem>("downloaded", name));
        }
    }

private:
    const std::string& publish(const std::string& byteFileName) {
        const auto known = published.find(byteFileName);
        if (known != published.end())
            return known->second;
        const Bytes bytes = Files::readBytes(Paths::join(ByteConfigDataHelper::defaultByteRoot(), byteFileName));
        const std::string name =
            fmt::format("{}.{}.{}.1.bytes", Paths::stem(byteFileName), Hash128::of(bytes).toString(), bytes.size());
        server.serve("/bytes/" + name, {std::string(asText(bytes))});
        return published.emplace(byteFileName, name).first->second;
    }

    Engine::LoopbackServer server;
    std::map<std::string, std::string> published;
};

/// Publishes every packaged bundle under its published name, with the game status and the asset manifest that name
/// them.
class BundleServer {
public:
    static BundleServer& instance() {
        static BundleServer server;
        return server;
    }

    std::string root() const { return server.url(); }

    /// The gacha banners, which the start-up fetches once the tables are in.
    void serveBanners() {
        const std::string picture = Engine::encodePng(Engine::Bitmap(2, 2));
        for (const GachaInfo& page : GachaInfo::manager().values())
            server.serve("/images/" + page.banner, {picture});
    }

private:
    BundleServer() { Kelvo::Marchfall::servePackagedBundles(server, 1); }

    Engine::LoopbackServer server;
};

/// Where the tables or bundles of a start come from.
enum class Tables { Packaged, Downloaded, Cached };

/// What one kind of start is measured by.
struct StartUp {
    std::string settings;                        ///< The settings file's text.
    GameStateID lastState;                       ///< Measured until the game has left it.
    std::string cacheFolder;                     ///< Emptied before each start that downloads.
    std::function<void(GameStateID to)> onState; ///< Before each change of state.
};

/// From the start of the program's work until it leaves `lastState`, on the same data folder each time.
void measureStart(benchmark::State& state, Tables source, const StartUp& startUp) {
    const TemporaryFolder folder;
    const std::string settingsFile = folder / "settings.json";
    Files::writeText(settingsFile, startUp.settings);
    Registration stateWatch;
    RunSettings settings{.seed = 7, .clock = *DateTime::tryParse("2027-01-04T12:00:00Z")};
    settings.launch = {.dataFolder = folder / "player", .settingsFile = settingsFile};
    settings.start = [&](const LaunchOptions& options) {
        Engine::Device::instance().overrideReachability(true); // the loopback is enough
        stateWatch = GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe(
            [&](GameStateID, GameStateID to) { startUp.onState(to); });
        startGame(options);
    };
    const auto isThrough = [&] { return GameStateMachine::instance().currentState() > startUp.lastState; };

    const auto run = [&](bool timed) {
        GameRun game(settings);
        game.start();
        const bool through = game.runUntil(isThrough, 60);
        if (timed)
            state.PauseTiming();
        game.stop();
        if (!through)
            state.SkipWithError("the start did not get through");
        if (source == Tables::Downloaded)
            Files::removeAll(folder / "player/" + startUp.cacheFolder);
        if (timed)
            state.ResumeTiming();
    };
    if (source == Tables::Cached)
        run(false); // fills the cache
    for (auto _ : state)
        run(true);
}

void startToTables(benchmark::State& state, Tables tables) {
    const bool isPackaged = tables == Tables::Packaged;
    measureStart(state, tables,
                 {.settings = isPackaged ? "{}"
                                         : fmt::format(R"({{"byteDataLocation": "ServerAndLocal",
                                               "deploymentStage": {{"webStorageEndpointRoots": ["{}"]}}}})",
                                                       TableServer::instance().root()),
                  .lastState = GameStateID::InfoLoad,
                  .cacheFolder = "ConfigData",
                  .onState = [isPackaged](GameStateID to) {
                      if (to == GameStateID::InfoDownload && !isPackaged)
                          TableServer::instance().nameEveryTable();
                  }});
}

void startToBundles(benchmark::State& state, Tables bundles) {
    measureStart(state, bundles,
                 {.settings = fmt::format(R"({{"bootstrapOption": ["CheckGameStatus", "LoadGameInfos", "LoadBundle",
                                                                    "UseLocalImages"],
                                               "bundleLocation": "{1}",
                                               "deploymentStage": {{"apiEndpointRoot": "{0}/api",
                                                                    "webStorageEndpointRoots": ["{0}"]}}}})",
                                          BundleServer::instance().root(),
                                          bundles == Tables::Packaged ? "LocalOnly" : "ServerOnly"),
                  .lastState = GameStateID::AssetBundleDownload,
                  .cacheFolder = "AssetBundles",
                  .onState = [](GameStateID to) {
                      if (to == GameStateID::UILoad)
                          BundleServer::instance().serveBanners();
                  }});
}

BENCHMARK_CAPTURE(startToBundles, packaged, Tables::Packaged)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startToBundles, downloaded, Tables::Downloaded)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startToBundles, cached, Tables::Cached)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(startToTables, packaged, Tables::Packaged)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startToTables, downloaded, Tables::Downloaded)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startToTables, cached, Tables::Cached)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Playtest
