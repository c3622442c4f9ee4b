/*
 * Tests the achievement screen from its arithmetic up to its laid-out views. The progress bar's
 * text and fill are checked on plain numbers first. The other tests work on the shipped tables:
 * they change rows if they need to, call start() to log in and attach the panels, then show a
 * panel and let frames run before they read lists, properties or positions. The panels are shared
 * instances, so tests that show one also hide it and let the closing run out.
 */
#include "core/futures/validation.h"
#include "core/io/files.h"
#include "core/views/views.h"
#include "engine/host/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/ui/layout_groups.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/player_data_test.h"
#include "framework/support/tables.h"
#include "framework/tables/records/achievement_info.h"
#include "game/audio/components.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/features/features.h"
#include "game/info/periodic_achievement_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/achievements/achievement_ui.h"
#include "game/screens/components.h"
#include "game/screens/support/recording_links.h"
#include "game/screens/support/view_keys.h"
#include "ui/binders/image_binder.h"
#include "ui/panels/ui_root.h"

#include <cstdlib>
#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

// The fill counts markers, not amounts, so unevenly spaced targets get equal stretches of the bar.
// With targets 2, 5 and 10 each marker is worth a third: 3 claims have met one target and stand
// halfway to the next, 1.5/3 = 0.5, and 7 claims give 2.5/3 wherever they lie between 5 and 10. At
// 12 both the fill and the text stop at the last target.
TEST(AchievementTrack, TheBarReachesAMarkerWhenItsTargetIsMetAndStandsHalfwayIntoTheNext) {
    const std::vector<double> checkpoints{2, 5, 10};
    struct Case {
        int claimed;
        const char* text;
        float fill;
    };
    for (const auto& [claimed, text, fill] : {Case{0, "0/10", 0}, Case{3, "3/10", 0.5f}, Case{5, "5/10", 2.f / 3},
                                              Case{7, "7/10", 2.5f / 3}, Case{12, "10/10", 1}}) {
        EXPECT_EQ(AchievementUI::progressText(claimed, checkpoints), text);
        EXPECT_FLOAT_EQ(AchievementUI::progressFill(claimed, checkpoints), fill) << claimed;
    }
}

/// The goals of the shipped tables, with the screens' views.
class AchievementScreenTest : public PlayerDataTest {
protected:
    // Only the tables and components are made ready here. Logging in is left to start(), so a test
    // can still add rows before the controllers read them.
    AchievementScreenTest() {
        registerAudioComponents(registry());
        registerScreenComponents(registry());
        ImageLoader::initialize("", true);
        loadShippedTables();
        // The notices member is declared further down but has its initializer, which runs before
        // this body, so the presenter is never null.
        RewardDispatcher::setNoticePresenter(notices);
    }

    // The order matters: both login steps are handed over before logIn() sets them off, with the
    // controllers initialized before the login is processed, and the root is loaded before panels
    // are attached to it. Call it after any change to the tables.
    void start() {
        registerFeatures();
        onLogIn(initializeControllers);
        onLogIn(processLogin);
        logIn();
        loadRoot("LocalUI/UIRoot");
        UIRoot::instance().attachUI("UI/AchievementUI", AchievementUI::instance());
        UIRoot::instance().attachUI("UI/AchievementCategoryEnquiryUI", AchievementCategoryEnquiryUI::instance());
    }

    void shoot(const std::string& name) { shootScreen("WIDGET_SHOTS", name); }

    // Reads the titles from the screen's element list in its present order, so it works whether or
    // not the panel is shown.
    static std::vector<std::string> rowTitles(AchievementType type) {
        std::vector<std::string> titles;
        for (const auto& row : *AchievementUI::instance().getAchievementElementList(type))
            titles.push_back(row->getProperty(AchievementClaimStateButtonElement::titleLabel).toText());
        return titles;
    }

    std::shared_ptr<RecordingNotices> notices = std::make_shared<RecordingNotices>();
};

// The twin is a copy of the first weekly reward with the same target and another id. If the track
// were keyed by target, one of the two would replace the other and the count would fall one short
// of the table.
TEST_F(AchievementScreenTest, TwoWeeklyRewardsForOneTargetBothStayOnTheTrack) {
    WeeklyAchievementProgressRewardInfo twin = WeeklyAchievementProgressRewardInfo::manager().values().front();
    twin.rewardId += "_twin";
    // Has to come before start(), which builds the controllers from the tables.
    addRows<WeeklyAchievementProgressRewardInfo>({twin});
    start();
    SeqPtr<std::shared_ptr<AchievementUI::ProgressRewardButtonElement>> track;
    ASSERT_TRUE(AchievementUI::instance().tryGetProgressRewardList(AchievementType::Weekly, track));
    EXPECT_EQ(track->count(), static_cast<int>(WeeklyAchievementProgressRewardInfo::manager().values().size()));
    // Repeated achievements have no reward track, so the lookup must say so instead of handing out
    // an empty or foreign list.
    EXPECT_FALSE(AchievementUI::instance().tryGetProgressRewardList(AchievementType::Repeated, track));
}

TEST_F(AchievementScreenTest, AClaimedRowGoesBelowTheOthersAndTheTrackFollowsTheClaims) {
    start();
    const auto& daily = DailyAchievementInfo::manager().values();
    const PeriodicAchievementInfo& level = *std::ranges::find_if(
        daily, [](const auto& info) { return info.objective.find("UpgradeCharacterLevel") != std::string::npos; });
    // An amount of 100 meets the level goal, which makes its row claimable and brings it to the
    // front before the panel is even shown.
    StatisticsController::instance().useFeature("UpgradeCharacterLevel-hero_1001", 100);
    const std::string title = level.title.toString();
    EXPECT_EQ(rowTitles(AchievementType::Daily).front(), title); // claimable rows come first

    AchievementUI::instance().showPanel(std::make_shared<AchievementUI::Param>(AchievementType::Daily));
    runSeconds(0.5);
    const std::string goal = "AchievementUI/Page/Board/achievementList/Rows/Content/Row";
    const std::string reward = "AchievementUI/Page/Board/progressRewardList/Rewards/ProgressReward";
    // The exact set of keys the shown view is expected to report as unbound, written as the
    // object's path followed by the key. A binding added to or removed from the view changes the
    // report, and this list has to change with it.
    const std::vector<std::string> achievementKeys = {
        goal + "/Rewards/ItemTile: description",
        goal + "/Rewards/ItemTile: displayName",
        goal + "/Rewards/ItemTile: fullAmount.enable",
        goal + "/Rewards/ItemTile: fullAmount.value",
        goal + "/Rewards/ItemTile: selectElement",
        goal + ": type.state",
        reward + "/Frame/reward/ConsumableTile: description",
        reward + "/Frame/reward/ConsumableTile: displayName",
        reward + "/Frame/reward/ConsumableTile: fullAmount.enable",
        reward + "/Frame/reward/ConsumableTile: fullAmount.value",
        reward + "/Frame/reward/ConsumableTile: selectElement",
        reward + "/Frame/reward/ItemTile: description",
        reward + "/Frame/reward/ItemTile: displayName",
        reward + "/Frame/reward/ItemTile: fullAmount.enable",
        reward + "/Frame/reward/ItemTile: fullAmount.value",
        reward + "/Frame/reward/ItemTile: selectElement",
        reward + ": frameState.state",
        "AchievementUI/Page/Board/progressRewardList/Rewards/ProgressReward: notification.count",
        "AchievementUI/Page/Tabs/Daily: notification.count",
        "AchievementUI/Page/Tabs/Repeated: notification.count",
        "AchievementUI/Page/Tabs/Weekly: notification.count",
    };
    EXPECT_TRUE(unboundKeysAre("UI/AchievementUI", achievementKeys));
    // The first row is the claimable level goal, as checked above, so the click claims it. The row
    // then moves from the front of the list to the back.
    const auto row = AchievementUI::instance().getAchievementElementList(AchievementType::Daily)->at(0);
    invoke(*row, BinderProperty::leftClickCallback);
    runSeconds(0.5);
    EXPECT_EQ(rowTitles(AchievementType::Daily).back(), title);
    // The text is claims over the last target, so one claim on a daily track ending at 4 reads
    // 1/4.
    EXPECT_EQ(AchievementUI::instance().add("progressRewardList").getProperty(AchievementUI::progressLabel).toText(),
              "1/4");
    AchievementUI::instance().hidePanel();
    runSeconds(0.5);
}

TEST_F(AchievementScreenTest, ACategoryThatIsNotThereShowsNoRowsOfTheOneBefore) {
    start();
    AchievementCategoryEnquiryUI& popup = AchievementCategoryEnquiryUI::instance();
    popup.inquire(AchievementCategoryInfo::manager().values().back().category);
    runSeconds(0.5);
    shoot("category");
    const std::vector<std::string> achievementCategoryEnquiryKeys = {
        "AchievementCategoryEnquiryUI/Stage/Window/Rows/Content/CategoryRow/Rewards/ItemTile: description",
        "AchievementCategoryEnquiryUI/Stage/Window/Rows/Content/CategoryRow/Rewards/ItemTile: displayName",
        "AchievementCategoryEnquiryUI/Stage/Window/Rows/Content/CategoryRow/Rewards/ItemTile: fullAmount.enable",
        "AchievementCategoryEnquiryUI/Stage/Window/Rows/Content/CategoryRow/Rewards/ItemTile: fullAmount.value",
        "AchievementCategoryEnquiryUI/Stage/Window/Rows/Content/CategoryRow/Rewards/ItemTile: selectElement",
    };
    EXPECT_TRUE(unboundKeysAre("UI/AchievementCategoryEnquiryUI", achievementCategoryEnquiryKeys));
    EXPECT_FALSE(popup.getProperty(BinderProperty::list).isNull());
    // The list is as tall as its one row, not as tall as room for three: the window holds no empty page.
    const Engine::SceneObject* rows =
        UIRoot::instance().findPanel("UI/AchievementCategoryEnquiryUI")->sceneObject().findDescendant("Rows");
    // The lookup is guarded because the assertion that both objects exist comes after it.
    const Engine::SceneObject* row = rows ? rows->findDescendant("CategoryRow") : nullptr;
    ASSERT_TRUE(rows && row);
    // Without this, a view that was never laid out would pass the next check with two heights of
    // zero.
    EXPECT_GT(rows->rectTransform().size().x, 0);
    EXPECT_NEAR(rows->rectTransform().size().y, row->rectTransform().size().y, 20);
    // Asked while the popup still shows the earlier category, so rows left over from it would be
    // seen. The list must become null, the empty text appear and the claim button stop responding.
    popup.inquire("nowhere");
    runSeconds(0.5);
    EXPECT_TRUE(popup.getProperty(BinderProperty::list).isNull());
    EXPECT_TRUE(popup.add("emptyText").enabled());
    EXPECT_FALSE(popup.add("claimAllButton").getProperty(BinderProperty::interactable).as<bool>());
    popup.hidePanel();
    runSeconds(0.5);
}

// Ties the layout of the rewards to progressFill: the two are worked out separately, and a player
// would see the bar stop short of a reward, or run past it, if they drifted apart. Daily and
// weekly tracks are both tried because their targets come from different controllers.
TEST_F(AchievementScreenTest, EachRewardOfTheTrackStandsWhereTheFillReachesWhenItsTargetIsMet) {
    start();
    for (const AchievementType type : {AchievementType::Daily, AchievementType::Weekly}) {
        AchievementUI::instance().showPanel(std::make_shared<AchievementUI::Param>(type));
        runSeconds(0.5);
        Engine::SceneObject& view = UIRoot::instance().findPanel("UI/AchievementUI")->sceneObject();
        const Engine::SceneObject* bar = view.findDescendant("progressBar");
        const Engine::SceneObject* rewards = view.findDescendant("Rewards");
        ASSERT_TRUE(bar && rewards);
        const Engine::Rect fill = bar->rectTransform().worldBounds();
        // Rewards holds many nested objects, so the frames are picked out by name. Their centres
        // are compared with the targets by index, which needs both in the same order.
        std::vector<float> centres;
        for (const auto* frame : rewards->getComponentsInChildren<Engine::RectTransform>())
            if (frame->sceneObject().name() == "Frame")
                centres.push_back(frame->worldBounds().center().x);
        std::vector<double> checkpoints;
        SeqPtr<double> seq = type == AchievementType::Daily
                                 ? DailyAchievementController::instance().progressRewardCheckpointSeq()
                                 : WeeklyAchievementController::instance().progressRewardCheckpointSeq();
        for (const double target : *seq)
            checkpoints.push_back(target);
        // Stops the test here if the sizes differ, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(centres.size(), checkpoints.size());
        for (std::size_t i = 0; i < checkpoints.size(); ++i) {
            const int target = static_cast<int>(checkpoints[i]);
            // At its own target each reward should stand at a whole share of the bar: the second
            // of four at 2/4 of the width, whatever the target's amount. The tolerance of 1.5
            // leaves room for rounding in the layout.
            EXPECT_NEAR(centres[i], fill.x + fill.width * AchievementUI::progressFill(target, checkpoints), 1.5)
                << "the reward for " << target;
        }
        AchievementUI::instance().hidePanel();
        runSeconds(0.5);
    }
}

// At 500, half the reference width, the paddings and the spacing are all gone; at 1000 they have
// their reference values. Left and right are authored as 30 and 31 so that a swap of the two would
// show.
TEST_F(AchievementScreenTest, TheTrackKeepsItsGapsAtTheReferenceWidthAndLosesThemAtHalfOfIt) {
    UIElement element;
    auto& view = bind(element, R"({size: [500, 100], RowLayout: {}, AchievementUIRewardLayoutAdjustByParentRect:
        {referenceSize: 1000, referencePadding: [30, 5, 31, 5], referenceSpacing: 10}})");
    runFrames(2);
    const auto* row = view.getComponent<Engine::RowLayout>();
    EXPECT_EQ(row->padding.left + row->padding.right + row->spacing, 0);
    view.rectTransform().setSizeDelta({1000, 100});
    runFrames(2);
    EXPECT_EQ(row->padding.left, 30);
    EXPECT_EQ(row->padding.right, 31);
    EXPECT_EQ(row->spacing, 10);
    EXPECT_EQ(row->padding.top, 0); // the other axis is left alone
}

// The open tab's rows are made on showing, the other tabs' after tabsAheadDelay frames on screen.
// This spreads the work, and a short visit doesn't pay for tabs nobody opened.
TEST_F(AchievementScreenTest, TheOtherTabsRowsAreMadeOnceTheScreenHasBeenShownForAWhileAndNotWhenItIsLeftBefore) {
    start();
    AchievementUI& screen = AchievementUI::instance();
    const auto param = std::make_shared<AchievementUI::Param>(AchievementType::Daily);
    screen.showPanel(param);
    runFrames(2);
    screen.hidePanel();
    // Waits well past the delay with the panel hidden: leaving must cancel the work, not just put
    // it off.
    runFrames(AchievementUI::tabsAheadDelay + 10);
    EXPECT_TRUE(screen.rowsMade(AchievementType::Daily));
    EXPECT_FALSE(screen.rowsMade(AchievementType::Weekly));

    screen.showPanel(param);
    // The count starts afresh with this showing. If the frames of the first visit still counted,
    // Repeated would already be made here and the check two lines down would fail.
    runFrames(AchievementUI::tabsAheadDelay);
    EXPECT_TRUE(screen.rowsMade(AchievementType::Weekly)); // one tab a frame
    EXPECT_FALSE(screen.rowsMade(AchievementType::Repeated));
    runFrames(2);
    EXPECT_TRUE(screen.rowsMade(AchievementType::Repeated));
    screen.hidePanel();
    runSeconds(0.5);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
