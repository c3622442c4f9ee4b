/*
 * Starts the shipped game on an empty data folder and drives it frame by frame through its start,
 * restarts, damaged files and the first popups of a battle. A launch writes the settings file and
 * starts the game, whose start function notes each state change for the tests to compare. Tests
 * then run frames until a condition holds or a time limit is up, and tap or press keys through the
 * player. An error that the game logs ends such a run with a StepFailure, so tests that provoke
 * one expect it, tolerate it or catch it frame by frame. Popup tests check the very frame in which
 * a panel is enabled, so no frame may run in between.
 */
#include "core/error_ptr.h"
#include "core/events/smart_event.h"
#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/observable/collections.h"
#include "engine/content/resources.h"
#include "engine/input/event_system.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/services/deployment_stage.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/audio/audio_studio.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/features/advertisement/advertisement_abort_exception.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/info/advertisement_info.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/stage_info.h"
#include "game/screens/battle/battle_screens_presenter.h"
#include "game/screens/dialogs/battle_banners.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/dialogs/defeat_notice_ui.h"
#include "game/screens/dialogs/lose_ui.h"
#include "game/screens/dungeons/dungeon_states.h"
#include "game/screens/rewards/daily_login_ui.h"
#include "game/screens/rewards/offline_reward_ui.h"
#include "game/screens/settings/setting_ui.h"
#include "game/screens/widgets/item_popups.h"
#include "platform/crash/crash_reporter.h"
#include "playtest/autoplayer.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"
#include "playtest/step_failure.h"
#include "runtime/asset/asset_manager_impl.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/language/language_manager.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sstream>
#include <sys/stat.h>

namespace Playtest {
namespace {

using enum GameStateID;
using testing::ElementsAre;
using testing::HasSubstr;

/// The shipped game, on an empty data folder.
class StartUpTest : public testing::Test {
protected:
    // The settings have to be on disk before the game starts, as the run settings name the file by
    // its path. The empty object changes none of the defaults.
    void launch(const std::string& settingsJson = "{}") {
        Files::writeText(file("settings.json"), settingsJson);
        game.start();
    }
    void reachHome() { Shortcuts::reachHome(game, player); }
    std::string file(const std::string& name) { return Paths::join(folder.dataFolder(), name); }
    static int heroCount() { return CharacterGalleryController::instance().characterMap()->count(); }

    // The start function runs at each launch of the game but not at a soft restart through
    // restartGame, so launches tells the two apart, and visited holds the states since the last
    // launch. The watch is subscribed before startGame, or the first state, Start, would be
    // missed.
    RunSettings runSettings() {
        const auto start = [this](const LaunchOptions& options) {
            ++launches;
            visited.clear();
            stateWatch = GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe(
                [this](GameStateID, GameStateID to) { visited.push_back(to); });
            startGame(options);
        };
        return {.launch = {.dataFolder = folder.dataFolder(), .settingsFile = file("settings.json")},
                .clock = DateTime::parse("2027-01-04T12:00:00Z"),
                .start = start};
    }

    // The order of the fields matters. The game is built from runSettings, which reads the folder,
    // and the player is built on the game. The start function writes to visited, launches and
    // stateWatch, so these too stand before the game: they are made before it and destroyed after
    // it.
    Engine::Device folder;
    std::vector<GameStateID> visited;
    int launches = 0;
    Registration stateWatch;
    GameRun game{runSettings()};
    Player player{game};
};

// ElementsAre wants the exact list in order, so a state that is added, dropped or moved has to be
// changed here too. The first start walks 21 states, the restart 11: it passes no state that loads
// tables, bundles or sounds, and joins the first chain again at UIInitialization.
TEST_F(StartUpTest, WalksBothChainsToARunningBattle) {
    launch();
    reachHome();
    EXPECT_THAT(visited, ElementsAre(Start, SplashScreen, Bootstrapping, VersionCheck, ExternalLogin, BackEndLogin,
                                     InfoDownload, InfoLoad, AllowDownloadCheck, AssetBundleDownload, UILoad, SoundLoad,
                                     Initialization, TutorialCheck, Click2Start, SoundDelayLoad, UIInitialization,
                                     TutorialCinematic, Landing, DUNGEON_PRELOAD, UI_Home));
    EXPECT_THAT(Files::readText(file("analytics.jsonl")),
                testing::AllOf(HasSubstr("\"game_state\":\"InfoLoad\""), HasSubstr("main_stage_enter")));
    // A report of a failure would name the device and the build's stage; a player without a back end has no id.
    const Kelvo::Platform::CrashReporter& reports = Kelvo::Platform::CrashReporter::instance();
    EXPECT_EQ(reports.userMetadata("Game User ID"), "");
    // The short id is the first eight characters of the device's unique id.
    EXPECT_EQ(reports.userMetadata("Short Device ID"), Engine::Device::instance().uniqueId().substr(0, 8));
    EXPECT_EQ(reports.userMetadata("Deployment Stage"), ZuGameEngine::DeploymentStage::stageName());

    // A soft restart does not go through the start function, which would clear the list, so the
    // test clears it. The count of launches at the end is still 1 for the same reason.
    visited.clear();
    GameStateMachine::instance().restartGame();
    // The controllers are emptied in the frame that asks for the restart, and filled again from the save in the next.
    EXPECT_EQ(GameStateMachine::instance().currentState(), RestartGame);
    game.runFrame();
    EXPECT_NE(GameStateMachine::instance().currentState(), RestartGame);
    reachHome();
    EXPECT_THAT(visited, ElementsAre(RestartGame, RestartVersionCheck, RestartExternalLogin, RestartBackEndLogin,
                                     RestartInitialization, RestartTutorialCheck, UIInitialization, TutorialCinematic,
                                     Landing, DUNGEON_PRELOAD, UI_Home));
    EXPECT_FALSE(Dungeon::DungeonManager::getFormationCharacters().empty());
    EXPECT_EQ(launches, 1);
}

// The first frame of home is not also the frame in which every unit of the new world starts.
TEST_F(StartUpTest, TheWorldStartsAFrameBeforeTheHomeScreenComes) {
    launch();
    reachHome();
    GameStateMachine& states = GameStateMachine::instance();
    // The restart leads through DUNGEON_PRELOAD again, this time under a condition that is checked
    // after each frame.
    states.restartGame();
    const auto inPreloadWithAWorld = [&] {
        return states.currentState() == DUNGEON_PRELOAD && Dungeon::DungeonManager::getWorld() != nullptr;
    };
    // If the world came in the same frame as home, no frame would match and this would fail at its
    // time limit. Once it matches, a single further frame has to bring up home.
    ASSERT_TRUE(game.runUntil(inPreloadWithAWorld, 60));
    game.runFrame();
    EXPECT_EQ(states.currentState(), UI_Home);
}

// An opening battle that cannot be loaded is skipped: the new player lands at home instead of waiting on a hidden
// loading screen with nothing to tap.
TEST_F(StartUpTest, AnOpeningBattleThatCannotBeLoadedGoesOnToLanding) {
    launch();
    // States are compared by their order in the enumeration, which has to follow the order of the
    // start. The damage must come after InfoLoad, since the lookup below needs the tables, and
    // before TutorialCinematic, which loads the world.
    while (GameStateMachine::instance().currentState() <= InfoLoad)
        game.runFrame();
    ASSERT_LT(GameStateMachine::instance().currentState(), TutorialCinematic);
    const WorldInfo& world = WorldInfo::manager().at(GameSettingInfo::manager().getAsString("tutorialWorldId"));
    // Puts a text that is no template in the place of the opening world's file, so that its load
    // fails while the rest of the game's data stays as it is.
    Engine::Resources::instance().mount("Template/" + world.templatePath + ".template", "not a template");
    game.toleratedError = "ZuEngine::"; // the failed load of the damaged world is logged

    reachHome();
    // The order and the other states do not matter here. That there are heroes shows that the new
    // player's start was completed although the battle was skipped.
    EXPECT_THAT(visited, testing::IsSupersetOf({TutorialCinematic, Landing, UI_Home}));
    EXPECT_GT(heroCount(), 0);
}

// Its stage may wait long for the sounds, which come in the background.
TEST_F(StartUpTest, TheOpeningBattleLoadsBehindTheLoadingScreen) {
    launch();
    // This stops in the first frame of the stage, when there is no world yet and the loading
    // screen must still be up. The second wait stops in the frame in which the world appears, and
    // by then the screen must be gone.
    ASSERT_TRUE(game.runUntil([] { return GameStateMachine::instance().currentState() == TutorialCinematic; }, 60));
    ASSERT_EQ(Dungeon::DungeonManager::getWorld(), nullptr);
    EXPECT_FALSE(findShown("LoadingUI").empty());
    ASSERT_TRUE(game.runUntil([] { return Dungeon::DungeonManager::getWorld() != nullptr; }, 30));
    EXPECT_TRUE(findShown("LoadingUI").empty());
}

TEST_F(StartUpTest, ANewPlayerWhoQuitsAtAnyStepStillGetsTheStartingHeroes) {
    launch();
    // Up to the opening battle, which leaves the save alone and plays again at the next start.
    for (int frames = 1; GameStateMachine::instance().currentState() < TutorialCinematic; ++frames) {
        game.stop();
        game.start();
        for (int frame = 0; frame < frames; ++frame)
            game.runFrame();
    }
    EXPECT_GT(heroCount(), 0);
}

// Each damaged save ends in the dialog that names it, not on the loading screen. The files stay as they are until the
// player answers; the reload then keeps the damaged one aside, byte for byte, and starts on what is left.
TEST_F(StartUpTest, ADamagedSaveIsToldAndKeptAsideUntouchedByTheReload) {
    launch();
    reachHome();
    Shortcuts::save(game);
    game.stop();
    // An intact save as JSON, from which the edited cases are made. The game is stopped first, so
    // that it does not write to the files that the cases replace.
    const Json sound = Json::parse(asText(invertBytes(Files::readBytes(file("sac.ii")))));

    // A case takes one of three ways: with an edit, the bytes are made from a copy of the intact
    // save; without one, the given bytes are written as they are; with neither, a pipe is made.
    struct Case {
        const char* damage;
        std::function<void(Json&)> edit; // none: the bytes below are the save
        std::string bytes;
    };
    // The numbers lie on both sides of what 64 bits hold: 10^18 still fits a signed number and has
    // to be refused as a tier, while 2^64 is one more than the largest unsigned number. The file
    // cut short is properly inverted, but its JSON ends after 99 characters.
    const std::vector<Case> cases{
        {"a hero listed twice", [](Json& save) { save["characters"].push(Json(save["characters"].at(0))); }, ""},
        {"a tier of 10^18", [](Json& save) { save["influence"].at(0).set("tier", Json::parse("1000000000000000000")); },
         ""},
        {"a potion count of 2^64",
         [](Json& save) {
             save["stackables"]["currencies"].set("consumable-potionSmall", Json::parse("18446744073709551616"));
         },
         ""},
        {"a mail without an id",
         [](Json& save) {
             save["mails"].push(Json::object({{"title", "lost"}}));
         },
         ""},
        {"a file that is not a save", nullptr, "garbage"},
        {"a pipe in its place", nullptr, ""},
        {"a file cut short", nullptr, std::string(asText(invertBytes(asBytes(sound.dump().substr(0, 99)))))},
    };
    const auto isDialogShown = [] { return !findShown("ErrorConfirmationUI").empty(); };
    for (const Case& damaged : cases) {
        SCOPED_TRACE(damaged.damage);
        // The prefix also matches the files kept aside by the case before, so that the damaged
        // save of each case is kept under the number 1.
        for (const auto& left : std::filesystem::directory_iterator(folder.dataFolder()))
            if (left.path().filename().string().starts_with("sac.ii"))
                std::filesystem::remove(left.path());
        std::string bytes = damaged.bytes;
        if (damaged.edit) {
            Json save = sound;
            damaged.edit(save);
            const Bytes inverted = invertBytes(asBytes(save.dump()));
            bytes.assign(inverted.begin(), inverted.end());
        }
        // An edited save is never empty, so empty bytes can stand for the pipe. Opening a pipe
        // that nobody writes to blocks the reader, so the game has to notice it before it reads,
        // and the test itself does not read it either.
        const bool isPipe = bytes.empty();
        if (isPipe)
            ASSERT_EQ(::mkfifo(file("sac.ii").c_str(), 0600), 0);
        else
            Files::writeText(file("sac.ii"), bytes);

        game.start();
        // Taken after game.start, which counts as a launch itself, so that the one more expected
        // below is the one that the button brings.
        const int launchesBefore = launches;
        // A loop instead of runUntil, because the logged failure would end that with an exception.
        // Here each frame's exception is caught by itself and the next frame runs, for at most 400
        // frames.
        for (int attempt = 0; attempt < 400 && !isDialogShown(); ++attempt)
            Validation<>::of([&] { game.runFrame(); }); // the failure is logged, too
        ASSERT_TRUE(isDialogShown());
        EXPECT_THAT(textsOf(*findShown("ErrorConfirmationUI").front()), testing::Contains(HasSubstr("(sac.ii)")));
        if (!isPipe) {
            EXPECT_EQ(Files::readText(file("sac.ii")), bytes);
        }

        Validation<>::of([&] { game.runFrame(); });
        player.tap(player.reach("ErrorConfirmationUI/softRestartButton"));
        EXPECT_TRUE(game.runUntil([&] { return launches == launchesBefore + 1; }, 2));
        // A pipe has no content to compare, so its type shows that the thing itself was moved
        // aside.
        if (isPipe) {
            EXPECT_TRUE(std::filesystem::is_fifo(file("sac.ii.damaged-1")));
        } else {
            EXPECT_EQ(Files::readText(file("sac.ii.damaged-1")), bytes);
        }
        // With the damaged file out of the way the game has to start without a further failure. It
        // is stopped afterwards, so that the next case can replace the files.
        EXPECT_NO_THROW(reachHome());
        game.stop();
    }
}

// Two flipped bytes in a table once left the loading screen up with nothing said.
TEST_F(StartUpTest, ATableThatCannotBeLoadedEndsInADialogThatOffersANewStart) {
    // The function gives the error number with which a step on a file fails, or 0 to let it go on.
    // It has to be in place before the launch, as the table is read on the way to home.
    const Files::FaultInjector damagedTable([](Files::Step step, const std::string& path) {
        return step == Files::Step::Read && path.ends_with("AssetInfo.bytes") ? EIO : 0;
    });
    launch();
    const auto isDialogShown = [] { return !findShown("ErrorConfirmationUI").empty(); };
    for (int attempt = 0; attempt < 400 && !isDialogShown(); ++attempt)
        Validation<>::of([&] { game.runFrame(); });
    ASSERT_TRUE(isDialogShown());
    // The game stays in the state whose load failed. The button looked for here is the hard
    // restart, where the dialog about a damaged save is answered with the soft one.
    EXPECT_EQ(GameStateMachine::instance().currentState(), InfoLoad);
    EXPECT_FALSE(findShown("ErrorConfirmationUI/hardRestartButton").empty());
    Validation<>::of([&] { game.runFrame(); });
}

TEST_F(StartUpTest, TheAutoSaveStartsEvenIfTheFirstSaveFails) {
    launch();
    {
        // Each attempt to create the save fails as on a full disk until the block ends and takes
        // the injector with it. Reading is not touched, and no half-written save may be left, as
        // the check after the block shows.
        const Files::FaultInjector fullDisk([](Files::Step step, const std::string& path) {
            return step == Files::Step::Create && path.ends_with("sac.ii") ? ENOSPC : 0;
        });
        EXPECT_THROW(game.runFor(5), StepFailure);
    }
    ASSERT_FALSE(Files::exists(file("sac.ii")));
    game.runFrame();
    // An hour goes by on the clock without being played, so that a running auto-save is due in the
    // tenth of a second that follows.
    game.skipTime(3600);
    game.runFor(0.1);
    EXPECT_TRUE(Files::exists(file("sac.ii")));
}

TEST_F(StartUpTest, GoesOnWithoutSound) {
    launch(R"({"audioStudioPath": "Audio/Missing"})");
    // The missing audio is reported once, in this first second. The way home after it has to go
    // without another error, with no studio there at all.
    EXPECT_THROW(game.runFor(1), StepFailure);
    reachHome();
    EXPECT_EQ(EngineAudioStudio::instance(), nullptr);
}

TEST_F(StartUpTest, ATitleScreenWaitsForATap) {
    launch(R"({"bootstrapOption": ["LoadGameInfos", "UseLocalImages", "ShowClickToStart"]})");
    // The default settings pass through Click2Start without a stop; with ShowClickToStart the game
    // is still there after three seconds. With these three options no analytics file is written
    // either, though a launch with the defaults writes one.
    game.runFor(3);
    EXPECT_EQ(GameStateMachine::instance().currentState(), Click2Start);
    player.tap(player.reach("TitleScreenUI/startButton"));
    reachHome();
    EXPECT_FALSE(Files::exists(file("analytics.jsonl")));
}

TEST_F(StartUpTest, TheCountdownVideoPaysAtItsEndAndNotWhenItIsClosed) {
    launch();
    reachHome();
    AdvertisementController& offers = AdvertisementController::instance();
    const std::string offer = AdvertisementInfo::manager().values().front()._key();

    // The call returns while the video still runs, and the future tells how it ended: with an
    // abort when it is closed, with the reward when it is watched.
    const Future<RewardData> closed = offers.showAdvertisement(offer);
    player.tap(player.reach("CountdownVideoUI/closeButton"));
    game.runFor(1);
    EXPECT_TRUE(closed.exception().is<AdvertisementAbortException>());

    const Future<RewardData> watched = offers.showAdvertisement(offer);
    // The two waits bracket the length of the video: it is still open after 4 seconds and has paid
    // by the seventh.
    game.runFor(4);
    EXPECT_FALSE(watched.isCompleted());
    game.runFor(3);
    EXPECT_TRUE(watched.isSuccess());
}

TEST_F(StartUpTest, TheBattleHasItsScreensBackAfterAnAutoplay) {
    launch();
    reachHome();
    std::ostringstream report;
    Autoplayer(game, report).play(0.2);
    // Casting the address gives null, and not an exception, if some other presenter is still the
    // active one after the autoplay.
    EXPECT_NE(dynamic_cast<Kelvo::Marchfall::UI::BattleScreensPresenter*>(&Dungeon::BattlePresenter::active()),
              nullptr);

    // A side dungeon entered afterwards comes with its own screen.
    Shortcuts::clearStagesBefore("world_1-6");
    reachHome();
    const std::vector<const SideDungeonInfo*> dungeons = {&SideDungeonInfo::manager().values().front()};
    Kelvo::Marchfall::UI::SideDungeonDetailState::goToDungeon(dungeons, 0);
    player.tap(player.reach("SideDungeonDetailUI/enterButton"));
    EXPECT_TRUE(game.runUntil([] { return GameStateMachine::instance().currentState() == SIDE_DUNGEON_GAME; }, 10));
}

TEST_F(StartUpTest, TheNextWorldStartsAsSoonAsEverThoughItsLoadsAreSpreadOverTheFrames) {
    launch();
    reachHome();
    Shortcuts::clearStagesBefore("world_2-21");
    // Its scenery loads in the first frame and its new units in the second, as its music does; the world starts in the
    // third, as it did when the first frame loaded it all.
    const auto isStarted = [] {
        // There may be no world at all in a frame, which counts as not started. Only the world's
        // id is compared here; the exact stage is checked at the end.
        const Dungeon::WorldInstance* world = Dungeon::DungeonManager::getWorld();
        return world && world->currentStage().worldId == "world_2";
    };
    // Frames 1 and 2 must not have the new world and frame 3 must, so the test fails for a world
    // that comes early as well as for one that comes late.
    for (int frame = 1; frame <= 2; ++frame) {
        game.runFrame();
        EXPECT_FALSE(isStarted()) << "frame " << frame;
    }
    game.runFrame();
    EXPECT_TRUE(isStarted());
    EXPECT_TRUE(game.runUntil([] { return Shortcuts::currentStage() == "world_2-21"; }, 1));
}

TEST_F(StartUpTest, APressInTheDefeatPopupsFirstFrameReachesItsButton) {
    launch();
    reachHome();
    Shortcuts::clearStagesBefore("world_1-12");
    reachHome();
    const Kelvo::Marchfall::UI::LoseUI& popup = Kelvo::Marchfall::UI::LoseUI::instance();
    // The condition is checked after each frame, so the game stands still in the first frame with
    // the popup enabled. Whatever is checked from here to the tap belongs to that frame; a
    // runFrame in between would hide a view that comes one frame late.
    ASSERT_TRUE(game.runUntil([&] { return popup.enabled(); }, 180));

    // The frame in which the battle asks for it, with nothing in front of its buttons.
    const std::vector<Engine::SceneObject*> retry = findShown("LoseUI/retryButton");
    ASSERT_FALSE(retry.empty()) << "its view is there as it is asked for";
    // Asks the event system straight for a point where a press lands on this button. The result is
    // empty if something covers it, so the press cannot go to another object unnoticed.
    const std::optional<Engine::Vec2> point = Engine::EventSystem::instance().reachablePoint(*retry.front());
    ASSERT_TRUE(point) << "a press there hits what is in front of it";
    player.tap(*point);
    EXPECT_TRUE(game.runUntil([&] { return !popup.enabled(); }, 2));
    // A defeat seen at home leaves the player on the same stage. The test of the defeat behind
    // another screen expects the stage before it, world_1-11.
    EXPECT_EQ(Shortcuts::currentStage(), "world_1-12") << "the stage is tried again";
}

TEST_F(StartUpTest, APressInTheFirstFrameOfABossWinsPopupReachesItsButton) {
    launch();
    reachHome();
    const Kelvo::Marchfall::UI::StageCompleteUI& popup = Kelvo::Marchfall::UI::StageCompleteUI::instance();
    game.runFor(2); // the player looks at the battle a while before calling the boss
    Shortcuts::fightBoss();
    ASSERT_TRUE(game.runUntil([&] { return popup.enabled(); }, 180));

    // Its dim layer closes it.
    const std::vector<Engine::SceneObject*> close = findShown("StageCompleteUI/Dim");
    ASSERT_FALSE(close.empty()) << "its view is there as it is asked for";
    const std::optional<Engine::Vec2> point = Engine::EventSystem::instance().reachablePoint(*close.front());
    ASSERT_TRUE(point) << "a press there hits what is in front of it";
    player.tap(*point);
    // The limit of half a second is shorter than the time after which the popup closes by itself,
    // so a pass means that the press closed it.
    EXPECT_TRUE(game.runUntil([&] { return !popup.enabled(); }, 0.5)) << "before its two seconds are up";
}

TEST_F(StartUpTest, APressInTheFirstFrameOfTheBossesBannerReachesTheButtonBeneathIt) {
    launch();
    reachHome();
    const Kelvo::Marchfall::UI::BossAppearUI& banner = Kelvo::Marchfall::UI::BossAppearUI::instance();
    game.runFor(2); // the player looks at the battle a while before calling the boss
    Shortcuts::fightBoss();
    // Waits for the banner's first frame, in which it already lies over the home screen. If it
    // took presses, the point asked for below would come back empty.
    ASSERT_TRUE(game.runUntil([&] { return banner.enabled(); }, 60));

    // The banner takes no presses: one on the home screen's settings button, beneath it, opens them.
    const std::vector<Engine::SceneObject*> settings = findShown("HomeUI/settingButton");
    ASSERT_FALSE(settings.empty());
    const std::optional<Engine::Vec2> point = Engine::EventSystem::instance().reachablePoint(*settings.front());
    ASSERT_TRUE(point) << "a press there hits what is in front of it";
    player.tap(*point);
    EXPECT_TRUE(game.runUntil([] { return Kelvo::Marchfall::UI::SettingUI::instance().enabled(); }, 1));
    EXPECT_FALSE(findShown("BossAppearUI/Band").empty()) << "the boss steps up all the same";
}

TEST_F(StartUpTest, APressInTheFirstFrameOfTheNoticeOfADefeatBehindAnotherScreenReachesItsButton) {
    launch();
    reachHome();
    Shortcuts::clearStagesBefore("world_1-12");
    reachHome();
    game.runFor(2); // the player looks at the battle a while before going to the heroes
    Shortcuts::goTo("UI_Character", {});
    // No defeat popup is waited for here: the fall from world_1-12 to world_1-11 is how the test
    // learns that the battle was lost while the heroes' list was open.
    ASSERT_TRUE(game.runUntil([] { return Shortcuts::currentStage() == "world_1-11"; }, 180)) << "the team fell";
    game.runFor(5); // the stage before has loaded behind the heroes' list
    player.pressKey(Engine::Key::Escape);
    ASSERT_TRUE(game.runUntil([] { return GameStateMachine::instance().currentState() == UI_Home; }, 5));
    const Kelvo::Marchfall::UI::DefeatNoticeUI& notice = Kelvo::Marchfall::UI::DefeatNoticeUI::instance();
    // The notice is waited for once home is back, and as in the tests above its view has to be
    // there in the frame that enables it.
    ASSERT_TRUE(game.runUntil([&] { return notice.enabled(); }, 5));

    const std::vector<Engine::SceneObject*> ok = findShown("DefeatNoticeUI/okButton");
    ASSERT_FALSE(ok.empty()) << "its view is there as it is asked for";
    const std::optional<Engine::Vec2> point = Engine::EventSystem::instance().reachablePoint(*ok.front());
    ASSERT_TRUE(point) << "a press there hits what is in front of it";
    player.tap(*point);
    EXPECT_TRUE(game.runUntil([&] { return !notice.enabled(); }, 1));
}

TEST_F(StartUpTest, TheViewsThatHomeBringsUpByItselfAtLaunchAreMadeWhileItsStageLoads) {
    launch();
    reachHome();
    game.stop();
    game.skipTime(24 * 3600); // the next day, with its login reward
    game.start();
    ASSERT_TRUE(game.runUntil([] { return GameStateMachine::instance().currentState() == DUNGEON_PRELOAD; }, 60));
    int overlaid = 0;
    // Counts the loads that are announced from the preload on; those of the screens before it are
    // not counted. The registration is declared after the counter that it writes to, and so it
    // goes first.
    const Registration loads =
        AssetManager::instance().addLoadingAction().subscribe([&](const Future<>&) { ++overlaid; });

    // The joystick comes with home, the stage's banner as its battle starts, the login's calendar after that, and the
    // rewards of the day away once the calendar is closed.
    using namespace Kelvo::Marchfall::UI;
    const std::pair<const UIPanelElement*, std::string> views[] = {{&JoystickUI::instance(), "JoystickUI"},
                                                                   {&StageEntryUI::instance(), "StageEntryUI"},
                                                                   {&DailyLoginUI::instance(), "DailyLoginUI"},
                                                                   {&OfflineRewardUI::instance(), "OfflineRewardUI"}};
    std::vector<std::string> asked;
    // Makes a condition for runUntil that also checks on the way. After each frame it looks for
    // panels that are enabled and not yet in the list, notes them and wants their view to be shown
    // in that same frame. A panel is thus checked once, in its first frame, and the list keeps the
    // order in which they came.
    const auto checkFirstFrames = [&](const UIPanelElement& until) {
        return [&] {
            for (const auto& [panel, view] : views) {
                if (!panel->enabled() || std::ranges::find(asked, view) != asked.end())
                    continue;
                asked.push_back(view);
                EXPECT_FALSE(findShown(view).empty()) << view << ": its view is there as it is asked for";
            }
            return until.enabled();
        };
    };
    ASSERT_TRUE(game.runUntil(checkFirstFrames(DailyLoginUI::instance()), 30));
    // Closes the login's calendar, since the reward for the time away waits until it is gone. The
    // same list is carried on, so the two waits are checked as one sequence.
    player.pressKey(Engine::Key::Escape);
    ASSERT_TRUE(game.runUntil(checkFirstFrames(OfflineRewardUI::instance()), 10));
    EXPECT_THAT(asked, ElementsAre("JoystickUI", "StageEntryUI", "DailyLoginUI", "OfflineRewardUI"));
    EXPECT_EQ(overlaid, 0) << "no load brings up the small loading overlay";
}

TEST_F(StartUpTest, TheNoticesThatTheHomeScreensTapsBringUpFindTheirViewsMade) {
    using namespace Kelvo::Marchfall::UI;
    launch();
    reachHome();
    int overlaid = 0;
    Registration loads;
    // An ASSERT inside a lambda leaves the lambda and not the test, so after a failed wait the
    // taps that follow still run.
    const auto firstFrameOf = [&](const UIPanelElement& panel, const std::string& view) {
        ASSERT_TRUE(game.runUntil([&] { return panel.enabled(); }, 5)) << view;
        EXPECT_FALSE(findShown(view).empty()) << view << ": its view is there as it is asked for";
    };

    // A newcomer's first claim of the guide's quest, whose reward opens the boss fight.
    const auto claimable = [] {
        // The quest can be claimed once its label reads exactly "Claim". The view may be missing
        // in a frame, so the list is checked before its first entry is used.
        const std::vector<Engine::SceneObject*> claim = findShown("HomeUI/questGuide/Claim");
        return !claim.empty() && textsOf(*claim.front()) == std::vector<std::string>{"Claim"};
    };
    ASSERT_TRUE(game.runUntil(claimable, 60));
    // Subscribed only now, so that loads during the wait for the quest do not count, but those
    // that the taps bring about do.
    loads = AssetManager::instance().addLoadingAction().subscribe([&](const Future<>&) { ++overlaid; });
    player.tap(player.reach("HomeUI/questGuide"));
    firstFrameOf(RewardNoticeUI::instance(), "RewardNoticeUI");
    player.pressKey(Engine::Key::Escape);
    firstFrameOf(UnlockBossFightUI::instance(), "UnlockBossFightUI");
    player.pressKey(Engine::Key::Escape);
    // Both notices have to be off the stack before the top bar is tapped, or one of them could
    // still lie over it.
    ASSERT_TRUE(game.runUntil([] { return PopupPanelElement::popupUIStack().empty(); }, 5));

    // A currency's tooltip, from the list under the top bar.
    player.tap(player.reach("HomeMenuUI/softCurrency"));
    player.tap(player.reach("HomeMenuUI/currencyList/Card"));
    firstFrameOf(TooltipUI::instance(), "TooltipUI");
    EXPECT_EQ(overlaid, 0) << "no load brings up the small loading overlay";
}

TEST_F(StartUpTest, TheSplashScreenComesFirstAndGoesByItself) {
    launch(R"({"bootstrapOption": ["ShowSplashScreen", "LoadGameInfos", "UseLocalImages"]})");
    game.runFor(1);
    EXPECT_EQ(GameStateMachine::instance().currentState(), SplashScreen);
    EXPECT_FALSE(findShown("SplashScreen").empty());
    // A tap on the splash screen must change nothing: the state is the same 0.2 seconds later, and
    // the game moves on without any further input.
    player.tap(player.reach("SplashScreen"));
    game.runFor(0.2);
    EXPECT_EQ(GameStateMachine::instance().currentState(), SplashScreen) << "it cannot be skipped";
    reachHome();
    EXPECT_TRUE(findShown("SplashScreen").empty());
}

// The shipped build loads its screens from the packaged bundles.
TEST_F(StartUpTest, TheShippedSettingsLoadTheBundles) {
    launch();
    reachHome();
    EXPECT_TRUE(AssetBundleLoader::instance().initialized());
    // The name of the bundle that holds the home screen shows that the screens are looked up in
    // the bundles. The test with LoadBundle named in its settings expects the same.
    EXPECT_EQ(AssetManager::getBundleName("UI/HomeUI"), "ui");
}

/// The language settings, read as any data asset that a screen might load and let go.
struct LanguageRows {
    std::vector<ZuRuntime::ZuLanguage> settings;
};
// Boost.Describe knows only what is listed here: no bases and the one member. A field added to the
// struct has to be added to this list as well.
BOOST_DESCRIBE_STRUCT(LanguageRows, (), (settings))

// Once the screens are ready, at the first start as after a soft restart, what the start-up loaded and nothing uses
// any more is let go.
TEST_F(StartUpTest, TheScreensBeingReadyLetGoOfAssetsThatNothingUses) {
    launch();
    GameStateMachine& states = GameStateMachine::instance();
    // Loads the asset and keeps just a weak pointer to it. The shared pointer handed to the
    // callback is gone when that returns, so the asset lives on only as long as something in the
    // game holds it.
    const auto loadUnused = [&] {
        std::weak_ptr<LanguageRows> watch;
        ZuRuntime::AssetManager::instance()
            .loadAssetAsync<LanguageRows>("ZuLanguageSettings", ZuRuntime::AssetLoadOption::TrackAssetExist)
            .onSuccess([&](const std::shared_ptr<LanguageRows>& rows) { watch = rows; });
        // An empty weak pointer counts as expired too, so without this wait the checks below would
        // pass even if nothing had ever been loaded.
        EXPECT_TRUE(game.runUntil([&] { return !watch.expired(); }, 5));
        return watch;
    };
    // The first asset has to be loaded before UIInitialization, the stage in which the screens
    // become ready. The second is loaded at home, and the soft restart then passes through that
    // stage again.
    while (states.currentState() < UILoad)
        game.runFrame();
    ASSERT_LT(states.currentState(), UIInitialization);
    const std::weak_ptr first = loadUnused();
    reachHome();
    EXPECT_TRUE(first.expired());

    const std::weak_ptr second = loadUnused();
    states.restartGame();
    reachHome();
    EXPECT_TRUE(second.expired());
}

TEST_F(StartUpTest, PlaysFromThePackagedBundles) {
    // The option for the bundles is named here in a list of its own, where the test of the shipped
    // settings relies on the defaults.
    launch(R"({"bootstrapOption": ["LoadGameInfos", "LoadBundle", "UseLocalImages"]})");
    reachHome();
    EXPECT_TRUE(AssetBundleLoader::instance().initialized());
    EXPECT_EQ(AssetManager::getBundleName("UI/HomeUI"), "ui") << "the screens come from their bundle";
    EXPECT_FALSE(AssetBundlePrefetchManager::instance().allowPrefetch()) << "there is nothing to download";
}

TEST_F(StartUpTest, RefusesSettingsThatItCannotFollow) {
    // Two values that cannot be followed, a key that is not known, a text that is not JSON and
    // JSON that is not an object. Each has to be refused at the launch itself instead of being
    // passed over, and the game is stopped before the next one is tried.
    for (const char* settings : {R"({"userDataLocation": "Server"})", R"({"byteDataLocation": "ServerOnly"})",
                                 R"({"authMetod": "Dummy"})", "[", "3"}) {
        EXPECT_THROW(launch(settings), Exception) << settings;
        game.stop();
    }
}

} // namespace
} // namespace Playtest
