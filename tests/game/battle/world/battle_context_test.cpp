#include "game/battle/support/battle_test.h"

#include "core/random.h"
#include "framework/support/tables.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

class BattleContextTest : public BattleTest {
protected:
    BattleContextTest() { DungeonManager::ensureInstance().setContext(contextWith(ownRandom)); }

    static BattleContext contextWith(Random& random) {
        return {EngineClock::instance(), UnscaledEngineClock::instance(), random, BattleSinks::instance()};
    }

    Random ownRandom{7};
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

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
