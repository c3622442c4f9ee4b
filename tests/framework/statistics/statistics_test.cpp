/*
 * Checks how feature uses are counted, stored and reloaded. Each use goes into a lasting total and
 * a daily count, and a daily refresh clears the second alone. Further tests load records with
 * older keys or unknown types, and pin the spelling of the keys under which counts are stored.
 */
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/player_data_test.h"
#include "framework/support/tables.h"
#include "framework/tables/records/gacha_info.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

class Statistics : public PlayerDataTest {
protected:
    // Leaves the login to each test, since one has to act before the load and another supplies its
    // own stored records.
    Statistics() { useControllers<StatisticsController>(); }
    // Reads the lasting total unless daily is true.
    double uses(const std::string& key, bool daily = false) {
        return statistics.getStatisticsValue(StatisticsType::Statistics_UseFeature, key, daily);
    }

    StatisticsController& statistics = StatisticsController::instance();
};

// The refresh reports the reset as a change of -3, which takes the daily count of 3 back to zero.
// After it 2 more uses follow, so the total is 3 + 2 = 5 and the daily count is 2. The 50 counted
// before the login appear in neither.
TEST_F(Statistics, CountsInBothScopesAndANewDayResetsOne) {
    statistics.useFeature("Summon", 50); // before the load, so it must not last
    logIn();
    std::vector<double> deltas;
    const Registration watch = statistics.onDailyStatisticsChangedEvent().subscribe(
        [&](StatisticsType, const std::string&, double delta) { deltas.push_back(delta); });
    statistics.useFeature("Summon", 3);
    statistics.dailyRefresh();
    statistics.useFeature("Summon", 2);
    EXPECT_THAT(deltas, testing::ElementsAre(3, -3, 2));
    saveAndRestart();
    EXPECT_EQ(uses("Summon"), 5);
    EXPECT_EQ(uses("Summon", true), 2);
    EXPECT_EQ(refusalOf(statistics.useFeature("Summon", 1, true)), "STATISTICS_USE_FEATURE_NOT_ALLOWED");
}

// The table row places page p1 in group g1, so the 5 under the old key Gacha-p1 join the 2 under
// Gacha-g1-p1 and make 7. Page p2 has no row, so its count of 4 stays under the old key.
TEST_F(Statistics, OldGachaKeysAndUnknownTypesStayStored) {
    installYaml<GachaInfo>("- {pageId: p1, groupId: g1}");
    logIn(R"({"statistics":[{"type":"Gone","S#x":1},)"
          R"({"type":"Statistics_UseFeature","S#Gacha-p1":5,"S#Gacha-g1-p1":2,"S#Gacha-p2":4}]})");
    EXPECT_EQ(uses("Gacha-g1-p1"), 7);
    statistics.useFeature("Gacha-g1-p1");
    saveAndRestart();
    // 7 and the one new use make 8. The old count is not added a second time after the restart,
    // and its former key reads 0.
    EXPECT_EQ(uses("Gacha-g1-p1"), 8);
    EXPECT_EQ(uses("Gacha-p1"), 0);
    EXPECT_EQ(uses("Gacha-p2"), 4);
    // The record of type "Gone" matches no known type but is still written back beside the known
    // one.
    EXPECT_EQ(records().at("statistics").size(), 2);
}

// The keys are stored in saves and named in tables, so a changed spelling would detach a player's
// counts from their key. A new key function needs a row here.
TEST(StatisticKeys, KeepTheSpellingThatSavesAndTablesUse) {
    using namespace StatisticKeys;
    // Parts are joined with "-" in argument order, and ids keep their own underscores, as in
    // SweepMission-fire_2. Two patterns differ: item has no leading word of its own, and the relic
    // keys put Relic before the action.
    const std::pair<std::string, const char*> keys[] = {
        {completeQuest("q1"), "CompleteQuest-q1"},
        {sweepMission("fire_2"), "SweepMission-fire_2"},
        {claimDailyObjective("t"), "ClaimDailyObjective-t"},
        {claimDailyObjectiveFullClear("g"), "ClaimDailyObjectiveFullClear-g"},
        {refreshShopProducts("s"), "RefreshShopProducts-s"},
        {purchaseDailyProduct("p"), "PurchaseDailyProduct-p"},
        {unlockPopupPackage("p"), "UnlockPopupPackage-p"},
        {claimMonthCard("card", 2), "ClaimMonthCard-card-2"},
        {unlockCalendar("c"), "UnlockCalendar-c"},
        {claimDailyLoginReward("c"), "ClaimDailyLoginReward-c"},
        {claimDailyReward("r", 3), "ClaimDailyReward-r-3"},
        {assignCharacter("knight"), "AssignCharacter-knight"},
        {gacha("heroes", "page1"), "Gacha-heroes-page1"},
        {item("character", "knight"), "character-knight"},
        {stageComplete("world_1", 12), "StageComplete-world_1-12"},
        {stageFailed("world_1", 12), "StageFailed-world_1-12"},
        {enemyKill("Boss", "ogre"), "EnemyKill-Boss-ogre"},
        {upgradeCharacterLevel("knight"), "UpgradeCharacterLevel-knight"},
        {advanceCharacterStar("knight"), "AdvanceCharacterStar-knight"},
        {claimCharacterStory("knight"), "ClaimCharacterStory-knight"},
        {upgradeAccessoryLevel("ring"), "UpgradeAccessoryLevel-ring"},
        {upgradePetLevel("owl"), "UpgradePetLevel-owl"},
        {advancePetStar("owl"), "AdvancePetStar-owl"},
        {upgradeTraitLevel("might"), "UpgradeTraitLevel-might"},
        {upgradeInfluenceLevel("Attack", 2), "UpgradeInfluenceLevel-Attack-2"},
        {upgradeRelicSummonLevel(3), "UpgradeRelicSummonLevel-3"},
        {levelUpRelic("horn"), "Relic-LevelUp-horn"},
        {recycleRelic("horn"), "Relic-Recycle-horn"},
        {useDailyDish("stew"), "UseDailyDish-stew"},
        {claimAdvertisementRewards("ad"), "ClaimAdvertisementRewards-ad"},
        {claimDailyAchievement("a"), "ClaimDailyAchievement-a"},
        {claimDailyProgressReward("r"), "ClaimDailyProgressReward-r"},
        {claimWeeklyAchievement("a"), "ClaimWeeklyAchievement-a"},
        {claimWeeklyProgressReward("r"), "ClaimWeeklyProgressReward-r"},
        {claimRepeatedAchievement("a"), "ClaimRepeatedAchievement-a"},
        {claimCodexReward("guard", "knight", "star", 2), "ClaimCodexReward-guard-knight-star-2"},
        {summonRelic, "Relic-Summon"},
        {upgradeInfluenceTier, "UpgradeInfluenceTier"},
        {sellItem, "SellItem"},
        {upgradeFormationPages, "UpgradeFormationPages"},
    };
    for (const auto& [key, spelled] : keys)
        EXPECT_EQ(key, spelled);
    // The check has to tell the two stage keys apart although their arguments are the same.
    EXPECT_TRUE(isStageComplete(stageComplete("caves", 1)));
    EXPECT_FALSE(isStageComplete(stageFailed("caves", 1)));
}

} // namespace
} // namespace ZuGameEngine
