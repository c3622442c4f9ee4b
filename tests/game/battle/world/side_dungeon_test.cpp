/*
 * Plays side dungeon levels on top of a running main stage and checks what a win pays, where each
 * answer leads and when the main stage returns. The fixture starts main stage 2 first, then enters
 * the first level of the mine and waits for its boss fight, so each test begins there. Leaving a
 * victory shows the detail at once but changes the battle a frame later, and two tests work within
 * that gap.
 */
#include "game/battle/world/side_dungeon_util.h"

#include "framework/economy/inventory_controller.h"
#include "framework/mission/mission_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/support/tables.h"
#include "framework/tables/records/mission_info.h"
#include "game/battle/support/battle_test.h"
#include "game/features/dungeons/side_dungeon_levels.h"
#include "game/info/dungeon_reward_multiplier_info.h"
#include "game/info/enemy_info.h"
#include "game/info/side_dungeon_info.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

class SideDungeonTest : public BattleTest {
protected:
    // The balance of 220 covers the 100 that the first level costs. The mine also names a
    // multiplier without a record here, nobody, which must not disturb the knight's.
    SideDungeonTest() {
        installYaml<MissionInfo>(R"yaml(
- {missionId: first, worldId: meadow, stage: 1, costs: ["currency(hardCurrency,100)"],
   sweepCosts: ["currency(hardCurrency,10)"], rewards: ["characterShard(knight,4)"]}
- {missionId: second, worldId: meadow, stage: 2})yaml");
        installYaml<SideDungeonInfo>(
            "[{dungeonId: mine, worldId: meadow, formationKey: default, dungeonRewardMultipliers: [knight, nobody]}]");
        installYaml<DungeonRewardMultiplierInfo>("[{dungeonRewardMultiplierId: knight, characterId: knight, "
                                                 "multiplierInfos: [{star: 1, rewardIncrease: 0.5}]}]");
        MissionController::instance().initialize(userData());
        give({"currency(hardCurrency,220)"});
        startStage(2);
        SideDungeonUtil::enterDungeon(MissionInfo::manager().at("first"), SideDungeonInfo::manager().at("mine"));
        runUntilState(WorldStateID::FightBoss);
    }

    /// Wins the level and leaves its victory, which shows the dungeon's detail again.
    void winAndLeave() {
        winAtOnce();
        runUntilShown("victory");
        answerVictory(false);
    }
};

TEST_F(SideDungeonTest, AWinPaysAndLeadsOnAndADefeatLeadsBackToTheMainStage) {
    EXPECT_EQ(SideDungeonLevels::tryGetHighestClearedStage("meadow"), nullptr);

    const int shardsBefore = owned("knight", ItemTypes::CharacterShard);
    winAtOnce();
    runUntilShown("victory");
    // The level pays 4 shards and the knight's multiplier adds half of that: 4 * 1.5 = 6.
    EXPECT_EQ(owned("knight", ItemTypes::CharacterShard), shardsBefore + 6);
    EXPECT_EQ(SideDungeonLevels::getHighestUnlockedStage("meadow")->missionId, "second");

    answerVictory(true);
    runUntilState(WorldStateID::FightBoss);
    EXPECT_TRUE(world().currentStage().isSideDungeon);
    // The defeat is forced by ending the fight as a boss timeout. Even the answer to retry leads
    // to main stage 2, not back into the level.
    world().tryGoToState(WorldStateID::Complete, CompleteStatus::BossTimeout);
    runUntilShown("lose");
    answerLose(LoseResponse::RetryStage);
    runUntilState(WorldStateID::Battle);
    EXPECT_FALSE(world().currentStage().isSideDungeon);
    EXPECT_EQ(world().currentStage().stage, 2);
}

TEST_F(SideDungeonTest, LeavingTheVictoryChangesTheScreensAtOnceAndTheBattleInTheNextFrame) {
    winAndLeave();
    EXPECT_TRUE(hasShown("detail"));
    EXPECT_TRUE(world().currentStage().isSideDungeon); // still the dungeon's, until the frame after
    runUntilState(WorldStateID::Battle);
    EXPECT_FALSE(world().currentStage().isSideDungeon);
    EXPECT_EQ(world().currentStage().stage, 2);
}

// The level is entered while the return to the main stage is still pending. The extra second gives
// that return time to act; if it did, the stage would be 2 and no side dungeon.
TEST_F(SideDungeonTest, ALevelEnteredAgainBeforeTheMainStageIsBackKeepsItsBattle) {
    winAndLeave();
    SideDungeonUtil::enterDungeon(MissionInfo::manager().at("first"), SideDungeonInfo::manager().at("mine"));
    runUntilState(WorldStateID::FightBoss);
    runSeconds(1);
    EXPECT_TRUE(world().currentStage().isSideDungeon);
    EXPECT_EQ(world().currentStage().stage, 1);
}

TEST_F(SideDungeonTest, AWinThatCannotBePaidForIsNoVictory) {
    winAtOnce();
    // The balance drops after the win but before the result is shown, so 1 is left to pay a cost
    // of 100. The flow then goes to the detail without a victory.
    InventoryController::instance().setStackableItemAmount(ItemTypes::Currency, "hardCurrency", 1);
    runUntilShown("detail");
    EXPECT_FALSE(hasShown("victory"));
    log.clear();
}

} // namespace

} // namespace Kelvo::Marchfall::Dungeon
