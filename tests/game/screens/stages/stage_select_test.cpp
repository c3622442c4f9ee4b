// The stage selection over the shipped campaign. With WIDGET_SHOTS set to a folder, it leaves pictures there.

#include "core/futures/validation.h"
#include "core/io/files.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "engine/host/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/player_data_test.h"
#include "framework/support/tables.h"
#include "game/audio/components.h"
#include "game/features/display/system_message.h"
#include "game/features/features.h"
#include "game/features/stages/stage_util.h"
#include "game/info/battle_texts.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/components.h"
#include "game/screens/stages/stage_select_ui.h"
#include "game/screens/support/view_keys.h"
#include "ui/binders/image_binder.h"
#include "ui/panels/ui_root.h"

#include <cstdlib>
#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

using ::testing::ElementsAre;

/// Keeps the toasts.
struct Toasts final : SystemMessage::IElement {
    // Messages are kept in order and never dropped, so a test that compares the whole list also
    // proves that no other toast came before.
    void showMessage(SystemMessage::Type, const std::string& message) override { shown.push_back(message); }
    void deactivateMessages() override {}
    std::vector<std::string> shown;
};

// Logs a player in over the shipped tables and attaches the stage selection to a loaded root. The
// tests drive it through inquire, the page property and injected taps, then read back the
// properties of its elements.
class StageSelectTest : public PlayerDataTest {
protected:
    // The order matters: components are registered before the root is loaded, the controllers'
    // setup is handed to onLogIn before logIn runs, and the statistics are written only once the
    // player is logged in.
    StageSelectTest() {
        registerAudioComponents(registry());
        registerScreenComponents(registry());
        ImageLoader::initialize("", true);
        loadShippedTables();
        registerFeatures();
        onLogIn(initializeControllers);
        logIn();
        SystemMessage::setActiveElement(toasts);
        loadRoot("LocalUI/UIRoot");
        UIRoot::instance().attachUI("UI/StageSelectUI", StageSelectUI::instance());
        // Marks stages 1 to 12 of world_1 as complete. The tests open stages 3, 5 and 7 of that
        // world, and the first stage of world_2 serves as the locked one.
        for (int stage = 1; stage <= 12; ++stage)
            StatisticsController::instance().useFeature(StatisticKeys::stageComplete("world_1", stage));
    }
    // The body runs before the toasts member is destroyed, so SystemMessage lets go of it while it
    // still exists.
    ~StageSelectTest() override { SystemMessage::clear(); }

    Engine::SceneObject& view() { return *UIRoot::instance().uiRoot(); }
    UIElement& at(std::string_view path) { return StageSelectUI::instance().add(path); }
    std::string state(std::string_view path) { return at(path).getProperty("state").toText(); }
    std::string text(std::string_view key) { return StageSelectUI::instance().getProperty(key).toText(); }

    // Presses and releases the pointer at the centre of the first object with this name, then
    // gives the screen half a second to react. With several objects of one name, only the first is
    // tapped.
    void tap(std::string_view name) {
        for (const auto* transform : view().getComponentsInChildren<Engine::RectTransform>()) {
            if (transform->sceneObject().name() != name)
                continue;
            // Each event gets a frame of its own, and the centre is read again for the release, so
            // an element that moves on the press is still hit.
            for (const auto kind : {Engine::HostEvent::Kind::PointerDown, Engine::HostEvent::Kind::PointerUp}) {
                host().inject({.kind = kind, .position = transform->worldBounds().center()});
                runFrames();
            }
            return runSeconds(0.5);
        }
        // A fatal failure leaves only this helper; the calling test goes on.
        FAIL() << name << " is not shown";
    }

    // Counts exact name matches under the root, which lets a test check how many copies of a
    // template the view holds.
    int shownNamed(std::string_view name) {
        int shown = 0;
        for (const auto* transform : view().getComponentsInChildren<Engine::RectTransform>())
            shown += transform->sceneObject().name() == name ? 1 : 0;
        return shown;
    }

    void shoot(const std::string& name) { shootScreen("WIDGET_SHOTS", name); }

    Toasts toasts;
};

TEST_F(StageSelectTest, TheStripShowsTheStageAskedForAndFollowsItsPage) {
    StageSelectUI::instance().inquire("world_1", 5);
    runSeconds(1);
    // The name is compared through its localization key, so the test doesn't depend on the
    // wording.
    EXPECT_EQ(text("displayName"), LocalizationKey(WorldInfo::manager().at("world_1").texts->displayName).toString());
    EXPECT_EQ(state("confirmButton"), "active");
    shoot("stages");
    const std::vector<std::string> stageSelectKeys = {
        "StageSelectUI/Stage/Window/enemyList/Strip/Content/EnemyButton: displayName",
        "StageSelectUI: chapterSelection.state",
        "StageSelectUI: enemyList/enemyStat/enemySkills/abilityAttackButton/tooltip.enable",
        "StageSelectUI: enemyList/enemyStat/enemySkills/abilityAttackButton/tooltip.list",
        "StageSelectUI: enemyList/enemyStat/enemySkills/criticalAttackButton/tooltip.enable",
        "StageSelectUI: enemyList/enemyStat/enemySkills/criticalAttackButton/tooltip.list",
        "StageSelectUI: enemyList/enemyStat/enemySkills/normalAttackButton/tooltip.enable",
        "StageSelectUI: enemyList/enemyStat/enemySkills/normalAttackButton/tooltip.list",
        "StageSelectUI: highestButton.state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/StageSelectUI", stageSelectKeys));

    // A later world on the same chain: the page is the stage's number along the whole chain.
    const StageInfo& later = *StageInfo::manager().getInfosByWorld("world_2").front();
    // Setting the page stands in for scrolling the strip. The stage is the first of world_2, so it
    // is also that world's lowest number, which is what "min" shows.
    at("stageList").setProperty("page", later.stage);
    runSeconds(0.5);
    EXPECT_EQ(text("min"), std::to_string(later.stage));
    EXPECT_EQ(state("confirmButton"), "locked");
    // A locked confirm button still takes the tap but answers with a toast. Being the only one in
    // the list, it also shows that opening the panel raised none.
    tap("confirmButton");
    EXPECT_THAT(toasts.shown, ElementsAre(LocalizationKey("StageSelectUI_Button_Confirm_LockedMessage").toString()));
    // Stepping back a chapter returns to world_1, whose lowest stage is 1.
    tap("previousChapterButton");
    EXPECT_EQ(text("min"), "1");
    // The panel is a singleton that outlives the fixture, so it is hidden and given time to close
    // before the next test opens it.
    StageSelectUI::instance().hidePanel();
    runSeconds(0.5);
}

TEST_F(StageSelectTest, ABookmarkIsSetClearedAndReachedFromTheButtons) {
    StageSelectUI::instance().inquire("world_1", 7);
    runSeconds(1);
    // Nothing is bookmarked yet, so the button has no stage to go to and explains itself with a
    // toast.
    tap("goToFavouriteButton");
    EXPECT_THAT(toasts.shown,
                ElementsAre(LocalizationKey("StageSelectUI_Button_GoToFavourite_NoBookmarkMessage").toString()));
    tap("favouriteButton");
    // The inner parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ((OptionsController::instance().favouriteStage()), (WorldStage{"world_1", 7}));
    EXPECT_EQ(state("favouriteButton"), "active");
    EXPECT_EQ(state("goToFavouriteButton"), "active");
    EXPECT_EQ(at("goToFavouriteButton").getProperty("stage").toText(), "7");
    shoot("stages-bookmark");

    // Away from stage 7 the favourite button turns inactive while the bookmark stays, which gives
    // the next tap somewhere to return to.
    at("stageList").setProperty("page", 2);
    runSeconds(0.5);
    EXPECT_EQ(state("favouriteButton"), "inactive");
    tap("goToFavouriteButton");
    EXPECT_EQ(state("favouriteButton"), "active");
    // A second tap on the bookmarked stage clears it. A blank world id is how the options say that
    // there is no bookmark.
    tap("favouriteButton");
    EXPECT_TRUE(isBlank(OptionsController::instance().favouriteStage().worldId));
    EXPECT_EQ(state("goToFavouriteButton"), "inactive");
    StageSelectUI::instance().hidePanel();
    runSeconds(0.5);
}

TEST_F(StageSelectTest, ABossListedTwiceIsShownOnceBeforeTheEnemies) {
    // Copied, as its enemy ids are still needed after the pattern table has been changed.
    StageInfo stage = StageInfo::manager().at({"world_1", 3});
    const BossPatternInfo& pattern = BossPatternInfo::manager().at(stage.bossPatternId);
    BossPatternInfo twice = pattern;
    // Three entries name the same boss, one of them with a "(2,2)" suffix, and the fourth is
    // blank. One boss button must come out of the four.
    twice.enemies = {pattern.enemies.front(), pattern.enemies.front() + "(2,2)", "", pattern.enemies.front()};
    addRows<BossPatternInfo>({twice});
    // Only the blank entry is an error; the repeats are dropped silently. The log is then emptied,
    // so the expected error isn't mistaken for a later one.
    EXPECT_THAT(log.errors, testing::ElementsAre(testing::HasSubstr("'' names no enemy")));
    log.clear();
    StageSelectUI::instance().inquire("world_1", 3);
    runSeconds(1);
    EXPECT_EQ(shownNamed("bossIndicator"), 1);
    // The stage's own enemies plus the single boss: a stage with three enemy ids would show four
    // buttons.
    EXPECT_EQ(shownNamed("EnemyButton"), static_cast<int>(stage.enemyIds.size()) + 1);
    tap("EnemyButton");
    EXPECT_EQ(shownNamed("enemyStat"), 1);
    shoot("stages-enemy");
    // With an enemy's stats open, two keys join those of the strip test: enemyStat.posY and
    // enemyStat.totalHealth.
    const std::vector<std::string> stageSelectKeys = {
        "StageSelectUI/Stage/Window/enemyList/Strip/Content/EnemyButton: displayName",
        "StageSelectUI: chapterSelection.state",
        "StageSelectUI: enemyList/enemyStat.posY",
        "StageSelectUI: enemyList/enemyStat.totalHealth",
        "StageSelectUI: enemyList/enemyStat/enemySkills/abilityAttackButton/tooltip.enable",
        "StageSelectUI: enemyList/enemyStat/enemySkills/abilityAttackButton/tooltip.list",
        "StageSelectUI: enemyList/enemyStat/enemySkills/criticalAttackButton/tooltip.enable",
        "StageSelectUI: enemyList/enemyStat/enemySkills/criticalAttackButton/tooltip.list",
        "StageSelectUI: enemyList/enemyStat/enemySkills/normalAttackButton/tooltip.enable",
        "StageSelectUI: enemyList/enemyStat/enemySkills/normalAttackButton/tooltip.list",
        "StageSelectUI: highestButton.state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/StageSelectUI", stageSelectKeys));
    StageSelectUI::instance().hidePanel();
    runSeconds(0.5);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
