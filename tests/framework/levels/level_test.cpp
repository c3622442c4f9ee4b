/*
 * Installs small level tables from YAML and checks what can be asked of them: the costs of a
 * climb, the climb by experience, the order of records and the answer for a missing level. The
 * fixtures' constructors install the tables, then the tests make records of a table id and a row
 * index and let static helpers look the rows up. A level is the row's own number, not its index:
 * hero has level 5 at index 0.
 */
#include "core/errors.h"
#include "core/numbers/big_int.h"
#include "framework/economy/stackable_item.h"
#include "framework/levels/level_helper.h"
#include "framework/player_data/user_data.h"
#include "framework/support/economy_test.h"
#include "framework/support/tables.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

class Levels : public RuntimeTest {
protected:
    Levels() {
        installYaml<LevelTableInfo>(R"(
- {levelId: account, levelingMethod: exp, levelInfos: [{level: 1, expToNextLevel: 100}, {level: 2, expToNextLevel: 500}, {level: 3}]}
- {levelId: hero, levelingMethod: costs, levelInfos: [{level: 5, costsToNextLevel: [a]}, {level: 6, costsToNextLevel: [b, c]}, {level: 7}]})");
    }
};

TEST_F(Levels, CostsAreThoseOfTheRowsLeftBehind) {
    const LevelRecord first("hero");
    // From level 5, two steps leave rows 5 and 6 behind: a from the first, b and c from the
    // second. The row arrived at adds nothing.
    EXPECT_THAT(LevelHelper::getUpgradeCosts(first, 2), testing::ElementsAre("a", "b", "c"));
    EXPECT_THAT(LevelHelper::getUpgradeCosts(first, -1), testing::IsEmpty());
    EXPECT_THROW(LevelHelper::getUpgradeCosts(first, 3), Exception);
    // Level 6 is at index 1, where adding INT_MAX would overflow an int. Such a count has to end
    // in the same exception as a climb of one row too many.
    EXPECT_THROW(LevelHelper::getUpgradeCosts(LevelRecord("hero", 6), INT_MAX), Exception);
    EXPECT_THROW(LevelHelper::upgradeWithExp(first, 1, false), Exception);
    EXPECT_TRUE(first < LevelRecord("hero", 7));
    EXPECT_THROW(static_cast<void>(first < LevelRecord("account")), NotSupportedException);
    EXPECT_EQ(&LevelHelper::wrapAs<CustomLevelUpgradeInfo>(first.levelInfo()),
              &LevelHelper::wrapAs<CustomLevelUpgradeInfo>(first.levelInfo()));
}

TEST_F(Levels, ExperienceAtTheTopIsCutOffOrKept) {
    const LevelRecord first("account");
    std::int64_t cutOff = 0;
    // 650 pays 100 and then 500, and the last row has no use for the remaining 50. With false they
    // are dropped and reported through cutOff, with true they stay in the record's exp.
    EXPECT_EQ(LevelHelper::upgradeWithExp(first, 650, false, &cutOff), LevelRecord("account", 3));
    EXPECT_EQ(cutOff, 50);
    EXPECT_EQ(LevelHelper::upgradeWithExp(first, 650, true).exp, 50);
    EXPECT_EQ(LevelHelper::upgradeWithExp(first, 599, false).level(), 2);
}

TEST_F(Levels, ALevelThatTheTableDoesNotHaveIsNone) {
    EXPECT_EQ(LevelRecord("hero", 6).tryGetLevel(), 6);
    LevelRecord beyond("hero");
    beyond.levelIndex = 3;
    EXPECT_EQ(beyond.tryGetLevel(), std::nullopt);
    beyond.levelIndex = -1;
    EXPECT_EQ(beyond.tryGetLevel(), std::nullopt);
    EXPECT_EQ(LevelRecord("gone").tryGetLevel(), std::nullopt);
    EXPECT_EQ(LevelRecord().tryGetLevel(), std::nullopt);
}

class StackableCostViews : public EconomyTest {
protected:
    StackableCostViews() {
        installYaml<LevelTableInfo>(R"(
- {levelId: pages, levelingMethod: costs, levelInfos: [
    {level: 1, costsToNextLevel: ['currency(gold,10)', 'currency(gem,1)', 'currency(gold,5)']}, {level: 2}]})");
    }

    static std::vector<std::string> costsOfLevel(int level) {
        std::vector<std::string> costs;
        const LevelUpgradeInfo& row = *LevelRecord("pages").getLevelInfoAtLevel(level);
        for (const StackableItemPtr& cost : LevelHelper::wrapAs<StackableCostLevelUpgradeInfo>(row).costsToNextLevel())
            costs.push_back(cost->templateId() + " " + cost->bigAmount().toString());
        return costs;
    }
};

TEST_F(StackableCostViews, EachCostOfTheRowIsKeptInItsOrder) {
    // Gold stays two entries, 10 and 5, and is not summed to 15.
    EXPECT_THAT(costsOfLevel(1), testing::ElementsAre("gold 10", "gem 1", "gold 5"));
    EXPECT_THAT(costsOfLevel(2), testing::IsEmpty());
    EXPECT_TRUE(log.warnings.empty());
}

} // namespace
} // namespace ZuGameEngine
