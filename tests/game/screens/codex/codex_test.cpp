/*
 * Exercises the codex screens and the kitchen screen on small tables made for the tests, with a
 * player logged in. The fixtures install their rows and then log in; a test attaches a view to a
 * screen's singleton where it needs one, acts through clicks, rewards, controllers or skipped
 * time, and reads the outcome back from the same singleton. The screens are expected to follow
 * changes made behind them while they stay open. The lists given to unboundKeysAre name the keys
 * left unbound once a view is up.
 */
#include "core/futures/validation.h"
#include "core/observable/map.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/player_data/user_data.h"
#include "framework/support/tables.h"
#include "game/features/dishes/daily_dish_controller.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/info/advertisement_info.h"
#include "game/info/consumable_info.h"
#include "game/screens/codex/codex_ui.h"
#include "game/screens/dishes/daily_dish_ui.h"
#include "game/screens/support/popup_test.h"
#include "game/screens/support/view_keys.h"

namespace Kelvo::Marchfall::UI {
namespace {

/// Three entries out of display order, one without a view and so without a card, and one naming a hero that the
/// tables do not have.
class CodexScreenTest : public PopupTest {
protected:
    CodexScreenTest() {
        // The row order matters as much as displayOrder: cards() sorts by the latter and puts
        // early (1) before late (3), while the detail popup pages in row order, late first and
        // early last. The template path of viewless is a single space, not an empty string, and
        // still counts as no view.
        installRows<CodexInfo>({
            {.codexId = "late", .displayOrder = 3, .templatePath = "Codex/FirstMarch", .characterIds = {"hero_1002"}},
            {.codexId = "viewless", .displayOrder = 9, .templatePath = " ", .characterIds = {"hero_1002"}},
            {.codexId = "early",
             .displayOrder = 1,
             .templatePath = "Codex/Storm",
             .characterIds = {"nobody", "hero_1001", "hero_1002"}},
        });
        // The one reward row, taken from locked through claimable to claimed further down. Its
        // objective is level 2 of hero_1002, and the 0.05 of its modifier is the sum read once it
        // is claimed.
        installRows<CodexCharacterInfo>({{.codexId = "late",
                                          .characterId = "hero_1002",
                                          .rewards = {{.order = 1,
                                                       .type = "Level",
                                                       .reward = "currency(hardCurrency,5)",
                                                       .objective = "CharacterLevel(hero_1002,2)",
                                                       .modifier = "PercentMultiplyAttackDamage(codex,0.05)"}}}});
        logIn();
    }

    // Grants one item written in the reward notation, such as currency(softCurrency,5000). It goes
    // through the dispatcher and not straight into the player's data.
    static void give(const std::string& item) { RewardDispatcher::dispatch(RewardData::predictReward({item})); }
};

TEST_F(CodexScreenTest, CardsFollowTheDisplayOrderAndPagingWalksTheTableRoundAndRound) {
    auto& detail = CodexDetailUI::instance();
    attach("UI/CodexUI/CodexDetailUI", detail);
    const auto& cards = CodexUI::instance().cards();
    ASSERT_EQ(cards.size(), 2U) << "an entry without a view has no card";
    EXPECT_EQ(cards[0].first, "Template/Codex/Storm");
    ASSERT_EQ(cards[0].second->portraits().size(), 2U) << "an unknown hero is left out";
    // Portrait indexes skip the unknown hero: of nobody, hero_1001 and hero_1002 the last two
    // remain, so index 0 is hero_1001, not owned yet, and index 1 is hero_1002.
    EXPECT_EQ(text(*cards[0].second->portraits()[0], "state", "state"), "inactive");
    EXPECT_EQ(text(*cards[0].second->portraits()[1], "state", "state"), "active") << "the starting hero";
    give("character(hero_1001)");
    EXPECT_EQ(text(*cards[0].second->portraits()[0], "state", "state"), "active");

    const auto& entries = CodexUI::instance().entries();
    // Three rows give at most the indexes 0 to 2, so 3 cannot exist, and the popup has to stay
    // closed instead of wrapping round as the paging buttons do. Index 0 is late, although the
    // first card is early.
    detail.inquire(entries, 3);
    EXPECT_FALSE(detail.enabled()) << "an index past the end opens nothing";
    detail.inquire(entries, 0);
    EXPECT_EQ(detail.shownCodexId(), "late");
    runSeconds(0.5);
    const std::vector<std::string> codexDetailKeys = {
        "CodexDetailUI/Stage/Window/Rewards/rewardList/Content/Reward/reward/ItemTile: description",
        "CodexDetailUI/Stage/Window/Rewards/rewardList/Content/Reward/reward/ItemTile: displayName",
        "CodexDetailUI/Stage/Window/Rewards/rewardList/Content/Reward/reward/ItemTile: fullAmount.enable",
        "CodexDetailUI/Stage/Window/Rewards/rewardList/Content/Reward/reward/ItemTile: fullAmount.value",
        "CodexDetailUI/Stage/Window/Rewards/rewardList/Content/Reward/reward/ItemTile: selectElement",
        "CodexDetailUI/Stage/Window/Rewards/rewardList/Content/Reward: canClaim/notification.count",
        "CodexDetailUI/Stage/Window/Top/codexCard/FirstMarch: notification.count",
        "CodexDetailUI/Stage/Window/characterList/Content/Hero: amount.enable",
        "CodexDetailUI/Stage/Window/characterList/Content/Hero: bonus.enable",
        "CodexDetailUI/Stage/Window/characterList/Content/Hero: displayName",
        "CodexDetailUI/Stage/Window/characterList/Content/Hero: fullAmount.enable",
        "CodexDetailUI/Stage/Window/characterList/Content/Hero: notification.count",
        "CodexDetailUI/Stage/Window/characterList/Content/Hero: selectElement",
        "CodexDetailUI/Stage/Window/characterList/Content/Hero: type.state",
        "CodexDetailUI/Stage/Window/menuBar/Tab: notification.count",
        "CodexDetailUI: claimAllButton/notification.count",
        "CodexDetailUI: notification.count",
    };
    EXPECT_TRUE(unboundKeysAre("UI/CodexUI/CodexDetailUI", codexDetailKeys));
    click(detail, "previousButton");
    EXPECT_EQ(detail.shownCodexId(), "early") << "from the first record to the last";
    click(detail, "nextButton");
    EXPECT_EQ(detail.shownCodexId(), "late");
}

// A soft restart goes back to the save: a hero gained since is no longer the player's, and the portrait says so.
TEST_F(CodexScreenTest, APortraitFollowsTheHeroesThatASoftRestartTakesBackAndGives) {
    // The reference is taken once and read across both restarts, so the test relies on the cards
    // and their portraits outliving a soft restart. Card 0 is early, and its portrait 0 is
    // hero_1001.
    auto& portrait = *CodexUI::instance().cards()[0].second->portraits()[0];
    // Saved before the hero is given, so the save knows nothing of hero_1001 and the first restart
    // has something to take back.
    save();
    give("character(hero_1001)");
    EXPECT_EQ(text(portrait, "state", "state"), "active");
    softRestart();
    enterState(GameStateID::Landing);
    EXPECT_EQ(text(portrait, "state", "state"), "inactive");
    give("character(hero_1001)");
    EXPECT_EQ(text(portrait, "state", "state"), "active");
    save();
    softRestart();
    enterState(GameStateID::Landing);
    EXPECT_EQ(text(portrait, "state", "state"), "active") << "a hero in the save stays lit";
}

TEST_F(CodexScreenTest, TheListAndTheSumOfAllEffectsLeaveOnlyTheListedKeysUnwatched) {
    attach("UI/CodexUI/CodexUI", CodexUI::instance());
    attach("UI/CodexUI/CodexAllEffectsUI", CodexAllEffectsUI::instance());
    CodexUI::instance().showPanel();
    runSeconds(0.5);
    EXPECT_TRUE(unboundKeysAre("UI/CodexUI/CodexUI", {"CodexUI/Page/Cards/Content/FirstMarch: notification.count",
                                                      "CodexUI/Page/Cards/Content/Storm: notification.count"}));
    CodexAllEffectsUI::instance().inquire();
    runSeconds(0.5);
    EXPECT_TRUE(unboundKeysAre("UI/CodexUI/CodexAllEffectsUI", {}));
}

TEST_F(CodexScreenTest, ARewardTurnsClaimableWhileOpenAndClaimedOnceTaken) {
    auto& detail = CodexDetailUI::instance();
    attach("UI/CodexUI/CodexDetailUI", detail);
    give("currency(softCurrency,100000)");
    detail.inquire(CodexInfo::manager().at("late"));
    ASSERT_EQ(detail.rewards().size(), 1U);
    // The row is kept and looked at again after each step. The popup is not asked anew in between,
    // so a changed state shows that the open row follows its objective by itself.
    const auto row = detail.rewards()[0];
    EXPECT_EQ(row->currentState(), CodexDetailUI::CodexRewardElement::State::locked);
    EXPECT_EQ(text(detail, "claimAllButton", "interactable"), "False");

    ASSERT_FALSE(CharacterGalleryController::instance().upgradeCharacterLevel("hero_1002", 1).hasException());
    EXPECT_EQ(row->currentState(), CodexDetailUI::CodexRewardElement::State::canClaim);
    EXPECT_EQ(text(detail, "claimAllButton", "interactable"), "True");
    click(*row, "canClaim");
    EXPECT_EQ(row->currentState(), CodexDetailUI::CodexRewardElement::State::claimed);
    EXPECT_EQ(text(detail, "claimAllButton", "interactable"), "False");

    // The bonus counts once the reward is claimed, and the single PercentMultiplyAttackDamage of
    // 0.05 is the whole sum. Compared as floats, since 0.05 has no exact binary form.
    EXPECT_FLOAT_EQ(CodexAllEffectsUI::shownSum(CodexHelper::getCodexStatPercentageIncreaseComponent(), "attack"),
                    0.05f);
}

TEST_F(CodexScreenTest, TheKitchenOpensOnTheFirstDishThatIsNotServingAndLocksWhenAllAre) {
    auto& kitchen = DailyDishUI::instance();
    attach("UI/DailyDishUI", kitchen);
    give("currency(softCurrency,5000)");
    give("currency(hardCurrency,100)");
    kitchen.showPanel();
    runSeconds(0.5);
    const std::vector<std::string> dailyDishKeys = {
        "DailyDishUI/Page/Board/Dishes/Item: notification.count",
        "DailyDishUI/Page/Board/Price/costs/ItemTile: description",
        "DailyDishUI/Page/Board/Price/costs/ItemTile: displayName",
        "DailyDishUI/Page/Board/Price/costs/ItemTile: fullAmount.enable",
        "DailyDishUI/Page/Board/Price/costs/ItemTile: fullAmount.value",
        "DailyDishUI/Page/Board/Price/costs/ItemTile: selectElement",
        "DailyDishUI: advertisementButton/notification.count",
    };
    EXPECT_TRUE(unboundKeysAre("UI/DailyDishUI", dailyDishKeys));
    ASSERT_NE(kitchen.selected(), nullptr);
    EXPECT_EQ(kitchen.selected()->dishId, DailyDishController::instance().sortedDailyDish()->at(0).dishId);
    EXPECT_EQ(kitchen.buttonState(), AdvertisementState::skip) << "paid for: one tap cooks";
    click(kitchen, "advertisementButton");
    // One tap starts the whole kitchen, not just the picked dish: each row has to be active
    // afterwards. With nothing left to start, the button locks and the timer appears.
    for (const auto& dish : kitchen.items())
        EXPECT_EQ(dish->currentState(), ActiveInactiveState::active) << dish->dishId;
    EXPECT_EQ(kitchen.buttonState(), AdvertisementState::locked);
    EXPECT_EQ(text(kitchen, "timer", "enable"), "True");
    // Opening again makes the screen pick anew. No dish is idle now, so the search finds none and
    // index 0 is the fallback.
    kitchen.hidePanel();
    kitchen.showPanel();
    EXPECT_EQ(kitchen.selected()->dishId, DailyDishController::instance().sortedDailyDish()->at(0).dishId)
        << "all are serving: the first";
}

TEST_F(CodexScreenTest, AServedDishThatRunsOutIsReadyAgainAndStaysPicked) {
    auto& kitchen = DailyDishUI::instance();
    attach("UI/DailyDishUI", kitchen);
    give("currency(softCurrency,5000)");
    give("currency(hardCurrency,100)");
    kitchen.showPanel();
    click(kitchen, "advertisementButton");
    // The id is copied and the row is not kept, because another row object stands for the dish
    // after its state changes.
    const std::string picked = kitchen.selected()->dishId;
    ASSERT_EQ(kitchen.buttonState(), AdvertisementState::locked);

    // Skipping the longest duration ends each serving at once: dishes of 60 and 300 seconds would
    // give 300. A shorter skip could leave some of them active.
    int longest = 0;
    for (const DailyDishRecord& dish : *DailyDishController::instance().sortedDailyDish())
        longest = std::max(longest, dish.info().durationSeconds);
    skipTime(TimeSpan::fromSeconds(longest));
    runSeconds(0.1);
    ASSERT_NE(kitchen.selected(), nullptr) << "the new row of the dish takes over the pick";
    EXPECT_EQ(kitchen.selected()->dishId, picked);
    EXPECT_EQ(kitchen.selected()->currentState(), ActiveInactiveState::inactive);
    EXPECT_EQ(text(kitchen, "timer", "enable"), "False");
    EXPECT_EQ(kitchen.buttonState(), AdvertisementState::skip) << "the gems left pay for another round";
    EXPECT_THAT(log.warnings, testing::IsEmpty())
        << "it follows the picked dish, and does not subscribe anew as it changes";
}

/// A dish that is free and one that the player cannot pay for, whose only video may not be shown.
class KitchenTest : public PopupTest {
protected:
    KitchenTest() {
        // Both dishes last 60 seconds and differ in how they can be started: soup has neither
        // costs nor videos, while feast asks for more hardCurrency than the player has and lists
        // one video.
        installRows<DailyDishInfo>({{.dishId = "soup", .order = 1, .durationSeconds = 60},
                                    {.dishId = "feast",
                                     .order = 2,
                                     .durationSeconds = 60,
                                     .costs = {"currency(hardCurrency,1000000)"},
                                     .advertisementIds = {"withheld"}}});
        // The player does not meet the condition Subscription(nobody), so the video cannot stand
        // in for the price of feast.
        addRows<AdvertisementInfo>({{.advertisementId = "withheld", .condition = "Subscription(nobody)"}});
        logIn();
    }
};

TEST_F(KitchenTest, ADishThatCannotBePaidForAndWhoseVideosAreWithheldLocksTheButton) {
    auto& kitchen = DailyDishUI::instance();
    attach("UI/DailyDishUI", kitchen);
    kitchen.showPanel();
    // soup comes first by its order of 1, and having no costs it leaves the button at skip. This
    // is the state that must not linger when the other dish is picked.
    ASSERT_EQ(kitchen.selected()->dishId, "soup");
    ASSERT_EQ(kitchen.buttonState(), AdvertisementState::skip);
    click(*kitchen.items().at(1));
    ASSERT_EQ(kitchen.selected()->dishId, "feast");
    EXPECT_EQ(kitchen.buttonState(), AdvertisementState::locked);
    EXPECT_EQ(text(kitchen, "advertisementButton", "interactable"), "False");
    // Pressed although locked: the click must not reach a handler still bound to soup, whose
    // record would then turn active.
    click(kitchen, "advertisementButton");
    EXPECT_FALSE(DailyDishController::instance().dailyDishMap()->at("soup").isActive())
        << "the tap cooked the dish shown before";
}

} // namespace
} // namespace Kelvo::Marchfall::UI
