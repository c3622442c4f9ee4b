/*
 * Checks how modifiers change a unit's stats, and how account-wide bonuses and reward drop bonuses
 * are read from text, combined and ended. The first tests work on a stat or a UnitStatComponent
 * directly: a modifier changes the final value when it is added, but an expired one keeps counting
 * until updateModifiers runs. The AccountBonuses tests feed action strings into the static
 * GlobalModifier and RewardDropModifier, then read the effect back through a fresh unit or a
 * multiplier lookup. Both registries are shared state, so within one test each bonus adds to those
 * before it, and the moment of each check matters.
 */
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/observable/collections.h"
#include "framework/support/player_data_test.h"
#include "game/stats/global_modifier.h"
#include "game/stats/reward_drop_modifier.h"
#include "game/stats/reward_drop_request.h"
#include "game/stats/timed_action.h"
#include "game/stats/unit_stat_component.h"

#include <gmock/gmock.h>
#include <limits>

namespace Kelvo::Marchfall {
namespace {

using namespace Dungeon;
using Mod = UnitStatModifier;

TEST(UnitStats, StagesCombineInOrderAndNeverGoNegative) {
    ModifiableUnitStat_BigInt stat(1000);
    // The stages run as 1000 * 1.1 = 1100, + 50 = 1150, * 1.2 = 1380, * 1.5 = 2070. Adding the 50
    // before the first percentage would give 2079 instead, so the expected number pins the order.
    stat.addModifier(std::make_shared<Mod::FloatBasePercentMultiply>(0.1f, 1));
    stat.addModifier(std::make_shared<Mod::BigIntBaseAdd>(50, 2));
    stat.addModifier(std::make_shared<Mod::FloatBasePercentAdd>(0.2f, 3));
    stat.addModifier(std::make_shared<Mod::FloatFinalMultiply>(1.5f, 4));
    EXPECT_EQ(stat.finalValue(), 2070);
    // Minus 200 percent pushes the product below zero, and the stat answers 0 instead of a
    // negative number.
    stat.addModifier(std::make_shared<Mod::FloatBasePercentAdd>(-2.f, 5));
    EXPECT_EQ(stat.finalValue(), 0);
}

TEST(UnitStats, HealthKeepsItsFractionUpwardsAndIsCutDownwards) {
    UnitStatComponent stats({.health = 1000});
    stats.recalculateDynamicStats();
    // Leaves 750 of 1000, a fraction of 0.75, which the doubled maximum of 2000 turns into 1500.
    stats.decreaseCurrentHealth(250);
    const auto doubled = std::make_shared<Mod::FloatFinalMultiply>(2.f, 1);
    stats.MaxHealth.addModifier(doubled);
    EXPECT_EQ(stats.CurrentHealth().getValue(), 1500);

    // Expiry alone changes nothing: the maximum stays 2000 until updateModifiers drops the
    // modifier.
    doubled->setExpired();
    EXPECT_EQ(stats.MaxHealth.finalValue(), 2000);
    stats.updateModifiers();
    // The way down does not keep the fraction, which would give 750. The 1500 is only cut to the
    // new maximum of 1000, so the unit is at full health and the increase below reports false.
    EXPECT_EQ(stats.CurrentHealth().getValue(), 1000);
    EXPECT_FALSE(stats.increaseCurrentHealth(1));
}

TEST(UnitStats, EveryStatOfAUnitDropsItsExpiredModifierAtTheFramesStep) {
    using Component = UnitStatComponent;
    UnitStatComponent stats({.health = 1000, .defense = 10, .accuracy = 20, .evasion = 30, .attack = 40});
    stats.updateModifiers();
    // Runs one stat through the whole cycle of doubling, expiring and dropping. The update goes
    // through the component and not the stat, so a stat that the component's updateModifiers
    // leaves out fails here under its name.
    const auto expireOneOn = [&](auto& stat, const auto& base, const char* name) {
        const auto doubled = std::make_shared<Mod::FloatFinalMultiply>(2.f, 1);
        stat.addModifier(doubled);
        EXPECT_EQ(stat.finalValue(), base * 2) << name;
        doubled->setExpired();
        stats.updateModifiers();
        EXPECT_EQ(stat.finalValue(), base) << name;
        // A value back at its base could also come from skipping the expired modifier, so the list
        // itself must be empty.
        EXPECT_TRUE(stat.modifiers().empty()) << name;
    };
    // Pointers to members let one loop reach differently named fields. A stat added to the
    // component needs its own entry in one of the two lists to be covered.
    for (const auto& [stat, name] :
         std::initializer_list<std::pair<ModifiableUnitStat_BigInt Component::*, const char*>>{
             {&Component::MaxHealth, "MaxHealth"},
             {&Component::Defense, "Defense"},
             {&Component::Accuracy, "Accuracy"},
             {&Component::Evasion, "Evasion"},
             {&Component::AttackDamage, "AttackDamage"}})
        expireOneOn(stats.*stat, (stats.*stat).baseValue(), name);
    // Grows by 0.5 per stat, from 1.5 for the first to 7 for the twelfth. Each stat thus has its
    // own base, and halves are exact in a float, so the comparison by equality holds.
    float base = 1;
    for (const auto& [stat, name] :
         std::initializer_list<std::pair<ModifiableUnitStat_Float Component::*, const char*>>{
             {&Component::AttackSpeed, "AttackSpeed"},
             {&Component::MovementSpeed, "MovementSpeed"},
             {&Component::CriticalDamageMultiplier, "CriticalDamageMultiplier"},
             {&Component::CriticalChance, "CriticalChance"},
             {&Component::CriticalResist, "CriticalResist"},
             {&Component::AttackRange, "AttackRange"},
             {&Component::AbilityCooldownSpeed, "AbilityCooldownSpeed"},
             {&Component::VulnerableHitDamageMultiplier, "VulnerableHitDamageMultiplier"},
             {&Component::VulnerableHitChance, "VulnerableHitChance"},
             {&Component::DamageReductionMultiplier, "DamageReductionMultiplier"},
             {&Component::DamageReductionChance, "DamageReductionChance"},
             {&Component::BarrierDamageReductionMultiplier, "BarrierDamageReductionMultiplier"}}) {
        (stats.*stat).setBaseValue(base += 0.5f);
        expireOneOn(stats.*stat, base, name);
    }
}

// Follows a running count of announcements, so every expected number includes those before it; a
// step inserted in between shifts all later ones.
TEST(UnitStats, EveryRebuildIsAnnouncedAlsoOnceTheLastModifierIsGone) {
    ModifiableUnitStat_Float stat(10);
    // Declared before the registration, so it is destroyed after it; the callback writes to it by
    // reference.
    int announced = 0;
    const Registration watch = stat.onValueChangeEvent().subscribe([&](const UnitStat_Float&) { ++announced; });
    stat.updateModifiers();
    EXPECT_EQ(announced, 0); // a stat that never had a modifier has nothing to rebuild

    const auto haste = std::make_shared<Mod::FloatBasePercentAdd>(0.5f, 1);
    stat.addModifier(haste);
    stat.updateModifiers();
    EXPECT_EQ(announced, 2); // applied at once, then rebuilt from the list
    stat.removeModifier(haste);
    // The second removal finds no such modifier and still announces, which takes the count from 3
    // to 4.
    stat.removeModifier(haste);
    EXPECT_EQ(announced, 4); // removing rebuilds, also when there is nothing left to remove
    EXPECT_EQ(stat.finalValue(), 10);

    stat.setBaseValue(20);
    stat.updateModifiers();
    EXPECT_EQ(announced, 6); // the new base, and the frame's rebuild of the emptied list
    // A reset accounts for two announcements, from 6 to 8.
    stat.reset(30);
    EXPECT_EQ(announced, 8);
    EXPECT_EQ(stat.finalValue(), 30);
}

// Gives each test a logged-in player and short helpers that go from the text of an action to its
// effect on a number.
class AccountBonuses : public PlayerDataTest {
protected:
    AccountBonuses() { logIn(); }

    static void use(const char* action) {
        // The result is unwrapped without a check, so the action must be one that can be parsed.
        const auto timed = GlobalModifier::tryParseAsGlobalModifier(action).value();
        GlobalModifier::addModifier(timed.id, timed.modifier, timed.duration);
    }
    // Builds a new unit with 100 attack on each call and applies whatever modifiers hold at that
    // moment for a Tank. The result therefore reads as a percentage: 150 means a bonus of 0.5.
    static BigInt attack(bool isSideDungeon = false) {
        UnitStatComponent stats({.attack = 100});
        for (const auto& modifier : *GlobalModifier::getModifiers({}, CharacterClass::Tank, isSideDungeon))
            modifier->applyModifier(stats);
        return stats.AttackDamage.finalValue();
    }
    static void drop(const char* command) {
        RewardDropModifier::addRewardDropModifier(RewardDropModifierUtils::tryGetCommand(command).value());
    }
    static float dropBonus(const char* id) {
        // No bonus reads as 0 here, so a check against 0 also covers an id without any entry.
        return RewardDropModifier::tryGetRewardBonusMultiplier(true, id).value_or(0);
    }
};

TEST_F(AccountBonuses, ActionsAndConditionsAreRead) {
    // In turn: a name in the wrong case, a missing value, a value that is no number, and no text
    // at all.
    for (const char* bad : {"percentadddefense(a,1)", "PercentAddDefense(a)", "PercentAddDefense(a,x)", ""})
        EXPECT_FALSE(GlobalModifier::tryGetAction(bad)) << bad;
    EXPECT_FALSE(GlobalModifier::createModifier("BaseAddAttackDamage", 1, 100));
    // The BigInt modifier holds whole numbers. Turning -2.5 into -3 rules out cutting off the
    // fraction, which would give -2.
    EXPECT_EQ(GlobalModifier::createModifier("BaseAddAccuracy", 1, -2.5f)->statModifier->getDesc(),
              "BigInt Base Add: -3");
    EXPECT_EQ(GlobalModifier::getConditions("").size(), 8u);
    using Key = GlobalModifier::ConditionKey;
    // The class name is matched although it is written in lower case, and the pair of Squad and
    // Melee yields no key.
    EXPECT_THAT(GlobalModifier::getConditions("CharacterType(Squad)|CharacterClass(tank,Melee)"),
                testing::ElementsAre(Key{CharacterType::Squad, CharacterClass::Tank}));
}

// For example 0.123456 * 100000 = 12345.6, which becomes 12345. Infinity has its own row because
// converting it to an int is undefined in C++; the expected order is the lowest int.
TEST(AccountBonusOrder, IsTheValueInHundredThousandthsRoundedDown) {
    constexpr float endless = std::numeric_limits<float>::infinity();
    for (const auto& [value, order] : {std::pair{0.1f, 10000},
                                       {0.3f, 30000},
                                       {0.123456f, 12345},
                                       {1.5f, 150000},
                                       {-0.5f, -50000},
                                       {endless, std::numeric_limits<int>::min()}})
        EXPECT_EQ(GlobalModifier::getOrder(value), order) << value;
}

TEST(AccountBonusConditions, AreEqualWhenAsManyAndEachOfTheFirstIsInTheSecond) {
    using Key = GlobalModifier::ConditionKey;
    using Data = GlobalModifier::ConditionModifierData;
    const Key tank{CharacterType::Hero, CharacterClass::Tank};
    const Key melee{CharacterType::Hero, CharacterClass::Melee};
    const auto data = [](std::vector<Key> keys, float value = 0.1f) {
        return Data{{"might", "PercentAddDefense", value}, std::move(keys)};
    };
    // Neither the order of the keys nor the modifier's value takes part in the comparison.
    EXPECT_EQ(data({tank, melee}), data({melee, tank}, 0.2f));
    EXPECT_EQ(data({tank, tank, melee}), data({tank, melee, melee}));
    // Both tanks on the left are found on the right, so these are equal. With the sides swapped,
    // as in the next line, melee finds no match, so it matters which operand comes first.
    EXPECT_EQ(data({tank, tank}), data({tank, melee}));
    EXPECT_NE(data({tank, melee}), data({tank, tank}));
    EXPECT_NE(data({tank}), data({tank, tank}));
}

// The two equal bonuses join into one that lasts 600 + 600 = 1200 seconds, while the stronger one
// covers the first 100. The bonuses do not add up, or the first check would give 175.
TEST_F(AccountBonuses, TheStrongestTimedBonusCountsAndEqualOnesExtend) {
    use("PercentAddAttackDamage(stew,0.25,600)");
    use("PercentAddAttackDamage(stew,0.25,600)");
    use("PercentAddAttackDamage(stew,0.5,100)");
    EXPECT_EQ(attack(), 150);
    EXPECT_EQ(attack(true), 100);
    // The 0.5 ended at 100 seconds. A single 0.25 would have ended at 600, so 125 shows the
    // extension.
    skipTime(TimeSpan::fromSeconds(1100));
    EXPECT_EQ(attack(), 125);
    // Now at 1201 seconds, one past the joined end.
    skipTime(TimeSpan::fromSeconds(101));
    EXPECT_EQ(attack(), 100);
}

// The two timed dish bonuses share id and value, so their durations join to 120 seconds although
// they name different rewards. At 100 seconds softCurrency has 0.25 + 0.5; at 121 only the bonus
// without a duration is left.
TEST_F(AccountBonuses, DropBonusesAddUpAndEndOnEveryPatternTheyReached) {
    drop("AddOnlineRewardDrop(soft*,trait,0.25)");
    drop("AddOnlineRewardDrop(softCurrency,dish,0.5,60)");
    drop("AddOnlineRewardDrop(gem,dish,0.5,60)");
    skipTime(TimeSpan::fromSeconds(100));
    EXPECT_EQ(dropBonus("softCurrency"), 0.75f);
    skipTime(TimeSpan::fromSeconds(21));
    EXPECT_EQ(dropBonus("softCurrency"), 0.25f);
    EXPECT_EQ(dropBonus("gem"), 0);

    // An unclosed bracket is no valid pattern; it costs one logged error and does not throw.
    drop("AddOnlineRewardDrop([,bad,1)");
    EXPECT_EQ(log.errors.size(), 1u);
    log.clear();
}

TEST_F(AccountBonuses, ASoftRestartEndsWhatIsTimed) {
    use("PercentAddAttackDamage(stew,0.25,600)");
    drop("AddOnlineRewardDrop(gem,dish,0.5,60)");
    // No time has passed for either bonus, so only the restart can have ended them.
    softRestart();
    EXPECT_EQ(attack(), 100);
    EXPECT_EQ(dropBonus("gem"), 0);
}

} // namespace
} // namespace Kelvo::Marchfall
