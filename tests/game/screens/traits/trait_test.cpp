/*
 * Plays the trait screen from end to end over a small table of known prices, from opening a node
 * to confirming, learning and resetting. The fixture installs the tables before logging in,
 * attaches the real views and shows the screen. Tests give gold, click elements by path and then
 * check three things against each other: the text on the popups, the level held by TraitController
 * and the gold left. Reward notices go to a recorder, and error dialogs are counted and answered
 * at once, so neither holds a test up.
 */
#include "core/futures/validation.h"
#include "core/observable/map.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/support/error_dialog.h"
#include "framework/support/tables.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/support/features_test.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/support/recording_links.h"
#include "game/screens/support/view_keys.h"
#include "game/screens/traits/trait_popups.h"
#include "game/screens/traits/trait_ui.h"
#include "game/screens/widgets/item_popups.h"
#include "ui/panels/ui_root.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::UI {
namespace {

using Node = TraitUI::TraitSkillElement;

/// Three traits on four rows: "luck" comes first by its order and has one level on row 2; "might" has three levels, on
/// rows 0, 1 and 3. Leaving levels 0, 1 and 2 costs 10, 20 and 30 gold. "gift" has one level on row 0, for nothing.
class TraitScreen : public FeaturesTest {
protected:
    TraitScreen() {
        installTables(R"yaml(
TraitInfo:
  - traitId: might
    order: 2
    levelTableId: climb
    displayName: Trait_might
    levelInfos:
      - {level: 1, row: 0, iconName: icon_attack, actions: [["PercentAddAttackDamage(might,0.1)", ""]]}
      - {level: 2, row: 1, iconName: icon_attack, actions: [["PercentAddAttackDamage(might,0.1)", ""]]}
      - {level: 3, row: 3, iconName: icon_power, description: Trait_might_3,
         actions: [["PercentAddAttackDamage(might,0.2)", ""]]}
  - traitId: luck
    order: 1
    levelTableId: climb
    levelInfos: [{level: 1, row: 2, actions: [["AddOnlineRewardDrop(softCurrency,luck,0.5)", ""]]}]
  - traitId: gift
    order: 3
    levelTableId: free
    levelInfos: [{level: 1, row: 0, actions: [["PercentAddMaxHealth(gift,0.1)", ""]]}]
)yaml");
        // Writes a price in the form the table expects: gold(10) gives
        // "currency(softCurrency,10)".
        const auto gold = [](int amount) {
            return std::vector<std::string>{fmt::format("currency(softCurrency,{})", amount)};
        };
        // A cost sits on the level being left, so the last level has none. Reaching level 3 of
        // climb from 0 costs 10 + 20 + 30 = 60.
        addRows<LevelTableInfo>(
            {{.levelId = "climb",
              .levelingMethod = "costs",
              .levelInfos = {{.level = 0, .costsToNextLevel = gold(10)},
                             {.level = 1, .costsToNextLevel = gold(20)},
                             {.level = 2, .costsToNextLevel = gold(30)},
                             {.level = 3}}},
             {.levelId = "free", .levelingMethod = "costs", .levelInfos = {{.level = 0}, {.level = 1}}}});
        addTexts({{"Trait_might_3", "Deal {0:P0} more damage."}});
        // Answering Ignore lets the failed action end without a dialog, and the count lets a test
        // state that no error came up.
        answerErrorsAtOnce([this](const ErrorPtr&, ErrorResolution) {
            ++errorsShown;
            return ErrorResolution::Ignore;
        });
        logIn();
        useGameViews(registry());
        // Comes after addTexts and keeps the rows already there, so the test's wording of
        // Trait_might_3 stays in force.
        addShippedTexts();
        UIRoot::instance().attachUI("UI/TraitUI", screen());
        UIRoot::instance().attachUI("UI/TraitUpgradeConfirmUI", confirm());
        UIRoot::instance().attachUI("UI/TraitUpgradeResultUI", result());
        UIRoot::instance().attachUI("UI/ConfirmCurrencyMessageUI", ConfirmCurrencyMessageUI::instance());
        UIRoot::instance().attachUI("UI/RewardNoticeUI", RewardNoticeUI::instance());
        UIRoot::instance().attachUI("UI/HomeMenuUI", HomeMenuUI::instance());
        RewardDispatcher::setNoticePresenter(recordedNotices);
        screen().showPanel();
        runSeconds(0.2);
    }

    static TraitUI& screen() { return TraitUI::instance(); }
    static TraitUpgradeConfirmUI& confirm() { return TraitUpgradeConfirmUI::instance(); }
    static TraitUpgradeResultUI& result() { return TraitUpgradeResultUI::instance(); }
    static int level(const std::string& traitId = "might") {
        return TraitController::instance().traitMap()->at(traitId)->levelRecord.level();
    }
    // A row on which the trait has no level still has a node, in the empty state. The result is
    // dereferenced unchecked, so the trait and the row must exist on the screen.
    static Node& node(int row, const std::string& traitId = "might") { return *screen().node(traitId, row); }
    static UIElement& at(UIElement& element, std::string_view path) { return element.add(path); }
    static std::string text(UIElement& element, std::string_view path, std::string_view key) {
        return (path.empty() ? element : at(element, path)).getProperty(key).toText();
    }
    static bool flag(UIElement& element, std::string_view path, std::string_view key) {
        return (path.empty() ? element : at(element, path)).getProperty(key).as<bool>();
    }
    // Runs the stored callback even when the button is not interactable, then lets 0.2 seconds
    // pass so that the panels can follow before the next check.
    void click(UIElement& element, std::string_view path = {}) {
        invoke(path.empty() ? element : at(element, path), BinderProperty::leftClickCallback);
        runSeconds(0.2);
    }
    static UIElement& detail() { return at(screen(), "traitSkillDetailUI"); }
    static bool isDotLit(Node& shown) { return at(shown, "notification").enabled(); }
    /// The values of a popup's lines of bonuses.
    template <class Popup>
    static std::vector<std::string> effects(const Popup& popup) {
        std::vector<std::string> lines;
        for (const auto& line : popup.effects().items())
            lines.push_back(line->getProperty(TraitEffectElement::valueLabel).toText());
        return lines;
    }

    int errorsShown = 0;
    std::shared_ptr<RecordingNotices> recordedNotices = std::make_shared<RecordingNotices>();
    // Refers into the recorder, so it must stay declared after recordedNotices: members are
    // initialized in the order of their declaration.
    std::vector<RewardData>& notices = recordedNotices->shown;
};

TEST_F(TraitScreen, BarsAndScrollFollowTheRowOfTheLevelAndTheFirstTraitIsShownFirst) {
    struct Case {
        const char* traitId;
        int level;
        float fill, scroll;
    };
    // The expected values follow the row of the level, not its number. With four rows, the fill is
    // (row + 1) / 5 and the scroll row / 3: might at level 2 is on row 1, giving 0.4 and 1/3, and
    // at level 3 on row 3, giving 0.8 and 1. At level 0 there is no row and both are 0.
    for (const auto& [traitId, atLevel, fill, scroll] : {Case{"might", 0, 0, 0}, Case{"might", 2, 0.4f, 1.f / 3},
                                                         Case{"might", 3, 0.8f, 1}, Case{"luck", 1, 0.6f, 2.f / 3}}) {
        EXPECT_FLOAT_EQ(TraitUI::barFill(traitId, atLevel), fill) << traitId << atLevel;
        EXPECT_FLOAT_EQ(TraitUI::scrollPosition(traitId, atLevel), scroll) << traitId << atLevel;
    }
    // The table lists might first, but luck has the lower order, so its column is the one open at
    // the start.
    EXPECT_EQ(screen().column("luck")->currentState(), ActiveInactiveState::active);
    EXPECT_EQ(screen().column("might")->currentState(), ActiveInactiveState::inactive);
    EXPECT_TRUE(unboundKeysAre("UI/TraitUI", {}));
    EXPECT_EQ(node(2).currentState(), Node::State::empty); // might has no level on row 2
    EXPECT_EQ(node(2, "luck").currentState(), Node::State::inactive);
}

TEST_F(TraitScreen, ANodeTwoLevelsUpAsksWithTheSumAndTheNextIsLearnedAtOnce) {
    // Exactly the price of all three levels of might, so the balance must end at 0.
    give({"currency(softCurrency,60)"});
    click(node(1));
    EXPECT_EQ(text(detail(), "", "state"), "inactive");
    EXPECT_EQ(text(detail(), "upgradeButton", "value"), "20"); // the one step into the node
    click(detail(), "upgradeButton");
    ASSERT_TRUE(confirm().hasPendingRequest());
    // Both levels on the way add 0.1, so the popup shows their sum, and its price is 10 + 20 = 30
    // although the node's own button says 20.
    EXPECT_EQ(effects(confirm()), std::vector<std::string>{"+20.00%"});
    EXPECT_EQ(text(confirm(), "", "value"), "30");
    EXPECT_TRUE(unboundKeysAre("UI/TraitUpgradeConfirmUI", {}));
    // Declining must leave both the level and the gold untouched, so that the same node can be
    // asked for again below.
    click(confirm(), "closeButton");
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(owned("softCurrency"), 60);

    click(node(1));
    click(detail(), "upgradeButton");
    // An empty path invokes the popup's own click callback, which is its confirmation.
    click(confirm());
    EXPECT_EQ(level(), 2);
    EXPECT_EQ(text(result(), "", "state"), "Multiple");
    EXPECT_EQ(effects(result()), std::vector<std::string>{"+20.00%"});
    EXPECT_TRUE(unboundKeysAre("UI/TraitUpgradeResultUI", {}));
    result().hidePanel();

    // Row 3 holds level 3, one step above the current level 2. A single step skips the question,
    // takes the last 30 gold and shows the result in its Single state.
    click(node(3));
    click(detail(), "upgradeButton");
    EXPECT_EQ(level(), 3);
    EXPECT_FALSE(confirm().hasPendingRequest());
    EXPECT_EQ(text(result(), "", "state"), "Single");
    // The P0 format turns the level's 0.2 into a whole percentage.
    EXPECT_EQ(text(result(), "", "description"), "Deal 20% more damage.");
    EXPECT_EQ(text(result(), "", "spriteName"), "icon_power");
    EXPECT_FALSE(detail().enabled());
    EXPECT_EQ(owned("softCurrency"), 0);
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(TraitScreen, ALockedNodesDotWaitsForAllItsLevelsAndAnUnlockedOneOnlyShowsItself) {
    EXPECT_TRUE(isDotLit(node(0, "gift"))); // a level that costs nothing is always within reach
    // 20 gold pays for level 1 at 10 but not for both steps to level 2, which cost 10 + 20 = 30.
    // The next 10 gold close that gap and light the second dot.
    give({"currency(softCurrency,20)"});
    EXPECT_TRUE(isDotLit(node(0)));
    EXPECT_FALSE(isDotLit(node(1)));
    give({"currency(softCurrency,10)"});
    EXPECT_TRUE(isDotLit(node(1)));

    click(node(0));
    click(detail(), "upgradeButton");
    result().hidePanel();
    EXPECT_EQ(node(0).currentState(), Node::State::active);
    // The 20 gold left would pay for level 2, yet this dot stays off because its own level is
    // already learned.
    EXPECT_FALSE(isDotLit(node(0)));

    click(node(0));
    EXPECT_EQ(text(detail(), "", "state"), "active");
    EXPECT_TRUE(flag(detail(), "upgradeButton", "interactable"));
    // On a learned node the button can be pressed but buys nothing: the level stays at 1 and the
    // detail stays open.
    click(detail(), "upgradeButton");
    EXPECT_EQ(level(), 1);
    EXPECT_TRUE(detail().enabled());
    click(node(0)); // the node that is open already keeps it open
    EXPECT_TRUE(detail().enabled());
    click(screen(), "raycastBlocker");
    EXPECT_FALSE(detail().enabled());
}

TEST_F(TraitScreen, AnUnaffordableStepDoesNothingAndAResetReturnsEveryLevelAndItsPrice) {
    // With every trait at level 0 there is nothing to give back.
    EXPECT_FALSE(flag(screen(), "resetAllButton", "interactable"));
    give({"currency(softCurrency,10)"});
    // Row 1 needs 30 gold in all and only 10 are owned, so neither the question nor the purchase
    // may follow.
    click(node(1));
    EXPECT_FALSE(flag(detail(), "upgradeButton", "interactable"));
    click(detail(), "upgradeButton"); // arrives all the same
    EXPECT_FALSE(confirm().hasPendingRequest());
    EXPECT_EQ(level(), 0);
    click(screen(), "raycastBlocker");

    give({"currency(softCurrency,10)"});
    // Goes straight to the controller, past the screen. Each first level costs 10 on the climb
    // table, so the 20 gold are used up and the later balance of 20 can only be the refund.
    TraitController::instance().unlockTrait("might", 1);
    TraitController::instance().unlockTrait("luck", 1);
    EXPECT_TRUE(flag(screen(), "resetAllButton", "interactable"));
    click(screen(), "resetAllButton");
    click(ConfirmCurrencyMessageUI::instance(), "confirmButton");
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(level("luck"), 0);
    EXPECT_EQ(owned("softCurrency"), 20);
    // Both traits are refunded in one notice, not in one for each trait.
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_FALSE(flag(screen(), "resetAllButton", "interactable"));
    EXPECT_EQ(errorsShown, 0);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
