#include "core/io/files.h"
#include "engine/support/loopback_server.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/support/tables.h"
#include "framework/tables/config_data_loader.h"
#include "framework/tables/packed_binary_serializer.h"
#include "framework/tables/records/localization_info.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"

#include <gmock/gmock.h>

namespace Playtest {
namespace {

using enum GameStateID;

/// The shipped game against a content server that has a newer glossary than the packaged one.
class TableDownloadPlay : public testing::Test {
protected:
    TableDownloadPlay() {
        const Bytes table = PackedBinarySerializer().serialize(
            GlossaryInfo::layout(), *readRows(GlossaryInfo::layout(), "[{key: downloaded_term, localizationKey: k}]"));
        published = fmt::format("GlossaryInfo.{}.{}.9.bytes", Hash128::of(table).toString(), table.size());
        server.serve("/bytes/" + published, {std::string(asText(table))});
        Files::writeText(file("settings.json"), fmt::format(R"({{"byteDataLocation": "ServerAndLocal",
                                         "deploymentStage": {{"webStorageEndpointRoots": ["{}"]}}}})",
                                                            server.url()));
    }

    /// Starts the game with the glossary named as the back end's current one, and plays up to the home screen.
    void startAndReachHome() {
        game.start();
        Shortcuts::reachHome(game, player);
    }
    std::string file(const std::string& name) { return Paths::join(folder.dataFolder(), name); }
    std::string cachedFile() { return file("ConfigData/GlossaryInfo/" + published); }
    std::size_t downloads() const { return server.requests().size(); }

    RunSettings runSettings() {
        const auto start = [this](const LaunchOptions& options) {
            // Stands in for the back end's list of table versions, which the login registers.
            stateWatch =
                GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID to) {
                    if (to == InfoDownload)
                        ConfigDataLoader::instance().addGameDataVersion(
                            "GlossaryInfo", std::make_shared<LocalGameDataVersionItem>("normal", published));
                });
            startGame(options);
        };
        return {.launch = {.dataFolder = folder.dataFolder(), .settingsFile = file("settings.json")},
                .clock = DateTime::parse("2027-01-04T12:00:00Z"),
                .start = start};
    }

    Engine::LoopbackServer server;
    std::string published;
    Engine::Device folder;
    Registration stateWatch;
    GameRun game{runSettings()};
    Player player{game};
};

TEST_F(TableDownloadPlay, DownloadsANewerTableOnceAndPlaysWithIt) {
    startAndReachHome();
    EXPECT_NE(GlossaryInfo::manager().tryGetValue("downloaded_term"), nullptr);
    EXPECT_TRUE(Files::exists(cachedFile()));
    EXPECT_EQ(downloads(), 1u);

    game.stop();
    startAndReachHome();
    EXPECT_NE(GlossaryInfo::manager().tryGetValue("downloaded_term"), nullptr) << "read from the cache";
    EXPECT_EQ(downloads(), 1u);
}

TEST_F(TableDownloadPlay, ADamagedCachedTableIsDownloadedAgain) {
    Files::writeText(cachedFile(), "damaged");
    startAndReachHome();
    EXPECT_NE(GlossaryInfo::manager().tryGetValue("downloaded_term"), nullptr);
    EXPECT_EQ(downloads(), 1u);
}

} // namespace
} // namespace Playtest
