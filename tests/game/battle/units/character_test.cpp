/*
 * Follows fielded characters through their states: waiting, hunting, chasing, manual control,
 * imposed states, death and revival. Most tests field a knight, change something about it or its
 * surroundings, run the clock and then read its state, position or health. Others check that
 * bonuses from levels, stages and the account reach a live unit without stacking or healing it.
 * Expected numbers rest on the knight's base values of 1000 health, 100 attack and a speed of 6,
 * and on grid cells 3 wide.
 */
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/random.h"
#include "game/battle/support/units_test.h"
#include "game/battle/world/dungeon_input.h"
#include "game/stats/global_modifier.h"

#include "core/futures/validation.h"
#include "engine/world/skeleton_renderer.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Id = CharacterStateId;
using Occasion = UnitPassiveEvent::Type;

class CharacterTest : public UnitsTest {
protected:
    static Id stateOf(const CharacterController& unit) { return unit.stateMachine().currentState()->state(); }
    static Engine::SkeletonRenderer& figure(UnitController& unit) {
        return *unit.getComponent<Engine::SkeletonRenderer>();
    }
    // The trigger is a repeated one, so it stays assigned after firing, and a test that counts
    // calls would notice a second occasion.
    static UnitPassiveEventPtr onOccasion(Occasion occasion, std::function<void()> action) {
        return std::make_shared<UnitPassiveEventNoParam>(occasion, UnitPassiveEvent::TriggerMode::Repeated,
                                                         [action](UnitController&) { action(); });
    }

    CharacterController& fieldKnight() {
        field({"knight"});
        // Gives the knight time to get past BeforeStart, so the tests begin with a unit that
        // already acts.
        runSeconds(1.5);
        return character(0);
    }

    /// The knight, a tank, fielded with account bonuses of +100% health ("vigour") and +100% attack ("might").
    CharacterController& fieldKnightWithTankBonuses() {
        // Both bonuses are in place before the knight is fielded. It then has 1000 * (1 + 1) =
        // 2000 health and 100 * (1 + 1) = 200 attack.
        GlobalModifier::addConditionalModifiersToDictionary(
            "vigour", GlobalModifier::createModifier("PercentAddMaxHealth", 1, 1), tanks);
        GlobalModifier::addConditionalModifiersToDictionary(
            "might", GlobalModifier::createModifier("PercentAddAttackDamage", 2, 1), tanks);
        return fieldKnight();
    }

    const GlobalModifier::ConditionKey tanks{CharacterType::Hero, CharacterClass::Tank};
};

TEST_F(CharacterTest, WaitsForTheClockThenHuntsAndStrikesOncePerInterval) {
    EnemyController& slime = spawnEnemy({60, 10});
    field({"knight"});
    // This stops the battle's clock, not the engine's: frames go on for a second, yet the knight
    // must not start.
    DungeonTime::pause(true);
    runSeconds(1);
    EXPECT_EQ(stateOf(character(0)), Id::BeforeStart);
    DungeonTime::resume();

    std::vector<double> blows;
    // Blows are stamped with the battle's time, the clock that the attack interval follows.
    const Registration watch =
        slime.stat().CurrentHealth().explicitHandle([&](const BigInt&) { blows.push_back(DungeonTime::time()); });
    runUntil([&] { return blows.size() == 4; });
    // Four blows of 100 take the slime from 1000 to 600.
    EXPECT_EQ(health(slime), 600);
    // The interval is 1 / 0.85, about 1.18 seconds. It is measured between the last two blows,
    // when the approach is long over.
    EXPECT_NEAR(blows[3] - blows[2], 1 / 0.85, 0.05);
    EXPECT_LT(health(character(0)), 1000);

    const TargetHandle handle = &slime;
    runUntil([&] { return slime.inPool(); });
    // The handle was taken while the slime lived. Once the slime is back in its pool, the handle
    // must read as empty, and no grid cell may stay reserved for the fight.
    EXPECT_FALSE(handle);
    EXPECT_EQ(WorldGrid::reservedCount(), 0);
}

TEST_F(CharacterTest, OnTheOpenFieldTheFightDrawsFromTheFieldsContextAndLeavesTheGamesSourceAlone) {
    // A copy of the game's source, taken before the fight. If both give the same next bits
    // afterwards, nothing has drawn from the original, while the field's own source must have
    // moved on from its seed.
    const Random game = Random::instance();
    EnemyController& slime = spawnEnemy({20, 0});
    CharacterController& knight = fieldKnight();
    EXPECT_EQ(&knight.context().random(), &random);
    runUntil([&] { return health(slime) < 1000; });
    EXPECT_EQ(Random::instance().nextBits(), Random(game).nextBits());
    EXPECT_NE(random.nextBits(), Random(1).nextBits());
}

TEST_F(CharacterTest, WithoutAutoCombatItStaysPutUntilSteered) {
    choose([](auto& choices) { choices.autoCombat = false; });
    spawnEnemy({60, 0});
    CharacterController& knight = fieldKnight();
    runSeconds(2);
    EXPECT_EQ(knight.position(), Engine::Vec2(0));

    // The input stays in force until `setNoInput`. One second to the left at a speed of 6 leads
    // from 0 to about -6.
    DungeonInput::setInput({-1, 0});
    runSeconds(1);
    EXPECT_EQ(stateOf(knight), Id::ManualControl);
    EXPECT_NEAR(knight.position().x, -6, 0.3);
    EXPECT_TRUE(knight.isHorizontalFacingFlipped());

    DungeonInput::setNoInput();
    // The knight is already fielded, so this also shows that the choice is read as the fight goes
    // on and not just at the start.
    choose([](auto& choices) { choices.autoCombat = true; });
    runUntil([&] { return stateOf(knight) == Id::Chase; });
}

TEST_F(CharacterTest, AStrayMemberWalksBackToTheLeader) {
    field({"knight", "archer"});
    runSeconds(1.5);
    character(1).resetPosition({200, 0});
    // At x = 200 the archer is far outside the activity radius of 42, where 2 seconds are
    // tolerated. The checks sit on either side of that limit, at 1.9 and 2.1 seconds.
    runSeconds(1.9);
    EXPECT_NE(stateOf(character(1)), Id::BackToSafeArea);
    runSeconds(0.2);
    EXPECT_EQ(stateOf(character(1)), Id::BackToSafeArea);
    // The way back is long, from x = 200 to a safe area of radius 24 around the leader, hence the
    // limit of 40.
    runUntil([&] { return stateOf(character(1)) != Id::BackToSafeArea; }, 40);
    EXPECT_TRUE(character(1).isInSafeArea());
}

TEST_F(CharacterTest, AChaserWithoutAFreeCellStillWalksTowardItsTarget) {
    CharacterController& knight = fieldKnight();
    // Takes 40 by 31 cells. At a width of 3 they cover both the knight at x = 10 and the slime at
    // x = 60, with a wide margin around them, so the chaser finds no cell to reserve near its
    // target.
    for (int x = 0; x < 40; ++x) {
        for (int y = -15; y <= 15; ++y)
            WorldGrid::reserve({true, {x, y}, {}});
    }
    knight.resetPosition({10, 0});
    spawnEnemy({60, 0});
    runSeconds(1);
    // A second at a speed of 6 would lead from 10 to 16, and 14 leaves room for a slow start.
    EXPECT_GT(knight.position().x, 14);
}

TEST_F(CharacterTest, AChaserWalksOnToACellInReachThoughItCouldStopShortWhereItStands) {
    CharacterController& knight = fieldKnight();
    EnemyController& slime = spawnEnemy({0, 0});
    // Asleep, the slime stays on its spot, so the cells around it keep their meaning.
    slime.requestStateChange(1, ImposedState::Sleep);
    // Every cell around the slime is taken but the one beyond it, which the knight is given to walk to, and, once it
    // has that, the one it crosses on its way. When it looks again for a cell, half a second later, it stands in that
    // one, out of reach, and no free cell lies nearer the slime than it does: it must keep the cell it walks to.
    const std::vector<Engine::Vec2i> taken{{0, 0}, {1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {-1, -1}};
    for (const Engine::Vec2i cell : taken)
        WorldGrid::reserve({true, cell, {}});
    knight.stat().AttackRange.setBaseValue(2.5f);
    // This spot lies in cell {2, 1}, outside the ring around the slime, and the straight way from
    // here to {-1, 0} leads through {1, 1}.
    knight.resetPosition({5.62f, 4.18f});
    knight.stateMachine().forceGoToState(Id::Chase, CombatStateParam{&slime, true, false});
    // The frame lets the knight choose {-1, 0} while it is the only free cell of the ring. Were
    // {1, 1} freed earlier, it could be chosen as the goal.
    runFrames();
    // The grid's own release of a cell, which the analyser takes for the C library's.
    WorldGrid::free({true, {1, 1}, {}}); // NOLINT(clang-analyzer-unix.Malloc)
    EXPECT_TRUE(runUntil([&] { return health(slime) < 1000; }, 3));
    // Cell -1 has its middle at -1 * 3 = -3. A knight that had stopped in {1, 1} would stand near
    // x = 3.
    EXPECT_NEAR(knight.position().x, -3, 0.1);
}

TEST_F(CharacterTest, AChaserGivenAnotherTargetStrikesThatOne) {
    CharacterController& knight = fieldKnight();
    EnemyController& first = spawnEnemy({0, 30});
    EnemyController& second = spawnEnemy({0, -30});
    knight.stateMachine().forceGoToState(Id::Chase, CombatStateParam{&first, true, false});
    // Both slimes are 30 away, so distance favours neither, and only this call can turn the knight
    // from the first to the second.
    knight.startCombat(second, true);
    // Waits for a blow on either slime, so a strike at the wrong one ends the wait and shows up in
    // the checks below.
    runUntil([&] { return health(first) < 1000 || health(second) < 1000; });
    EXPECT_EQ(health(first), 1000);
    EXPECT_LT(health(second), 1000);
}

TEST_F(CharacterTest, ATargetOnTheVerySameSpotHasItsOrdinarySize) {
    CharacterController& knight = fieldKnight();
    const EnemyController& slime = spawnEnemy(knight.position());
    // Two units on one spot have no direction between them. Reach must still be the plain sum of
    // size and range, and the range must stay at 4.
    EXPECT_EQ(knight.reachOf(slime, 2), slime.size() + 2);
    EXPECT_EQ(knight.rangeTowards(slime.position(), 4), 4);
}

TEST_F(CharacterTest, TheNewestRequestHoldsTheUnit) {
    CharacterController& knight = fieldKnight();
    knight.requestStateChange(7, ImposedState::Debuff);
    knight.requestStateChange(8, ImposedState::Sleep);
    knight.requestStateChange(9, ImposedState::Gravity);
    // Cancelling a request from the middle, or an id that was never requested, leaves the newest
    // one in force. Sleep is gone from then on, so the end of Gravity leads back to Debuff.
    knight.cancelStateChange(8);
    knight.cancelStateChange(100);
    EXPECT_EQ(stateOf(knight), Id::Gravity);
    knight.cancelStateChange(9);
    EXPECT_EQ(stateOf(knight), Id::Debuff);
    knight.cancelStateChange(7);
    EXPECT_EQ(stateOf(knight), Id::SearchTarget);

    knight.requestStateChange(10, ImposedState::Debuff);
    kill(knight);
    // Withdrawing a request after death must not bring the unit back to its search.
    knight.cancelStateChange(10);
    EXPECT_EQ(stateOf(knight), Id::Die);
}

TEST_F(CharacterTest, TriggersFireNewestFirstAndThoseAddedMeanwhileWait) {
    CharacterController& knight = fieldKnight();
    std::string order;
    knight.assignPassiveEvent(onOccasion(Occasion::OnBeforeDie, [&] { order += "a"; }));
    knight.assignPassiveEvent(onOccasion(Occasion::OnBeforeDie, [&] {
        order += "b";
        // Added while the occasion is being handled, so this trigger has to wait for the next one:
        // the result is "ba", without a "c".
        knight.assignPassiveEvent(onOccasion(Occasion::OnBeforeDie, [&] { order += "c"; }));
    }));
    knight.triggerPassive(Occasion::OnBeforeDie);
    EXPECT_EQ(order, "ba");
}

TEST_F(CharacterTest, DiesOnceAndRevivesUntouchableWithItsAnimation) {
    field({"knight", "archer"});
    runSeconds(1.5);
    CharacterController& archer = character(1);
    int deaths = 0;
    archer.assignPassiveEvent(onOccasion(Occasion::OnDead, [&] { ++deaths; }));
    kill(archer);
    runSeconds(3);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(figure(archer).isVisible());

    // Revival restores full health at once, but for a while the archer can neither die nor be a
    // valid target. Both bans are gone 2 seconds later.
    group(1).reviveAllUnits();
    EXPECT_TRUE(figure(archer).isVisible());
    EXPECT_EQ(figure(archer).skeleton().current()->name(), "Revive");
    EXPECT_EQ(health(archer), 1000);
    EXPECT_TRUE(archer.isDeathBanned());
    EXPECT_FALSE(isCombatTargetValid(&archer));
    runSeconds(2);
    EXPECT_FALSE(archer.isDeathBanned());
    EXPECT_TRUE(isCombatTargetValid(&archer));
}

TEST_F(CharacterTest, AResetDuringRevivalGivesBackTheBans) {
    CharacterController& knight = fieldKnight();
    kill(knight);
    knight.revive();
    // No time passes between revival and reset, so the revival never reaches its ordinary end, and
    // the reset itself has to lift the bans.
    formation.reset();
    EXPECT_FALSE(knight.isDeathBanned());
    EXPECT_TRUE(isCombatTargetValid(&knight));
}

TEST_F(CharacterTest, LevelUpsAndANewPhaseLeaveItEqualToAFreshSpawn) {
    // The first two bonuses match the knight, a tank. The third is for squads and must not reach a
    // hero, whose health would otherwise be ten times as high.
    const std::vector<StringPair> stageBonuses{{"PercentAddAttackSpeed(haste,0.5)", "CharacterClass(Tank)"},
                                               {"PercentAddAttackDamage(might,0.5)", "CharacterClass(Tank)"},
                                               {"PercentAddMaxHealth(other,9)", "CharacterType(Squad)"}};
    const auto statsOf = [](CharacterController& unit) {
        const UnitStatComponent& stat = unit.stat();
        return std::tuple(stat.MaxHealth.finalValue(), stat.AttackDamage.finalValue(), stat.AttackSpeed.finalValue());
    };
    GlobalModifier::addUnconditionalModifier(GlobalModifier::createModifier("PercentAddAttackSpeed", 1, 0.25f));
    give({"currency(softCurrency,1000)"});
    field({"knight"}, 0, stageBonuses);
    runSeconds(1.5);
    const UnitPassiveEventPtr trigger = onOccasion(Occasion::OnDead, [] {});
    character(0).assignPassiveEvent(trigger);

    // The upgrades happen while the knight is on the field, so they have to reach the live unit as
    // well as later spawns.
    ASSERT_FALSE(gallery().upgradeCharacterLevel("knight", 1).hasException());
    ASSERT_FALSE(gallery().upgradeCharacterLevel("knight", 1).hasException());
    // Two level-ups bring health to 3000 and attack to 300, which the stage bonus raises to 300 *
    // 1.5 = 450. The two speed bonuses are added before they multiply: 100 * (1 + 0.5 + 0.25) =
    // 175, not 100 * 1.5 * 1.25.
    const auto expected = std::tuple(BigInt(3000), BigInt(450), 175.f);
    EXPECT_EQ(statsOf(character(0)), expected);

    // A new phase must neither apply the bonuses a second time nor keep triggers from the last
    // one.
    formation.reset();
    formation.start();
    EXPECT_EQ(statsOf(character(0)), expected);
    EXPECT_TRUE(trigger->isExpired());
    EXPECT_FALSE(character(0).hasPassiveEvent(Occasion::OnDead));

    field({"knight"}, 0, stageBonuses);
    EXPECT_EQ(statsOf(character(0)), expected);
}

TEST_F(CharacterTest, LosingAnAccountBonusNeitherHealsNorEndsOtherModifiers) {
    CharacterController& knight = fieldKnightWithTankBonuses();
    // A modifier that belongs to the unit alone. It must outlast the account's change: 6 + 4 = 10.
    knight.stat().MovementSpeed.addModifier(std::make_shared<UnitStatModifier::FloatBaseAdd>(4, 3));
    hurt(knight, 500);

    GlobalModifier::removeConditionalModifiers("might");
    runFrames();
    EXPECT_EQ(knight.stat().AttackDamage.finalValue(), 100);
    EXPECT_EQ(knight.stat().MaxHealth.finalValue(), 2000);
    // 2000 - 500 = 1500. Dropping an attack bonus rebuilds the unit's bonuses, and that must not
    // refill its health.
    EXPECT_EQ(health(knight), 1500);
    EXPECT_EQ(knight.moveSpeed(), 10);
}

TEST_F(CharacterTest, ABatchOfBonusChangesReachesTheUnitsOnceTheOutermostEnds) {
    CharacterController& knight = fieldKnightWithTankBonuses();
    hurt(knight, 500);
    {
        const GlobalModifier::Batch outer;
        {
            const GlobalModifier::Batch inner;
            GlobalModifier::removeConditionalModifiers("might");
            // The same key replaces the earlier bonus instead of joining it: 1000 * (1 + 3) =
            // 4000, not 5000.
            GlobalModifier::addConditionalModifiersToDictionary(
                "vigour", GlobalModifier::createModifier("PercentAddMaxHealth", 3, 3), tanks);
        }
        GlobalModifier::addConditionalModifiersToDictionary(
            "fury", GlobalModifier::createModifier("PercentAddAttackDamage", 4, 0.5f), tanks);
        // The inner batch has ended by now, but the outer one still holds every change back.
        EXPECT_TRUE(GlobalModifier::isBatching());
        EXPECT_EQ(knight.stat().AttackDamage.finalValue(), 200); // as before the batch
        EXPECT_EQ(knight.stat().MaxHealth.finalValue(), 2000);
    }
    EXPECT_FALSE(GlobalModifier::isBatching());
    // Only "fury" is left on attack: 100 * (1 + 0.5) = 150.
    EXPECT_EQ(knight.stat().AttackDamage.finalValue(), 150);
    EXPECT_EQ(knight.stat().MaxHealth.finalValue(), 4000);
    EXPECT_EQ(health(knight), 3000); // the share it had kept, as when the changes come one by one

    // Afterwards each change reaches the unit at once again.
    GlobalModifier::removeConditionalModifiers("fury");
    EXPECT_EQ(knight.stat().AttackDamage.finalValue(), 100);
}

TEST_F(CharacterTest, HealingToAShareNeverHurts) {
    CharacterController& knight = fieldKnight();
    hurt(knight, 300);
    // Half of 1000 is less than the 700 the knight still has, so nothing changes. After the next
    // blow it has 300 and is raised to 500.
    knight.healHealthToPercentage(0.5f);
    EXPECT_EQ(health(knight), 700);
    hurt(knight, 400);
    knight.healHealthToPercentage(0.5f);
    EXPECT_EQ(health(knight), 500);
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
