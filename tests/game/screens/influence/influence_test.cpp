/*
 * Drives the influence screen through its bound properties and mouse callbacks, then checks the
 * levels bought, the gold prices shown and the tier on display. The fixture installs a small level
 * table, counts error dialogs, collects toast messages and logs in. A test then gives gold, sets a
 * stored step if it needs one, and calls show() before touching any button. Screen, controller and
 * options are reached through singletons, so clicks and direct controller calls act on the same
 * state. Time moves through runSeconds, which is what lets a held button repeat.
 */
#include "core/futures/validation.h"
#include "core/observable/map.h"
#include "framework/options/options_controller.h"
#include "framework/support/error_dialog.h"
#include "framework/support/tables.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/display/system_message.h"
#include "game/features/support/features_test.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/influence/influence_ui.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/support/view_keys.h"
#include "ui/panels/ui_root.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::UI {
namespace {

using Type = InfluenceType;

/// Two tiers of ten levels, each level 10 gold; attack adds 5 a level in the first tier and 50 in the second.
class InfluenceScreen : public FeaturesTest {
protected:
    InfluenceScreen() {
        installTables(R"yaml(
InfluenceInfo:
  - {tier: 1, levelTableId: ten, extraData: {attackIncrement: "5"}}
  - {tier: 2, levelTableId: ten, extraData: {attackValue: "50", attackIncrement: "50"}}
)yaml");
        std::vector<LevelUpgradeInfo> rows;
        // Eleven rows make ten purchases: levels 0 to 9 each carry a price, while level 10 has
        // none because it is the end of the tier.
        rows.reserve(11);
        for (int level = 0; level < 10; ++level)
            rows.push_back({.level = level, .costsToNextLevel = {"currency(softCurrency,10)"}});
        rows.push_back({.level = 10});
        addRows<LevelTableInfo>({{.levelId = "ten", .levelingMethod = "costs", .levelInfos = rows}});
        // Answering at once with Ignore lets a test run on after an error, so a test that must be
        // error-free has to check errorsShown itself.
        answerErrorsAtOnce([this](const ErrorPtr&, ErrorResolution) {
            ++errorsShown;
            return ErrorResolution::Ignore;
        });
        SystemMessage::setActiveElement(toasts);
        logIn();
    }
    // The destructor body runs before members are destroyed, so the message element is cleared
    // while toasts still exists.
    ~InfluenceScreen() override { SystemMessage::clear(); }

    void show() {
        useGameViews(registry());
        addShippedTexts();
        UIRoot::instance().attachUI("UI/InfluenceUI", screen());
        screen().showPanel();
        runSeconds(0.2);
    }

    struct Toasts final : SystemMessage::IElement {
        void showMessage(SystemMessage::Type, const std::string& message) override { messages.push_back(message); }
        void deactivateMessages() override {}
        std::vector<std::string> messages;
    };

    static InfluenceUI& screen() { return InfluenceUI::instance(); }
    static InfluenceController& influence() { return InfluenceController::instance(); }
    static int level(Type type = Type::Attack) { return influence().influenceMap()->at(type)->levelRecord.level(); }
    static int tier() { return influence().currentTier()->contentOr(0); }
    static UIElement& button(Type type = Type::Attack) { return *screen().button(type); }
    // An empty path reads the element itself; otherwise the key is read from the child at that
    // path.
    static std::string text(UIElement& element, std::string_view path, std::string_view key) {
        return (path.empty() ? element : element.add(path)).getProperty(key).toText();
    }
    // This fires just the mouse-down callback, so the hold lasts until release() or until the
    // screen ends it.
    static void press(Type type = Type::Attack) { invoke(button(type), BinderProperty::leftMouseDownCallback); }
    static void release(Type type = Type::Attack) { invoke(button(type), BinderProperty::leftMouseUpCallback); }
    static void click(UIElement& element, std::string_view path) {
        invoke(element.add(path), BinderProperty::leftClickCallback);
    }

    int errorsShown = 0;
    Toasts toasts;
};

TEST_F(InfluenceScreen, APressBuysOneStepAtOnceAndAHoldRepeatsUntilItCannotPay) {
    give({"currency(softCurrency,60)"});
    show();
    EXPECT_TRUE(unboundKeysAre("UI/InfluenceUI", {"InfluenceUI/Panel/levelUpSelection/Tab: notification.count"}));
    press();
    EXPECT_EQ(level(), 1);
    runSeconds(0.3);
    release();
    runSeconds(1);
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(text(button(), "", "modifier"), "5");

    // The press buys level 2 immediately. The first repeat comes between 0.45 and 0.55 seconds
    // later, which is why the earlier 0.3 second press bought a single level.
    press();
    runSeconds(0.45);
    EXPECT_EQ(level(), 2);
    runSeconds(0.1);
    EXPECT_EQ(level(), 3);
    runSeconds(1);
    // 60 gold at 10 a level pays for six levels, and the hold ends without a release.
    EXPECT_EQ(level(), 6); // the gold ran out
    EXPECT_FALSE(screen().isHeld());
    EXPECT_EQ(text(button(), "", "state"), "inProgress");
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(InfluenceScreen, AStepOfAHundredCostsOnlyTheLevelsLeftAndATabChangesTheStep) {
    OptionsController::instance().setInfluenceMultiplier(100);
    give({"currency(softCurrency,30)"});
    influence().upgradeInfluenceLevel(Type::Attack, 3);
    show();
    // Three levels used up the 30 gold, leaving 7 x 10 = 70 to pay, not 100 x 10.
    EXPECT_EQ(text(button(), "", "value"), "70");
    EXPECT_EQ(text(button(), "", "state"), "inProgress");
    EXPECT_TRUE(screen().tab(100)->isSelected());
    invoke(*screen().tab(10), BinderProperty::leftClickCallback);
    EXPECT_EQ(OptionsController::instance().influenceMultiplier(), 10);
    // A step of 10 is also cut to the 7 levels left, while the untouched defense still has ten
    // levels, hence 100.
    EXPECT_EQ(text(button(), "", "value"), "70");
    EXPECT_EQ(text(button(Type::Defense), "", "value"), "100");
}

TEST_F(InfluenceScreen, AStoredStepThatNoTabOffersStillCounts) {
    OptionsController::instance().setInfluenceMultiplier(7);
    give({"currency(softCurrency,100)"});
    show();
    press();
    release();
    // One press buys the whole stored step: 7 levels for 70 of the 100 gold.
    EXPECT_EQ(level(), 7);
    for (const int step : {1, 10, 100})
        EXPECT_FALSE(screen().tab(step)->isSelected()) << step;
}

TEST_F(InfluenceScreen, FinishingATierMovesTheScreenOnAndTheTierBeforeShowsCompleted) {
    give({"currency(softCurrency,1000)"});
    show();
    click(screen(), "nextButton");
    EXPECT_EQ(toasts.messages.size(), 1U); // the next tier is locked
    EXPECT_EQ(screen().shownTier(), 1);
    for (const Type type : {Type::Attack, Type::Defense}) {
        influence().upgradeInfluenceLevel(type, 10);
        EXPECT_EQ(text(button(type), "", "state"), "max");
    }
    // Health stops one level short so that the final purchase, the one that completes the tier,
    // goes through the button's own press.
    influence().upgradeInfluenceLevel(Type::Health, 9);
    press(Type::Health);
    EXPECT_EQ(tier(), 2);
    EXPECT_FALSE(screen().isHeld()); // the tier's change ends the hold
    EXPECT_EQ(screen().shownTier(), 2);
    EXPECT_EQ(text(screen(), "", "tier"), "2");
    EXPECT_EQ(text(button(), "", "level"), "0");
    EXPECT_EQ(text(screen(), "progressBar", "current"), "0");

    click(screen(), "previousButton");
    EXPECT_EQ(screen().shownTier(), 1);
    EXPECT_EQ(text(button(), "", "state"), "max");
    EXPECT_EQ(text(button(), "", "level"), "10");
    // Ten levels at 5 each give 50, and the progress below counts three types of ten levels, 30 in
    // all.
    EXPECT_EQ(text(button(), "", "modifier"), "50");
    EXPECT_EQ(text(screen(), "progressBar", "current"), "30");
    EXPECT_EQ(text(screen(), "progressBar", "max"), "30");
    // At the first tier the previous button has no click callback, and at the last tier the same
    // holds for the next button.
    EXPECT_TRUE(screen().add("previousButton").getProperty(BinderProperty::leftClickCallback).isNull());

    click(screen(), "nextButton");
    EXPECT_EQ(screen().shownTier(), 2);
    // The first tier cost 300 of the 1000 gold, so the 10 gold for the next level is at hand.
    EXPECT_EQ(text(button(), "", "state"), "canUpgrade");
    EXPECT_TRUE(screen().add("nextButton").getProperty(BinderProperty::leftClickCallback).isNull());
    EXPECT_EQ(errorsShown, 0);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
