/*
 * Runs the game against a loopback server that answers the game-status request, and checks where
 * each answer leads: home, a relaunch, a store prompt or an error dialog. A test first calls
 * launch with the JSON to serve, because that call registers the answer, writes the settings that
 * point the game at the server and only then starts the game. Afterwards it drives frames through
 * the one game run and reads the shown UI, the state machine or the count of launches.
 */
#include "core/futures/validation.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "engine/device/device.h"
#include "engine/support/loopback_server.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/panels/start_screens.h"
#include "framework/services/client_version_controller.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"
#include "runtime/bundles/asset_manifest.h"

#include <gmock/gmock.h>

namespace Playtest {
namespace {

using enum GameStateID;
using testing::ElementsAre;

constexpr const char* statusPath = "/api/systemService/checkGameStatus";

/// The shipped game, asking a back end on this machine for the game status before anything else.
class VersionCheckTest : public testing::Test {
protected:
    // In the format string a doubled brace prints as one brace, so only the single {} takes an
    // argument, the server's address ending in /api. The served path starts with the same /api.
    void launch(const std::string& status) {
        server.serve(statusPath, {.body = status});
        Files::writeText(file("settings.json"),
                         fmt::format(R"({{"bootstrapOption": ["CheckGameStatus", "LoadGameInfos", "UseLocalImages"],
                                         "deploymentStage": {{"apiEndpointRoot": "{}"}}}})",
                                     server.url("/api")));
        game.start();
    }
    std::string file(const std::string& name) { return Paths::join(folder.dataFolder(), name); }
    GameStateID state() const { return GameStateMachine::instance().currentState(); }

    /// Runs until the error dialog shows, swallowing what is logged on the way; its buttons.
    std::vector<std::string> dialogButtons() {
        const auto isShown = [] { return !findShown("ErrorConfirmationUI").empty(); };
        // The bound ends the wait when no dialog comes; the list of buttons is then empty, and the
        // caller's comparison fails instead of the test hanging.
        for (int frame = 0; frame < 6000 && !isShown(); ++frame)
            Validation<>::of([&] { game.runFrame(); });
        std::vector<std::string> buttons;
        // The result follows the order of this list, not the layout on screen, so callers can
        // compare it element by element.
        for (const char* button : {"ignoreButton", "retryButton", "softRestartButton", "hardRestartButton"}) {
            if (!findShown(std::string("ErrorConfirmationUI/") + button).empty())
                buttons.emplace_back(button);
        }
        return buttons;
    }

    // Order matters here: game's initializer calls file(), which needs folder already built, and
    // members are destroyed in reverse, so the game goes before the server it talks to.
    Engine::Device folder;
    Engine::LoopbackServer server;
    GameRun game{{.launch = {.dataFolder = folder.dataFolder(), .settingsFile = file("settings.json")},
                  .clock = DateTime::parse("2027-01-04T12:00:00Z"),
                  .start = [this](const LaunchOptions& options) {
                      // Counting here tells a relaunch from a soft restart: the first start makes
                      // it 1, and only another call of this callback makes it 2.
                      ++launches;
                      startGame(options);
                  }}};
    Player player{game};
    int launches = 0;
};

TEST_F(VersionCheckTest, ShowsTheBuildNumbersOfTheBackEndBesideTheVersion) {
    launch(R"({"localGameDataBuildNo": 15, "assetBundleBuildNo": 7})");
    Shortcuts::reachHome(game, player);
    // Data build 15 and asset build 7 appear as the suffix " (d15a7)".
    EXPECT_EQ(ClientVersionController::getFullVersion(), ClientVersionController::version() + " (d15a7)");

    ASSERT_EQ(server.requests().size(), 1u);
    const Json sent = Json::parse(server.requests()[0].body);
    EXPECT_EQ(sent.getString("platform"), AssetPlatform::currentPlatform());
    EXPECT_EQ(sent.getString("version"), ClientVersionController::version());
}

TEST_F(VersionCheckTest, ASoftRestartGoesOnUnlessTheBackEndHasNewerContentWhichRelaunches) {
    launch(R"({"localGameDataBuildNo": 15, "assetBundleBuildNo": 7})");
    Shortcuts::reachHome(game, player);
    GameStateMachine::instance().restartGame();
    Shortcuts::reachHome(game, player);
    EXPECT_EQ(launches, 1);

    // Only the data build differs, 16 against 15; that one newer number is enough to turn the same
    // restart into a relaunch.
    server.serve(statusPath, {.body = R"({"localGameDataBuildNo": 16, "assetBundleBuildNo": 7})"});
    GameStateMachine::instance().restartGame();
    EXPECT_TRUE(game.runUntil([&] { return launches == 2; }, 5));
}

TEST_F(VersionCheckTest, ADemandedUpdateStopsAtTheStorePromptEvenWithAHotUpdateOnOffer) {
    launch(R"({"clientUpdateUrl": "https://store.invalid/marchfall", "minHotPatchBuildNo": 4})");
    // The answer comes in real time, while the frames run in virtual time.
    EXPECT_TRUE(game.runUntil([] { return AppUpdateConfirmationUI::instance().enabled(); }, 600));
    // Another second of frames gives an error dialog that follows the prompt time to appear, so
    // the last check does not pass merely by looking too early.
    game.runFor(1);
    EXPECT_EQ(state(), VersionCheck);
    EXPECT_FALSE(findShown("okButton").empty());
    EXPECT_TRUE(findShown("ErrorConfirmationUI").empty());
}

TEST_F(VersionCheckTest, AForcedHotUpdateThatThisPlatformCannotDoOffersOnlyARestart) {
    launch(R"({"minHotPatchBuildNo": 4, "hotPatchVersion": "1.6.2"})");
    EXPECT_THAT(dialogButtons(), ElementsAre("hardRestartButton"));
    EXPECT_EQ(state(), VersionCheck);
}

TEST_F(VersionCheckTest, ABackgroundHotUpdateThatThisPlatformCannotDoLetsTheGameGoOn) {
    // The number is the same 4 as in the forced case, but under the target key instead of the
    // minimum one, so the game reaches home instead of stopping at the dialog.
    launch(R"({"targetHotPatchBuildNo": 4})");
    game.toleratedError = "Hot update not support";
    Shortcuts::reachHome(game, player);
}

} // namespace
} // namespace Playtest
