/*
 * Drives the home screen, the potion button and settings, the menu frame and the side dungeon's
 * battle screen through their property trees. A test reads state with key() and flag() and presses
 * buttons with click(), which dispatches the callback stored in the tree. Battle progress comes
 * from the battle fixture's world, which the presenter binds to HomeUI, while the recording links
 * note where a button would lead and hold the answer to a question. Screens, the state machine and
 * the controllers are reached through instance(), so a test undoes what it ties to its own locals.
 * Panels are attached to templates where a test needs a view or enters a screen.
 */
#include "core/futures/future.h"
#include "core/support/log_capture.h"
#include "engine/content/resources.h"
#include "framework/formation/formation_controller.h"
#include "framework/notifications/notification_controller.h"
#include "framework/options/options_controller.h"
#include "framework/panels/loading_ui.h"
#include "framework/player_data/user_data.h"
#include "framework/support/tables.h"
#include "framework/tables/records/feature_info.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/features/consumables/consumable_controller.h"
#include "game/features/display/system_message.h"
#include "game/info/consumable_info.h"
#include "game/info/formation_info.h"
#include "game/info/game_state_info.h"
#include "game/info/side_dungeon_info.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/dungeons/side_dungeon_combat_ui.h"
#include "game/screens/home/home_links.h"
#include "game/screens/home/home_ui.h"
#include "game/screens/home/potion_ui.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/states/battle_states.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/support/recording_links.h"
#include "game/screens/support/view_keys.h"
#include "ui/core/property_map.h"
#include "ui/core/property_value_enum.h"
#include "ui/panels/ui_root.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

using namespace Dungeon;
using enum GameStateID;

/// The battle with only the home screen: every question of the battle is answered at once.
class HomeOnlyPresenter final : public MutedBattlePresenter {
public:
    // Ties the home screen to each world that the battle hands over, which is how the battle's
    // changes reach the keys read by the tests.
    void bindHome(WorldInstance& world) override { HomeUI::instance().bind(world); }
    void unbind() override { HomeUI::instance().unbind(); }
    void showBossFailReminder() override { HomeUI::instance().setBossFailReminderEnable(true); }
};

/// A screen that only records whether it is shown.
struct TestPanel final : UIPanelElement {};
// Stands in for a real screen under whatever state id it is given, so tests of the history, the
// tabs and the menu bar need no more than an id and a template.
struct TestScreen final : UIPanelGameState {
    explicit TestScreen(GameStateID id) : id(id) {}
    GameStateID stateId() const override { return id; }
    UIPanelElement& myPanel() const override { return panel; }
    std::string bgm() const override { return {}; }
    GameStateID id;
    // Mutable because myPanel() is const and still hands out a reference through which the panel
    // can be changed.
    mutable TestPanel panel;
};

class HomeScreenTest : public BattleTest {
protected:
    HomeScreenTest() {
        // Capacities 1 to 3 carry no condition; the fourth asks for 9 hardCurrency and has a
        // display stage of 5.
        installYaml<FormationCapacityUnlockInfo>(
            "[{key: default, infos: [{capacity: 1}, {capacity: 2}, {capacity: 3}, "
            "{capacity: 4, displayStage: 5, condition: 'Currency(hardCurrency,9)'}]}]");
        // Has to be active before a stage starts, since its bindHome() is what connects HomeUI to
        // the world.
        BattlePresenter::setActive(std::make_shared<HomeOnlyPresenter>());
        HomeLinks::setActive(links);
        WidgetLinks::setActive(std::make_shared<RecordingWidgetLinks>());
        useGameViews(registry());
        addShippedTexts();
    }

    /// Over the game's view, or an empty one for a stand-in.
    void attach(const std::string& path, UIPanelElement& panel) {
        // A path without a template gets an empty one first, so that loadPanel() below has
        // something to build.
        if (!Engine::Resources::instance().hasTemplate(path))
            addTemplate(path, "{}");
        UIRoot::instance().attachUI(path, panel);
        // Waits for the load to finish, so the caller can show the panel or enter its state as
        // soon as this returns.
        await(UIRoot::instance().loadPanel(path, true));
    }

    /// A key of the screen's tree, by its path: "bossInfo.displayName".
    static PropertyValue key(const UIElement& root, std::string_view path) {
        // Walks the keys and compares each one's whole text with the path, so callers can write a
        // path as a plain string. A partial path such as "bossInfo" does not match
        // "bossInfo.displayName".
        const auto map = root.map();
        for (const RouteKey& routeKey : map->keys()) {
            if (routeKey.toString() == path)
                return *map->find(routeKey);
        }
        // An unknown path gives a null value, which click() reports as a failure and flag() reads
        // as false.
        return {};
    }
    // True just for a boolean that is true. A null or a value of another type gives false, so an
    // expected false does not prove that the key exists.
    static bool flag(const UIElement& root, std::string_view path) {
        const PropertyValue value = key(root, path);
        return value.isBool() && value.as<bool>();
    }
    // Runs the stored callback directly, without pointer input, so it also fires for a button that
    // is hidden or not interactable. Tests that care about either read the enable or interactable
    // key themselves.
    static void click(const UIElement& root, const std::string& path) {
        const PropertyValue callback = key(root, path + ".leftClickCallback");
        // A fatal failure here ends click() and not the calling test; it keeps the next line from
        // taking a callback out of a null value.
        ASSERT_FALSE(callback.isNull()) << path << " has no click";
        callback.as<OnElementCallback>().dispatch(nullptr, {});
    }

    // Initialized before the constructor's body runs, which is why the body can already hand it to
    // HomeLinks. Its followed list collects the links taken, and answer() is the promise behind
    // the question asked on leaving a boss fight.
    std::shared_ptr<RecordingHomeLinks> links = std::make_shared<RecordingHomeLinks>();
    HomeUI& home = HomeUI::instance();
};

TEST_F(HomeScreenTest, TheBossButtonStartsTheFightAndAWinLeadsToTheNextStage) {
    startStage();
    EXPECT_EQ(home.mode(), HomeUI::State::Normal);
    EXPECT_EQ(key(home, "stageProgressButton.stage").toText(), "1");

    // The state and the mode are checked with no frames run in between, so the click itself has to
    // start the fight and switch the screen.
    click(home, "nextBossButton");
    EXPECT_TRUE(world().isInState(WorldStateID::FightBoss));
    EXPECT_EQ(home.mode(), HomeUI::State::Boss);
    EXPECT_FALSE(key(home, "bossInfo.displayName").isNull());
    EXPECT_EQ(key(home, "bossInfo.health").toText(), "100%");

    // Wins without waiting for combat. The world then passes through Complete, where the boss
    // button is off, and comes back to Battle one stage further, where it is on again.
    world().bossCamp()->bosses().at(0)->forceDie();
    runUntilState(WorldStateID::Complete);
    EXPECT_FALSE(flag(home, "nextBossButton.interactable")) << "no second fight while the result is shown";

    runUntilState(WorldStateID::Battle);
    EXPECT_EQ(world().currentStage().stage, 2);
    EXPECT_EQ(home.mode(), HomeUI::State::Normal);
    EXPECT_TRUE(flag(home, "nextBossButton.interactable"));
    EXPECT_EQ(key(home, "stageProgressButton.stage").toText(), "2");
}

TEST_F(HomeScreenTest, LeavingTheBossFightAsksFirstAndAWinMeanwhileClosesTheQuestion) {
    startStage();

    click(home, "nextBossButton");
    // The question is still open after this click, because answer() has not been resolved, so the
    // fight goes on.
    click(home, "skipBossButton");
    EXPECT_TRUE(world().isInState(WorldStateID::FightBoss)) << "nothing happens before the answer";
    // Answering yes gives up the fight: the world returns to Battle on stage 1, with no progress
    // made.
    links->answer().resolve(true);
    runUntilState(WorldStateID::Battle);
    EXPECT_EQ(world().currentStage().stage, 1);
    EXPECT_EQ(home.mode(), HomeUI::State::Normal);

    // The first promise has been resolved and cannot serve again, so the second question gets a
    // fresh one, which stays unanswered this time.
    links->answer() = Promise<bool>();
    click(home, "nextBossButton");
    click(home, "skipBossButton");
    world().bossCamp()->bosses().at(0)->forceDie();
    runUntilState(WorldStateID::Complete);
    // The list is not cleared during this test, so the single entry also shows that the question
    // answered earlier was not closed a second time by its link.
    EXPECT_EQ(std::ranges::count(links->followed, "closeQuestion"), 1);
    runUntilState(WorldStateID::Battle);
    // The open question no longer matters once the boss is dead: the stage moves from 1 to 2 as
    // after an ordinary win.
    EXPECT_EQ(world().currentStage().stage, 2) << "the win stands";
}

TEST_F(HomeScreenTest, EveryMenuButtonIsShownAndLeadsThroughItsLink) {
    // Each pair names the button's path in the tree and the one link that its click has to record.
    const std::vector<std::pair<std::string, std::string>> buttons = {
        {"settingButton", "showSettings"},
        {"mailButton", "showMail"},
        {"calendarButton", "inquireDailyLogin"},
        {"inventoryButton", "showInventory"},
        {"dailyDishButton", "showDailyDish"},
        {"autoBossCombatButton", "bossSummonSettings"},
        {"userInfo", "showProfile"},
    };
    for (const auto& [button, link] : buttons) {
        SCOPED_TRACE(button);
        EXPECT_TRUE(flag(home, button + ".enable"));
        // Emptied before each click, so that ElementsAre sees this button's link alone and would
        // also catch a second link from the same press.
        links->followed.clear();
        click(home, button);
        EXPECT_THAT(links->followed, testing::ElementsAre(link));
    }

    // The stage button is tested apart from the table because its link carries the chapter and
    // stage, here "meadow 1", which come from a running stage.
    startStage();
    links->followed.clear();
    click(home, "stageProgressButton");
    EXPECT_THAT(links->followed, testing::ElementsAre("selectStage meadow 1"));
}

TEST_F(HomeScreenTest, TheRetryButtonShowsOnceAGroupIsDownUntilTheNextStart) {
    setSlime(200, 100000);
    startStage();
    EXPECT_FALSE(flag(home, "reviveButton.enable"));
    // Lets the battle run until the button appears, since a group has to fall in combat first; the
    // 60 bounds the wait so that a button that never shows fails the test.
    EXPECT_TRUE(runUntil([&] { return flag(home, "reviveButton.enable"); }, 60));
    // The retry leads back to a fresh Battle state, and that new start is what takes the button
    // away again.
    click(home, "reviveButton");
    runUntilState(WorldStateID::Battle);
    EXPECT_FALSE(flag(home, "reviveButton.enable"));
}

TEST_F(HomeScreenTest, ThePotionCanBeTappedExactlyWhileOwnedAndOffCooldown) {
    addRows<ConsumableInfo>(
        {{.templateId = "tonic", .category = ConsumableCategory::Potion, .iconName = "icon_potion"}});
    // A potion button of its own, apart from the one in the home screen's tree, so the test needs
    // no view and no stage.
    const auto potion = std::make_shared<HomeUI::PotionElement>();
    const auto tappable = [&] { return potion->interactable(); };
    EXPECT_FALSE(tappable()) << "no potion chosen";

    OptionsController& options = OptionsController::instance();
    // Choosing a potion is not enough: the button also asks for stock, and for no cooldown
    // running.
    options.setUsingPotionId("tonic");
    EXPECT_FALSE(tappable()) << "none owned";
    give({"consumable(tonic,2)"});
    EXPECT_TRUE(tappable());
    EXPECT_EQ(key(*potion, "amount.value").toText(), "2");

    // Starts a cooldown of 30 under the record shared by potion use. The button stays off through
    // the extra stock given next and comes back after 31 seconds, just past the end.
    ConsumableController::instance().addConsumableExpiryTime(ConsumableController::CONSUMABLE_USE_POTION_RECORD_ID, 30);
    EXPECT_FALSE(tappable());
    give({"consumable(tonic,1)"});
    EXPECT_FALSE(tappable()) << "more stock does not end the cooldown";
    runSeconds(31);
    EXPECT_TRUE(tappable());

    // The button's state mirrors automatic use: inactive while it is off, active once it has been
    // switched on below.
    EXPECT_EQ(potion->currentState(), ActiveInactiveState::inactive);
    // The order of these presses is the point. With automatic use off this one changes nothing;
    // after automatic use is on the same press sets the boss option, and switching automatic use
    // off clears both.
    PotionSettingUI::onOnlyUsePotionInBossClicked();
    EXPECT_FALSE(options.onlyUsePotionInBossBattle()) << "only while automatic use is on";
    PotionSettingUI::onAutoPotionClicked();
    PotionSettingUI::onOnlyUsePotionInBossClicked();
    EXPECT_EQ(potion->currentState(), ActiveInactiveState::active);
    EXPECT_TRUE(options.onlyUsePotionInBossBattle());
    PotionSettingUI::onAutoPotionClicked();
    EXPECT_FALSE(options.onlyUsePotionInBossBattle()) << "switching automatic use off takes the boss option along";
}

TEST_F(HomeScreenTest, ThePotionFirstWonIsChosenAndShownWithoutAWarning) {
    addRows<ConsumableInfo>(
        {{.templateId = "tonic", .category = ConsumableCategory::Potion, .iconName = "icon_potion"}});
    // Created before anything is given, so it is already listening when the first potion arrives
    // and has to cope with a change of potion in the middle of that announcement.
    const auto potion = std::make_shared<HomeUI::PotionElement>();
    // Has to exist before give(), because the warnings of interest would be logged during that
    // call.
    LogCapture log;
    // The pack announces the new stack while the button takes it as its potion.
    give({"consumable(tonic,2)"});
    // Nobody chose a potion here, so the first one won has become the chosen one.
    EXPECT_EQ(OptionsController::instance().usingPotionId(), "tonic");
    EXPECT_EQ(key(*potion, "amount.value").toText(), "2");
    // Adds to the same stack: 2 and 1 make the 3 expected below.
    give({"consumable(tonic,1)"});
    EXPECT_EQ(key(*potion, "amount.value").toText(), "3");
    EXPECT_THAT(log.warnings, testing::IsEmpty());
}

TEST_F(HomeScreenTest, ThePotionSettingsShowOverTheirTemplate) {
    give({"consumable(tonic,1)"});
    PotionSettingUI& settings = PotionSettingUI::instance();
    attach("UI/PotionSettingUI", settings);
    settings.showPanel();
    runSeconds(0.5);
    // The two keys listed are those that the settings offer and the template leaves unwatched.
    EXPECT_TRUE(unboundKeysAre("UI/PotionSettingUI",
                               {"PotionSettingUI: currentPercentage", "PotionSettingUI: threshold.fillPercent"}));

    // The boss-fights-only switch does nothing while the potions are not drunk by themselves, so it takes no presses.
    const auto bossOnlyTakesPresses = [&settings] { return takesPresses(settings, "onlyUseInBossBattleButton"); };
    EXPECT_FALSE(bossOnlyTakesPresses());
    // Each click flips automatic use, so the boss switch takes presses after the first and refuses
    // them again after the second.
    click(settings, "autoUsePotionButton");
    EXPECT_TRUE(bossOnlyTakesPresses());
    click(settings, "autoUsePotionButton");
    EXPECT_FALSE(bossOnlyTakesPresses());
}

TEST_F(HomeScreenTest, HomeEmptiesTheHistorySoBackNeverOpensAScreenLeftForHome) {
    GameStateMachine& machine = GameStateMachine::instance();
    machine.registerStates<DungeonGameState>(GameStateMachine::gameplayGroup);
    for (const GameStateID id : {UI_Pet, UI_Shop}) {
        auto screen = std::make_unique<TestScreen>(id);
        // Attaching before the move is fine for the panel's reference: moving the unique_ptr hands
        // over ownership while the screen stays at its address.
        attach(toStr(id), screen->panel);
        machine.registerState(std::move(screen), GameStateMachine::gameplayGroup);
    }
    HomeMenuUI& menu = HomeMenuUI::instance();
    attach("UI/HomeMenuUI", menu);
    attach("UI/HomeUI", home);
    attach("Mini", MiniLoadingUI::instance());
    attach("UI/JoystickUI", JoystickUI::instance());
    // Gives the menu its ways out in order: to a page, to a feature, home, and back. The back
    // button pressed below depends on them.
    menu.initializeCallback(
        DungeonGameState::gotoPage, DungeonGameState::goToFeature, [&] { machine.goToState(UI_Home); },
        [&] { machine.backButton(); });

    machine.goToState(UI_Home);
    EXPECT_EQ(menu.backButtonState(), HomeMenuUI::BackButtonState::inactive);
    machine.goToState(UI_Pet);
    EXPECT_EQ(menu.backButtonState(), HomeMenuUI::BackButtonState::close);
    click(menu, "navigationBar/backButton"); // closes to home
    EXPECT_EQ(machine.currentState(), UI_Home);
    // The visits so far are home, pet, home and shop. As the return home emptied the history, one
    // step back from the shop lands on home and not on the pet screen.
    machine.goToState(UI_Shop);
    machine.backButton();
    EXPECT_EQ(machine.currentState(), UI_Home) << "not the pet screen left for home";

    // A tab shows only for a screen that the game has, and is open unless its feature is locked.
    const auto pets = std::make_shared<HomeMenuUI::TabElement>("UI_Pet", UI_Pet, nullptr);
    // UI_Relics has no registered state in this test, unlike UI_Pet, so its tab is neither shown
    // nor open.
    const auto relics = std::make_shared<HomeMenuUI::TabElement>("UI_Relics", UI_Relics, nullptr);
    EXPECT_TRUE(pets->enabled() && pets->interactable());
    EXPECT_EQ(pets->currentState(), ActiveInactiveLockState::inactive);
    EXPECT_FALSE(relics->enabled() || relics->interactable());

    // A screen lying over another turns the button into a step back, for as long as it is open.
    machine.goToState(UI_Pet);
    TestPanel detail;
    TestPanel second;
    // Two overlays are registered and the older one leaves first. The button must still say back,
    // as the second is open, and returns to close when that one leaves too.
    menu.registerBackButton(detail);
    menu.registerBackButton(second);
    menu.unregisterBackButton(detail);
    EXPECT_EQ(menu.backButtonState(), HomeMenuUI::BackButtonState::back);
    menu.unregisterBackButton(second);
    EXPECT_EQ(menu.backButtonState(), HomeMenuUI::BackButtonState::close);
}

TEST_F(HomeScreenTest, TheViewsWatchEveryKeyButThoseListed) {
    GameStateMachine& machine = GameStateMachine::instance();
    machine.registerStates<DungeonGameState>(GameStateMachine::gameplayGroup);
    HomeMenuUI& menu = HomeMenuUI::instance();
    attach("UI/HomeMenuUI", menu);
    attach("UI/HomeUI", home);
    attach("UI/JoystickUI", JoystickUI::instance());
    menu.initializeCallback(
        DungeonGameState::gotoPage, DungeonGameState::goToFeature, [&] { machine.goToState(UI_Home); },
        [&] { machine.backButton(); });
    // Entering home and starting a stage comes before the comparison, so the keys are compared
    // with the screen shown and a battle bound to it.
    machine.goToState(UI_Home);
    startStage();

    // What the views leave unwatched today. A key that joins the list is a renamed object or a lost binding.
    const std::vector<std::string> homeKeys = {
        "HomeUI/Hud/formation/Tray/Slots/FormationSlot: squadBadge",
        "HomeUI/Hud/formation/Tray/Slots/FormationSlot: squadCount",
        "HomeUI/Hud/formation/Tray/Slots/FormationSlot: type.state",
        "HomeUI: accumStageProgressButton.animatedModel",
        "HomeUI: accumStageProgressButton.current",
        "HomeUI: accumStageProgressButton.fillPercent",
        "HomeUI: accumStageProgressButton.max",
        "HomeUI: calendarButton/notification.count",
        "HomeUI: dailyDishButton/notification.count",
        "HomeUI: formation.state",
        "HomeUI: inventoryButton/notification.count",
        "HomeUI: mailButton/notification.count",
        "HomeUI: playerEffectList.posX",
        "HomeUI: playerEffectList.posY",
        "HomeUI: popupPackageButton.count",
        "HomeUI: reviveButton.state",
        "HomeUI: settingButton/notification.count",
        "HomeUI: settingButton/notification.enable",
        "HomeUI: sideButton.enable",
        "HomeUI: sideButton/notification.count",
        "HomeUI: sideButton/notification.enable",
        "HomeUI: userInfo.level",
        "HomeUI: userInfo.name",
        "HomeUI: userInfo.state",
        "HomeUI: userInfo/animationButton.leftClickCallback",
        "HomeUI: userInfo/levelBadge.level",
    };
    EXPECT_TRUE(unboundKeysAre("UI/HomeUI", homeKeys));
    const std::vector<std::string> homeMenuKeys = {
        "HomeMenuUI/navigationBar/Tabs/UI_Achievement: notification.count",
        "HomeMenuUI/navigationBar/Tabs/UI_Challenge: notification.count",
        "HomeMenuUI/navigationBar/Tabs/UI_Character: notification.count",
        "HomeMenuUI/navigationBar/Tabs/UI_Formation: notification.count",
        "HomeMenuUI/navigationBar/Tabs/UI_Gacha: notification.count",
        "HomeMenuUI/navigationBar/Tabs/UI_Shop: notification.count",
        "HomeMenuUI/navigationBar/Tabs/UI_Traits: notification.count",
    };
    EXPECT_TRUE(unboundKeysAre("UI/HomeMenuUI", homeMenuKeys));
    // An empty list means that the joystick's view leaves no key unwatched.
    EXPECT_TRUE(unboundKeysAre("UI/JoystickUI", {}));
}

TEST_F(HomeScreenTest, TheSideDungeonsBattleScreenShowsOverItsTemplate) {
    SideDungeonCombatUI& combat = SideDungeonCombatUI::instance();
    attach("UI/SideDungeonCombatUI", combat);
    startStage();
    const SideDungeonInfo dungeon;
    // Bound by hand, since the presenter used here connects just the home screen to a world.
    combat.bind(world(), 3, dungeon);
    combat.showPanel();
    runSeconds(0.5);
    const std::vector<std::string> sideDungeonCombatKeys = {
        "SideDungeonCombatUI/Hud/formation/Tray/Slots/FormationSlot: squadBadge",
        "SideDungeonCombatUI/Hud/formation/Tray/Slots/FormationSlot: squadCount",
        "SideDungeonCombatUI/Hud/formation/Tray/Slots/FormationSlot: type.state",
        "SideDungeonCombatUI: formation.state",
        "SideDungeonCombatUI: formation/formationButton.leftClickCallback",
        "SideDungeonCombatUI: formation/pages.enable",
        "SideDungeonCombatUI: formation/pages/pageSelection.animationEndCallback",
        "SideDungeonCombatUI: formation/pages/pageSelection.enable",
        "SideDungeonCombatUI: formation/pages/pageSelection.leftClickCallback",
        "SideDungeonCombatUI: formation/pages/pageSelection.list",
        "SideDungeonCombatUI: formation/pages/pageSelection.state",
        "SideDungeonCombatUI: formation/pages/raycastBlocker.enable",
        "SideDungeonCombatUI: formation/pages/raycastBlocker.leftClickCallback",
    };
    EXPECT_TRUE(unboundKeysAre("UI/SideDungeonCombatUI", sideDungeonCombatKeys));
    // The screen is a singleton while the dungeon record is a local, so the binding is undone
    // before the test ends.
    combat.unbind();
}

TEST_F(HomeScreenTest, ATeamPageChosenInASideDungeonsFightIsTheDungeonsAndTheMainBattleKeepsItsOwn) {
    give({"currency(hardCurrency,50)"});
    // Buys the second team page with the currency given above; the picker is expected to list
    // exactly two pages.
    ASSERT_FALSE(FormationController::instance().upgradeFormationPages("default").hasException());
    OptionsController& options = OptionsController::instance();
    // As the player does: open the strip's page picker, then tap a page.
    const auto pickPage = [](const UIElement& screen, int page) {
        click(screen, "formation/pages/pageSelection");
        const ItemListPtr pages = key(screen, "formation/pages/pageSelection.list").as<ItemListPtr>();
        ASSERT_TRUE(pages && pages->count() == 2);
        // Pages count from 1 and list entries from 0, so page 2 is entry 1.
        const PropertyMapPtr& entry = pages->at(page - 1).map;
        for (const RouteKey& routeKey : entry->keys()) {
            // Returning right after the dispatch matters: falling out of the loop would reach
            // FAIL() below.
            if (routeKey.toString() == "leftClickCallback")
                return entry->find(routeKey)->as<OnElementCallback>().dispatch(nullptr, {});
        }
        FAIL() << "page " << page << " has no click";
    };
    const auto runUntilFightingWithPage = [this](int page) {
        // A new page restarts the battle, so the world is checked for null before it is asked
        // anything. The wait ends when the world has the wanted page and has left its Start state.
        ASSERT_TRUE(runUntil([page] {
            return DungeonManager::getWorld() && world().currentStage().formationPage == page &&
                   !world().isInState(WorldStateID::Start);
        }));
    };

    // On the main battle's own strip the page is the main formation's choice.
    startStage();
    pickPage(home, 2);
    runUntilFightingWithPage(2);
    EXPECT_EQ(options.formationSelection(), 2);

    // The side dungeon fights with the main formation too, on the page kept for the dungeon.
    SideDungeonCombatUI& combat = SideDungeonCombatUI::instance();
    attach("UI/SideDungeonCombatUI", combat);
    await(DungeonGameplayUtil::preloadAndStartWorld({"meadow", 1, "default", 2, true, true}));
    // The dungeon's world has to be up and in its boss fight before the combat screen is bound to
    // it.
    runUntilState(WorldStateID::FightBoss);
    SideDungeonInfo dungeon;
    dungeon.dungeonId = "vault";
    // The same formation as in the main battle, so the two page choices can differ just because
    // they are stored apart.
    dungeon.formationKey = "default";
    combat.bind(world(), 1, dungeon);
    pickPage(combat, 1);
    runUntilFightingWithPage(1);
    // The fallback passed is 2, so reading 1 proves that the choice was stored under the dungeon's
    // key and not merely defaulted.
    EXPECT_EQ(options.getPreferenceInt(dungeon.formationPreferenceKey(), 2), 1);
    EXPECT_EQ(options.formationSelection(), 2) << "the main battle, once the player is back, fights with its own team";
    combat.unbind();
}

TEST_F(HomeScreenTest, TheMenuFrameShowsTheOverlaysPartsAndHidesAnEmptyMenuBar) {
    HomeMenuUI& menu = HomeMenuUI::instance();
    // The keys are read from the menu's own tree, so this test attaches no view.
    menu.setOverlayOptions(OverlayOption::Combat);
    EXPECT_TRUE(flag(menu, "navigationBar.enable"));
    EXPECT_FALSE(flag(menu, "menuBar.enable"));
    EXPECT_EQ(key(menu, "topBar.state").toText(), "Bottom");

    menu.setOverlayOptions(OverlayOption::FullScreenMenu);
    EXPECT_TRUE(flag(menu, "menuBar.enable"));
    // The overlay still asks for the menu bar here; the empty list of screens is what hides it.
    menu.setMenuBar(UI_Pet, {});
    EXPECT_FALSE(flag(menu, "menuBar.enable")) << "an empty group hides the bar whatever the overlay says";

    menu.setOverlayOptions(OverlayOption::Off);
    EXPECT_FALSE(flag(menu, "topBar.enable"));
}

TEST_F(HomeScreenTest, AScreenWithoutATabLightsTheTabNamedForItsGroupOrElseThatOfItsFirstScreen) {
    installYaml<GameStateGroupInfo>("[{group: Shop, states: [UI_Gacha, UI_Shop, UI_MonthCard]},"
                                    " {group: Dungeon, states: [UI_Challenge, UI_SpecialDungeon]}]");
    GameStateMachine& machine = GameStateMachine::instance();
    // The three screens that are entered below have no tab of their own; the tabs are registered
    // separately under other names.
    for (const GameStateID id : {UI_MonthCard, UI_SpecialDungeon, UI_Pet}) {
        auto screen = std::make_unique<TestScreen>(id);
        attach(toStr(id), screen->panel);
        machine.registerState(std::move(screen), GameStateMachine::gameplayGroup);
    }
    HomeMenuUI& menu = HomeMenuUI::instance();
    attach("UI/HomeMenuUI", menu);
    // Registers each tab through the callback in the tree, passing the tab's name as the argument.
    for (const char* name : {"UI_Gacha", "UI_Shop", "UI_Challenge"})
        key(menu, "navigationBar.registerTabButtonCallback")
            .as<OnElementCallback>()
            .dispatch(nullptr, {std::string(name)});
    // Collects the keys of the tabs whose selectElement is true, in list order, so the checks
    // would also catch two tabs lit at once.
    const auto lit = [&] {
        std::vector<std::string> names;
        for (const ListItem& tab : *key(menu, "navigationBar.list").as<ItemListPtr>()) {
            for (const RouteKey& routeKey : tab.map->keys()) {
                if (const PropertyValue value = *tab.map->find(routeKey);
                    routeKey.toString() == "selectElement" && value.isBool() && value.as<bool>())
                    names.push_back(tab.key);
            }
        }
        return names;
    };

    // The group Shop lists UI_Gacha first, and both tabs exist. UI_Shop is lit because it bears
    // the group's name, which goes before the order of the list.
    machine.goToState(UI_MonthCard);
    EXPECT_THAT(lit(), testing::ElementsAre("UI_Shop")) << "the shop's group, though the summoning comes first";
    // No tab is called UI_Dungeon, so the choice falls to the group's first screen, UI_Challenge.
    machine.goToState(UI_SpecialDungeon);
    EXPECT_THAT(lit(), testing::ElementsAre("UI_Challenge")) << "no tab bears the group's name";
    machine.goToState(UI_Pet);
    EXPECT_THAT(lit(), testing::ElementsAre("UI_Challenge")) << "a screen in no group changes nothing";
}

TEST_F(HomeScreenTest, ALockedEntryOfTheMenuBarSaysWhyAndLeavesTheLightOnTheScreenShown) {
    GameStateMachine& machine = GameStateMachine::instance();
    for (const GameStateID id : {UI_Character, UI_Pet}) {
        auto screen = std::make_unique<TestScreen>(id);
        attach(toStr(id), screen->panel);
        machine.registerState(std::move(screen), GameStateMachine::gameplayGroup);
    }
    std::vector<std::string> messages;
    // Locks UI_Pet alone, so the bar gets one open entry and one locked entry.
    machine.hooks.isFeatureUnlocked = [](const std::string& featureId) { return featureId != "UI_Pet"; };
    machine.hooks.showSystemMessage = [&messages](const std::string& key) { messages.push_back(key); };
    HomeMenuUI& menu = HomeMenuUI::instance();
    menu.initializeCallback(
        DungeonGameState::gotoPage, DungeonGameState::goToFeature, [&] { machine.goToState(UI_Home); },
        [&] { machine.backButton(); });
    machine.goToState(UI_Character);
    // Entry 0 is the screen shown and entry 1 the locked one; the indexes used below follow this
    // order.
    menu.setMenuBar(UI_Character, {UI_Character, UI_Pet});

    const ItemListPtr entries = key(menu, "menuBar.list").as<ItemListPtr>();
    ASSERT_EQ(entries->count(), 2);
    const auto entryKey = [&](int index, std::string_view name) {
        const PropertyMapPtr& entry = entries->at(index).map;
        for (const RouteKey& routeKey : entry->keys()) {
            if (routeKey.toString() == name)
                return *entry->find(routeKey);
        }
        return PropertyValue();
    };
    // The press on the locked entry must produce one message and no change of screen, and must not
    // move the active mark off entry 0.
    entryKey(1, "leftClickCallback").as<OnElementCallback>().dispatch(nullptr, {});
    EXPECT_EQ(machine.currentState(), UI_Character);
    EXPECT_EQ(messages.size(), 1U) << "why it is locked";
    EXPECT_EQ(entryKey(0, "state").toText(), "active") << "the light stays on the screen shown";
    EXPECT_EQ(entryKey(1, "state").toText(), "inactive");
    // The message hook refers to the local vector, and the state machine outlives this test, so
    // the hooks are cleared before the vector goes.
    machine.hooks = {};
}

TEST_F(HomeScreenTest, ALockedTabKeepsTheRedDotOfItsGroup) {
    // The player is given no hardCurrency here, so the condition of 5 is not met and the tab comes
    // up locked.
    installYaml<FeatureUnlockInfo>("[{featureId: UI_Formation, conditions: ['Currency(hardCurrency,5)']}]");
    installYaml<GameStateGroupInfo>("[{group: Character, states: [UI_Character, UI_Formation]}]");
    auto screen = std::make_unique<TestScreen>(UI_Formation);
    attach(toStr(UI_Formation), screen->panel);
    GameStateMachine::instance().registerState(std::move(screen), GameStateMachine::gameplayGroup);
    HomeMenuUI& menu = HomeMenuUI::instance();
    key(menu, "navigationBar.registerTabButtonCallback")
        .as<OnElementCallback>()
        .dispatch(nullptr, {std::string("UI_Formation")});
    // The notice is set on the group Character, not on the tab's own name; it reaches the tab
    // because UI_Formation belongs to that group.
    NotificationController::instance().setNoticeCount(1, {"Character"});

    const ListItem& tab = key(menu, "navigationBar.list").as<ItemListPtr>()->at(0);
    const auto tabKey = [&](std::string_view path) {
        for (const RouteKey& routeKey : tab.map->keys()) {
            if (routeKey.toString() == path)
                return *tab.map->find(routeKey);
        }
        return PropertyValue();
    };
    EXPECT_EQ(tabKey("state").toText(), "locked");
    EXPECT_EQ(tabKey("notification.count").toText(), "1") << "the dot does not wait for the unlock";
}

TEST_F(HomeScreenTest, ATabNamedForNoScreenStaysAndSaysTheFeatureIsComing) {
    struct Toasts final : SystemMessage::IElement {
        void showMessage(SystemMessage::Type, const std::string& message) override { shown.push_back(message); }
        void deactivateMessages() override {}
        std::vector<std::string> shown;
    } toasts;
    // The element is a local of this test, so it may be the active one no longer than the test
    // runs.
    SystemMessage::setActiveElement(toasts);
    HomeMenuUI& menu = HomeMenuUI::instance();
    // One name matches no state id and the other is the id that stands for no state; both have to
    // be kept as tabs.
    for (const char* name : {"UI_NoSuchScreen", "None"})
        key(menu, "navigationBar.registerTabButtonCallback")
            .as<OnElementCallback>()
            .dispatch(nullptr, {std::string(name)});

    const auto tabKey = [](const PropertyMapPtr& tab, std::string_view path) {
        for (const RouteKey& routeKey : tab->keys()) {
            if (routeKey.toString() == path)
                return *tab->find(routeKey);
        }
        return PropertyValue();
    };
    const ItemListPtr tabs = key(menu, "navigationBar.list").as<ItemListPtr>();
    ASSERT_EQ(tabs->count(), 2);
    for (const ListItem& tab : *tabs) {
        SCOPED_TRACE(tab.key);
        const PropertyValue shown = tabKey(tab.map, "enable");
        // A tab without an enable key counts as shown, so the check accepts either a missing key
        // or a true one.
        EXPECT_TRUE(shown.isNull() || shown.as<bool>()) << "it stays in the bar";
        EXPECT_TRUE(tabKey(tab.map, "interactable").as<bool>());
        tabKey(tab.map, "leftClickCallback").as<OnElementCallback>().dispatch(nullptr, {});
    }
    // One press on each of the two tabs gives two messages, and the same text for both.
    EXPECT_THAT(toasts.shown, testing::ElementsAre("Coming soon", "Coming soon"));
    EXPECT_EQ(GameStateMachine::instance().currentState(), None) << "and leads nowhere";
    SystemMessage::clear();
}

} // namespace
} // namespace Kelvo::Marchfall::UI
