/*
 * Puts status effects on units in a simulated fight, lets time pass and checks the outcome through
 * stats, health, the state machine and the log. The broad tests walk the types that have a group,
 * using one stock request, and compare a snapshot of the unit from before with one from after. The
 * narrow tests apply a few statuses with chosen values, durations, levels and senders, and read
 * the unit between steps of simulated time. Those steps fall a little before or after a status is
 * due to end, so their lengths must change together with the durations.
 */
#include "core/containers/lists.h"
#include "core/containers/ordered_map.h"
#include "core/containers/property_block.h"
#include "core/enum_names.h"
#include "core/random.h"
#include "core/text/format.h"
#include "game/battle/status/acting_statuses.h"
#include "game/battle/status/status_factory.h"
#include "game/battle/support/combat_test.h"
#include "game/info/battle_texts.h"
#include "game/info/client_tables.h"
#include "game/info/status_effect_info.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::Dungeon::StatusEffect {
namespace {

/// All of a unit that a status may change and must give back.
std::vector<double> conditionOf(const UnitController& unit) {
    const UnitStatComponent& stat = unit.stat();
    std::vector<double> values;
    for (const auto* each : {&stat.MaxHealth, &stat.Defense, &stat.Accuracy, &stat.Evasion, &stat.AttackDamage})
        values.push_back(each->finalValue().toDouble());
    for (const auto* each :
         {&stat.AttackSpeed, &stat.MovementSpeed, &stat.CriticalDamageMultiplier, &stat.CriticalChance,
          &stat.CriticalResist, &stat.AbilityCooldownSpeed, &stat.VulnerableHitDamageMultiplier,
          &stat.VulnerableHitChance, &stat.DamageReductionChance, &stat.BarrierDamageReductionMultiplier})
        values.push_back(each->finalValue());
    // Bans are compared as counts, not as yes or no, so a status that bans twice and gives back
    // once still shows. Flags and the layer mask become numbers too, which lets one vector
    // comparison cover everything by position. Current health is not in the snapshot, so damage
    // taken between two snapshots makes no difference.
    for (const int count :
         {stat.banMovementCount, stat.banAbilityCastCount, stat.banAbilityCooldownCount, stat.banAttackCount,
          stat.banAsCombatTargetCount, stat.banDeathCount(), unit.targetLayerMask(), int(unit.machine().paused()),
          int(unit.isInDebuff()), int(unit.status().isStatusEffectShielded(Type::Unknown, 0))})
        values.push_back(count);
    return values;
}

// The same five named values go with every type, so a caller can loop over types without knowing
// which parameters each one needs.
Request shippedRequest(Type type, int level, float seconds) {
    return Factory::createRequest(type, level, Behaviour::Default, seconds,
                                  {{"coolDownReduction", "1"},
                                   {"percentageHealOverTime", "0.01"},
                                   {"knockbackDistance", "2"},
                                   {"conditionalFinalDamageMultiplier", "0.2"},
                                   {"blockCount", "2"}});
}

std::vector<Type> applicableTypes() {
    std::vector<Type> types = getValuesAs<Type>();
    // Enum values without a group are dropped, because the tests look statuses up on the unit by
    // group name.
    std::erase_if(types, [](Type type) { return !Factory::hasGroup(type); });
    return types;
}

class StatusTest : public CombatTest {
protected:
    static BigInt attackOf(const UnitController& unit) { return unit.stat().AttackDamage.finalValue(); }
};

TEST_F(StatusTest, EveryTypeActsOnAFightingUnitAndLeavesItAsItWas) {
    UnitStatTemplate stats = plainStats();
    // Health is huge beside an attack of 100, so the blows exchanged below do not end the fight
    // before the loop is through.
    stats.health = 1'000'000'000;
    stats.defense = stats.evasion = 100;
    // Values in the middle leave room for a status to move them up or down, so that either change
    // shows in the snapshot.
    stats.criticalChance = stats.criticalResist = stats.vulnerableHitChance = stats.damageReductionChance = 0.5f;
    stats.attack = 100;
    setStats(*boss, stats);
    for (CharacterController* character : characters())
        setStats(*character, stats);
    letFight();

    const std::vector<Type> types = applicableTypes();
    // Pins the number of types with a group, so the loop cannot quietly cover fewer. It has to be
    // updated whenever a type gains or loses its group.
    EXPECT_EQ(types.size(), 117u);
    for (const Type type : types) {
        if (type == Type::Unbreakable || type == Type::Venom)
            continue; // these end in death, or never: see below
        SCOPED_TRACE(enumName(type));
        // Each type goes both ways, boss on hero and hero on boss, since the two are different
        // kinds of unit.
        for (const auto& [from, to] : {std::pair<UnitController*, UnitController*>{boss, hero}, {hero, boss}}) {
            // Taken anew for each case, so something left behind by one type is reported under
            // that type and not under the next.
            const std::vector<double> before = conditionOf(*to);
            to->takeEffect(*TargetingStats::createStatusEffectStats(from->targetId(), shippedRequest(type, 2, 0.5f)));
            EXPECT_TRUE(to->status().statusGroups().contains(StatusEffectUtil::getGroupName(type)));
            // Relies on the order of the enum: the types declared from Haste to MovementSpeedDown
            // must change the snapshot at once, before a frame has run.
            if (type >= Type::Haste && type <= Type::MovementSpeedDown) {
                EXPECT_NE(conditionOf(*to), before);
            }
            // Blows in both directions while the status is active exercise the statuses that act
            // on hitting or on being hit.
            strike(*from, *to);
            strike(*to, *from);
            // 0.7 seconds is just past the 0.5 requested. FourSeasons and Revive get 4 seconds, as
            // they are not over by then.
            runSeconds(type == Type::FourSeasons || type == Type::Revive ? 4 : 0.7);
            EXPECT_TRUE(to->status().statusGroups().empty());
            EXPECT_EQ(conditionOf(*to), before);
        }
    }
}

// The ten-second statuses are applied with no frame in between, so they overlap and are still
// running when clear() comes. Unbreakable and Venom take part here, because clearing must not
// trigger the death that may follow when they run out.
TEST_F(StatusTest, ClearingUndoesEveryTypeAtOnceAndKillsNobody) {
    const std::vector<double> before = conditionOf(*hero);
    for (const Type type : applicableTypes()) {
        if (type != Type::Revive)
            hero->status().applyEffect(
                *TargetingStats::createStatusEffectStats(boss->targetId(), shippedRequest(type, 1, 10)));
    }
    hero->status().clear();
    runFrames(2);
    EXPECT_TRUE(hero->isAlive());
    EXPECT_EQ(conditionOf(*hero), before);
}

using StatusStormTest = BattleTest;

TEST_F(StatusStormTest, RandomStatusesOnEverybodySurviveDeathsAndRestarts) {
    loadShippedTable(StatusEffectInfo::layout());
    startStage();
    const std::vector<Type> types = applicableTypes();
    // From the battle's own source, so that the storm is the same in every run.
    const auto pick = [this](const auto& list) {
        // at() throws on an empty list, so the units are checked for emptiness before one is
        // picked.
        return list.at(static_cast<std::size_t>(random.next(static_cast<int>(list.size()))));
    };
    for (int round = 1; round <= 1500; ++round) {
        std::vector<ITarget*> units = world().allTargets();
        // The list is rebuilt every round, because deaths and restarts change who is there.
        std::erase_if(units, [](const ITarget* unit) { return !unit->isValid(); });
        const Type type = pick(types);
        if (!units.empty() && type != Type::Revive) {
            // Three seconds against two frames a round means that, at sixty frames a second, a
            // status can overlap those of about 90 later rounds.
            const Request request = shippedRequest(type, random.range(1, 7), 3);
            // Sender and receiver are drawn independently, so a unit may also put a status on
            // itself.
            const int senderId = pick(units)->targetId();
            pick(units)->takeEffect(*TargetingStats::createStatusEffectStats(senderId, request));
        }
        runFrames(2);
        // Restarts come after rounds 300, 600, 900, 1200 and 1500, with true passed at 600 and
        // 1200 and false at the others.
        if (round % 300 == 0)
            world().restartStage(round % 600 == 0);
    }

    // One more restart must leave the heroes free of bans and pauses, however many statuses the
    // storm had piled on them.
    world().restartStage(false);
    runUntilState(WorldStateID::Battle);
    for (const CharacterController* character : characters()) {
        const UnitStatComponent& stat = character->stat();
        EXPECT_TRUE(stat.canMove() && stat.canAttack() && stat.canCastAbility() && stat.canBeCombatTarget());
        EXPECT_EQ(stat.banDeathCount(), 0);
        EXPECT_FALSE(character->machine().paused());
    }
}

using StatusTableTest = RuntimeTest;

// The text for each type and level is filled with the values that a request for that same level
// carries, so text and values are checked as a pair.
TEST_F(StatusTableTest, EveryLevelHasTextsThatItsValuesFill) {
    loadShippedTables();
    for (const Type type : applicableTypes()) {
        for (int level = 1; level <= 6; ++level) {
            const std::vector<float> values = shippedRequest(type, level, 1).param.effectValues;
            const std::vector<FormatArg> args(values.begin(), values.end());
            const std::string pattern =
                StatusEffectInfo::manager().at({type, level}).texts->description.toStringOrEmpty();
            EXPECT_THAT(formatTextList(pattern, args), testing::EndsWith(".")) << enumName(type);
        }
    }
}

TEST_F(StatusTest, TheHighestLevelCountsAndOrdersAddToIt) {
    apply(Type::FinalAttackUp, *hero, {0.25f}, 3, 1);
    apply(Type::FinalAttackUp, *hero, {0.5f}, 1, 2);
    apply(Type::AttackOrder, *hero, {1}, 2);
    runFrames(2);
    for (const int attack : {2500, 2250, 1250, 1000}) {
        EXPECT_EQ(attackOf(*hero), attack);
        runSeconds(1.1);
    }
}

TEST_F(StatusTest, AVolleyOfOneBuffAtMixedLevelsEndsInTurnAndGivesEverythingBack) {
    // A team buff cast by a whole squad: hundreds of the same status on one unit, most of them ending together.
    for (int round = 0; round < 200; ++round) {
        // Level 1 never shows: level 3 outranks it and ends at the same time. The attack goes from
        // 2000 with level 3 to 1500 with level 2, then back to 1000.
        apply(Type::FinalAttackUp, *hero, {0.25f}, 0.5f, 1);
        apply(Type::FinalAttackUp, *hero, {1}, 0.5f, 3);
        apply(Type::FinalAttackUp, *hero, {0.5f}, 1.5f, 2);
    }
    runFrames(2);
    EXPECT_EQ(attackOf(*hero), 2000);
    runSeconds(0.7);
    EXPECT_EQ(attackOf(*hero), 1500);
    runSeconds(1.1);
    EXPECT_EQ(attackOf(*hero), 1000);
    // The emptied group must be gone as well, not just its effect on the attack.
    EXPECT_FALSE(hero->status().statusGroups().contains(StatusEffectUtil::getGroupName(Type::FinalAttackUp)));
}

TEST_F(StatusTest, StackingRulesChooseWhatIsActive) {
    struct Case {
        Type type;
        std::vector<std::pair<float, float>> valuesAndSeconds;
        // Durations differ within a case, so this number tells which request won. Silence and
        // ImmuneBurn keep the longest, Venom and HealthShield the shortest, and
        // FinalDamageUpVsTank the higher value first, then the shorter of the two equal ones.
        float activeSeconds;
    };
    for (const Case& each : std::vector<Case>{
             {Type::Silence, {{0, 2}, {0, 3}, {0, 1}}, 3},
             {Type::Venom, {{0, 4}, {0, 3}, {0, 5}}, 3},
             {Type::Purify, {{0, 2}, {0, 9}}, 2},
             {Type::HealthShield, {{1, 10}, {1, 4}, {1, 6}}, 4},
             {Type::FinalDamageUpVsTank, {{0.1f, 9}, {0.2f, 2}, {0.2f, 3}}, 2},
             {Type::Barrier, {{3, 5}, {3, 9}, {4, 2}}, 2},
             {Type::ImmuneBurn, {{0, 2}, {0, 5}, {0, 3}}, 5},
         }) {
        for (const auto& [value, seconds] : each.valuesAndSeconds)
            apply(each.type, *hero, {value, value}, seconds);
        const auto active = hero->status().tryGetActiveStatus(each.type);
        // Has to stop the test on failure, since the next line reads the first element.
        ASSERT_EQ(active.size(), 1u) << enumName(each.type);
        EXPECT_EQ(active[0]->duration, each.activeSeconds) << enumName(each.type);
    }
}

// The hero's level 2 poison beats its own level 1, although 0.5 is more than 0.125, while the
// ally's poison ticks beside it. In 1.5 seconds each ticks twice, for 12,500 and 3125. The block
// shield must take nothing off these ticks.
TEST_F(StatusTest, TheHighestLevelOfEachSenderTicksEverySecond) {
    apply(Type::Poison, *boss, {0.125f}, 1.5f, 2, hero);
    apply(Type::Poison, *boss, {0.03125f}, 1.5f, 1, ally);
    apply(Type::Poison, *boss, {0.5f}, 1.5f, 1, hero);
    apply(Type::BlockShield, *boss, {5});
    runSeconds(3);
    EXPECT_EQ(healthOf(*boss), fullHealth - 2 * (12'500 + 3125));
}

TEST_F(StatusTest, TimersAddUpFrameTimesInSinglePrecision) {
    // Sixty frames of a sixtieth of a second add up to a little less than a second, so a second lasts 61 frames.
    apply(Type::Stun, *hero, {}, 1);
    apply(Type::Poison, *boss, {0.01f}, 10, 1, hero);
    std::vector<int> ticks;
    int lastStunnedFrame = 0;
    for (int frame = 1; frame <= 130; ++frame) {
        const int before = healthOf(*boss);
        runFrames(1);
        if (healthOf(*boss) < before)
            ticks.push_back(frame);
        if (hero->status().hasActiveStatus(Type::Stun))
            lastStunnedFrame = frame;
    }
    // The first tick comes on the first frame and the others 61 frames apart. The stun is still
    // seen after frame 60 and is gone after frame 61.
    EXPECT_THAT(ticks, testing::ElementsAre(1, 62, 123));
    EXPECT_EQ(lastStunnedFrame, 60);
}

TEST_F(StatusTest, ABleedHurtsAndWeakensHeals) {
    apply(Type::Bleed, *hero, {0.5f, -0.25f, 0});
    // Two frames hold just one tick, worth 500. The second value, -0.25, then cuts a heal of 100
    // to 75, and a curse on top cuts it to 0.
    runFrames(2);
    EXPECT_EQ(healthOf(*hero), fullHealth - 500);
    EXPECT_EQ(heal(*hero, 100).totalHealApplied, 75);
    apply(Type::Curse, *hero);
    EXPECT_EQ(heal(*hero, 100).totalHealApplied, 0);
}

TEST_F(StatusTest, AnImmunityCleansesAndRefusesUntilTheLastEnds) {
    apply(Type::Stun, *hero);
    EXPECT_TRUE(hero->isInDebuff());
    apply(Type::ImmuneStun, *hero, {}, 1);
    apply(Type::ImmuneStun, *hero, {}, 2, 1, ally);
    // At 1.1 seconds the ally's immunity still holds, so the first stun must be gone and the new
    // one refused. At 2.2 both have ended and the stun lands.
    for (const bool isImmune : {true, false}) {
        runSeconds(1.1);
        apply(Type::Stun, *hero);
        EXPECT_EQ(hero->isInDebuff(), !isImmune);
    }
}

TEST_F(StatusTest, ATrapThatEndsFreesTheMachineOfAStiffUnit) {
    apply(Type::Stiff, *hero, {2});
    apply(Type::Trap, *hero, {}, 1);
    runSeconds(0.5);
    EXPECT_TRUE(hero->machine().paused());
    runSeconds(1);
    EXPECT_TRUE(hero->status().hasActiveStatus(Type::Stiff));
    EXPECT_FALSE(hero->machine().paused()) << "the trap's end lifts the one pause flag";
    runSeconds(1);
    EXPECT_FALSE(hero->machine().paused());
}

TEST_F(StatusTest, TauntKnockbackAndGravityMoveTheFight) {
    letFight();
    boss->resetPosition({0, 0});
    ally->resetPosition({-30, 0});
    // The ally stands to the left, so the push goes right, from 0 to 5, without a frame having to
    // run. Gravity from the same sender then pulls the boss back past 0.
    apply(Type::Knockback, *boss, {5}, 0, 1, ally);
    EXPECT_NEAR(boss->position().x, 5, 0.001);

    apply(Type::Gravity, *boss, {}, 1, 1, ally);
    apply(Type::Taunt, *boss, {}, 2, 1, ally);
    runSeconds(0.9);
    EXPECT_TRUE(boss->isInDebuff());
    EXPECT_LT(boss->position().x, 0);
    // At 1.2 seconds the gravity is over but the taunt is not, so the boss must now be fighting
    // the ally.
    runSeconds(0.3);
    ASSERT_TRUE(boss->combatState());
    EXPECT_EQ(boss->combatState()->target.unit(), ally);
}

TEST_F(StatusTest, OverlappingMadnessesUnderTwoKeysGiveTheUnitItsOwnTargetsBackWhenTheLastEnds) {
    const auto madden = [&](const std::string& key, float seconds) {
        hero->takeEffect(*TargetingStats::createStatusEffectStats(
            boss->targetId(),
            Factory::createRequest(Type::Madness, 1, Behaviour::Default, seconds, key, std::vector<float>{})));
    };
    const int own = hero->targetLayerMask();
    // Both orders are tried, so the last to end is once the second added and once the first. If
    // each status saved the mask it found and put that back, the first order would fail at 1.5
    // seconds, when the shorter one restored the hero's own mask too early.
    for (const auto& [first, second] : {std::pair(1.0f, 2.0f), std::pair(2.0f, 1.0f)}) {
        madden(StatusEffectUtil::getGroupName(Type::Madness), first);
        madden("another key", second);
        runSeconds(0.5);
        EXPECT_EQ(hero->targetLayerMask(), -1);
        runSeconds(1);
        EXPECT_EQ(hero->targetLayerMask(), -1) << "one of them still holds the hero";
        runSeconds(1);
        EXPECT_EQ(hero->targetLayerMask(), own) << first << " then " << second;
    }
}

TEST_F(StatusTest, AnUnbreakableUnitDiesOnceWhenItEndsWhateverItsHealth) {
    // The unit dies when the status ends, unhurt or not. A wound of fullHealth must not kill it
    // earlier, so there is no death at 0.9 seconds and exactly one at 1.1.
    for (const int wound : {0, fullHealth}) {
        auto& minion = *summonMinion({0, 0}).as<BossController>();
        int deaths = 0;
        minion.onDieEventOnce().AddListener(this, [&](BossController*) { ++deaths; });
        apply(Type::Unbreakable, minion, {}, 1);
        minion.stat().decreaseCurrentHealth(wound);
        runSeconds(0.9);
        EXPECT_EQ(deaths, 0);
        runSeconds(0.2);
        EXPECT_EQ(deaths, 1);
        EXPECT_FALSE(minion.isAlive());
        runSeconds(4);
    }
}

// Unlike running out, clearing must not kill, even at no health, and it must give the death ban
// back.
TEST_F(StatusTest, ResettingAnUnbreakableHeroWithoutHealthDoesNotKillIt) {
    apply(Type::Unbreakable, *hero);
    hero->stat().decreaseCurrentHealth(fullHealth);
    hero->status().clear();
    EXPECT_FALSE(hero->stateMachine().isInState(CharacterStateId::Die));
    EXPECT_EQ(hero->stat().banDeathCount(), 0);
}

TEST_F(StatusTest, VenomLeavesOneHealthAndJumpsToAnAlly) {
    // The minion is summoned first, so the venom has somebody to jump to when it ends on the boss.
    // What jumps is a venom again, which is why the loop over every type leaves it out.
    UnitController& minion = summonMinion({0, 0});
    apply(Type::Venom, *boss, {}, 1, 1, hero);
    runSeconds(1.1);
    EXPECT_EQ(healthOf(*boss), 1);
    EXPECT_TRUE(minion.status().hasActiveStatus(Type::Venom));
}

// Each season lasts a second and is read in its middle: a heal of 500 at 0.5, a blow of 2000 at
// 1.5, 250 health back from a blow at 2.5, and a slowing blow at 3.5.
TEST_F(StatusTest, TheSeasonsTakeTurns) {
    hero->stat().decreaseCurrentHealth(fullHealth - 1000);
    apply(Type::FourSeasons, *hero, {1, 0.5f, 1, 0.25f, 1, 5});
    runSeconds(0.5);
    EXPECT_EQ(healthOf(*hero), 1500);
    runSeconds(1);
    EXPECT_EQ(strike(*hero, *boss).totalDamageDealt, 2000);
    runSeconds(1);
    const int before = healthOf(*hero);
    strike(*hero, *boss);
    EXPECT_EQ(healthOf(*hero), before + 250);
    // Not slowed yet in the third season, so the slowdown seen a second later belongs to the
    // fourth.
    EXPECT_FALSE(boss->status().hasActiveStatus(Type::AttackSpeedDown));
    runSeconds(1);
    strike(*hero, *boss);
    EXPECT_TRUE(boss->status().hasActiveStatus(Type::AttackSpeedDown));
}

// An alternation with nothing to alternate between must end rather than pick a turn out of none.
TEST_F(StatusTest, AnAlternationWithoutStatusesIsLoggedAndEndsAtOnce) {
    SwapByIntervalEffect empty({Behaviour::Default, 5, 1}, {}, 1);
    EXPECT_THAT(log.errors, testing::ElementsAre("SwapByIntervalEffect requires at least one effect to swap between."));
    log.clear();
    EXPECT_TRUE(empty.isExpired());
    empty.onAdd(*hero, boss->targetId());
    EXPECT_TRUE(empty.isExpired()) << "adding it does not bring it back";
    empty.updateEffect(2);
    EXPECT_TRUE(empty.isExpired());
}

TEST_F(StatusTest, APassiveStatusEndsWithItsSender) {
    // The request carries no duration: the bonus outlasts two seconds and goes within three frames
    // of the sender losing its health.
    ally->takeEffect(*TargetingStats::createStatusEffectStats(
        hero->targetId(), Factory::createPassiveStatusRequest(Type::AttackOrder, {})));
    runSeconds(2);
    EXPECT_GT(attackOf(*ally), 1000);
    hero->stat().decreaseCurrentHealth(fullHealth);
    runFrames(3);
    EXPECT_EQ(attackOf(*ally), 1000);
}

// Three ways to miss the tables: a level of 99, two values for a Bleed that takes three elsewhere,
// and a number cast to a type. Each logs one problem and leaves no group behind.
TEST_F(StatusTest, ARequestThatTheTablesDoNotCoverIsLoggedAndAddsNothing) {
    apply(Type::Stun, *boss, {}, 1, 99);
    apply(Type::Bleed, *boss, {1, 1});
    apply(Type(42), *boss);
    EXPECT_TRUE(boss->status().statusGroups().empty());
    EXPECT_EQ(log.problems().size(), 3u);
    log.clear();
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
