/*
 * Checks what the passive skills of shipped bosses do to statuses, health, stats and incoming
 * damage. The fixture loads the shipped status and skill tables, holds back the boss's own skills,
 * bans attacks and movement, and gives the units plenty of health. A test then hands effects
 * straight to a unit through `takeEffect` and reads the result from its statuses or stats. Table
 * rows have to be changed before the fight starts, since the fight copies the boss's rows from the
 * table. A second fixture first takes one passive's row away and checks what still works without
 * it.
 */
#include "framework/support/tables.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/units/character_controller.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/status_effect_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/stats/unit_stat_component.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Type = StatusEffect::Type;

// Large enough that ordinary blows do not decide a fight. Amounts in the tests are fractions or
// multiples of it: `wound` takes 50,000,000, and a felling blow deals 1,000,000,000.
constexpr int durable = 100'000'000;

/// A shipped boss with its passives, against the sample formation. Nobody strikes or moves but by the test's word,
/// the boss casts no skill, and everybody can be hit.
class BespokeBossPassivesTest : public BattleTest {
protected:
    // The tables must be in place before `fight` or a test looks up a row.
    BespokeBossPassivesTest() {
        Info::loadShippedTable(StatusEffectInfo::layout());
        Info::loadShippedTable(EnemySkillInfo::layout());
    }

    // Starts the fight with altered copies of the boss's rows. Abilities get an initial cooldown
    // of 1000, far longer than a test runs, while passives keep their shipped values. Changes a
    // test made to the table beforehand are kept, because the copies are taken from it.
    BossController& fight(const std::string& bossId) {
        std::vector<EnemySkillInfo> rows;
        for (const EnemySkillInfo* row : EnemySkillInfo::manager().getEnemySkills(bossId)) {
            EnemySkillInfo quiet = *row;
            if (row->isAbility())
                quiet.extraData["initialCoolDown"] = "1000";
            rows.push_back(std::move(quiet));
        }
        // The copies go in only after the loop, so the table is not changed while its rows are
        // being walked, and before the boss enters the fight that uses them.
        addRows<EnemySkillInfo>(rows);
        BossController& boss = fightShippedBoss(bossId);
        prepare(boss);
        for (CharacterController* character : characters())
            prepare(*character);
        // Gives the passives time to set in: some tests read statuses as soon as `fight` returns,
        // without running a frame of their own.
        runSeconds(0.5);
        return boss;
    }

    // Equal, modest evasion and defense keep blows landing whoever strikes. The bans are counters,
    // and are raised after the reset so that nothing the reset does can undo them.
    static void prepare(UnitController& unit) {
        UnitStatTemplate stats = unit.stat().statBase();
        stats.health = durable;
        stats.evasion = 100;
        stats.defense = 100;
        unit.stat().setBaseStat(stats);
        unit.stat().resetToDefault();
        ++unit.stat().banAttackCount;
        ++unit.stat().banMovementCount;
    }

    // Throws for an id that is not in the formation, so a mistyped name ends the test there
    // instead of handing out a null.
    static CharacterController& characterOf(const std::string& id) {
        for (CharacterController* character : characters()) {
            if (character->characterId() == id)
                return *character;
        }
        throw std::out_of_range(id);
    }

    // Sends the status through `takeEffect`, the same way in as a blow, so passives that answer
    // incoming effects see it along with its sender. The group is named after the type, so two
    // calls with one type share a group key.
    static void give(UnitController& to, Type type, const UnitController& sender, float seconds = 30) {
        to.takeEffect(*TargetingStats::createStatusEffectStats(
            sender.targetId(),
            StatusEffect::Factory::createRequest(type, 1, StatusEffect::Behaviour::Default, seconds,
                                                 StatusEffectUtil::getGroupName(type), PropertyBlock())));
    }
    /// What a damage-over-time status of that type deals in one tick.
    static void tick(UnitController& to, Type type, int amount, const UnitController& sender) {
        // Only damage labelled with the type is sent, not the status itself: after a Poison tick
        // the unit does not hold a Poison status because of it.
        to.takeEffect(*TargetingStats::createAttackStats(
            sender.targetId(), AttackRequest::createStatic(BigInt(amount), type, IgnoreType::StatusDamageIgnoreType)));
    }
    // The target comes first, the striker second. The critical is made to fail so that the damage
    // does not hang on chance, and the ban on attacks does not matter because the blow is handed
    // over directly.
    static void strike(UnitController& to, UnitController& from) {
        to.takeEffect(*TargetingStats::createAttackStats(
            from.targetId(), AttackRequest::create(from, {.criticalChance = CriticalChance::Fail})));
    }
    static BigInt health(const UnitController& unit) { return unit.stat().CurrentHealth().getValue(); }
    // Healing needs room to show, so tests of healing call this first.
    static void wound(UnitController& unit) { unit.stat().decreaseCurrentHealth(BigInt(durable / 2)); }

    /// The flat addition that the boss's passives made to the damage of the blow, as the boss took it.
    float bonusOnBlow(BossController& boss, UnitController& from) {
        // Points into the effect that `strike` builds, so it may be read only while that effect is
        // being taken.
        const AttackRequest* seen = nullptr;
        float bonus = 0;
        const auto before = std::make_shared<BeforeTakeEffectPassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated,
            [&](UnitController&, UnitPassiveEvent::BeforeTakeEffectParam& param) {
                // An effect that carries just a status has no attack request, and leaves `seen` as
                // it was.
                if (param.targetingStats.attackRequest)
                    seen = &*param.targetingStats.attackRequest;
            });
        // The sum is read in the later event because passives may add to the request after the
        // first listener has run.
        const auto after = std::make_shared<AfterTakeEffectPassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated, [&](UnitController&, UnitPassiveEvent::TakeEffectParam&) {
                if (seen)
                    bonus = seen->multipliers.passiveAdditive.sumOfBaseAddValue();
            });
        boss.assignPassiveEvent(before);
        boss.assignPassiveEvent(after);
        strike(boss, from);
        // Both listeners hold references to locals of this method, so they must be expired before
        // it returns. It also lets a test measure several blows in turn without old listeners
        // joining in.
        before->setExpired();
        after->setExpired();
        return bonus;
    }
};

// One boss and one kind of damage over time that heals it. A boss that drinks two kinds takes two
// entries.
struct Absorption {
    const char* bossId;
    Type tick;
};

class StatusDamageDrunk : public BespokeBossPassivesTest, public testing::WithParamInterface<Absorption> {};

// With 50,000,000 health left, a tick of 1000 must bring the boss to exactly 50,000,500. The plain
// blow afterwards must take it below that, which shows that the healing depends on the type of the
// damage.
TEST_P(StatusDamageDrunk, AsHealingOfHalfTheTick) {
    const Absorption& each = GetParam();
    BossController& boss = fight(each.bossId);
    wound(boss);
    const BigInt wounded = health(boss);
    tick(boss, each.tick, 1000, characterOf("knight"));
    EXPECT_EQ(health(boss), wounded + BigInt(500));

    // A blow is not drunk.
    strike(boss, characterOf("archer"));
    EXPECT_LT(health(boss), wounded + BigInt(500));
}

INSTANTIATE_TEST_SUITE_P(ShippedBosses, StatusDamageDrunk,
                         testing::Values(Absorption{"boss_114", Type::Bleed}, Absorption{"boss_69", Type::Burn},
                                         Absorption{"boss_side_masteryorb", Type::Poison},
                                         Absorption{"boss_side_masteryorb", Type::Bleed},
                                         Absorption{"boss_trial_1020", Type::Poison}),
                         [](const auto& info) {
                             // The index keeps the names unique, as GoogleTest demands: one boss
                             // stands in the list twice.
                             return std::string(info.param.bossId) + "_" + std::to_string(info.index);
                         });

// The poison tick comes after the ailment, since it is the tick that sheds it. The status is
// asserted first, or its absence later would prove nothing.
TEST_F(BespokeBossPassivesTest, APoisonedSleepQueenShedsHerOtherAilmentsAndTakesNoNewOne) {
    BossController& boss = fight("boss_trial_1020");
    CharacterController& knight = characterOf("knight");
    give(boss, Type::FinalAttackDown, knight);
    ASSERT_TRUE(boss.status().hasActiveStatus(Type::FinalAttackDown));
    tick(boss, Type::Poison, 1000, knight);
    runFrames(2);
    EXPECT_FALSE(boss.status().hasActiveStatus(Type::FinalAttackDown));

    // With Poison on the boss, a Stun must not stick but more Poison must. The count of 2 comes
    // from the knight's and the archer's Poison; the earlier tick added none.
    give(boss, Type::Poison, knight);
    give(boss, Type::Stun, knight, 5);
    give(boss, Type::Poison, characterOf("archer"));
    EXPECT_FALSE(boss.status().hasActiveStatus(Type::Stun));
    EXPECT_EQ(boss.status().tryGetActiveStatus(Type::Poison).size(), 2u);
}

// The Burn must land on the knight because he is named as the sender of the Frostbite. No frame
// runs in between, so the answer has to come while the boss takes the effect.
TEST_F(BespokeBossPassivesTest, TheEmberwardenBurnsBackWhoeverChillsHimAndFeedsOnFire) {
    BossController& boss = fight("boss_trial_1003");
    CharacterController& knight = characterOf("knight");
    give(boss, Type::Frostbite, knight);
    EXPECT_TRUE(knight.status().hasActiveStatus(Type::Burn));

    // Wounded only now, so the gain in health can be laid to the Burn that follows.
    wound(boss);
    const BigInt wounded = health(boss);
    give(boss, Type::Burn, knight);
    EXPECT_GT(health(boss), wounded);
    EXPECT_TRUE(boss.status().hasActiveStatus(Type::FinalAttackUp));
}

// One blow at one boss: the status it stands under, who strikes, and the addition expected from
// its passives.
struct Condition {
    const char* bossId;
    Type condition; ///< on the boss; Unknown for none
    const char* attacker;
    // Expected sum of the passive additions to the blow: 0.3 makes it stronger, -0.3 weaker, 0
    // leaves it alone.
    float bonus;
};

class BlowsAtTheBoss : public BespokeBossPassivesTest, public testing::WithParamInterface<Condition> {};

TEST_P(BlowsAtTheBoss, GrowOrShrinkByItsConditionAndTheSendersClass) {
    const Condition& each = GetParam();
    BossController& boss = fight(each.bossId);
    // The pikemen send the status and someone else strikes, so the bonus cannot come from the
    // striker being the status's sender.
    if (each.condition != Type::Unknown)
        give(boss, each.condition, characterOf("pikemen"));
    runFrames(1);
    EXPECT_NEAR(bonusOnBlow(boss, characterOf(each.attacker)), each.bonus, 0.0001f);
}

// Cases with 0 are the counterparts of the others: the same boss without the status, or struck by
// another class, must add nothing.
INSTANTIATE_TEST_SUITE_P(ShippedBosses, BlowsAtTheBoss,
                         testing::Values(Condition{"boss_1015", Type::Unknown, "archer", -0.3f},
                                         Condition{"boss_1015", Type::Unknown, "knight", 0},
                                         Condition{"boss_trial_1006", Type::FinalDefenseUp, "archer", -0.3f},
                                         Condition{"boss_trial_1006", Type::FinalDefenseDown, "archer", 0.3f},
                                         Condition{"boss_trial_1006", Type::Unknown, "archer", 0},
                                         Condition{"boss_trial_1015", Type::Poison, "archer", 0.3f},
                                         Condition{"boss_trial_1020", Type::Burn, "archer", 0.3f},
                                         Condition{"boss_trial_1020", Type::Unknown, "archer", 0},
                                         Condition{"boss_trial_1008", Type::Bleed, "archer", 0.3f}),
                         [](const auto& info) {
                             // Bosses recur in the list with different conditions, so the index is
                             // needed to tell the names apart.
                             return std::string(info.param.bossId) + "_" + std::to_string(info.index);
                         });

TEST_F(BespokeBossPassivesTest, TheTwiceBornRisesOnceAndFallsForGoodTheSecondTime) {
    BossController& boss = fight("boss_trial_1006");
    // Deals ten times the full health, 1,000,000,000, as fixed damage with -1 in place of a
    // sender's id.
    const auto fell = [&] {
        boss.takeEffect(*TargetingStats::createAttackStats(
            -1, AttackRequest::createStatic(BigInt(durable) * BigInt(10), Type::Unknown, IgnoreType::None)));
    };
    fell();
    // The two waits keep the blows apart: the second may fall only when the boss is alive again
    // and has left Revive, or it would strike a boss still rising.
    ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(BossStateId::Revive); }, 10));
    ASSERT_TRUE(runUntil([&] { return boss.isAlive() && !boss.stateMachine().isInState(BossStateId::Revive); }, 10));
    fell();
    // Leaves time for an unwanted second rise to show before the boss is checked to be dead.
    runSeconds(5);
    EXPECT_FALSE(boss.isAlive());
}

TEST_F(BespokeBossPassivesTest, TheSeerOpensHerselfToCriticalBlowsAndHealsFromMissesAndBleedingBlindsHer) {
    BossController& boss = fight("boss_trial_1008");
    EXPECT_TRUE(boss.status().hasActiveStatus(Type::FinalCriticalResistDown));
    for (const CharacterController* character : characters())
        EXPECT_TRUE(character->status().hasActiveStatus(Type::FinalCriticalChanceUp)) << character->characterId();

    wound(boss);
    const BigInt wounded = health(boss);
    CharacterController& archer = characterOf("archer");
    // Built by hand because `strike` cannot set the accuracy. At 0 the blow misses, and it is the
    // miss that heals.
    boss.takeEffect(*TargetingStats::createAttackStats(
        archer.targetId(),
        AttackRequest::create(archer, {.accuracy = BigInt(0), .criticalChance = CriticalChance::Fail})));
    EXPECT_GT(health(boss), wounded);
    // The healing is bounded as well: at most 1% of full health, so from 50,000,000 to no more
    // than 51,000,000.
    EXPECT_LE(health(boss), wounded + BigInt(durable / 100));

    // Read before the Bleed as the value to come back to. An evasion of 100, for example, must be
    // 50 while the one-second Bleed lasts and 100 again after two more seconds.
    const BigInt evasion = boss.stat().Evasion.finalValue();
    give(boss, Type::Bleed, archer, 1);
    runFrames(2);
    EXPECT_EQ(boss.stat().Evasion.finalValue(), evasion / BigInt(2));
    runSeconds(2);
    EXPECT_EQ(boss.stat().Evasion.finalValue(), evasion);
}

// Only the returned stun is checked, not whether the boss keeps its own.
TEST_F(BespokeBossPassivesTest, TheDuelistSendsAStunBackToItsSender) {
    BossController& boss = fight("boss_trial_1015");
    CharacterController& knight = characterOf("knight");
    give(boss, Type::Stun, knight, 3);
    EXPECT_TRUE(knight.status().hasActiveStatus(Type::Stun));
}

TEST_F(BespokeBossPassivesTest, TheBeastsBlowsMayStripTheBoonsOfThoseItHits) {
    // The chance is raised to 1 so that a single blow is enough. It must be in the table before
    // `fight`, which copies the row without touching this key.
    EnemySkillInfo row = EnemySkillInfo::manager().at({"boss_side_pet", 102});
    row.extraData["chance"] = "1";
    addRows<EnemySkillInfo>({row});
    BossController& boss = fight("boss_side_pet");
    CharacterController& knight = characterOf("knight");
    give(knight, Type::FinalAttackUp, knight);
    ASSERT_TRUE(knight.status().hasActiveStatus(Type::FinalAttackUp));
    strike(knight, boss);
    runFrames(2);
    EXPECT_FALSE(knight.status().hasActiveStatus(Type::FinalAttackUp));
}

// Fights in which one passive finds no row in the skill table, to pin down what it still does
// without its numbers.
class BespokeBossPassivesWithoutRowsTest : public BespokeBossPassivesTest {
protected:
    /// The fight of `bossId`, whose passive `skillIdx` has no row.
    BossController& fightWithoutRow(const std::string& bossId, int skillIdx) {
        // Taking a row out means installing the whole remaining table, as adding rows could not
        // remove one. `fight` then reads the shortened table.
        std::vector<EnemySkillInfo> rows = EnemySkillInfo::manager().values();
        std::erase_if(rows,
                      [&](const EnemySkillInfo& row) { return row.enemyId == bossId && row.skillIdx == skillIdx; });
        installRows<EnemySkillInfo>(rows);
        BossController& boss = fight(bossId);
        // The logged failure is expected, and proves that the passive did look for the row: a
        // wrong index would remove nothing and log nothing. It is cleared so that later checks see
        // only what the test itself causes.
        EXPECT_THAT(log.exceptions, testing::Contains(testing::HasSubstr("Cannot find skill info")));
        log.clear();
        return boss;
    }

    /// How many statuses of that type reach the unit from now on.
    const int& countStatusesTaken(UnitController& unit, Type type) {
        // Each counter has its own allocation, so references already given out stay valid when the
        // vector grows. Counting on arrival also catches a status that does not stay active
        // afterwards.
        int& taken = *counts.emplace_back(std::make_unique<int>(0));
        unit.assignPassiveEvent(std::make_shared<BeforeTakeEffectPassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated,
            [&taken, type](UnitController&, UnitPassiveEvent::BeforeTakeEffectParam& param) {
                taken += param.targetingStats.statusRequest.type == type;
            }));
        return taken;
    }

    // Kept in the fixture because listeners on the units go on writing to the counters after
    // `countStatusesTaken` returns.
    std::vector<std::unique_ptr<int>> counts;
};

// Exactly one Burn must be sent back. Arrival is counted because without the row the test does not
// expect it to last.
TEST_F(BespokeBossPassivesWithoutRowsTest, TheEmberwardenStillBurnsBackWhoeverChillsHim) {
    BossController& boss = fightWithoutRow("boss_trial_1003", 102);
    CharacterController& knight = characterOf("knight");
    const int& burns = countStatusesTaken(knight, Type::Burn);
    give(boss, Type::Frostbite, knight);
    EXPECT_EQ(burns, 1);
}

// Only the first rise is checked here.
TEST_F(BespokeBossPassivesWithoutRowsTest, TheTwiceBornStillRisesOnce) {
    BossController& boss = fightWithoutRow("boss_trial_1006", 104);
    boss.takeEffect(*TargetingStats::createAttackStats(
        -1, AttackRequest::createStatic(BigInt(durable) * BigInt(10), Type::Unknown, IgnoreType::None)));
    EXPECT_TRUE(runUntil([&] { return boss.stateMachine().isInState(BossStateId::Revive); }, 10));
}

TEST_F(BespokeBossPassivesWithoutRowsTest, TheTwiceBornStillKnocksBackWhomeverItHits) {
    BossController& boss = fightWithoutRow("boss_trial_1006", 103);
    CharacterController& knight = characterOf("knight");
    const int& knockbacks = countStatusesTaken(knight, Type::Knockback);
    strike(knight, boss);
    EXPECT_EQ(knockbacks, 1);
    // The knockback still arrives, but with no distance to go by, which logs an error. That error
    // is expected and then cleared.
    EXPECT_THAT(log.errors, testing::Contains(testing::HasSubstr("knockbackDistance"))) << "at distance 0";
    log.clear();
}

TEST_F(BespokeBossPassivesWithoutRowsTest, TheSeerStillOpensHerselfToCriticalBlows) {
    BossController& boss = fightWithoutRow("boss_trial_1008", 102);
    EXPECT_TRUE(boss.status().hasActiveStatus(Type::FinalCriticalResistDown));
    for (const CharacterController* character : characters())
        EXPECT_TRUE(character->status().hasActiveStatus(Type::FinalCriticalChanceUp)) << character->characterId();
}

TEST_F(BespokeBossPassivesWithoutRowsTest, TheBleedingSeerStillTakesMoreFromBlowsButKeepsHerEvasion) {
    BossController& boss = fightWithoutRow("boss_trial_1008", 104);
    CharacterController& archer = characterOf("archer");
    const BigInt evasion = boss.stat().Evasion.finalValue();
    EXPECT_NEAR(bonusOnBlow(boss, archer), 0, 0.0001f);
    give(boss, Type::Bleed, archer);
    runFrames(2);
    // Without the row the bleeding boss takes an addition of 1, where the shipped row gives 0.3.
    // The halving of evasion falls away, so the evasion must equal the value read before the
    // Bleed.
    EXPECT_NEAR(bonusOnBlow(boss, archer), 1, 0.0001f);
    EXPECT_EQ(boss.stat().Evasion.finalValue(), evasion);
}

TEST_F(BespokeBossPassivesWithoutRowsTest, TheBeastStillStripsBoonsNowAndThen) {
    BossController& boss = fightWithoutRow("boss_side_pet", 102);
    CharacterController& knight = characterOf("knight");
    give(knight, Type::FinalAttackUp, knight, 1000);
    // The chance cannot be raised here, as its row is gone, so up to 200 blows are tried until one
    // strips the status. The status lasts 1000 seconds, so it cannot simply run out meanwhile.
    for (int blow = 0; blow < 200 && knight.status().hasActiveStatus(Type::FinalAttackUp); ++blow) {
        strike(knight, boss);
        runFrames(1);
    }
    EXPECT_FALSE(knight.status().hasActiveStatus(Type::FinalAttackUp));
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
