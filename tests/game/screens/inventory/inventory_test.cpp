/*
 * Drives the inventory screen, its two consume popups and the tooltip as a player would, and
 * checks what is used up, what is asked next and which view keys stay unbound. Goods enter through
 * reward strings, taps and slider moves enter through bound callbacks, and results come back from
 * futures, displayed texts and the amounts still owned. The popups and screens are shared
 * instances, so a test attaches the views it needs before it asks or shows anything. A popup holds
 * one question at a time, and confirming it completes the future or, when the screen asked, uses
 * the good and may ask again.
 */
#include "core/futures/future.h"
#include "core/support/log_capture.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/player_data/user_data.h"
#include "framework/support/tables.h"
#include "game/screens/inventory/inventory_ui.h"
#include "game/screens/support/popup_test.h"
#include "game/screens/support/view_keys.h"
#include "game/screens/widgets/item_popups.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

// Sets up a logged-in player and four goods that between them cover a start at the limit, a start
// at a given default, a plain choice and a choice with one reward held back. The helpers grant
// goods, look up what is owned and move the slider; the tests do the rest through the popups
// themselves.
class InventoryTest : public PopupTest {
protected:
    InventoryTest() {
        // Caps a single use at 100. The tests own 250 of a good to reach this cap, and fewer to
        // let the owned amount be the limit.
        addSettings({{"maxConsumeAmount", "100"}});
        const std::vector<std::string> gold{"GrantRewards(currency(softCurrency,1))"};
        // The first two rows differ only in id and default, so a different starting amount can
        // come from the default alone. The last two are choices; in the fourth the first reward
        // depends on a character level that this player does not have, which leaves a gap before
        // the rewards that are shown.
        addRows<ConsumableInfo>({
            {.templateId = "bundle",
             .defaultConsumeValue = 0,
             .category = ConsumableCategory::GeneralGood,
             .actions = gold},
            {.templateId = "bundleOfFive",
             .defaultConsumeValue = 5,
             .category = ConsumableCategory::GeneralGood,
             .actions = gold},
            {.templateId = "pick",
             .defaultConsumeValue = 1,
             .category = ConsumableCategory::GeneralGood,
             .actions = {"SelectReward(currency(softCurrency,100),character(hero_1001))"}},
            {.templateId = "pickWithHidden",
             .defaultConsumeValue = 1,
             .category = ConsumableCategory::GeneralGood,
             .actions = {"SelectReward(Conditional(CharacterLevel(hero_1001,99),currency(hardCurrency,1)),"
                         "currency(softCurrency,100),currency(hardCurrency,5))"}},
        });
        // Comes last, so that the player logs in with the setting and the rows already in place.
        logIn();
    }

    // Takes one reward string, such as consumable(bundle,250), turns it into a predicted reward
    // and dispatches that. The good therefore arrives the way rewards do, and an open inventory
    // screen can react to it.
    static void give(const std::string& item) { RewardDispatcher::dispatch(RewardData::predictReward({item})); }
    // The result is empty when no such good is held, so the tests dereference it only after a
    // matching give().
    static ConsumablePtr owned(const std::string& id) {
        return InventoryController::instance().tryGetStackableItemAs<ConsumableItem>(ItemTypes::Consumable, id);
    }
    // Reads a missing stack as 0, so a good that has been used up can be compared like one that
    // still has some left.
    static int amountOf(const std::string& id) { return owned(id) ? owned(id)->amount() : 0; }
    /// As the slider's binder reports a move.
    static void slide(UIElement& popup, float value) {
        // Sends the raw float without rounding it or limiting it, because turning it into a whole
        // amount in range is the popup's part and is what the tests look at.
        invoke(popup.add("selection"), BinderProperty::sliderCallback, {PropertyValue(value)});
    }
};

// Asks about two goods in turn, then moves the slider over the edges of its range. Of 250 owned,
// at most 100 may be used at once, so both the start and the end of the slider are bounded by the
// setting and not by the stack.
TEST_F(InventoryTest, TheAmountStartsAtTheDefaultWithinTheLimitAndTheSliderKeepsToWholeOnes) {
    auto& popup = InventoryConsumeUI::instance();
    attach("UI/InventoryConsumeUI", popup);
    give("consumable(bundle,250)");
    give("consumable(bundleOfFive,250)");

    // A starting amount of 0 does not show as 0: the popup begins at the highest amount allowed,
    // here the smaller of 250 owned and the cap of 100.
    const Future<UseConsumableParam> most = popup.inquire(*owned("bundle"), 0);
    EXPECT_EQ(popup.amount(), 100) << "as many as may be used at once";
    // Asked while the first question is still open. That one has to fail and not stay pending, or
    // its caller would wait for an answer that cannot come any more.
    const Future<UseConsumableParam> five = popup.inquire(*owned("bundleOfFive"), 5);
    EXPECT_TRUE(most.isFailure()) << "a second question aborts the first";
    EXPECT_EQ(popup.amount(), 5);
    runSeconds(0.5);
    // The keys expected to be reported as unbound for this view. A change to what the popup binds,
    // or to the keys of its template, has to be carried over into this list.
    const std::vector<std::string> inventoryConsumeKeys = {
        "InventoryConsumeUI: item.interactable",      "InventoryConsumeUI: item.selectElement",
        "InventoryConsumeUI: item/fullAmount.enable", "InventoryConsumeUI: item/fullAmount.value",
        "InventoryConsumeUI: selection.fillPercent",
    };
    EXPECT_TRUE(unboundKeysAre("UI/InventoryConsumeUI", inventoryConsumeKeys));

    // Position 0 is raised to 1, since using none makes no sense. The halves go to the even
    // neighbour, 2.5 to 2 and 3.5 to 4; rounding halves up would give 3 for the first, and cutting
    // off would give 3 for the second. The last position leaves the slider at 100, which the
    // confirmation below relies on.
    for (const auto& [slid, amount] : std::vector<std::pair<float, int>>{{0, 1}, {2.5f, 2}, {3.5f, 4}, {100, 100}}) {
        slide(popup, slid);
        EXPECT_EQ(popup.amount(), amount) << slid;
        EXPECT_EQ(text(popup, "selection", "current"), std::to_string(amount)) << slid;
    }
    // The answer carries the last slider position, 100, and not the 5 the question began with. It
    // also names the second good, the one whose question is still open.
    click(popup, "confirmButton");
    EXPECT_EQ(five.value().amount, 100);
    EXPECT_EQ(five.value().templateId, "bundleOfFive");
}

// Follows one choice from the question to the answer: the tiles show scaled rewards, confirming
// without a pick is turned down, and a pick can be changed but not undone by a second tap.
TEST_F(InventoryTest, AChoiceScalesWithTheAmountAndIsTakenOnlyOnceOneIsPicked) {
    auto& popup = InventoryConsumeSelectRewardUI::instance();
    attach("UI/InventoryConsumeSelectRewardUI", popup);
    give("consumable(pick,5)");
    std::vector<std::string> choices;
    // Fills the list with the rewards named inside the SelectReward action. The popup is given
    // this list and does the asking on it, so a failure here ends the test.
    ASSERT_TRUE(InventoryUI::tryGetSelectRewardAction(owned("pick")->consumableInfo().actions, choices));

    // Asks for an amount of 3, so the tile of the 100 soft currency has to read 300.
    const Future<UseRewardSelectableConsumableParam> answer = popup.inquire(*owned("pick"), choices, 3);
    runSeconds(0.5);
    const std::vector<std::string> inventoryConsumeSelectRewardKeys = {
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/HeroTile: amount.enable",
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/HeroTile: bonus.enable",
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/HeroTile: displayName",
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/HeroTile: fullAmount.enable",
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/HeroTile: selectElement",
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/HeroTile: type.state",
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/ItemTile: description",
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/ItemTile: displayName",
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/ItemTile: fullAmount.enable",
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/ItemTile: fullAmount.value",
        "InventoryConsumeSelectRewardUI/Stage/Window/Rewards/Content/ItemTile: selectElement",
        "InventoryConsumeSelectRewardUI: item.description",
        "InventoryConsumeSelectRewardUI: item.interactable",
        "InventoryConsumeSelectRewardUI: item.selectElement",
        "InventoryConsumeSelectRewardUI: item/fullAmount.enable",
        "InventoryConsumeSelectRewardUI: item/fullAmount.value",
        "InventoryConsumeSelectRewardUI: selection.fillPercent",
    };
    EXPECT_TRUE(unboundKeysAre("UI/InventoryConsumeSelectRewardUI", inventoryConsumeSelectRewardKeys));
    const auto& tiles = popup.rewardElements();
    // Fatal when it fails, because the lines below index both tiles.
    ASSERT_EQ(tiles.size(), 2U);
    EXPECT_EQ(text(*tiles[0], "amount", "value"), "300");
    EXPECT_EQ(text(popup, "confirmButton", "interactable"), "False");
    // The button already reads as not interactable, yet the tap is sent to its callback all the
    // same. The popup must therefore turn it down by itself: the future stays open and the message
    // is logged.
    click(popup, "confirmButton");
    EXPECT_FALSE(answer.isCompleted()) << "nothing is chosen yet";
    EXPECT_THAT(log.problems(), testing::ElementsAre(testing::HasSubstr("Choose a reward first.")))
        << "a toast, which has no message area to show in here";
    // Takes the expected message out of the log, so that it does not count among later problems.
    log.clear();

    // Two taps on the same tile: if a tap toggled the pick, the second would leave nothing
    // selected.
    click(*tiles[1]);
    click(*tiles[1]);
    EXPECT_EQ(popup.selectedIndex(), 1) << "picking the picked one again keeps it";
    // Moves the pick before confirming, so the answer must hold the latest index, 0, and not the
    // first one picked, 1.
    click(*tiles[0]);
    click(popup, "confirmButton");
    ASSERT_TRUE(answer.isSuccess());
    EXPECT_EQ(answer.value().selectedIndex, 0);
    EXPECT_EQ(answer.value().amount, 3);
}

// Keeps tile positions apart from reward positions. The rewards are 0 the conditional one, 1 the
// soft currency and 2 the hard currency; only the last two get tiles, so tile 1 stands for reward
// 2. An answer of 1 would hand out the wrong reward.
TEST_F(InventoryTest, AChoiceIsAnsweredByItsPlaceAmongTheRewardsEvenWhenOneOfThemShowsNothing) {
    auto& popup = InventoryConsumeSelectRewardUI::instance();
    attach("UI/InventoryConsumeSelectRewardUI", popup);
    give("consumable(pickWithHidden,1)");
    std::vector<std::string> choices;
    ASSERT_TRUE(InventoryUI::tryGetSelectRewardAction(owned("pickWithHidden")->consumableInfo().actions, choices));

    const Future<UseRewardSelectableConsumableParam> answer = popup.inquire(*owned("pickWithHidden"), choices, 1);
    runSeconds(0.5);
    ASSERT_EQ(popup.rewardElements().size(), 2U) << "a reward whose condition is not met has no tile";
    log.clear();
    click(*popup.rewardElements()[1]);
    click(popup, "confirmButton");
    ASSERT_TRUE(answer.isSuccess());
    EXPECT_EQ(answer.value().selectedIndex, 2) << "the gems, the third of the rewards";
}

// Traces one stack down to nothing. Of 3, the slider takes 2 and leaves 1; the popup then asks
// again with the last amount, 2, cut to the 1 that is left; confirming that leaves 0, and no
// further question comes.
TEST_F(InventoryTest, AGoodWithSomeLeftIsOfferedAgainWithTheLastAmountUntilTheLastIsUsed) {
    auto& screen = InventoryUI::instance();
    auto& popup = InventoryConsumeUI::instance();
    attach("UI/InventoryUI", screen);
    attach("UI/InventoryConsumeUI", popup);
    // Shown while nothing is owned, so the empty text is first seen on and must then turn off by
    // itself when the good arrives, without the panel being shown again.
    screen.showPanel(std::make_shared<InventoryUI::Param>(ConsumableCategory::GeneralGood, [] {}));
    EXPECT_EQ(text(screen, "emptyText", "enable"), "True");
    give("consumable(bundle,3)");
    EXPECT_EQ(text(screen, "emptyText", "enable"), "False");
    ASSERT_EQ(screen.items().count(), 1);

    click(*screen.items().at(0));
    ASSERT_TRUE(popup.hasPendingRequest());
    slide(popup, 2);
    click(popup, "confirmButton");
    EXPECT_EQ(amountOf("bundle"), 1);
    ASSERT_TRUE(popup.hasPendingRequest()) << "one is left";
    EXPECT_EQ(popup.amount(), 1) << "the last amount, as far as there are any";

    click(popup, "confirmButton");
    EXPECT_EQ(amountOf("bundle"), 0);
    EXPECT_FALSE(popup.hasPendingRequest());
    EXPECT_EQ(text(screen, "emptyText", "enable"), "True");
}

// The popup that asks again comes up as the notice does; the notice's template being loaded already (as it is once any
// reward was shown) must not put the question in front of it and take the rewards out of sight.
TEST_F(InventoryTest, TheRewardsOfAGoodOfferedAgainAreShownInFrontOfTheQuestionUntilClosed) {
    auto& screen = InventoryUI::instance();
    auto& use = InventoryConsumeUI::instance();
    auto& choose = InventoryConsumeSelectRewardUI::instance();
    auto& notice = RewardNoticeUI::instance();
    attach("UI/InventoryUI", screen);
    attach("UI/InventoryConsumeUI", use);
    attach("UI/InventoryConsumeSelectRewardUI", choose);
    // Two of each, so that using one leaves one. With a single one the good would be used up, no
    // question would follow, and there would be nothing for the notice to cover.
    give("consumable(bundle,2)");
    give("consumable(pick,2)");
    screen.showPanel(std::make_shared<InventoryUI::Param>(ConsumableCategory::GeneralGood, [] {}));
    ASSERT_EQ(screen.items().count(), 2);

    // The last entry of the stack is the popup in front.
    const auto front = [] { return PopupPanelElement::popupUIStack().back(); };
    // Checks the order of the two popups before and after the notice is closed. A fatal check in
    // here leaves only this lambda, not the test, so each message carries the name of the case it
    // belongs to.
    const auto expectNoticeInFront = [&](PopupPanelElement& asking, const char* what) {
        runSeconds(1); // the notice's opening
        ASSERT_NE(notice.currentEnquiry(), nullptr) << what;
        EXPECT_EQ(front(), &notice) << what;
        EXPECT_FALSE(notice.isCovered()) << what;
        EXPECT_TRUE(isOnStack(asking)) << what << ": asked again, behind the notice";
        EXPECT_TRUE(asking.isCovered()) << what;
        click(notice, "closeButton");
        EXPECT_EQ(front(), &asking) << what;
        EXPECT_FALSE(asking.isCovered()) << what;
    };
    click(*screen.items().at(0));
    slide(use, 1);
    click(use, "confirmButton");
    ASSERT_EQ(amountOf("bundle"), 1);
    ASSERT_TRUE(use.hasPendingRequest());
    expectNoticeInFront(use, "a good");
    // Drops the question that is still open, so the second half begins without the first popup on
    // the stack.
    click(use, "closeButton");

    click(*screen.items().at(1));
    ASSERT_TRUE(choose.hasPendingRequest());
    // A choice needs a pick before confirming does anything. The amount is left at its start, the
    // default of 1, which takes the stack from 2 to 1.
    click(*choose.rewardElements()[0]);
    click(choose, "confirmButton");
    ASSERT_EQ(amountOf("pick"), 1);
    ASSERT_TRUE(choose.hasPendingRequest());
    expectNoticeInFront(choose, "a choice");
}

// A tap on an item means one of two things while a question is open: on another item it replaces
// the question, on the same item it withdraws it. Neither may use anything up, hence the unchanged
// 3 and 9 at the end.
TEST_F(InventoryTest, TappingAnotherItemWhileAskingAsksAboutThatOneInstead) {
    auto& screen = InventoryUI::instance();
    auto& popup = InventoryConsumeUI::instance();
    attach("UI/InventoryUI", screen);
    attach("UI/InventoryConsumeUI", popup);
    give("consumable(bundle,3)");
    give("consumable(bundleOfFive,9)");
    screen.showPanel(std::make_shared<InventoryUI::Param>(ConsumableCategory::GeneralGood, [] {}));
    ASSERT_EQ(screen.items().count(), 2);
    runSeconds(0.5);
    const std::vector<std::string> inventoryKeys = {
        "InventoryUI/Sheet/Shelf/Items/Content/Item: description",
        "InventoryUI/Sheet/Shelf/Items/Content/Item: displayName",
        "InventoryUI/Sheet/Shelf/Items/Content/Item: fullAmount.enable",
        "InventoryUI/Sheet/Shelf/Items/Content/Item: fullAmount.value",
        "InventoryUI/Sheet/Shelf/Items/Content/Item: notification.count",
        "InventoryUI/Sheet/Shelf/Items/Content/Item: selectElement",
        "InventoryUI: closeButton.leftClickCallback",
    };
    EXPECT_TRUE(unboundKeysAre("UI/InventoryUI", inventoryKeys));

    click(*screen.items().at(0));
    // Replaces the open question without an answer to the first. The amount must be the second
    // good's own 5, which fits within the 9 owned, and nothing carried over from the first good.
    click(*screen.items().at(1));
    ASSERT_TRUE(popup.hasPendingRequest());
    EXPECT_EQ(popup.amount(), 5) << "the second item's default";
    click(*screen.items().at(1));
    EXPECT_FALSE(popup.hasPendingRequest()) << "tapping the item that is asked about lets it go";
    EXPECT_EQ(amountOf("bundle"), 3);
    EXPECT_EQ(amountOf("bundleOfFive"), 9);
}

// The tooltip of a good tells what it draws or offers from its first action that is a draw with a pool, or a choice;
// an action without brackets is no command at all, and a draw that names no pool is a fault of the table.
TEST_F(InventoryTest, ATooltipsDetailComesFromTheFirstDrawWithAPoolOrChoiceOfAGood) {
    attach("UI/TooltipUI", TooltipUI::instance());
    const std::string choice = "SelectReward(currency(softCurrency,1),currency(hardCurrency,1))";
    // One row of the table below: what the good is, and what its tooltip should show and log.
    struct Case {
        ConsumableCategory category;
        std::vector<std::string> actions;
        std::string detail; ///< the detail button's state, or empty when it is off
        // How many errors showing this one good may log.
        int errors;
    };
    // In the first row the draw wins because it stands before the choice. In the second the draw
    // names no pool, so it logs one error and the search goes on to the choice. Names without
    // brackets are passed over silently, and a plain grant offers no detail. The last row has the
    // same draw as the first but is a potion, so the category alone turns the detail off.
    const std::vector<Case> cases = {
        {ConsumableCategory::GeneralGood, {"RollDropPool(chest)", choice}, "DropRate", 0},
        {ConsumableCategory::GeneralGood, {"RollDropPool()", choice}, "RewardOption", 1},
        {ConsumableCategory::GeneralGood, {"RollDropPool", "SelectReward"}, "", 0},
        {ConsumableCategory::GeneralGood, {"GrantRewards(currency(softCurrency,1))"}, "", 0},
        {ConsumableCategory::Potion, {"RollDropPool(chest)"}, "", 0},
    };
    std::vector<ConsumableInfo> rows;
    // Ids are made from the index, good0 to good4, and the loop below builds them the same way to
    // find its row.
    for (std::size_t index = 0; index < cases.size(); ++index)
        rows.push_back({.templateId = "good" + std::to_string(index),
                        .category = cases[index].category,
                        .actions = cases[index].actions});
    addRows<ConsumableInfo>(rows);
    // Hides the fixture's member of the same name within this test; the error counts are read from
    // this capture.
    LogCapture log;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& test = cases[index];
        const std::string id = "good" + std::to_string(index);
        give("consumable(" + id + ",1)");
        TooltipUI::instance().inquire(owned(id));
        // The state is read only while the button is on. An off button counts as empty, whatever
        // state it may still hold.
        const bool isOn = text(TooltipUI::instance(), "detailButton", "enable") == "True";
        EXPECT_EQ(isOn ? text(TooltipUI::instance(), "detailButton", "state") : "", test.detail) << id;
        EXPECT_EQ(std::ssize(log.errors), test.errors) << id;
        // Emptied for each good; otherwise the one error of good1 would be counted again for good2
        // to good4.
        log.clear();
    }
}

} // namespace
} // namespace Kelvo::Marchfall::UI
