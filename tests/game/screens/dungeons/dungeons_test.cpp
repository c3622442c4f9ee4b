// The side dungeons' screens over the shipped dungeons: the sweep, the victory, the first-clear rewards, the detail
// screen and the list's key lines.

#include "core/futures/future.h"
#include "core/observable/map.h"
#include "engine/ui/graphic.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/mission/mission_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/achievement_info.h"
#include "framework/tables/records/mission_info.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/world/side_dungeon_util.h"
#include "game/features/dungeons/side_dungeon_levels.h"
#include "game/features/stages/stage_util.h"
#include "game/info/side_dungeon_info.h"
#include "game/screens/dungeons/dungeon_list.h"
#include "game/screens/dungeons/first_clear_reward_ui.h"
#include "game/screens/dungeons/side_dungeon_detail_ui.h"
#include "game/screens/dungeons/side_dungeon_popups.h"
#include "game/screens/support/popup_test.h"
#include "game/screens/support/view_keys.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/panels/ui_root.h"

namespace Kelvo::Marchfall::UI {
namespace {

using namespace Dungeon;

// The same string names the dungeon in SideDungeonInfo and its category in AchievementController,
// and it is the tail of the mission group that level() looks up, so the three must change
// together.
constexpr const char* vault = "goldVault";
constexpr const char* key = "GoldVaultKey";

class DungeonsTest : public PopupTest {
protected:
    DungeonsTest() { logIn(); }

    // Stages count from 1. The lookup result is dereferenced at once, so ask only for a stage the
    // shipped vault has.
    static const MissionInfo& level(int stage) {
        return *MissionInfo::manager().tryGetValue("dungeon_goldVault", stage);
    }
    static const SideDungeonInfo& dungeon() { return SideDungeonInfo::manager().at(vault); }
    // A player who has no entry for the key counts as holding 0.
    static int keys() {
        const CurrencyItemPtr held = InventoryController::instance().currencyMap()->valueOr(key);
        return held ? static_cast<int>(held->getAmount()) : 0;
    }
    // Replaces the held amount rather than adding to it. Panels that are already open must follow
    // the change, and several tests rely on that.
    static void setKeys(int amount) {
        InventoryController::instance().setStackableItem(ICurrencyItem::create(key, amount));
    }
    /// Wins the level as the battle would.
    void clear(int stage) {
        // Starting gives the transaction that completing needs, so the first future is awaited
        // before the second call. A run costs a key, so set the keys again afterwards if a test
        // needs an exact count.
        const StartMissionResult started = await(MissionController::instance().startMission(level(stage).missionId));
        await(MissionController::instance().completeMission({started.transactionId}));
    }
    static bool interactable(UIElement& element, std::string_view path) {
        return element.add(path).getProperty(BinderProperty::interactable).as<bool>();
    }
    /// Shows the list over its template and gives the view of its first card.
    const Engine::SceneObject* showFirstCard(ChallengeUI& list) {
        // The panel is attached before it is shown, and half a second passes so the cards exist
        // when the search runs. The result may be null, so callers assert it first.
        attach("UI/ChallengeUI", list);
        list.showPanel(nullptr);
        runSeconds(0.5);
        return UIRoot::instance().findPanel("UI/ChallengeUI")->sceneObject().findDescendant("DungeonCard");
    }
};

TEST_F(DungeonsTest, TheSweepOffersWhatThePlayerCanPayForAndCountsDownAsItIsSpent) {
    SideDungeonSweepUI& sweep = SideDungeonSweepUI::instance();
    attach("UI/SideDungeonSweepUI", sweep);
    setKeys(4);
    clear(1);
    ASSERT_EQ(keys(), 3);

    // The popup opens on the largest count the player can pay for, so 3 keys at one a run start it
    // at 3.
    sweep.enquire(&dungeon(), &level(1));
    EXPECT_EQ(sweep.amount(), 3);
    runSeconds(0.5);
    // Keys the template asks for and nothing is expected to supply, written as the path of the
    // view, a colon and the key.
    const std::vector<std::string> sideDungeonSweepKeys = {
        "SideDungeonSweepUI/Stage/Window/costList/CardKeyLine: notification.count",
    };
    EXPECT_TRUE(unboundKeysAre("UI/SideDungeonSweepUI", sideDungeonSweepKeys));
    EXPECT_FALSE(interactable(sweep, "plusButton"));
    EXPECT_TRUE(interactable(sweep, "minusButton"));
    EXPECT_TRUE(interactable(sweep, "confirmButton"));
    // Going from 3 to 2 opens the plus button again; the second click returns to 3, so the
    // confirmation below spends every key and not just two.
    click(sweep, "minusButton");
    EXPECT_EQ(text(sweep, "", "amount"), "2");
    EXPECT_TRUE(interactable(sweep, "plusButton"));
    click(sweep, "plusButton");

    // A lambda, since the balance is read once before the sweep and once after it.
    const auto gold = [] {
        return InventoryController::instance().currencyMap()->valueOr("softCurrency")->getAmount();
    };
    const double before = gold();
    click(sweep, "confirmButton");
    runSeconds(0.5);
    EXPECT_EQ(keys(), 0);
    EXPECT_GT(gold(), before);
    EXPECT_EQ(sweep.amount(), 0) << "the popup stays, with nothing left to sweep";
    for (const char* button : {"plusButton", "minusButton", "confirmButton"})
        EXPECT_FALSE(interactable(sweep, button)) << button;
}

TEST_F(DungeonsTest, TheSweepNeedsALevelAndItsSearchIsBounded) {
    SideDungeonSweepUI::instance().enquire(&dungeon(), nullptr);
    EXPECT_FALSE(SideDungeonSweepUI::instance().enabled());
    clear(1);
    setKeys(0);
    const int most = SideDungeonSweepUI::MAX_SWEEP_COUNT;
    EXPECT_EQ(Dungeon::SideDungeonLevels::getHighestSweepCount(level(1), most), 0);
    // Enough keys to reach the bound, so the answer is the bound and not the purse. At one key a
    // run this holds while MAX_SWEEP_COUNT is no more than 1000.
    setKeys(1000);
    EXPECT_EQ(Dungeon::SideDungeonLevels::getHighestSweepCount(level(1), most), most);
}

TEST_F(DungeonsTest, TheVictoryGoesOnWhenTheNextLevelCanBePaidAndLeavesAtTheTop) {
    SideDungeonVictoryUI& victory = SideDungeonVictoryUI::instance();
    attach("UI/SideDungeonVictoryUI", victory);
    setKeys(1);
    clear(1);
    // The clear spent the first key. This one pays for level 2, which the clear has just opened,
    // and both are needed for the active state.
    setKeys(1);
    // The future is settled by the countdown further down. The reward is not empty here, so that
    // an ItemTile is built and its unbound keys can be compared.
    const Future<bool> onward = victory.inquire(level(1), dungeon(), RewardData({"currency(softCurrency,100)"}));
    EXPECT_EQ(text(victory, "", "state"), "active");
    EXPECT_EQ(text(victory, "nextButton", "state"), "skip");
    const std::vector<std::string> sideDungeonVictoryKeys = {
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: amount.enable",
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: amount.value",
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: description",
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: displayName",
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: fullAmount.enable",
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: fullAmount.value",
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: leftClickCallback",
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: selectElement",
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: selectionIndicator.enable",
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: spriteName",
        "SideDungeonVictoryUI/Stage/Window/Rewards/Content/ItemTile: state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/SideDungeonVictoryUI", sideDungeonVictoryKeys));
    runSeconds(SideDungeonVictoryUI::COUNT_DOWN_TIME() + 0.5);
    EXPECT_TRUE(onward.value()) << "the countdown goes on";

    // Level 20 is the last, so there is no next level to offer; the countdown still runs and then
    // answers false, which means leaving.
    const Future<bool> top = victory.inquire(level(20), dungeon(), RewardData());
    EXPECT_EQ(text(victory, "", "state"), "inactive");
    runSeconds(SideDungeonVictoryUI::COUNT_DOWN_TIME() + 0.5);
    EXPECT_FALSE(top.value());

    setKeys(1);
    // A key is held, but only level 1 has been cleared in this test. Level 3 is therefore shut and
    // the popup must not go on, which shows that paying alone is not enough.
    const Future<bool> closed = victory.inquire(level(2), dungeon(), RewardData());
    EXPECT_EQ(text(victory, "", "state"), "inactive") << "the third level opens only once the second is cleared";
    runSeconds(SideDungeonVictoryUI::COUNT_DOWN_TIME() + 0.5);
    EXPECT_FALSE(closed.value());
}

TEST_F(DungeonsTest, WithoutKeysTheVictoryOffersVideosWhileTheDayHasThemAndAKeyTurnsItAround) {
    SideDungeonVictoryUI& victory = SideDungeonVictoryUI::instance();
    attach("UI/SideDungeonVictoryUI", victory);
    setKeys(1);
    clear(1);
    setKeys(0);
    // Level 2 is open after the clear, so the missing key is the one thing in the way. Both of the
    // day's videos are unused, hence 2 remaining.
    const Future<bool> waiting = victory.inquire(level(1), dungeon(), RewardData());
    EXPECT_EQ(text(victory, "", "state"), "inactive");
    EXPECT_EQ(text(victory, "nextButton", "remaining"), "2");
    EXPECT_EQ(text(victory, "nextButton", "amount"), "2");
    // The inquiry is still waiting when the key arrives. The popup has to follow the inventory by
    // itself, turn active, and let the same future end in true.
    setKeys(1);
    EXPECT_EQ(text(victory, "", "state"), "active") << "a key from anywhere opens the way";
    runSeconds(SideDungeonVictoryUI::COUNT_DOWN_TIME() + 0.5);
    EXPECT_TRUE(waiting.value());

    setKeys(0);
    // Counts two uses against the dungeon's video limit without showing a video: 2 allowed less 2
    // used leaves 0. The name is put together from a fixed prefix and the advertisement id, and
    // must match the one the popup counts by.
    StatisticsController::instance().useFeature("ClaimAdvertisementRewards-" + dungeon().advertisementId, 2);
    const Future<bool> spent = victory.inquire(level(1), dungeon(), RewardData());
    EXPECT_EQ(text(victory, "nextButton", "remaining"), "0");
    EXPECT_EQ(text(victory, "nextButton", "state"), "locked");
    runSeconds(SideDungeonVictoryUI::COUNT_DOWN_TIME() + 0.5);
    EXPECT_FALSE(spent.value());
}

TEST_F(DungeonsTest, AFirstClearClaimTakesTheEarlierClaimableLevelsAlong) {
    setKeys(10);
    clear(1);
    clear(2);
    clear(3);
    // Records are indexed from 0 and levels from 1, so at(2) is level 3; the assertion on
    // displayOrder guards that mapping. records refers to the live category, while third is a copy
    // of one entry.
    const auto& records = *AchievementController::instance().categories()->at(vault);
    const AchievementRecord third = records.at(2);
    ASSERT_EQ(third.currentOrLastInfo().displayOrder, 3);
    // Gathers the claimable levels up to and including the given one, lowest first: for level 3
    // that is levels 1, 2 and 3.
    const auto claims = SideDungeonFirstClearRewardUI::ItemElement::getAllClaimableFirstTimeRewardUpToRecord(third);
    ASSERT_EQ(claims.size(), 3u);
    EXPECT_EQ(claims.front().groupId, records.at(0).groupId);
    EXPECT_EQ(claims.back().groupId, third.groupId);

    SideDungeonFirstClearRewardUI& popup = SideDungeonFirstClearRewardUI::instance();
    attach("UI/SideDungeonFirstClearRewardUI", popup);
    // A row some way above level 4 would lie before the first one, so the position is held at 0.
    popup.inquire(AchievementController::instance().categories()->at(vault), vault, "Riches", vault, 4);
    EXPECT_FLOAT_EQ(popup.scrollPosition(), 0) << "a few rows above the level, but not above the top";
    // Of the 20 levels the last ten begin after level 10, so level 12 gets no rows above it and
    // the position is 12 / 20 = 0.6.
    popup.inquire(AchievementController::instance().categories()->at(vault), vault, "Riches", vault, 12);
    EXPECT_FLOAT_EQ(popup.scrollPosition(), 12.f / 20) << "in the last ten, at the level itself";
    runSeconds(0.5);
    const std::string cell = "SideDungeonFirstClearRewardUI/Stage/Window/Rows/Content/FirstClearRow/FirstClearCell: ";
    const std::vector<std::string> sideDungeonFirstClearRewardKeys = {
        cell + "enable",
        cell + "gameItem.description",
        cell + "gameItem.displayName",
        cell + "gameItem.selectElement",
        cell + "gameItem/fullAmount.enable",
        cell + "gameItem/fullAmount.value",
        "SideDungeonFirstClearRewardUI: claimAllButton/notification.count",
    };
    EXPECT_TRUE(unboundKeysAre("UI/SideDungeonFirstClearRewardUI", sideDungeonFirstClearRewardKeys));
    EXPECT_TRUE(interactable(popup, "claimAllButton"));
    // One claim on level 3 must also complete levels 1 and 2, stop short of level 4, and turn the
    // open popup's claim-all button off without a new inquiry.
    SideDungeonFirstClearRewardUI::ItemElement::claimReward(third);
    runSeconds(0.5);
    EXPECT_TRUE(records.at(0).isGroupFullyCompleted());
    EXPECT_TRUE(records.at(2).isGroupFullyCompleted());
    EXPECT_FALSE(records.at(3).isGroupFullyCompleted()) << "level 4 is not cleared";
    EXPECT_FALSE(interactable(popup, "claimAllButton")) << "nothing is left to claim";
}

TEST_F(DungeonsTest, AFreshDungeonOpensOnItsFirstLevelAndBrowsesUpToTheHighestOpen) {
    SideDungeonDetailUI& detail = SideDungeonDetailUI::instance();
    attach("UI/SideDungeonDetailUI", detail);
    const std::vector<const SideDungeonInfo*> group = {&dungeon()};
    // Nothing is cleared yet, so level 1 is both the lowest and the highest open level and neither
    // browse button works. No key is set here either: the enter state rests on what the player
    // holds after logging in.
    detail.showPanel(std::make_shared<SideDungeonDetailUI::Param>(group, 0));
    EXPECT_EQ(text(detail, "", "level"), "1");
    EXPECT_FALSE(interactable(detail, "nextButton"));
    EXPECT_FALSE(interactable(detail, "clearButton"));
    EXPECT_FALSE(interactable(detail, "previousButton"));
    EXPECT_EQ(text(detail, "enterButtonState", "state"), "enter");
    runSeconds(0.5);
    const std::vector<std::string> sideDungeonDetailKeys = {
        "SideDungeonDetailUI/Page/Window/Actions/costList/CardKeyLine: notification.count",
        "SideDungeonDetailUI/Page/Window/Details/Rewards/rewardList/ItemTile: description",
        "SideDungeonDetailUI/Page/Window/Details/Rewards/rewardList/ItemTile: displayName",
        "SideDungeonDetailUI/Page/Window/Details/Rewards/rewardList/ItemTile: fullAmount.enable",
        "SideDungeonDetailUI/Page/Window/Details/Rewards/rewardList/ItemTile: fullAmount.value",
        "SideDungeonDetailUI/Page/Window/Details/Rewards/rewardList/ItemTile: selectElement",
        "SideDungeonDetailUI/Page/Window/RewardMultipliers/multiplierCharacterList/BonusHero: amount.enable",
        "SideDungeonDetailUI/Page/Window/RewardMultipliers/multiplierCharacterList/BonusHero: bonus.enable",
        "SideDungeonDetailUI/Page/Window/RewardMultipliers/multiplierCharacterList/BonusHero: displayName",
        "SideDungeonDetailUI/Page/Window/RewardMultipliers/multiplierCharacterList/BonusHero: fullAmount.enable",
        "SideDungeonDetailUI/Page/Window/RewardMultipliers/multiplierCharacterList/BonusHero: selectElement",
        "SideDungeonDetailUI/Page/Window/RewardMultipliers/multiplierCharacterList/BonusHero: type.state",
        "SideDungeonDetailUI/Page/Window/Team/characterList/PageSlot: character.displayName",
        "SideDungeonDetailUI/Page/Window/Team/characterList/PageSlot: character.selectElement",
        "SideDungeonDetailUI/Page/Window/Team/characterList/PageSlot: character/amount.enable",
        "SideDungeonDetailUI/Page/Window/Team/characterList/PageSlot: character/bonus.enable",
        "SideDungeonDetailUI/Page/Window/Team/characterList/PageSlot: character/fullAmount.enable",
        "SideDungeonDetailUI/Page/Window/Team/characterList/PageSlot: character/type.state",
        "SideDungeonDetailUI/Page/Window/Team/characterList/PageSlot: state",
        "SideDungeonDetailUI: bossSkill/abilityAttackButton/tooltip.enable",
        "SideDungeonDetailUI: bossSkill/abilityAttackButton/tooltip.list",
        "SideDungeonDetailUI: bossSkill/criticalAttackButton/tooltip.enable",
        "SideDungeonDetailUI: bossSkill/criticalAttackButton/tooltip.list",
        "SideDungeonDetailUI: bossSkill/normalAttackButton/tooltip.enable",
        "SideDungeonDetailUI: bossSkill/normalAttackButton/tooltip.list",
        "SideDungeonDetailUI: dungeonIdState.state",
        "SideDungeonDetailUI: enterButtonState/watchAdButton/notification.count",
        "SideDungeonDetailUI: pageSelection.team",
        "SideDungeonDetailUI: rewardButton/rewardNotification.count",
    };
    EXPECT_TRUE(unboundKeysAre("UI/SideDungeonDetailUI", sideDungeonDetailKeys));

    setKeys(10);
    clear(1);
    clear(2);
    // Levels 1 and 2 were cleared while the panel stood on level 1; showing it again makes it
    // choose the level anew, 2 + 1 = 3.
    detail.showPanel(std::make_shared<SideDungeonDetailUI::Param>(group, 0));
    EXPECT_EQ(text(detail, "", "level"), "3") << "the one after the highest cleared";
    EXPECT_FALSE(interactable(detail, "nextButton"));
    click(detail, "previousButton");
    EXPECT_EQ(text(detail, "", "level"), "2");
    click(detail, "nextButton");
    EXPECT_EQ(text(detail, "", "level"), "3");
    EXPECT_TRUE(interactable(detail, "clearButton"));

    // The panel is not shown again: the button follows the key count while open, to the video at 0
    // and back at 1.
    setKeys(0);
    EXPECT_EQ(text(detail, "enterButtonState", "state"), "ad") << "without keys the video is offered";
    EXPECT_EQ(text(detail.add("enterButtonState"), "watchAdButton", "amount"), "2/2");
    setKeys(1);
    EXPECT_EQ(text(detail, "enterButtonState", "state"), "enter");
}

TEST_F(DungeonsTest, ACardCutsItsSceneToItsShapeInsteadOfStretchingIt) {
    ChallengeUI& list = ChallengeUI::instance();
    const Engine::SceneObject* card = showFirstCard(list);
    ASSERT_TRUE(card);
    const Engine::SceneObject* scene = card->findDescendant("background");
    ASSERT_TRUE(scene);
    // World bounds take in the scaling of the parents, so this is the shape as drawn. A ratio from
    // 1.95 to 2.05 passes, which a scene stretched to a wider card would miss.
    const Engine::Rect shown = scene->rectTransform().worldBounds();
    EXPECT_NEAR(shown.width / shown.height, 2.0, 0.05) << "a wide card would draw the scene's sun as an oval";
    // The list is a single shared instance, so it is closed before the test ends and given time to
    // go.
    list.hidePanel();
    runSeconds(0.5);
}

TEST_F(DungeonsTest, BothDungeonListsShowOverTheirTemplates) {
    struct DungeonList {
        std::string name;
        DungeonListPanel* panel;
        std::vector<std::string> menu; ///< the dungeons of its menu, whose red dots count nothing
    };
    const DungeonList lists[] = {{"ChallengeUI", &ChallengeUI::instance(), {"Riches", "Trials"}},
                                 {"SpecialDungeonUI", &SpecialDungeonUI::instance(), {"Hunts"}}};
    for (const auto& [name, panel, menu] : lists) {
        attach("UI/" + name, *panel);
        panel->showPanel(nullptr);
        runSeconds(0.5);
        const std::string card = name + "/Page/sideDungeonList/Content/DungeonCard";
        // Each card leaves two keys unbound and each menu entry one: 2 + 2 = 4 for ChallengeUI, 2
        // + 1 = 3 for SpecialDungeonUI.
        std::vector<std::string> keys = {card + "/Keys/CardKeyLine: notification.count", card + ": scopeRequestId"};
        for (const std::string& dungeon : menu)
            keys.push_back(name + "/Page/dungeonMenu/" + dungeon + ": notification.count");
        EXPECT_TRUE(unboundKeysAre("UI/" + name, keys));
        panel->hidePanel();
        runSeconds(0.5);
    }
}

TEST_F(DungeonsTest, AKeyLineShowsTheDaysRefillAndAVideoOnlyWhenEmpty) {
    setKeys(3);
    // The line is made with an amount of 0 yet shows the inventory: 3 held over a daily refill of
    // 2. The held number may be above the refill and is not cut to it.
    DungeonCostElement line(ICurrencyItem::create(key, 0), dungeon().advertisementId, vault, "Riches", "UI_Challenge");
    EXPECT_EQ(line.getProperty("amount").toText(), "3/2");
    EXPECT_EQ(line.add("watchAdButton").getProperty("state").toText(), "locked");
    setKeys(0);
    EXPECT_EQ(line.getProperty("amount").toText(), "0/2");
    EXPECT_NE(line.add("watchAdButton").getProperty("state").toText(), "locked");

    // The dungeon's videos of the day are as few here as on its detail screen: once they are watched, none is offered.
    setKeys(1);
    // The videos are used up while a key is held; only the next line empties it. What locks the
    // button afterwards is then the day's limit, not a key in hand.
    StatisticsController::instance().useFeature("ClaimAdvertisementRewards-" + dungeon().advertisementId, 2);
    setKeys(0);
    EXPECT_EQ(line.add("watchAdButton").getProperty("state").toText(), "locked");
    EXPECT_FALSE(interactable(line, "watchAdButton"));
}

TEST_F(DungeonsTest, AnEmptyKeyLineOnTheListOffersItsVideoOverTheCard) {
    setKeys(0);
    ChallengeUI& list = ChallengeUI::instance();
    const Engine::SceneObject* card = showFirstCard(list);
    ASSERT_TRUE(card);
    const Engine::SceneObject* video = card->findDescendant("ready, loading, skip");
    ASSERT_TRUE(video) << "the key line has a button for its video";
    EXPECT_TRUE(video->activeInHierarchy());
    // An active button could still have no area or lie outside its card, so its size and its
    // centre are checked as well.
    const Engine::Rect button = video->rectTransform().worldBounds();
    EXPECT_GT(button.width * button.height, 0.0F);
    EXPECT_TRUE(card->rectTransform().worldBounds().contains(button.center())) << "over its own card";

    // With keys, nothing on the line takes the tap that opens the dungeon.
    setKeys(1);
    runSeconds(0.5);
    EXPECT_FALSE(video->activeInHierarchy());
    list.hidePanel();
    runSeconds(0.5);
}

TEST_F(DungeonsTest, ABattleCountdownStandsStillWhileTheBattleIsPaused) {
    UIElement bar;
    const auto& image = *bind(bar, "{Image: {}, CanvasDungeonTimerSlicedFilledImageBInder: {offsetTime: 5}}")
                             .getComponent<Engine::Image>();
    DungeonTime::enable();
    // The fill is the time left over the countdown less the offset, 30 - 5 = 25. After 17.5 s
    // there are 12.5 s left, and 12.5 / 25 = 0.5.
    bar.setProperty(BinderProperty::countdown, 30.0);
    bar.setProperty(BinderProperty::countdownEnable, true);
    runSeconds(17.5);
    EXPECT_NEAR(image.fillAmount(), 0.5f, 0.02f) << "12.5 s of the 25 that count are left";
    DungeonTime::pause(false);
    runSeconds(5);
    EXPECT_NEAR(image.fillAmount(), 0.5f, 0.02f) << "the pause takes nothing";
    DungeonTime::resume();
    // Another 5 s bring 12.5 down to 7.5, and 7.5 / 25 = 0.3. Had the pause been counted, 2.5 / 25
    // = 0.1 would be left.
    runSeconds(5);
    EXPECT_NEAR(image.fillAmount(), 0.3f, 0.02f);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
