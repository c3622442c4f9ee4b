/*
 * Plays the shipped game with its debug menu and checks what the menu's buttons, held key and
 * direct calls do to the save, the clipboard and the day. Each played test first calls launch,
 * which writes the settings, starts the game and waits for home; only then can menu() find the
 * component or tap press a button. Input takes effect as frames run, so the helpers advance the
 * game before a test looks at the outcome. The layout test at the end needs no game, as it works
 * from screen sizes alone.
 */
#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "core/observable/seq.h"
#include "devtools/debug_controller.h"
#include "engine/host.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/player_data/local_user_data_bridge.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/features/stages/stage_util.h"
#include "game/info/pet_info.h"
#include "game/info/stage_info.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"

#include <gtest/gtest.h>

namespace Playtest {
namespace {

constexpr const char* developmentStage =
    R"({"deploymentStage": {"stageName": "Development", "displayName": "Development", "type": "Development"}})";

/// The shipped game on an empty data folder, in the deployment stage that the settings name.
class DebugMenuTest : public testing::Test {
protected:
    // The settings must be on disk before the start, at the same path that the launch options of
    // the game name.
    void launch(const std::string& settingsJson) {
        Files::writeText(Paths::join(folder.dataFolder(), "settings.json"), settingsJson);
        game.start();
        Shortcuts::reachHome(game, player);
    }
    void tap(const std::string& path) {
        player.tap(player.reach(path));
        game.runFor(0.2);
    }
    // Null when no DebugGui shows. The component sits on the parent of the object found, and is
    // looked up afresh at each call, so no pointer is kept across a restart.
    static DebugController* menu() {
        const std::vector<Engine::SceneObject*> found = findShown("DebugGui");
        return found.empty() ? nullptr : found.front()->parent()->getComponent<DebugController>();
    }
    // Sends a single press or release, so a key set down stays held through later taps until it is
    // set up again.
    void setKey(Engine::Key key, bool down) {
        game.host().inject(
            {.kind = down ? Engine::HostEvent::Kind::KeyDown : Engine::HostEvent::Kind::KeyUp, .key = key});
        game.runFor(0.1);
    }

    // Declared ahead of the game, whose launch options read the folder's path while the members
    // are being built.
    Engine::Device folder;
    GameRun game{{.launch = {.dataFolder = folder.dataFolder(),
                             .settingsFile = Paths::join(folder.dataFolder(), "settings.json")},
                  .clock = DateTime::parse("2027-01-04T12:00:00Z")}};
    Player player{game};
};

TEST_F(DebugMenuTest, AProductionBuildHasNone) {
    launch("{}");
    EXPECT_EQ(menu(), nullptr);
    EXPECT_TRUE(findShown("DebugGui/D").empty());
}

TEST_F(DebugMenuTest, TheCornerButtonOpensTheGridWhoseButtonsGrant) {
    launch(developmentStage);
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(findShown("DebugGui/All Resources").empty());

    tap("DebugGui/D");
    EXPECT_TRUE(menu()->debugMode());
    tap("DebugGui/All Resources");
    EXPECT_TRUE(Shortcuts::has("currency(hardCurrency,40000000)"));
    EXPECT_TRUE(Shortcuts::has("currency(Pearl,40000000)"));

    const StageInfo& last = StageInfo::manager().values().back();
    const std::string key = StatisticKeys::stageComplete(last.worldId, last.stage);
    const auto wins = [&] {
        return StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_UseFeature, key);
    };
    // Counted as a difference: each of the two taps adds a win to the last stage, even though the
    // first has already completed it.
    const auto before = wins();
    tap("DebugGui/Unlock All Stages");
    tap("DebugGui/Unlock All Stages");
    EXPECT_EQ(wins(), before + 2);
    EXPECT_TRUE(Dungeon::StageUtil::isStageCompleted(last.worldId, last.stage));

    tap("DebugGui/Copy Data");
    // The save lies on disk with its bytes inverted, while the clipboard gets the readable text.
    EXPECT_EQ(game.host().clipboardText(), asText(readInvertedFile(Paths::join(folder.dataFolder(), "sac.ii"))));

    tap("DebugGui/D");
    EXPECT_TRUE(findShown("DebugGui/All Resources").empty());
}

TEST_F(DebugMenuTest, HoldingTheKeyShowsTheGridAndLettingGoHidesIt) {
    launch(developmentStage);
    setKey(Engine::Key::D, true);
    EXPECT_FALSE(findShown("DebugGui/Copy Data").empty());
    tap("DebugGui/D"); // turned off by the button, yet the key still holds it open
    EXPECT_TRUE(menu()->debugMode());
    setKey(Engine::Key::D, false);
    EXPECT_FALSE(menu()->debugMode());
    EXPECT_TRUE(findShown("DebugGui/Copy Data").empty());
}

TEST_F(DebugMenuTest, CopyDataWithoutASaveSaysSo) {
    launch(developmentStage);
    // Reaching home may have left a save, so every path that the loader would try is cleared.
    for (const std::string& path : LocalUserDataHelper::localUserDataLoadFilePath())
        Files::remove(path);
    // Called directly, as a tap would run frames in which the game could write a new save.
    menu()->copyData();
    EXPECT_EQ(game.host().clipboardText(), DebugController::missingSaveText);
}

TEST_F(DebugMenuTest, ShardsForEveryoneAndADayReset) {
    launch(developmentStage);
    menu()->grantAllCharacters();
    menu()->grantAllPets();
    game.runFor(0.5);
    EXPECT_TRUE(Shortcuts::has("characterShard(hero_1020,100000000)"));
    EXPECT_TRUE(Shortcuts::has("petShard(" + PetInfo::manager().values().back().petId + ",100000000)"));

    // Asks for the controller at each call, so the count is also right after a restart; an empty
    // one reads as 0.
    const auto logins = [] { return DailyLoginController::instance().loginCount()->contentOr(0); };
    const int before = logins();
    game.skipTime(60);
    GameStateMachine::instance().restartGame();
    Shortcuts::reachHome(game, player);
    EXPECT_EQ(logins(), before); // the same day
    // Unlike the skip of time above, this moves the login count on by one, with no call to
    // restartGame from the test.
    menu()->resetDay();
    Shortcuts::reachHome(game, player);
    EXPECT_EQ(logins(), before + 1);
    EXPECT_TRUE(DailyLoginController::instance().isNewDayLogin());
    ASSERT_NE(menu(), nullptr); // it outlasts the restart with the entry object
}

TEST(DebugMenuLayout, FollowsTheScreen) {
    const Engine::Vec2 screen{1080, 1920};
    EXPECT_FLOAT_EQ(DebugController::buttonWidth(screen), 324);
    EXPECT_NEAR(DebugController::buttonHeight(screen), 85.333f, 1e-3);
    EXPECT_FLOAT_EQ(DebugController::debugButtonWidth(screen), 54);
    // The size grows with the height: 1920 * 8 / 450 is 34.13, which gives 34.
    EXPECT_EQ(DebugController::getScaledFontSize(screen, 8), 34);
    // Places count from zero. Three buttons of 324 fit into 1080, so place 4 is the second column
    // of the second row: one width plus the margin of 10 across, one height down.
    const Engine::Rect fourth = DebugController::gridRect(screen, 4);
    EXPECT_FLOAT_EQ(fourth.x, 324 + 10);
    EXPECT_NEAR(fourth.y, 85.333f, 1e-3);
    EXPECT_FLOAT_EQ(DebugController::cornerRect(screen).x, 1080 - 54 - 10);
    // Narrower than a button: all in one row.
    EXPECT_FLOAT_EQ(DebugController::gridRect({200, 400}, 3).x, 240 * 3 + 10);
    // A half goes to the even size: 450 * 2.5 / 8 high gives 2.5.
    EXPECT_EQ(DebugController::getScaledFontSize({800, 140.625f}, 8), 2);
}

} // namespace
} // namespace Playtest
