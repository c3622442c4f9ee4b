#include "framework/economy/stackable_item.h"
#include "framework/statistics/statistics_controller.h"
#include "game/features/stages/stage_reward_getter.h"
#include "game/features/stages/stage_util.h"
#include "game/features/support/features_test.h"
#include "game/stats/reward_drop_modifier.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

using namespace Dungeon;
using Stages = FeaturesTest;

void win(const std::string& worldId, int stage) {
    StatisticsController::instance().useFeature(StageUtil::getStageCompleteStatisticsKey(worldId, stage));
}

TEST_F(Stages, ProgressCrossesTheBordersOfWorlds) {
    logIn();
    EXPECT_TRUE(StageUtil::isStageUnlocked("meadow", 1));
    EXPECT_FALSE(StageUtil::isStageUnlocked("caves", 1));
    bool isUnlocked = false;
    const Registration watch = StageUtil::registerOnStageUnlock("caves", 1, [&](bool now) { isUnlocked = now; });
    win("meadow", 3);
    EXPECT_TRUE(isUnlocked);
    EXPECT_EQ(StageUtil::getLatestStage(), StageUtil::tryGetNextStage("meadow", 3));

    win("caves", 1);
    win("caves", 2);
    EXPECT_EQ(StageUtil::getLatestStage()->stage, 2);
    EXPECT_EQ(StageUtil::tryGetNextStage("caves", 2), nullptr);
}

TEST_F(Stages, DropsAreMergedAndRaisedByTheBonusOfTheirSide) {
    const StageRewardGetter drops({.dropRewards = {"currency(softCurrency,4)", "Optional(2,currency(softCurrency,6))",
                                                   "Optional(0,currency(hardCurrency,1))"}});
    RewardDropModifier::addRewardDropModifier(true, "softCurrency", "trait", 0.5f);
    EXPECT_EQ(drops.get(true).count(), 1);
    EXPECT_EQ(GameItemFactory::encode(*drops.get(true).first()), "currency(softCurrency,15)");
    EXPECT_EQ(GameItemFactory::encode(*drops.get(3, false).first()), "currency(softCurrency,30)");
    EXPECT_TRUE(drops.get(0, false).empty());

    const RewardData offline = OfflineRewardUtil::getRewards(*StageUtil::getLatestStage(), 30);
    EXPECT_EQ(GameItemFactory::encode(*offline.first()), "currency(softCurrency,600)");
}

} // namespace
} // namespace Kelvo::Marchfall
