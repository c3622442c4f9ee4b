/*
 * Checks where a chaser aims beside its target: a distance along x, on the side where the chaser
 * stands. The distance is a share of the chaser's attack range or a fixed value, passed in or read
 * from a game setting. Each test spawns chasers around one target at the origin.
 */
#include "core/errors.h"
#include "framework/support/tables.h"
#include "game/battle/support/units_test.h"
#include "game/battle/units/chase_offset.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using ChaseOffset::Type;

class ChaseOffsetTest : public UnitsTest {
protected:
    // Members are initialized before this body runs, so `target` is already spawned. Its range of
    // 9 differs from the chasers' 4, which would expose an offset taken from the wrong unit.
    ChaseOffsetTest() { target.stat().AttackRange.setBaseValue(9); }

    /// A chaser with an attack range of 4, this far right of the target.
    EnemyController& chaserAt(float x) {
        EnemyController& chaser = spawnEnemy({x, 3});
        chaser.stat().AttackRange.setBaseValue(4);
        return chaser;
    }

    EnemyController& target = spawnEnemy({0, 0});
};

TEST_F(ChaseOffsetTest, TheOffsetIsOnTheChasersSideAndNoFartherThanItStands) {
    struct Case {
        float chaserX;
        Type type;
        float value;
        Engine::Vec2 offset;
    };
    // Half of a range of 4 is 2, but a chaser only 1 away gets no more than 1. On the very same x
    // the offset is 0.
    for (const Case& each : std::vector<Case>{{10, Type::AttackRange, 0.5f, {2, 0}},
                                              {-1, Type::AttackRange, 0.5f, {-1, 0}},
                                              {-10, Type::AttackRange, 0.25f, {-1, 0}},
                                              {10, Type::CustomValue, 3, {3, 0}},
                                              {0, Type::CustomValue, 3, {0, 0}}}) {
        EnemyController& chaser = chaserAt(each.chaserX);
        EXPECT_EQ(ChaseOffset::getChaseOffset(chaser, target, each.type, each.value), each.offset) << each.chaserX;
        chaser.recycle();
    }
    EXPECT_THROW(ChaseOffset::getChaseOffset(target, target, static_cast<Type>(2), 1), ArgumentOutOfRangeException);
}

TEST_F(ChaseOffsetTest, TheGameSettingGivesTheDefaultsInAnyLetterCase) {
    addSettings({{"dungeonUnitChaseOffset", "attackrange(0.5)"}});
    EXPECT_EQ(ChaseOffset::defaultType(), Type::AttackRange);
    EXPECT_EQ(ChaseOffset::defaultValue(), 0.5f);
    EXPECT_EQ(ChaseOffset::getChaseOffset(chaserAt(10), target), Engine::Vec2(2, 0));
}

TEST_F(ChaseOffsetTest, AnUnreadableSettingIsLoggedAndOffsetsNothing) {
    // An unknown name falls back to a custom value of 0, so even a chaser 10 away gets no offset.
    addSettings({{"dungeonUnitChaseOffset", "Nearby(2)"}});
    EXPECT_EQ(ChaseOffset::defaultType(), Type::CustomValue);
    EXPECT_EQ(ChaseOffset::defaultValue(), 0);
    EXPECT_EQ(log.problems().size(), 1);
    log.clear();
    EXPECT_EQ(ChaseOffset::getChaseOffset(chaserAt(10), target), Engine::Vec2(0, 0));
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
