/*
 * Exercises how timed modifiers change a target's stats, with a hero whose power starts at 10 and
 * boosts that add to it. Modifiers can stack plainly, replace one another by id, or be merged by
 * group into a single aggregate. Changes take hold through update, and when something ends the
 * stats are reset and the remaining modifiers applied afresh, which the hero counts as a rebuild.
 */
#include "game/battle/effects/modifier_control.h"

#include "core/errors.h"
#include "runtime/support/runtime_test.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

struct Hero final : IModifierTarget, ModifierControl {
    Hero() { initialize(*this); }
    void resetBaseStats() override { power = 10; }
    void onRecalculatedStats() override { ++rebuilds; }

    int power = 10;
    int rebuilds = 0;
};

struct Boost final : IModifierStatus {
    Boost(int amount, ModifierID id, ModifierGroupID group) : amount(amount), id(id), group(group) {}
    // The cast is valid because every target in these tests is a Hero. The amount is added, so
    // applying it again without resetBaseStats first would count it twice.
    void applyModifier(IModifierTarget& target) override { static_cast<Hero&>(target).power += amount; }
    bool onUpdate(float deltaTime, IModifierTarget&) override { return (secondsLeft -= deltaTime, false); }
    bool isExpired() const override { return secondsLeft <= 0; }
    void onExpire(IModifierTarget&) override {}
    ModifierID uniqueId() const override { return id; }
    ModifierGroupID groupId() const override { return group; }
    ModifierStatusTag tags() const override { return ModifierStatusTag::Buff; }

    int amount;
    ModifierID id;
    ModifierGroupID group;
    float secondsLeft = 2;
};

ModifierPtr boost(int amount, ModifierID id = {}, ModifierGroupID group = {}) {
    return std::make_shared<Boost>(amount, id, group);
}

struct Strongest final : ModifierGroupImpl<Boost> {
    // Assigns instead of comparing, so that the initial 0 cannot win over a negative first amount.
    void onFirst(const Boost& modifier) override { best = modifier.amount; }
    void onAggregate(const Boost& modifier) override { best = std::max(best, modifier.amount); }
    // The merged boost carries neither id nor group, and starts with its own full two seconds
    // rather than a member's remaining time.
    ModifierPtr create() override { return boost(best); }

    int best = 0;
};

class ModifierControlTest : public RuntimeTest {
protected:
    Hero hero;
};

TEST_F(ModifierControlTest, StatsAreRebuiltOnlyWhenAModifierEnds) {
    const ModifierID id = ModifierIDs::getUniqueId();
    hero.addModifier(boost(1));
    hero.update(1);
    hero.addModifier(boost(2, id));
    hero.addModifier(boost(4, id)); // replaces the other, from the next rebuild on
    hero.update(1);
    EXPECT_EQ(hero.power, 13);
    EXPECT_EQ(hero.rebuilds, 0);

    // The first boost used up its two seconds in the two updates above, but only this update
    // rebuilds: 10 plus the replacing 4 gives 14, where 10 + 1 + 2 gave 13 before.
    hero.update(0);
    EXPECT_EQ(hero.power, 14);
    hero.expireModifierWithTags(ModifierStatusTag::Buff);
    hero.update(0);
    EXPECT_EQ(hero.power, 10);
    EXPECT_TRUE(hero.hasTag(ModifierStatusTag::None));
}

TEST_F(ModifierControlTest, AGroupActsThroughItsAggregate) {
    const ModifierGroupID group{7};
    EXPECT_THROW(hero.expireGroup(group), KeyNotFoundException);
    ModifierFactory::registerGroup(group, [] { return std::make_unique<Strongest>(); });
    hero.addModifier(boost(3, {}, group));
    hero.addModifier(boost(5, ModifierID{1}, group));
    hero.update(0);
    EXPECT_EQ(hero.power, 15);
    // Without the 5 the group falls back to its remaining 3, so 10 + 3 is left.
    hero.expireModifier(ModifierID{1}, group);
    hero.update(0);
    EXPECT_EQ(hero.power, 13);
}

TEST_F(ModifierControlTest, AnAggregateStartsToAgeAtTheUpdateAfterTheOneThatMadeIt) {
    const ModifierGroupID group{8};
    ModifierFactory::registerGroup(group, [] { return std::make_unique<Strongest>(); });
    hero.addModifier(boost(3, {}, group));
    const auto aggregateSecondsLeft = [&] { return static_cast<Boost&>(*hero.activeModifiers().front()).secondsLeft; };
    hero.update(1.5f);
    EXPECT_EQ(aggregateSecondsLeft(), 2);
    hero.update(1.5f);
    EXPECT_EQ(aggregateSecondsLeft(), 0.5f);
    EXPECT_EQ(hero.rebuilds, 1);
}

TEST_F(ModifierControlTest, APlainModifierEndedByAUniqueOnesUpdateGoesInTheSameUpdate) {
    struct Dispel final : IModifierStatus {
        void applyModifier(IModifierTarget&) override {}
        bool onUpdate(float, IModifierTarget&) override { return (victim->secondsLeft = 0, false); }
        bool isExpired() const override { return false; }
        void onExpire(IModifierTarget&) override {}
        ModifierID uniqueId() const override { return ModifierID{1}; }

        std::shared_ptr<Boost> victim;
    };
    const auto victim = std::make_shared<Boost>(5, ModifierID{}, ModifierGroupID{});
    hero.addModifier(victim);
    const auto dispel = std::make_shared<Dispel>();
    dispel->victim = victim;
    hero.addModifier(dispel);
    // No time passes, so the victim can end only through the dispel's update, and one rebuild
    // already leaves the power at the base 10.
    hero.update(0);
    EXPECT_EQ(hero.power, 10);
    EXPECT_EQ(hero.rebuilds, 1);
}

} // namespace

} // namespace Kelvo::Marchfall::Dungeon
