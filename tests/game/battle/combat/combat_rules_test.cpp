/*
 * Checks the combat rules from a strike or cast to the change in health, including defense,
 * shields, statuses, passive events and targeting. A plain hit between hero and boss deals 1000,
 * and most expected numbers are that value after one rule or several. Timed rules are driven with
 * runSeconds and runFrames. Area attacks and warnings are launched from YAML templates, with a
 * targeting record that says whom or what they cover.
 */
#include "core/events/registration.h"
#include "engine/content/resources.h"
#include "game/battle/combat/bonus_effects.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/effects/layers.h"
#include "game/battle/formation/unit_group.h"
#include "game/battle/support/combat_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using CombatEffectSystem::ResultType;
using StatusEffect::Type;
using Mode = UnitPassiveEvent::TriggerMode;
using Occasion = UnitPassiveEvent::Type;

class CombatRulesTest : public CombatTest {
protected:
    // Registers the YAML under the path, takes the ActionEvent from the loaded template and runs
    // it with the given record. The preload has to come before doAction. Callers that launch
    // several variants give each its own path.
    void launch(const std::string& path, const std::string& yaml, const TargetingStatsPtr& record) {
        addTemplate(path, yaml);
        ActionEventHolder holder;
        holder.template_ = Engine::Resources::instance().loadTemplate(path).getComponent<ActionEvent>();
        preloadEvent(holder);
        ActionEventHandler::active().doAction(holder, {.targetingStats = record});
    }

    // Pairs a trigger text, which says when the bonus fires, with the status it then applies;
    // value is that status's only parameter.
    static DeployBonus::Request bonus(const std::string& trigger, Type type, float value) {
        return {trigger,
                StatusEffect::Factory::createRequest(type, 1, StatusEffect::Behaviour::Default, 0.5f,
                                                     StatusEffectUtil::getGroupName(type), std::vector{value})};
    }
};

TEST_F(CombatRulesTest, DefenseFollowsItsCurve) {
    // No defense leaves the full 1000, and even 7000 lets one point through, so a hit that lands
    // is not reduced to nothing.
    for (const auto& [defense, damage] : {std::pair{0, 1000}, {1000, 672}, {7000, 1}}) {
        boss->stat().Defense.setBaseValue(defense);
        const int before = healthOf(*boss);
        EXPECT_EQ(strike(*hero, *boss).totalDamageDealt, damage);
        // The response must agree with the health really lost, not only with the formula.
        EXPECT_EQ(before - healthOf(*boss), damage);
    }
}

TEST_F(CombatRulesTest, RollsScaleOrAvoidTheHit) {
    EXPECT_EQ(strike(*hero, *boss, CriticalChance::Success).totalDamageDealt, 2000);

    boss->stat().DamageReductionChance.setBaseValue(1);
    // A chance of 1 makes the reduction certain, and 0.25 is the part taken away: 1000 becomes
    // 750.
    boss->stat().DamageReductionMultiplier.setBaseValue(0.25f);
    const HitResponse reduced = strike(*hero, *boss);
    EXPECT_EQ(reduced.totalDamageDealt, 750);
    EXPECT_EQ(reduced.combatResultType, ResultType::Hit | ResultType::IsDamageReduction);

    boss->stat().Evasion.setBaseValue(1'000'000'000);
    // The result is Miss alone: the damage reduction set above adds no flag once the hit is
    // evaded.
    EXPECT_EQ(strike(*hero, *boss).combatResultType, ResultType::Miss);
}

TEST_F(CombatRulesTest, BarrierThenBlockThenHealthShieldStandInTheWay) {
    // The barrier halves four hits, so it covers the first four strikes below and is used up by
    // the fifth.
    apply(Type::Barrier, *hero, {0.5f, 4});
    apply(Type::BlockShield, *hero, {1});
    apply(Type::HealthShield, *hero, {0.0078125f}); // 781
    const ResultType softened = ResultType::Hit | ResultType::HitBarrier;

    EXPECT_EQ(strike(*boss, *hero, CriticalChance::Success).combatResultType,
              softened | ResultType::IsBlocked | ResultType::IsCriticalDamage);
    EXPECT_EQ(strike(*boss, *hero).combatResultType, softened | ResultType::IsBlocked);
    EXPECT_EQ(healthOf(*hero), fullHealth);
    // The block is gone, so the halved hit of 500 meets the health shield of 781 and leaves 281 of
    // it. One point of damage is still dealt.
    EXPECT_EQ(strike(*boss, *hero).totalDamageDealt, 1);
    // The shield's last 281 come off the halved 500, which leaves 219.
    EXPECT_EQ(strike(*boss, *hero).totalDamageDealt, 500 - 281);
    EXPECT_EQ(strike(*boss, *hero).totalDamageDealt, 1000);
}

TEST_F(CombatRulesTest, WhatReactionsDoToARecordCountsForOneHit) {
    // The reaction changes the attack inside the record, so a record shared between hits would
    // carry the change on. Sleep doubles the first hit and the reaction halves it, giving 1000.
    // The second finds no sleep and deals 500; had the first -0.5 stayed in the cast, the two
    // would add up to -1.
    boss->assignPassiveEvent(std::make_shared<BeforeTakeEffectPassiveEvent>(Mode::Repeated, [](auto&, auto& param) {
        if (auto& attack = param.targetingStats.attackRequest)
            attack->multipliers.passiveAdditive.addSumOfBaseAddValue(-0.5f);
    }));
    apply(Type::Sleep, *boss, {1});
    const auto cast = TargetingStats::createAttackStats(hero->targetId(), AttackRequest::create(*hero, {}));
    boss->takeEffect(*cast);
    EXPECT_EQ(healthOf(*boss), fullHealth - 1000);
    boss->takeEffect(*cast);
    EXPECT_EQ(healthOf(*boss), fullHealth - 1500);
}

TEST_F(CombatRulesTest, ACancelledEffectTellsNobody) {
    hero->assignPassiveEvent(std::make_shared<BeforeApplyEffectPassiveEvent>(
        Mode::Once, [](auto&, auto& param) { param.setStatExpired(); }));
    // Target 0 shows that the cancelled strike reached no one. The reaction runs once, so the next
    // strike deals its full 1000.
    EXPECT_EQ(strike(*hero, *boss).targetId, 0);
    EXPECT_EQ(strike(*hero, *boss).totalDamageDealt, 1000);
}

TEST_F(CombatRulesTest, AReactionMayRecycleTheTarget) {
    UnitController& minion = summonMinion({0, 0});
    // One point of health is left, so the strike is sure to kill.
    minion.stat().decreaseCurrentHealth(fullHealth - 1);
    // The owner is recycled in the middle of its own death, and the strike must still finish and
    // report the kill.
    minion.assignPassiveEvent(std::make_shared<UnitPassiveEventNoParam>(
        Occasion::OnBeforeDie, Mode::Once, [](UnitController& owner) { owner.recycle(); }));
    EXPECT_TRUE(hasFlag(strike(*hero, minion).combatResultType, ResultType::IsKilled));
}

TEST_F(CombatRulesTest, AStageBonusRaisesDamageToEnemiesOnly) {
    // Names match without regard to case. The second command has no value and is dropped, so a
    // single request comes back.
    const std::string commands[]{"finaldamageincrease(melee,0.25)", "FinalDamageIncrease(Melee)"};
    const auto bonuses = BonusEffectsHelper::createBonusEffectStatusRequest(commands);
    ASSERT_EQ(bonuses.size(), 1u);
    EXPECT_EQ(bonuses[0].first, CharacterClass::Melee);
    const auto [effect, value] = bonuses[0].second;
    hero->status().addGlobalStatus(BonusEffectsHelper::tryGetEffectInstance(effect, value));
    runSeconds(1);
    EXPECT_EQ(strike(*hero, *boss).totalDamageDealt, 1250);
    EXPECT_EQ(strike(*hero, *ally).totalDamageDealt, 1000);
}

TEST_F(CombatRulesTest, APeriodicDeployBonusRepeatsUntilItsOwnerIsReset) {
    hero->assignPassiveEvent(DeployBonus::Factory::create(bonus("OnReachInterval(2)", Type::FinalAttackUp, 1)));
    // The bonus fires as soon as it is assigned, and its status is gone by 1.2 seconds. At 2.2
    // seconds the interval of 2 has fired again.
    EXPECT_TRUE(hero->status().hasActiveStatus(Type::FinalAttackUp));
    runSeconds(1.2);
    EXPECT_FALSE(hero->status().hasActiveStatus(Type::FinalAttackUp));
    runSeconds(1);
    EXPECT_TRUE(hero->status().hasActiveStatus(Type::FinalAttackUp));
    // Without the reset the next firing would fall at 4 seconds, and its status would still be
    // active at the check at 4.2.
    hero->reset();
    runSeconds(2);
    EXPECT_FALSE(hero->status().hasActiveStatus(Type::FinalAttackUp));
}

TEST_F(CombatRulesTest, ADeployBonusRevivesItsDeadOwner) {
    hero->assignPassiveEvent(DeployBonus::Factory::create(bonus("OnDead", Type::Revive, 0.5f)));
    // The formation's strip follows the group's count: the hero must not stay shown as fallen once back.
    std::vector<int> counts;
    const Registration watch =
        hero->getUnitGroup()->monitorTotalAliveUnitCountChange([&](int alive) { counts.push_back(alive); });
    // Leaves the hero one point of health, so the boss's strike is fatal.
    hero->stat().decreaseCurrentHealth(fullHealth - 1);
    strike(*boss, *hero);
    ASSERT_FALSE(hero->isAlive());
    runSeconds(5);
    EXPECT_EQ(healthOf(*hero), fullHealth / 2);
    EXPECT_EQ(hero->stat().banDeathCount(), 0);
    // The group's count drops once and rises once; a missing second entry would mean that the
    // revival was not announced.
    EXPECT_THAT(counts, testing::ElementsAre(0, 1));
}

TEST_F(CombatRulesTest, RangesAreOvals) {
    const float height = 10 * CombatUtil::combatScanYOverXRatio();
    EXPECT_TRUE(CombatUtil::isWithinOvalDistanceOf({}, {9.9f, 0}, 10));
    EXPECT_TRUE(CombatUtil::isWithinOvalDistanceOf({}, {0, height - 0.1f}, 10));
    EXPECT_FALSE(CombatUtil::isWithinOvalDistanceOf({}, {0, height + 0.1f}, 10));
    // Each coordinate alone is within its radius, but 0.8 squared twice is 1.28, more than 1, so
    // the corner lies outside the oval.
    EXPECT_FALSE(CombatUtil::isWithinOvalDistanceOf({}, {8, 0.8f * height}, 10));
    // Straight up, the edge is 2 away. The 7 only gives a direction and does not scale the result.
    EXPECT_NEAR(CombatUtil::getOvalBoundaryDistance({0, 7}, 4, 2), 2, 0.01);
}

TEST_F(CombatRulesTest, StrategiesPickByClassAndDistance) {
    const auto pick = [&](SearchStrategy::Type type) {
        return SearchStrategy::Factory::create(type, *boss)->trySearchCombatTarget();
    };
    // Everyone is first set 40 away, so the two moved next are the only ones nearer.
    for (CharacterController* character : characters())
        character->resetPosition(boss->position() + Engine::Vec2(40, 0));
    hero->resetPosition(boss->position() + Engine::Vec2(5, 0));
    ally->resetPosition(boss->position() + Engine::Vec2(20, 0));

    EXPECT_EQ(pick(SearchStrategy::Type::Default), hero);
    // The ally at 20 is chosen although others stand at 40, so distance alone does not decide.
    EXPECT_EQ(pick(SearchStrategy::Type::FurthestRanged), ally);
    EXPECT_EQ(pick(SearchStrategy::Type::FurthestCharacter)->targetingPosition().x, boss->position().x + 40);
    // The nearest hero can no longer be seen, so the choice falls to the next nearest.
    apply(Type::Invisible, *hero);
    EXPECT_EQ(pick(SearchStrategy::Type::Default), ally);
}

TEST_F(CombatRulesTest, AnAreaStrikesThoseInItsShapeAfterItsDelayButNeverItsSender) {
    for (CharacterController* character : characters())
        character->resetPosition({-5, 0});
    // A sector of 90 degrees reaches 45 to each side. The hero at 40 is inside, the ally at 50
    // outside. The boss stands in the middle and the mask includes enemies, but as the sender it
    // is spared.
    hero->resetPosition(Engine::rotated({5, 0}, 40));
    ally->resetPosition(Engine::rotated({5, 0}, -50));
    boss->resetPosition({2, 0});
    const auto attack = TargetingStats::createAttackStats(boss->targetId(), AttackRequest::create(*boss, {}));
    launch("Template/Cone", R"(
ProjectileStaticAreaDamage: {takeEffectDelay: 0.5, timeToLive: 1, statMultiplier: {damageMultiplier: 2}}
SectorHitbox: {forwardAngle: 90})",
           SectorAreaTargetingStats::create(*attack, 360, 10, Layers::playerMask | Layers::enemyMask));
    EXPECT_EQ(healthOf(*hero), fullHealth);
    // Passes the delay of 0.5 seconds; the multiplier of 2 then takes 2000.
    runSeconds(0.6);
    EXPECT_EQ(healthOf(*hero), fullHealth - 2000);
    EXPECT_EQ(healthOf(*ally), fullHealth);
    EXPECT_EQ(healthOf(*boss), fullHealth);
}

TEST_F(CombatRulesTest, AnAreaStrikesAsItLandsOnlyWithoutADelay) {
    hero->resetPosition({0, 0});
    boss->resetPosition({30, 0});
    const auto attack = TargetingStats::createAttackStats(boss->targetId(), AttackRequest::create(*boss, {}));
    int struck = fullHealth;
    // Any other delay, one below 0 too, goes by the battle's clock: the area strikes in its next frame.
    for (const auto& [delay, atOnce] : {std::pair("0", true), std::pair("-0.5", false), std::pair("1e-7", false)}) {
        launch(std::string("Template/Burst") + delay,
               std::string("ProjectileStaticAreaDamage: {takeEffectDelay: ") + delay +
                   ", timeToLive: 1}\nCircleHitbox:",
               SectorAreaTargetingStats::create(*attack, 360, 10, Layers::playerMask));
        if (atOnce)
            struck -= 1000;
        EXPECT_EQ(healthOf(*hero), struck) << delay;
        // Lets a delayed area strike. Its damage is then taken over into struck, so the next case
        // starts from the hero's real health.
        runFrames(2);
        struck = healthOf(*hero);
        EXPECT_LT(struck, fullHealth) << delay;
    }
}

TEST_F(CombatRulesTest, AWarningCoversItsAreaAndEndsWithItsRecord) {
    const BoxAreaTargetingStats area(*TargetingStats::empty(), {8, 6}, 0, UnitClass::ALL);
    // The template lives only 0.1 seconds, yet the marker must still show after one second: its
    // life follows this record.
    const auto warning = std::make_shared<PreviewBoxAreaTargetingStats>(area, 5);
    launch("Template/Warning", R"(
ProjectileStatic: {timeToLive: 0.1}
LifeTimeStatConsumer:
ProjectileHitboxReferenceScalarConsumer: {referenceSize: 2, scaleOffset: false})",
           warning);
    runSeconds(1);
    // A launch returns nothing, so the marker is looked up by its name among the active objects of
    // the scene.
    const auto& roots = Engine::Scene::instance().roots();
    const auto shown = std::ranges::find_if(
        roots, [](const auto* root) { return root->activeInHierarchy() && root->name().starts_with("Warning"); });
    ASSERT_NE(shown, roots.end());
    const Engine::SceneObject& marker = **shown;
    // The area of 8 by 6 divided by the reference size of 2 gives the scale of 4 by 3.
    EXPECT_EQ(marker.transform().localScale(), Engine::Vec2(4, 3));
    warning->setExpired();
    runFrames(3);
    // The marker is read again after its end, so it has to be deactivated and not destroyed.
    EXPECT_FALSE(marker.activeInHierarchy());
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
