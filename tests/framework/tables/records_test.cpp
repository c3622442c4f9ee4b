/*
 * Tests the lookups, indexes and derived values that particular record types add to their tables.
 * A test installs a few rows, as records or as YAML, and then questions the manager of that type.
 * Installing replaces a table's whole content, while `addSettings` merges by key, so pointers to
 * rows are taken only after the rows are in place.
 */
#include "core/errors.h"
#include "engine/support/engine_test.h"
#include "framework/support/tables.h"
#include "framework/tables/records/achievement_info.h"
#include "framework/tables/records/asset_info.h"
#include "framework/tables/records/drop_pool_info.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tables/records/mission_info.h"
#include "framework/tables/records/tutorial_info.h"
#include "framework/tables/records/whitelist_info.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using FrameworkRecords = Engine::EngineTest;

TEST_F(FrameworkRecords, SettingsAreParsedLeniently) {
    const auto setting = [](const char* value) { return GameSettingInfo{.value = value}; };
    // Thousands separators, blanks and exponents are accepted, and a fraction is cut toward zero,
    // so -2.9 gives -2. The last pair shows that the value passes through a float: 16777217 is 2
    // to the power of 24 plus 1, which a float cannot hold, so it becomes 16777216.
    for (const auto& [text, number] :
         {std::pair{"1,500", 1500}, {" 2e3 ", 2000}, {"-2.9", -2}, {"16777217", 16777216}}) {
        EXPECT_EQ(setting(text).parseToInt(), number);
    }
    // A nonzero number counts as true even when negative, and so does the word in capitals. Other
    // text is false and does not throw, unlike `parseToFloat` on a record without a value.
    for (const auto& [text, flag] :
         {std::pair{"-3", true}, {" TRUE", true}, {"0", false}, {"yes", false}, {"", false}}) {
        EXPECT_EQ(setting(text).parseToBool(), flag) << text;
    }
    EXPECT_THROW(GameSettingInfo().parseToFloat(), FormatException);

    addSettings({{"amountMaxLength", "4"}, {"ids", "a\n\nb\n"}});
    // Replaces the row with this key and keeps `ids`, which is read just below.
    addSettings({{"amountMaxLength", "5"}});
    EXPECT_EQ(GameSettingInfo::manager().amountMaxLength(), 5);
    // The text splits at its line breaks into four parts, two of them empty, and the empty ones
    // are dropped.
    EXPECT_THAT(GameSettingInfo::manager().getAsLines("ids"), ElementsAre("a", "b"));
}

TEST_F(FrameworkRecords, AchievementsAreChainedByIndexAndListedByOrder) {
    installRows<AchievementInfo>({{.groupId = "Stage", .index = 30, .displayOrder = 1},
                                  {.groupId = "Stage", .index = 10, .displayOrder = 1},
                                  {.groupId = "Stage", .index = 20}});
    const auto& table = AchievementInfo::manager();
    // The next achievement is the one with the smallest index above the given number, which need
    // not exist itself: -1 leads to 10, 15 to 20, and 30 to nothing.
    EXPECT_EQ(table.getNextAchievement("Stage", -1), table.get("Stage", 10));
    EXPECT_EQ(table.getNextAchievement("Stage", 15), table.get("Stage", 20));
    EXPECT_EQ(table.getNextAchievement("Stage", 20), table.get(AchievementInfoKey::parse("Stage_30")));
    EXPECT_EQ(table.getNextAchievement("Stage", 30), nullptr);
    EXPECT_EQ(table.getNextAchievement("stage", -1), nullptr);
    // Index 20, which sets no display order, comes first. The two rows that share display order 1
    // stay as they were installed, 30 before 10, and not by rising index.
    EXPECT_THAT(table.categories().at(""),
                ElementsAre(table.get("Stage", 20), table.get("Stage", 30), table.get("Stage", 10)));
}

TEST_F(FrameworkRecords, MissionsAreIndexedByWorld) {
    installYaml<MissionInfo>(R"yaml(
        - {missionId: b, worldId: w, stage: 2, costs: ["currency(key,1)", "characterShard(h,1)"], sweepCosts: ["currency(broom,1)"]}
        - {missionId: a, worldId: w, stage: 1, costs: ["currency(gem,50)", "currency(key,1)"]})yaml");
    const auto& table = MissionInfo::manager();
    // Sorted by stage and not by row: `a` is written second but has stage 1.
    EXPECT_THAT(table.getInfosByWorldId("w"), ElementsAre(table.get("a"), table.get("b")));
    // Only currencies in `costs` count, so the shard and the sweep cost are left out, and `key`
    // appears once although both missions cost it. It comes before `gem` because row `b` is
    // written first.
    EXPECT_TRUE(std::ranges::equal(table.getCostIdsByWorldId("w"), std::array{"key", "gem"}));
    EXPECT_EQ(table.tryGetValue("w", 2), table.get("b"));
    EXPECT_EQ(table.tryGetValue("w", 3), nullptr);
    EXPECT_THAT(table.getCostIdsByWorldId("x"), IsEmpty());
}

TEST_F(FrameworkRecords, TutorialStepsAreFoundByTheNameOrNumberOfTheirState) {
    installRows<TutorialInfo>({{.type = "Main", .id = "Main_FreeMan"}, {.type = "Main", .id = "7"}});
    // The key splits at its first underscore, into the type `Main` and the id `Main_FreeMan`.
    EXPECT_EQ(TutorialInfo::manager().get("Main", TutorialStateID::Main_FreeMan)->key(),
              TutorialInfoKey::parse("Main_Main_FreeMan"));
    // A state given by number matches the row whose id is that number as text.
    EXPECT_TRUE(TutorialInfo::manager().containsKey("Main", TutorialStateID{7}));
    EXPECT_FALSE(TutorialInfo::manager().containsKey("Main", TutorialStateID::Start));
}

TEST_F(FrameworkRecords, PoolsAndLevelRowsGetTheirDerivedMembers) {
    installYaml<ClientDropPoolInfo>(R"(
        - {dropPoolId: a, rollInfo: [{value: 3}, {value: 1}], dropInfo: [{portion: 5}, {portion: 0}, {portion: 3}]}
        - {dropPoolId: none, rollInfo: []})");
    const ClientDropPoolInfo& pool = ClientDropPoolInfo::manager().at("a");
    // The rolls 3 and 1 give the minimum 1 and the maximum 3. Their portions total 2 although none
    // is written, so an entry without one counts as 1. The drop portions add up to 5 + 0 + 3 = 8.
    EXPECT_EQ(std::tie(pool.minRollValue, pool.maxRollValue, pool.totalRollPortions, pool.totalDropPortions),
              std::tuple(1, 3, 2, 8));
    // Each drop entry starts where the one before it ended. Portion 0 gives the empty range from 5
    // to 5, and the last entry ends at 5 + 3 = 8.
    EXPECT_EQ(std::tie(pool.dropInfo[1].start, pool.dropInfo[1].end, pool.dropInfo[2].end), std::tuple(5, 5, 8));
    // With no rolls the minimum stays at the largest 32-bit integer, so check for an empty list
    // before using it.
    EXPECT_EQ(ClientDropPoolInfo::manager().at("none").minRollValue, 2147483647);

    installRows<LevelTableInfo>({{.levelId = "hero", .levelInfos = {{.level = 1}}}});
    // The level entry was written without a level id and takes over that of its table row.
    EXPECT_EQ(LevelTableInfo::manager().at("hero").levelInfos[0].levelId, "hero");
}

TEST_F(FrameworkRecords, WhitelistsAllowOnlyWhatTheyList) {
    installYaml<StatisticsWhitelistInfo>("[{type: Statistics_UseFeature, values: [Gacha]}]");
    const auto& statistics = StatisticsWhitelistInfo::manager();
    EXPECT_TRUE(statistics.isStatisticsActionAllowed(StatisticsType::Statistics_UseFeature, "Gacha"));
    // Values are compared with case, and a type that has no row, as in the next line, allows
    // nothing.
    EXPECT_FALSE(statistics.isStatisticsActionAllowed(StatisticsType::Statistics_UseFeature, "gacha"));
    EXPECT_FALSE(statistics.isStatisticsActionAllowed(StatisticsType::Statistics_SpendCost, "Gacha"));

    installYaml<UserCounterWhitelistInfo>(
        "[{counterId: c, subscriberInfos: [{subscriberId: a, allowActions: [resetSubscriber]}, {subscriberId: b}]}]");
    // `a` lists an action, `b` is listed without any and `z` is absent. Only `a` is allowed, so
    // being a listed subscriber is not enough.
    for (const std::string subscriber : {"a", "b", "z"}) {
        EXPECT_EQ(UserCounterWhitelistInfo::manager().isSubscriberActionAllowed("c", subscriber, {}),
                  subscriber == "a");
    }
}

TEST_F(FrameworkRecords, TheFirstRequestForABundleListFixesItsPlatform) {
    installYaml<AssetBundleInfo>(
        "[{key: minRequiredBundles, values: [a, b]}, {key: minRequiredBundles_Linux, values: [b, c]}]");
    // The general list comes first and the platform's own follows; `b` is in both and is not
    // merged.
    EXPECT_THAT(AssetBundleInfo::manager().getMinRequiredBundles("Linux"), ElementsAre("a", "b", "b", "c"));
    // The list built for Linux is kept, so another platform gets the same four entries. The order
    // of these calls therefore matters.
    EXPECT_EQ(AssetBundleInfo::manager().getMinRequiredBundles("Other").size(), 4);
    EXPECT_THAT(AssetBundleInfo::manager().getAlwaysCachedBundles("Linux"), IsEmpty());
}

} // namespace
} // namespace ZuGameEngine
