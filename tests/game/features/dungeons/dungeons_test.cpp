/*
 * Checks what the side dungeon screens are told: which level and boss to show, which heroes raise
 * the rewards, what an entry or a sweep costs and why it is refused, and which dungeons are open.
 * The answers are computed from the tables together with the player's gems, heroes and cleared
 * missions. So the tests move the player on with give() and clear() and ask again after each step.
 * Quotes and views spend nothing; gems go down only when a mission is started.
 */
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/stackable_item.h"
#include "framework/mission/mission_controller.h"
#include "framework/notifications/notification_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/support/tables.h"
#include "framework/tables/records/mission_info.h"
#include "game/features/dungeons/side_dungeon_levels.h"
#include "game/features/dungeons/side_dungeon_unlocks.h"
#include "game/features/features.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/support/features_test.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/character_info.h"
#include "game/info/character_skill_display_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/dungeon_reward_multiplier_info.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/side_dungeon_texts.h"
#include "game/info/stage_info.h"
#include "game/info/support/shipped_tables.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

using namespace Dungeon;

/// A dungeon of three levels in the world "meadow", each entered for a gem; sweeping costs a second one. The third
/// opens once the second is cleared.
constexpr const char* dungeonTables = R"yaml(
MissionInfo:
  - {missionId: m1, worldId: meadow, stage: 1, costs: ["currency(hardCurrency,1)"],
     sweepCosts: ["currency(hardCurrency,1)"], bonusStatusEffectId: swift}
  - {missionId: m2, worldId: meadow, stage: 2, costs: ["currency(hardCurrency,1)"],
     sweepCosts: ["currency(hardCurrency,1)"]}
  - {missionId: m3, worldId: meadow, stage: 3, costs: ["currency(hardCurrency,1)"],
     unlockCondition: "Statistics_CompleteMission(m2,1)"}
SideDungeonBonusEffectInfo: [{effectId: swift, iconName: boots}]
EnemyInfo: [{enemyId: ogre, type: Boss, enemyStatId: big}, {enemyId: imp, type: Boss}]
EnemyStatInfo: [{enemyStatId: big, health: 1000, attack: 100, defense: 10, criticalChance: 0.5,
                 criticalDamageMultiplier: 2}]
EnemySkillInfo: [{enemyId: ogre, skillIdx: 1}, {enemyId: ogre, skillIdx: 3}, {enemyId: imp, skillIdx: 3}]
CharacterSkillDisplayInfo: [{characterId: ogre, skillIndex: 3}]
BossPatternInfo: [{key: ogre, displayEnemyId: ogre, enemies: [ogre]}, {key: imp, displayEnemyId: imp, enemies: [imp]}]
StageInfo:
  - {worldId: meadow, stage: 1, bossPatternId: ogre}
  - {worldId: meadow, stage: 2, bossPatternId: imp}
)yaml";

class SideDungeons : public FeaturesTest {
protected:
    SideDungeons() { installTables(dungeonTables); }

    // Gives the table's own row, so that tests can compare addresses with the rows that a view or
    // a quote points to.
    static const MissionInfo& level(const std::string& missionId) { return MissionInfo::manager().at(missionId); }
    // Plays one run of a level, completing it with the transaction id that its start handed out.
    // If the start is refused, nothing is completed and no error is raised here, so the caller has
    // to give the entry cost first.
    static void clear(const std::string& missionId) {
        MissionController& missions = MissionController::instance();
        missions.startMission(missionId, 1).onSuccess([&missions](const StartMissionResult& started) {
            missions.completeMission({started.transactionId});
        });
    }
    // Joins the encoded costs without a separator. One currency that is merged gives a single
    // item, and costs listed apart would show as two items in a row.
    static std::string costsOf(const Quote& quote) {
        std::string text;
        for (const StackableItemPtr& cost : quote.costs)
            text += GameItemFactory::encode(*cost);
        return text;
    }
};

TEST_F(SideDungeons, ALevelShowsItsBossAndStepsNoFurtherThanTheHighestOpen) {
    logIn();
    const SideDungeonLevels::LevelView first = SideDungeonLevels::viewLevel(level("m1"), 1);
    ASSERT_NE(first.boss, nullptr);
    EXPECT_EQ(first.boss->enemyId, "ogre");
    // A fifth of 1000 health is 200. A mean hit is 100 attack raised by half its critical chance's
    // worth, 100 × (1 + 0.5 × (2 - 1)) = 150, and four of them make 600. With 10 defence the sum
    // is 810.
    EXPECT_EQ(first.bossPower, BigInt(810)); // a fifth of the health, four mean hits and the defence
    EXPECT_TRUE(first.showsBossSkills);
    ASSERT_NE(first.bonus, nullptr);
    EXPECT_EQ(first.bonus->iconName, "boots");
    EXPECT_EQ(first.previous, nullptr);
    EXPECT_EQ(first.next, nullptr); // not cleared yet

    // Clearing the first level takes one of these gems and makes the second the highest open one.
    give({"currency(hardCurrency,5)"});
    clear("m1");
    const int highest = SideDungeonLevels::getHighestUnlockedStage("meadow")->stage;
    EXPECT_EQ(highest, 2);
    // The second argument caps the paging: level 2 lies within the highest open stage and is
    // offered as next, but level 3 is beyond it, so the second level has no next.
    EXPECT_EQ(SideDungeonLevels::viewLevel(level("m1"), highest).next, &level("m2"));
    const SideDungeonLevels::LevelView second = SideDungeonLevels::viewLevel(level("m2"), highest);
    EXPECT_EQ(second.previous, &level("m1"));
    EXPECT_EQ(second.next, nullptr);
    EXPECT_EQ(second.boss->enemyId, "imp");
    // The imp has no stat row, so its power is absent instead of zero, and the view is still
    // built.
    EXPECT_EQ(second.bossPower, std::nullopt);
    EXPECT_FALSE(second.showsBossSkills);
    EXPECT_EQ(second.bonus, nullptr);

    // There is no stage row for level 3. The view then lacks its stage and boss, and asking for it
    // does not fail.
    const SideDungeonLevels::LevelView third = SideDungeonLevels::viewLevel(level("m3"), 3);
    EXPECT_EQ(third.stage, nullptr);
    EXPECT_EQ(third.boss, nullptr);
}

TEST_F(SideDungeons, FavouredHeroesRaiseTheRewardsByWhatTheirStarsAdd) {
    // The rows differ in what they lack: the knight's matches his two stars, the archer's stops at
    // the first, the pikemen are not owned, and the ghost is no hero of the tables.
    installYaml<DungeonRewardMultiplierInfo>(R"(
- {dungeonRewardMultiplierId: k, characterId: knight, multiplierInfos: [{star: 2, rewardIncrease: 0.25}]}
- {dungeonRewardMultiplierId: a, characterId: archer, multiplierInfos: [{star: 1, rewardIncrease: 0.5}]}
- {dungeonRewardMultiplierId: p, characterId: pikemen, multiplierInfos: [{star: 1, rewardIncrease: 0.1}]}
- {dungeonRewardMultiplierId: g, characterId: ghost})");
    // The dungeon is built on the spot and need not be in the tables, as the functions take the
    // row itself. The last id has no multiplier row at all.
    const SideDungeonInfo dungeon{.dungeonRewardMultipliers = {"k", "a", "p", "g", "missing"}};
    logIn();
    give({"character(knight,1,2)", "character(archer,1,2)"});
    std::vector<std::pair<std::string, float>> listed;
    for (const SideDungeonLevels::FavouredHero& hero : SideDungeonLevels::listFavouredHeroes(dungeon))
        listed.emplace_back(hero.character->characterId + (hero.owned ? "" : " (not owned)"), hero.rewardIncrease);
    // The archer's row has no second star; the ghost and the missing row are not heroes of the tables.
    EXPECT_THAT(listed, testing::ElementsAre(std::pair("knight", 0.25f), std::pair("pikemen (not owned)", 0.f)));
    // The multiplier is one plus the listed increases: 1 + 0.25 for the knight, and nothing for
    // the pikemen as long as they are not owned.
    EXPECT_FLOAT_EQ(SideDungeonLevels::getRewardMultiplier(dungeon), 1.25f);
}

TEST_F(SideDungeons, EnteringAndSweepingAreQuotedAsTheMissionsWouldRefuseThem) {
    logIn();
    const Quote broke = SideDungeonLevels::quoteEntry(level("m1"));
    EXPECT_EQ(broke.refusal, "NOT_ENOUGH_COSTS");
    // Tells a player who merely lacks gems from one who may not enter at all.
    EXPECT_TRUE(broke.lacksOnlyCosts());
    EXPECT_EQ(costsOf(broke), "currency(hardCurrency,1)");
    EXPECT_EQ(SideDungeonLevels::quoteSweep("meadow").refusal, "MISSION_NOT_CLEARED");

    give({"currency(hardCurrency,3)"});
    EXPECT_TRUE(SideDungeonLevels::quoteEntry(level("m1")).isAllowed());
    // The three gems would pay for the entry, so it is the uncleared second level that refuses it.
    const Quote locked = SideDungeonLevels::quoteEntry(level("m3"));
    EXPECT_EQ(locked.refusal, "MISSION_LOCKED");
    EXPECT_FALSE(locked.lacksOnlyCosts());

    clear("m1");
    clear("m2");
    // Two entries took two of the three gems. The quotes before them took none.
    EXPECT_EQ(owned("hardCurrency"), 1);
    EXPECT_TRUE(SideDungeonLevels::quoteEntry(level("m3")).isAllowed());
    // The sweep is of the highest cleared level, and costs its entry and its sweep.
    const SideDungeonLevels::SweepQuote sweep = SideDungeonLevels::quoteSweep("meadow");
    // Two levels are cleared, and the sweep of a world picks the later one. It needs 2 gems, one
    // for the entry and one for the sweep, and just one is left.
    EXPECT_EQ(sweep.mission, &level("m2"));
    EXPECT_EQ(costsOf(sweep), "currency(hardCurrency,2)");
    EXPECT_TRUE(sweep.lacksOnlyCosts());
    give({"currency(hardCurrency,1)"});
    EXPECT_TRUE(SideDungeonLevels::quoteSweep("meadow").isAllowed());
    // Each sweep costs both again: three gems pay for one.
    give({"currency(hardCurrency,1)"});
    EXPECT_EQ(costsOf(SideDungeonLevels::quoteSweep(level("m2"), 2)), "currency(hardCurrency,4)");
    // Nine sweeps are asked for, but at 2 gems each the three owned pay for one.
    EXPECT_EQ(SideDungeonLevels::getHighestSweepCount(level("m2"), 9), 1);
    // A count of zero is refused as a fault of the caller, not quoted as free.
    EXPECT_EQ(SideDungeonLevels::quoteSweep(level("m2"), 0).refusal, "SANITY_CHECK_FAILED");
    EXPECT_EQ(SideDungeonLevels::quoteSweep(level("m3"), 1).refusal, "MISSION_NOT_CLEARED");
}

// The dungeons open at 0, 5 and 1 gems, so the middle one of the group opens last. This shows that
// the open ones keep the order of the group and not that of their opening.
TEST_F(SideDungeons, ADungeonOpensWithItsConditionAndTheDetailPagesThroughTheOpenOnes) {
    installYaml<SideDungeonInfo>("[{dungeonId: first, worldId: meadow, unlockCondition: 'Currency(hardCurrency,0)'},"
                                 " {dungeonId: gated, worldId: meadow, unlockCondition: 'Currency(hardCurrency,5)'},"
                                 " {dungeonId: last, worldId: meadow, unlockCondition: 'Currency(hardCurrency,1)'}]");
    logIn();
    const std::vector<const SideDungeonInfo*> group{&SideDungeonInfo::manager().at("first"),
                                                    &SideDungeonInfo::manager().at("gated"),
                                                    &SideDungeonInfo::manager().at("last")};
    const auto openIds = [&group] {
        std::vector<std::string> ids;
        for (const SideDungeonInfo* dungeon : SideDungeonUnlocks::listOpen(group))
            ids.push_back(dungeon->dungeonId);
        return ids;
    };
    EXPECT_THAT(openIds(), testing::ElementsAre("first"));

    // A lock follows one dungeon and reports its changes, while isOpen and listOpen work out the
    // answer when asked. The end of the test checks that they agree.
    const SideDungeonUnlocks::Lock lock(*group[1]);
    int changes = 0;
    const Registration watch = lock.onChanged().subscribe([&changes] { ++changes; });
    EXPECT_FALSE(lock.isOpen());
    give({"currency(hardCurrency,3)"});
    EXPECT_THAT(openIds(), testing::ElementsAre("first", "last"));
    EXPECT_FALSE(lock.isOpen());
    give({"currency(hardCurrency,2)"});
    EXPECT_TRUE(lock.isOpen());
    // How many changes are reported on the way is left open; at least one has to come by the time
    // the lock opens.
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(SideDungeonUnlocks::isOpen(*group[1]));
    EXPECT_THAT(openIds(), testing::ElementsAre("first", "gated", "last"));
}

TEST_F(SideDungeons, TheKeysOfALockedDungeonLightNoDotUntilItOpens) {
    installYaml<SideDungeonInfo>("[{dungeonId: first, dungeonGroup: caves, worldId: meadow,"
                                 " unlockCondition: 'Currency(hardCurrency,0)'},"
                                 " {dungeonId: gated, dungeonGroup: caves, worldId: meadow,"
                                 " unlockCondition: 'Currency(hardCurrency,5)'}]");
    logIn();
    createNotificationMonitors();
    const auto dot = [](const std::string& dungeonId) {
        return NotificationController::instance().getNoticeCount(
            NotificationPath::getSideDungeonNotificationPath(NotificationPath::DungeonTemp, "caves", dungeonId));
    };
    // The first dungeon is open from the start, but without a gem no level can be entered, so it
    // has no dot either.
    EXPECT_EQ(dot("first"), 0);
    EXPECT_EQ(dot("gated"), 0);
    give({"currency(hardCurrency,3)"}); // enough for a level of either, but the second is still closed
    EXPECT_GT(dot("first"), 0);
    EXPECT_EQ(dot("gated"), 0);
    // This makes 5 gems, which meets the condition of the second dungeon, and its dot follows
    // without the monitors being created anew.
    give({"currency(hardCurrency,2)"});
    EXPECT_GT(dot("gated"), 0);
}

} // namespace
} // namespace Kelvo::Marchfall
