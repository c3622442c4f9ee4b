#include "framework/statistics/statistics_controller.h"
#include "framework/support/player_data_test.h"
#include "framework/support/tables.h"
#include "framework/tables/records/gacha_info.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

class Statistics : public PlayerDataTest {
protected:
    Statistics() { useControllers<StatisticsController>(); }
    double uses(const std::string& key, bool daily = false) {
        return statistics.getStatisticsValue(StatisticsType::Statistics_UseFeature, key, daily);
    }

    StatisticsController& statistics = StatisticsController::instance();
};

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

TEST_F(Statistics, OldGachaKeysAndUnknownTypesStayStored) {
    installYaml<GachaInfo>("- {pageId: p1, groupId: g1}");
    logIn(R"({"statistics":[{"type":"Gone","S#x":1},)"
          R"({"type":"Statistics_UseFeature","S#Gacha-p1":5,"S#Gacha-g1-p1":2,"S#Gacha-p2":4}]})");
    EXPECT_EQ(uses("Gacha-g1-p1"), 7);
    statistics.useFeature("Gacha-g1-p1");
    saveAndRestart();
    EXPECT_EQ(uses("Gacha-g1-p1"), 8);
    EXPECT_EQ(uses("Gacha-p1"), 0);
    EXPECT_EQ(uses("Gacha-p2"), 4);
    EXPECT_EQ(records().at("statistics").size(), 2);
}

} // namespace
} // namespace ZuGameEngine
