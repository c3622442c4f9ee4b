/*
 * Exercises the stage rules: which stages are open, what they drop, what time away pays, and which
 * boss and enemies a stage shows. A win is recorded as a feature use in the statistics, and the
 * stage queries then answer from that progress, so tests move the player forward through win.
 * Tests that need other worlds or enemies replace those tables first, and settings are added
 * before the calls that read them. Where an error is provoked on purpose, the log is cleared at
 * the end.
 */
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/futures/validation.h"
#include "core/time/date_time.h"
#include "framework/conditions/condition.h"
#include "framework/economy/stackable_item.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/tables.h"
#include "game/features/stages/stage_boss.h"
#include "game/features/stages/stage_reward_getter.h"
#include "game/features/stages/stage_util.h"
#include "game/features/support/features_test.h"
#include "game/info/enemy_info.h"
#include "game/info/stage_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/stats/reward_drop_modifier.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

using namespace Dungeon;
using Stages = FeaturesTest;

// ogre, imp and slime have rows but ghost has none, so ghost serves as the missing enemy, both as
// a display boss and as a follower. The raw string needs its own delimiter because the text
// contains a closing parenthesis followed by a quote, which would end a plain one.
constexpr const char* bosses = R"yaml(
EnemyInfo: [{enemyId: ogre, type: Boss}, {enemyId: imp, type: BossEnemy}, {enemyId: slime}]
BossPatternInfo:
  - {key: camp, displayEnemyId: ogre, enemies: [imp, "ogre(0,-5)", " imp (1, 1)", ghost], timeLimit: 45}
  - {key: lost, displayEnemyId: ghost, enemies: [imp]}
)yaml";

// Does not check that the stage is open, so a test can win meadow 3 without having won meadow 1
// and 2.
void win(const std::string& worldId, int stage) {
    StatisticsController::instance().useFeature(StatisticKeys::stageComplete(worldId, stage));
}

TEST_F(Stages, ProgressCrossesTheBordersOfWorlds) {
    logIn();
    EXPECT_TRUE(StageUtil::isStageUnlocked("meadow", 1));
    EXPECT_FALSE(StageUtil::isStageUnlocked("caves", 1));
    bool isUnlocked = false;
    // The callback writes to isUnlocked by reference, so the flag is declared first and outlives
    // the registration.
    const Registration watch = StageUtil::registerOnStageUnlock("caves", 1, [&](bool now) { isUnlocked = now; });
    win("meadow", 3);
    EXPECT_TRUE(isUnlocked);
    // Winning the last stage of meadow leads to caves 1, although meadow 1 and 2 were skipped.
    EXPECT_EQ(StageUtil::getLatestStage(), StageUtil::tryGetNextStage("meadow", 3));

    win("caves", 1);
    win("caves", 2);
    // caves names no next world, so its last stage stays the latest one and there is nothing after
    // it.
    EXPECT_EQ(StageUtil::getLatestStage()->stage, 2);
    EXPECT_EQ(StageUtil::tryGetNextStage("caves", 2), nullptr);
}

TEST_F(Stages, ThePathOfAWorldRunsFromItsFirstWorldAndEndsWhereItComesBack) {
    const auto idsOf = [](const std::string& worldId) {
        std::vector<std::string> ids;
        for (const WorldInfo* world : StageUtil::listPathWorlds(worldId))
            ids.push_back(world->worldId);
        return ids;
    };
    EXPECT_THAT(idsOf("caves"), testing::ElementsAre("meadow", "caves"));
    EXPECT_THAT(idsOf("nowhere"), testing::IsEmpty());

    // a leads into a loop of b and c. The path of c starts at a, which no world leads to, and
    // stops after c because b would come a second time.
    installTables("WorldInfo: [{worldId: a, nextWorldId: b}, {worldId: b, nextWorldId: c}, "
                  "{worldId: c, nextWorldId: b}]");
    EXPECT_THAT(idsOf("c"), testing::ElementsAre("a", "b", "c"));
    log.clear(); // the tables report the loop as they load
}

TEST_F(Stages, DropsAreMergedAndRaisedByTheBonusOfTheirSide) {
    // The first number of Optional does not scale the amount: the entry with 2 adds its 6 once,
    // giving 4 + 6 = 10, and the entry with 0 adds nothing.
    const StageRewardGetter drops({.dropRewards = {"currency(softCurrency,4)", "Optional(2,currency(softCurrency,6))",
                                                   "Optional(0,currency(hardCurrency,1))"}});
    RewardDropModifier::addRewardDropModifier(true, "softCurrency", "trait", 0.5f);
    EXPECT_EQ(drops.get(true).count(), 1);
    // The modifier of 0.5 is registered for the side true, so 10 becomes 15 there. The other side
    // keeps 10 a time, which makes 30 for three.
    EXPECT_EQ(GameItemFactory::encode(*drops.get(true).first()), "currency(softCurrency,15)");
    EXPECT_EQ(GameItemFactory::encode(*drops.get(3, false).first()), "currency(softCurrency,30)");
    EXPECT_TRUE(drops.get(0, false).empty());

    // Nothing has been won, so the latest stage is meadow 1 with its drop of 10. The sample rate
    // of 2.9 kills a minute counts as 2 whole kills: 2 * 30 minutes * 10 = 600, without the bonus
    // above.
    const RewardData offline = OfflineRewardUtil::getRewards(*StageUtil::getLatestStage(), 30);
    EXPECT_EQ(GameItemFactory::encode(*offline.first()), "currency(softCurrency,600)");
}

TEST_F(Stages, TheTimeAwayIsPaidInWholeMinutesPastTheThresholdAndUpToTheCap) {
    addSettings({{"offlineMaxTimeMinutes", "720"}, {"offlineThresholdMinute", "5"}});
    // A started minute is not paid, but a value that misses 60 by no more than a rounding error
    // still counts as 60. Exactly 720 minutes reach the cap without being reported as capped; 721
    // are cut to 720 and are.
    const struct {
        double minutes;
        int paid;
        bool capped;
    } cases[] = {{59.9, 59, false}, {60 - 1e-11, 60, false}, {720, 720, false}, {721, 720, true}};
    for (const auto& away : cases) {
        bool capped = false;
        EXPECT_EQ(OfflineRewardUtil::getRewardedMinutes(TimeSpan::fromMinutes(away.minutes), &capped), away.paid)
            << away.minutes;
        EXPECT_EQ(capped, away.capped) << away.minutes;
    }
    // The threshold itself is not paid, so the time away must be longer than 5 minutes.
    EXPECT_FALSE(OfflineRewardUtil::isPaidFor(TimeSpan::fromMinutes(5)));
    EXPECT_TRUE(OfflineRewardUtil::isPaidFor(TimeSpan::fromMinutes(5.5)));
}

TEST_F(Stages, TheVideoMultipliesStacksDownToWholeUnits) {
    addSettings({{"offlineAdvertisementMultiplier", "1.5"}});
    // 3 * 1.5 = 4.5 is cut to 4 for both currencies, of which softCurrency is the one stored as a
    // big number. The character is no stack and passes through as it was.
    const RewardData multiplied = OfflineRewardUtil::getExtraRewards(RewardData(
        std::vector<std::string>{"currency(hardCurrency,3)", "currency(softCurrency,3)", "character(knight)"}));
    std::vector<std::string> shown;
    for (const GameItemPtr& item : multiplied.rewards())
        shown.push_back(item->toString());
    EXPECT_THAT(shown, testing::ElementsAre(testing::HasSubstr("hardCurrency, itemType=currency, amount=4"),
                                            testing::HasSubstr("softCurrency, itemType=currency, amount=4"),
                                            testing::HasSubstr("templateId=knight")));
}

TEST_F(Stages, BossFightsOpenUnderTheConditionThatTheSettingsName) {
    // Asked before the setting is added: without a named condition there is none to meet, which is
    // reported as null.
    EXPECT_EQ(StageBoss::makeUnlockCondition(), nullptr);
    addSettings({{"unlockBossFightCondition", "Currency(hardCurrency,5)"}});
    logIn();
    const ConditionPtr condition = StageBoss::makeUnlockCondition();
    ASSERT_NE(condition, nullptr);
    EXPECT_FALSE(condition->isCompleted());
    give({"currency(hardCurrency,5)"});
    EXPECT_TRUE(condition->isCompleted());
    condition->dispose();
}

TEST_F(Stages, TheDisplayBossIsThePatternsOwnOrNone) {
    installTables(bosses);
    const StageInfo camp{.bossPatternId = "camp"};
    const StageInfo lost{.bossPatternId = "lost"};
    const StageInfo none{.bossPatternId = "none"};
    ASSERT_NE(StageBoss::tryGetDisplayBoss(camp), nullptr);
    EXPECT_EQ(StageBoss::tryGetDisplayBoss(camp)->enemyId, "ogre");
    // Both getters must return the very same table row, hence the comparison of addresses.
    EXPECT_EQ(&StageBoss::getDisplayBoss(camp), StageBoss::tryGetDisplayBoss(camp));
    EXPECT_EQ(StageBoss::tryGetDisplayBoss(lost), nullptr);
    EXPECT_EQ(StageBoss::tryGetDisplayBoss(none), nullptr);
    EXPECT_EQ(StageBoss::getTimeLimit(camp), 45);
    EXPECT_EQ(StageBoss::getTimeLimit(none), 0);
    EXPECT_THROW(StageBoss::getDisplayBoss(lost), KeyNotFoundException);
    EXPECT_THROW(StageBoss::getDisplayBoss(none), KeyNotFoundException);
    // lost has a pattern whose display enemy is missing, and none has no pattern at all. The try
    // variant and getTimeLimit stay silent about both, so the two errors come from the two
    // getDisplayBoss calls that throw.
    EXPECT_THAT(log.errors, testing::ElementsAre(testing::EndsWith(": ghost"), testing::EndsWith(": none")));
    log.clear();
}

// Every enemy of the boss fight is marked as such, the boss's followers too, whatever their type.
TEST_F(Stages, TheSelectionListsTheBossFightOnceAndThenTheStagesEnemies) {
    installTables(bosses);
    const std::vector<StageUtil::ListedEnemy> listed =
        StageUtil::listEnemies({.bossPatternId = "camp", .enemyIds = {"slime", "wisp", "slime"}});
    std::vector<std::pair<std::string, bool>> seen;
    seen.reserve(listed.size());
    for (const StageUtil::ListedEnemy& enemy : listed)
        seen.emplace_back(enemy.info->enemyId, enemy.isBoss);
    // The pattern names imp, ogre, imp and ghost: the second imp is dropped and ghost is logged.
    // The stage's own enemies are not merged, so slime appears twice, while wisp is logged.
    EXPECT_THAT(seen, testing::ElementsAre(std::pair("imp", true), std::pair("ogre", true), std::pair("slime", false),
                                           std::pair("slime", false)));
    EXPECT_THAT(log.errors,
                testing::ElementsAre(testing::EndsWith("enemyId: ghost"), testing::EndsWith("enemyId: wisp")));
    log.clear();
}

TEST_F(Stages, GoingToAStageIsRefusedWhileItIsClosedAndWhileItIsFought) {
    logIn();
    EXPECT_EQ(StageUtil::quoteChangeStage("meadow", 2).refusal, StageUtil::STAGE_LOCKED);
    win("meadow", 1);
    EXPECT_TRUE(StageUtil::quoteChangeStage("meadow", 2).isAllowed());
    // The pointer is to a row of the installed table, so it must not be used after that table is
    // replaced.
    const StageInfo* fought = StageInfo::manager().get("meadow", 2);
    StageUtil::setCurrentStageSource([fought] { return fought; });
    EXPECT_EQ(StageUtil::quoteChangeStage("meadow", 2).refusal, StageUtil::STAGE_CURRENT);
    EXPECT_TRUE(StageUtil::quoteChangeStage("meadow", 1).isAllowed());
    EXPECT_TRUE(StageUtil::quoteChangeStage("meadow", 1).costs.empty());
    // The source holds a pointer into this test's tables, so it is emptied before the test ends.
    StageUtil::setCurrentStageSource({});
}

} // namespace
} // namespace Kelvo::Marchfall
