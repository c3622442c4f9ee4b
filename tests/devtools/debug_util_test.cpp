/*
 * Checks the hidden gesture that turns debugging on after a number of presses of an ordinary
 * button, and the unlocking of features for developers. The fixture's button counts its normal
 * clicks apart from the enabling, so a test can see that the gesture does not swallow them.
 */
#include "devtools/components.h"
#include "devtools/debug_util.h"
#include "engine/support/engine_test.h"
#include "framework/game_states/game_state_machine.h"
#include "ui/core/binder_property.h"
#include "ui/elements/interactive.h"

namespace Kelvo::Marchfall {
namespace {

using ZuRuntime::UI::BinderProperty::leftClickCallback;

class DebugUtilTest : public Engine::EngineTest {
protected:
    // Lets game time pass first, then fires whatever click callback the button holds at that
    // moment, without real input.
    void press(double secondsBefore = 0) {
        if (secondsBefore > 0)
            runSeconds(secondsBefore);
        button.getProperty(leftClickCallback).as<ZuRuntime::UI::OnElementCallback>().dispatch(nullptr);
    }

    ZuRuntime::UI::ButtonElement button{[this] { ++ordinaryClicks; }};
    int ordinaryClicks = 0;
    int enabled = 0;
};

TEST_F(DebugUtilTest, APressSeriesWithinTheIntervalEnablesAndEveryPressStillClicks) {
    struct Case {
        const char* name;
        float interval;
        std::vector<double> gaps; // seconds before each press
        int enabled;
    };
    // The interval spans the whole series, not one gap: 0.5 + 0.7 is 1.2 seconds, over the limit
    // of 1 although both gaps are shorter. The late press opens a new series, so two more quick
    // ones complete it.
    const std::vector<Case> cases{
        {"quick", 1, {0, 0.2, 0.2}, 1},
        {"too slow: the series starts again", 1, {0, 0.5, 0.7}, 0},
        {"and may then succeed", 1, {0, 0.5, 0.7, 0.2, 0.2}, 1},
        {"twice over", 1, {0, 0.1, 0.1, 0.1, 0.1, 0.1}, 2},
        {"no limit", -1, {0, 5, 5}, 1},
        {"a zero interval never enables", 0, {0, 0.1, 0.1, 0.1}, 0},
    };
    for (const Case& series : cases) {
        SCOPED_TRACE(series.name);
        // Puts back the plain click, so that the gesture of the previous case does not stay on the
        // shared button.
        button.setLeftClick([this] { ++ordinaryClicks; });
        ordinaryClicks = enabled = 0;
        DebugUtil::withDebugPressEnable(
            button, [] { return true; }, [this] { ++enabled; }, 3, series.interval);
        for (double gap : series.gaps)
            press(gap);
        EXPECT_EQ(enabled, series.enabled);
        EXPECT_EQ(ordinaryClicks, std::ssize(series.gaps));
    }
}

TEST_F(DebugUtilTest, WithoutLeaveOnlyTheOrdinaryClickRuns) {
    bool allowed = false;
    DebugUtil::withDebugPressEnable(
        button, [&] { return allowed; }, [this] { ++enabled; }, 2, -1);
    press();
    press();
    EXPECT_EQ(enabled, 0);
    // Permission is asked for as the presses come, not fixed at setup, so granting it later works
    // on the same button.
    allowed = true;
    press();
    press();
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(ordinaryClicks, 4);
}

TEST_F(DebugUtilTest, FeatureNavigationOpensWhatADeveloperUnlocked) {
    // The game's own answer must be in place before the tools connect. Afterwards the hook says
    // yes to what a developer unlocked and still no to the rest.
    GameStateMachine::instance().hooks.isFeatureUnlocked = [](const std::string&) { return false; };
    connectDeveloperTools();
    const auto& isUnlocked = GameStateMachine::instance().hooks.isFeatureUnlocked;
    EXPECT_FALSE(isUnlocked("UI_Pet"));
    DebugUtil::debugUnlockFeature("UI_Pet");
    EXPECT_TRUE(DebugUtil::isFeatureUnlocked("UI_Pet"));
    EXPECT_TRUE(isUnlocked("UI_Pet"));
    EXPECT_FALSE(isUnlocked("UI_Relics"));
}

} // namespace
} // namespace Kelvo::Marchfall
