#include "game/battle/support/battle_test.h"

#include "core/random.h"
#include "framework/options/options_controller.h"
#include "framework/support/tables.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

class BattleContextTest : public BattleTest {
protected:
    BattleContextTest() {
        DungeonManager::ensureInstance().setContext(
            {EngineClock::instance(), UnscaledEngineClock::instance(), ownRandom, options, &ownSinks});
    }

    Random ownRandom{7};
    BattleOptions options{{.autoCombat = true}};
    RecordingSinks ownSinks;
};

TEST_F(BattleContextTest, TheWorldAndItsUnitsReadTheContextTheSceneWasGiven) {
    startStage();
    EXPECT_EQ(&world().context().random(), &ownRandom);
    EXPECT_EQ(&characters().front()->context().random(), &ownRandom);
    EXPECT_EQ(&world().context().realClock(), &UnscaledEngineClock::instance());
}

TEST_F(BattleContextTest, TheFightAndItsDropsDrawFromTheContextAndLeaveTheGamesSourceAlone) {
    StageInfo stage = StageInfo::manager().at({"meadow", 1});
    stage.dropRewards.push_back("Optional(0.5,currency(hardCurrency,1))");
    addRows<StageInfo>({stage});
    Random game = Random::instance();
    startStage();
    runUntil([] { return timesUsed("EnemyKill-Enemy-slime") >= 3; }, 60);
    EXPECT_EQ(Random::instance().nextBits(), game.nextBits());
    EXPECT_NE(ownRandom.nextBits(), Random(7).nextBits());
}

TEST_F(BattleContextTest, TheBattleFollowsTheChoicesItWasGivenRatherThanThePlayers) {
    OptionsController::instance().setAutoBossCombat(false);
    options.set({.autoCombat = true, .autoBossCombat = true});
    startStage();
    EXPECT_TRUE(world().tryGetNextStage().value().skipToBossFight);

    options.set({.autoCombat = true});
    EXPECT_FALSE(world().tryGetNextStage().value().skipToBossFight);
}

TEST_F(BattleContextTest, TheBattleReportsToTheContextsSinksRatherThanTheInstalledOnes) {
    startStage(1, true);
    world().bossCamp()->bosses().at(0)->forceDie();
    runUntilState(WorldStateID::Complete);
    ASSERT_EQ(ownSinks.started.size(), 1u);
    EXPECT_EQ(ownSinks.started[0].arenaId, "meadow");
    ASSERT_EQ(ownSinks.completed.size(), 1u);
    EXPECT_TRUE(ownSinks.completed[0].isWin);
    EXPECT_TRUE(sinks->started.empty() && sinks->completed.empty());
}

TEST_F(BattleContextTest, TheGamesChoicesFollowThePlayersOptionsAndTellOfEachChange) {
    const BattleOptions& game = BattleContext::ofGame().options();
    int changes = 0;
    const Registration watch = game.onChanged().subscribe([&] { ++changes; });
    OptionsController& player = OptionsController::instance();
    player.setShowCombatText(false);
    player.setShowCombatText(false);
    player.setMasterVolume(0.5f);
    EXPECT_FALSE(game.showCombatText());
    EXPECT_EQ(changes, 1);

    player.setAutoBossCombat(true);
    player.setRetryBossCombatOnFail(true);
    EXPECT_TRUE(game.autoBossCombat() && game.retryBossCombatOnFail());
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(options.autoBossCombat());
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
