/*
 * Checks the active skills of bosses by letting fights run and watching the boss's state machine,
 * the units' statuses and their health. One parameterized test takes each shipped boss through its
 * skills and compares what it sees with a table keyed by skill class. Other tests build small
 * bosses from templates and counting or watching states, to pin down telegraphs, cooldowns, hit
 * callbacks and markers. The dungeon fixture readies chosen skills by rewriting their rows, then
 * records the states entered so that branches between sub-skills can be checked in order. Rows,
 * templates and state classes have to be registered before the fight that uses them.
 */
#include "core/containers/ordered_map.h"
#include "core/events/smart_event.h"
#include "engine/scene/component_class.h"
#include "framework/support/tables.h"
#include "game/battle/combat/position_target.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/skills/boss/boss_skill_preview.h"
#include "game/battle/skills/boss/boss_skill_state.h"
#include "game/battle/status/control_statuses.h"
#include "game/battle/status/status_group.h"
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

// Health of the boss and of each character, so that a fight can run through many casts without a
// death. Wounds in the tests are fractions of it.
constexpr int durable = 100'000'000;

/// What a skill leaves behind: a status on the formation or on the boss, or else the formation's health. A skill
/// whose effect needs a set-up of its own is tested on its own.
struct Effect {
    // Unknown stands for no status: `isSeen` then looks for a loss of health in the formation.
    Type status = Type::Unknown;
    // Needs a status beside it, because `isSeen` looks only at the boss's statuses once this is
    // set.
    bool onBoss = false;
    // Makes the test over all skills pass this one by, without waiting for its cast.
    bool ownTest = false;
};

constexpr Effect ownTest{.ownTest = true};

// Keyed by the class name in the component registry. An entry with empty braces expects the
// formation to lose health. A shipped skill whose class is not listed fails the test over all
// skills, so a new class needs an entry here.
const std::map<std::string, Effect>& effectsBySkill() {
    static const std::map<std::string, Effect> effects{
        {"Boss1020AbilityState", {}},
        {"Boss84AbilityState", {}},
        {"Boss54AbilityState", {Type::Paralyse}},
        {"Boss22AbilityState", {}}, // it silences supports only, and this formation has none
        {"Boss26AbilityState", {Type::HealOverTime, true}},
        {"Boss61AbilityState", {}},
        {"Boss35AbilityState", {Type::HealOverTime, true}},
        {"Boss51AbilityState", {Type::Trap}},
        {"Boss1015AbilityState", {Type::FinalAccuracyDown}},
        {"Boss20AbilityState", {Type::Bleed}},
        {"Boss117AbilityState_3", {Type::Poison}},
        {"Boss117AbilityState_4", {}},
        {"Boss27AbilityState", {Type::Curse}},
        {"Boss1006AbilityState", {}},
        {"Boss123AbilityState", {}},
        {"Boss46AbilityState", {Type::Paralyse}},
        {"Boss122AbilityState", {Type::Frostbite}},
        {"Boss63AbilityState", {}},
        {"Boss114AbilityState", {Type::Bleed}},
        {"Boss62AbilityState_3", {Type::EvilCurse}},
        {"Boss62AbilityState_4", {}},
        {"Boss98AbilityState", {}},
        {"Boss96AbilityState", {}},
        {"Boss69AbilityState", {Type::Paralyse}},
        {"Boss1003AbilityState", {Type::Burn}},
        {"Boss_TutorialAbilityState_3", {}},
        {"Boss_ChallengeDungeon_1020AbilityState_3", {Type::Sleep}},
        {"Boss_ChallengeDungeon_1020AbilityState_4", ownTest},
        {"Boss_ChallengeDungeon_1020AbilityState_5", ownTest},
        {"Boss_ChallengeDungeon_1003AbilityState_3", {Type::Burn}},
        {"Boss_ChallengeDungeon_1003AbilityState_4", {}},
        {"Boss_ChallengeDungeon_1003AbilityState_5", {}},
        {"Boss_ChallengeDungeon_1006AbilityState_3", {Type::FinalDefenseUp, true}},
        {"Boss_ChallengeDungeon_1006AbilityState_4", {Type::DamageReductionChanceUp, true}},
        {"Boss_ChallengeDungeon_1008AbilityState_3", {Type::EvilCurse}},
        {"Boss_ChallengeDungeon_1008AbilityState_4", {Type::FinalEvasionDown, true}},
        {"Boss_ChallengeDungeon_1008AbilityState_5", {Type::Madness}},
        {"Boss_ChallengeDungeon_1008AbilityState_6", {Type::Paralyse}}, // its madness, filed under paralysis
        {"Boss_ChallengeDungeon_1015AbilityState_3", {}},
        {"Boss_ChallengeDungeon_1015AbilityState_4", {}},
        {"Boss_ChallengeBoss_1015AbilityState_5", {}},
        {"Boss_SideDungeon_ArtifactsAbilityState_3", {Type::FinalCriticalChanceDown}},
        {"Boss_SideDungeon_ArtifactsAbilityState_4", {}},
        {"Boss_SideDungeon_ArtifactsAbilityState_5", {Type::HealOverTime, true}},
        {"Boss_SideDungeon_ArtifactsAbilityState_6", {}},
        {"Boss_SideDungeon_EXPAbilityState_3", {Type::MovementSpeedDown}},
        {"Boss_SideDungeon_EXPAbilityState_4", {Type::Bleed}},
        {"Boss_SideDungeon_EXPAbilityState_5_1", ownTest}, // the two forms answer the target's class
        {"Boss_SideDungeon_EXPAbilityState_5_2", ownTest},
        {"Boss_SideDungeon_MasteryOrbAbilityState_3", {Type::Venom}},
        {"Boss_SideDungeon_MasteryOrbAbilityState_4", {Type::FinalEvasionUp, true}},
        {"Boss_SideDungeon_MasteryOrbAbilityState_5", {Type::BlockShield, true}},
        {"Boss_SideDungeon_PetAbilityState_3", {}},
        {"Boss_SideDungeon_PetAbilityState_4", ownTest},
        {"Boss_SideDungeon_PetAbilityState_5", {}},
    };
    return effects;
}

/// The boss of the fight is one of the shipped ones, with its shipped skills and looks, but with health enough for the
/// test. It strikes only with its skills, and the formation never falls.
class BossSkillsTest : public BattleTest {
protected:
    // The tables must be loaded before a fight or a test reads or changes a row.
    BossSkillsTest() {
        Info::loadShippedTable(StatusEffectInfo::layout());
        Info::loadShippedTable(EnemySkillInfo::layout());
    }

    // Bans only the boss's plain attacks. The characters stay free to move and strike, and tests
    // that need them still raise the bans themselves.
    BossController& fight(const std::string& bossId) {
        BossController& boss = fightShippedBoss(bossId);
        makeDurable(boss);
        ++boss.stat().banAttackCount;
        for (CharacterController* character : characters())
            makeDurable(*character);
        return boss;
    }

    // Changes nothing but the health, so evasion, defense and the rest stay as the unit brought
    // them. The reset makes the unit start from the new base.
    static void makeDurable(UnitController& unit) {
        UnitStatTemplate stats = unit.stat().statBase();
        stats.health = durable;
        unit.stat().setBaseStat(stats);
        unit.stat().resetToDefault();
    }

    static BigInt health(const UnitController& unit) { return unit.stat().CurrentHealth().getValue(); }

    // Adds up the whole formation, so a skill counts as seen whichever character it hurts.
    static BigInt formationHealth() {
        BigInt total;
        for (const CharacterController* character : characters())
            total = total + character->stat().CurrentHealth().getValue();
        return total;
    }

    // `onBoss` is looked at first, then a missing status, and last the formation, where one
    // character with the status is enough. For health, `healthBefore` must have been taken at the
    // cast; for statuses it is not used.
    static bool isSeen(const Effect& effect, const BossController& boss, const BigInt& healthBefore) {
        if (effect.onBoss)
            return boss.status().hasActiveStatus(effect.status);
        if (effect.status == Type::Unknown)
            return formationHealth() < healthBefore;
        return std::ranges::any_of(characters(), [&](const CharacterController* character) {
            return character->status().hasActiveStatus(effect.status);
        });
    }
};

/// The name under which templates know the component's class.
std::string classNameOf(const Engine::Component& component) {
    const Engine::ComponentRegistry& registry = Engine::ComponentRegistry::instance();
    for (const std::string_view name : registry.names()) {
        // Classes are matched by the address of their registered type. A class that is not
        // registered falls through to the empty name, which then fails the lookup in the table of
        // effects.
        if (registry.find(name) == &component.componentType())
            return std::string(name);
    }
    return {};
}

// Written out by hand because test parameters are needed before a fixture has loaded the tables.
// The last test compares this list with the table.
const std::vector<std::string> shippedBosses{"boss_1020",       "boss_84",
                                             "boss_54",         "boss_22",
                                             "boss_26",         "boss_61",
                                             "boss_35",         "boss_51",
                                             "boss_1015",       "boss_20",
                                             "boss_117",        "boss_27",
                                             "boss_1006",       "boss_123",
                                             "boss_46",         "boss_122",
                                             "boss_63",         "boss_114",
                                             "boss_62",         "boss_98",
                                             "boss_96",         "boss_69",
                                             "boss_1003",       "boss_tutorial",
                                             "boss_trial_1020", "boss_trial_1003",
                                             "boss_trial_1006", "boss_trial_1008",
                                             "boss_trial_1015", "boss_side_artifacts",
                                             "boss_side_exp",   "boss_side_masteryorb",
                                             "boss_side_pet"};

class EveryBossSkill : public BossSkillsTest, public testing::WithParamInterface<std::string> {};

// One fight serves all skills of the boss. For each ability row the state is looked up, its class
// name gives the expected effect, and the test waits first for the cast and then for the effect.
TEST_P(EveryBossSkill, StrikesInABattleWithItsEffectSeen) {
    const std::string& bossId = GetParam();
    BossController& boss = fight(bossId);
    // A skill that only chooses how to go on is left in the frame it is entered.
    std::set<BossStateId> entered;
    // Declared after `entered`, and so destroyed before it, since the listener writes to the set
    // by reference.
    const Registration watch = boss.stateMachine().onAfterStateChangeFromTo().subscribe(
        [&](BossStateId, BossStateId to) { entered.insert(to); });
    const auto& rows = EnemySkillInfo::manager().getEnemySkills(bossId);
    // Without this, a boss with no rows would pass with nothing checked.
    ASSERT_FALSE(rows.empty());
    for (const EnemySkillInfo* row : rows) {
        if (!row->isAbility())
            continue; // a passive
        const BossStateId id = BossStateIdHelper::getBossSkillStateId(row->skillIdx);
        auto* skill = boss.stateMachine().tryGetStateAs<BossSkillState>(id);
        ASSERT_TRUE(skill) << bossId << " has no skill " << row->skillIdx;
        const std::string className = classNameOf(*skill);
        ASSERT_TRUE(effectsBySkill().contains(className)) << className;
        const Effect& effect = effectsBySkill().at(className);
        if (effect.ownTest)
            continue;

        // Forgets casts made while an earlier skill was being awaited, so that the wait below ends
        // on a fresh one.
        entered.erase(id);
        ASSERT_TRUE(runUntil([&] { return entered.contains(id); }, 40)) << className << " is never cast";
        // Taken once the cast has begun, so that health lost to earlier skills is not credited to
        // this one.
        const BigInt healthBefore = formationHealth();
        EXPECT_TRUE(runUntil([&] { return isSeen(effect, boss, healthBefore); }, 6)) << className;
    }
    // Read once at the end, so it covers the whole fight, including the skills that have a test of
    // their own.
    EXPECT_THAT(log.problems(), testing::IsEmpty()) << bossId;
}

// The ids are unique and hold only letters, digits and underscores, so they can serve as test
// names unchanged.
INSTANTIATE_TEST_SUITE_P(ShippedBosses, EveryBossSkill, testing::ValuesIn(shippedBosses),
                         [](const auto& info) { return info.param; });

TEST_F(BossSkillsTest, ATelegraphedSkillStrikesTheMarkedPointAfterItsTargetMovedAndStartsItsCooldownOnce) {
    BossController& boss = fight("boss_1020");
    // Nobody may walk onto or off the marked point, or the health compared at the end would say
    // nothing about where the blow fell.
    for (CharacterController* character : characters()) {
        ++character->stat().banMovementCount;
        ++character->stat().banAttackCount;
    }
    constexpr BossStateId telegraph = BossStateIdHelper::getBossSkillPreviewStateId(3);
    const BossStateId skillId = BossStateIdHelper::getBossSkillStateId(3);
    ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(telegraph); }));
    // Read while the boss still telegraphs: the cooldown of 9 already runs from the start of the
    // warning, not from the blow.
    const float cooldown = boss.skillCooldown(3);
    EXPECT_EQ(cooldown, 9);

    UnitController& marked = *boss.combatState()->target.unit();
    const Engine::Vec2 mark = marked.position();
    // Any character but the marked one will do; the first is taken.
    UnitController* bystander = nullptr;
    for (CharacterController* character : characters()) {
        if (character != &marked && !bystander)
            bystander = character;
    }
    ASSERT_TRUE(bystander);
    // The two trade roles. The target leaves the mark by 40 and the bystander takes its place, so
    // a skill that followed its target would hurt the wrong one.
    marked.resetPosition(mark + Engine::Vec2(40, 0));
    bystander->resetPosition(mark);
    // Both healths are read after the move and before the blow, for the comparison at the end.
    const BigInt markedHealth = health(marked);
    const BigInt bystanderHealth = health(*bystander);

    ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(skillId); }));
    const auto& skill = *boss.stateMachine().tryGetStateAs<BossSkillState>(skillId);
    ASSERT_EQ(skill.positionTargets().size(), 1u);
    // The point must be where the target stood when the warning was seen, not where it stands now.
    EXPECT_LT(glm::distance(skill.positionTargets()[0]->targetingPosition(), mark), 0.1f);
    // The cooldown has only run on through the warning of about 1.2 seconds: 9 - 1.2 = 7.8. Had
    // the skill started it again, it would stand at 9.
    EXPECT_NEAR(boss.skillCooldown(3), cooldown - 1.2f, 0.1f);

    ASSERT_TRUE(runUntil([&] { return !boss.stateMachine().isInState(skillId); }));
    // Damage may land shortly after the skill's state has been left.
    runSeconds(0.5);
    EXPECT_EQ(health(marked), markedHealth);
    EXPECT_LT(health(*bystander), bystanderHealth);
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

TEST_F(BossSkillsTest, ATelegraphTooShortToShowHandsOverAtOnceAndStillStartsTheCooldown) {
    EnemySkillInfo row = EnemySkillInfo::manager().at({"boss_1020", 3});
    // Far shorter than a frame at usual rates, so the warning has no time to be shown.
    row.previewDuration = 0.005f;
    addRows<EnemySkillInfo>({row});
    BossController& boss = fight("boss_1020");
    const BossStateId skillId = BossStateIdHelper::getBossSkillStateId(3);
    int casts = 0;
    const Registration watch =
        boss.stateMachine().onAfterStateChangeFromTo().subscribe([&](BossStateId, BossStateId to) {
            if (to == skillId) {
                ++casts;
                // Checked inside the listener, at the very moment the skill is entered. The full 9
                // shows that the skipped warning still started the cooldown and that no time has
                // passed since.
                EXPECT_EQ(boss.skillCooldown(3), 9);
            }
        });
    ASSERT_TRUE(runUntil([&] { return casts == 1; }));
    // Five seconds lie within the cooldown of 9, so a second cast here would mean that the
    // cooldown did not hold.
    runSeconds(5);
    EXPECT_EQ(casts, 1);
}

/// A wide blast that counts what its hits play, by list.
class CountingBlastState final : public BossHitCbAbilityAttackState {
public:
    int firstHits = 0;
    int hits = 0;

    /// What its records call back with, as combat resolution would.
    TargetingStats::OnHit callback() { return onHitCallback(); }

private:
    // Has to agree with `skillIdx` in the row and with the index that the tests use to find the
    // state.
    int skillIndex() const override { return 3; }
    // An attack spread over a full circle of 360 degrees, wide enough for one blast to reach the
    // whole formation. It carries the hit callback, so each unit struck reports back.
    TargetingStatsPtr createTargetingStats() override {
        const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
        return SectorAreaTargetingStats::create(*attack, 360, 60, unit->targetLayerMask());
    }
    void _doAction(const ActionEventHolderDelayed& action, const TargetingStatsPtr& stats) override {
        doActionOnPositionTarget(action, stats);
    }
    // Both lists hold an event of the same content, so only the address tells which list an action
    // came from. The comparison needs `onFirstHitActionEvents` to have an entry, which the
    // template supplies.
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action) override {
        ++(&action == &onFirstHitActionEvents.front() ? firstHits : hits);
    }
};

// Builds a boss whose only skill is the counting blast.
class CountingBlastTest : public BossSkillsTest {
protected:
    // The initial cooldown decides who sets off the skill: "0" lets the boss cast by itself at
    // once, "1000" leaves the hits to the test.
    BossController& fightCounter(const std::string& initialCoolDown) {
        // The class must be registered before a template that names it is used.
        registry().add<CountingBlastState>();
        // The delay of 0.3 before the blast takes effect makes it possible for the cast to be over
        // when it lands.
        addTemplate("Template/LateBlast", R"(
Body:
ProjectileStaticAreaDamage: {origin: Target, takeEffectDelay: 0.3, timeToLive: 1}
CircleHitbox:)");
        // One event in each list gives one count per call. The projectile is released by the
        // action keyed to the animation's hit.
        addTemplate("Template/Units/counter", R"(
use: Parts/Boss
skeleton: boss_1020
CountingBlastState:
  animationName: Skill
  actions: [{template: "@Template/LateBlast", delayKey: hit}]
  onFirstHitActionEvents: [{eventType: PlaySound, stringData: sfx_hit}]
  onHitActionEvents: [{eventType: PlaySound, stringData: sfx_hit}])");
        // The cooldown of 4 brings a second cast well within the time the test waits for it.
        addRows<EnemySkillInfo>(
            {{.enemyId = "counter",
              .skillIdx = 3,
              .skillRange = 100,
              .extraData = {{"coolDown", "4"}, {"initialCoolDown", initialCoolDown}, {"damageMultiplier", "1"}}}});
        return fight("counter");
    }
};

TEST_F(CountingBlastTest, ABlastThatLandsAfterItsCastLeavesTheNextCastItsFirstHit) {
    BossController& boss = fightCounter("0");
    for (CharacterController* character : characters())
        ++character->stat().banAttackCount;
    const auto& blast =
        *boss.stateMachine().tryGetStateAs<CountingBlastState>(BossStateIdHelper::getBossSkillStateId(3));
    // Each unit struck plays the list for hits once, and the first one also plays the list for
    // first hits. With four units the counters must read 4 and 1 after one blast, 8 and 2 after
    // two.
    const int units = static_cast<int>(characters().size());
    ASSERT_GE(units, 3);

    // The first cast is cut short after its blast has left, so that the blast lands after the cast.
    const BossStateId id = BossStateIdHelper::getBossSkillStateId(3);
    // Waits for a point in the cast that is past the release of the blast, but still inside the
    // state.
    ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(id) && blast.stateTimerFrame() > 0.7; }, 10));
    boss.stateMachine().forceGoToState(BossStateId::SearchTarget);
    ASSERT_TRUE(runUntil([&] { return blast.hits == units; }, 10));
    EXPECT_EQ(blast.firstHits, 1);
    // The late blast must not use up the first hit of the cast that follows, so `firstHits` has to
    // rise once more, and only once.
    ASSERT_TRUE(runUntil([&] { return blast.hits == 2 * units; }, 10));
    EXPECT_EQ(blast.firstHits, 2);
}

TEST_F(CountingBlastTest, AMissOrABlockPlaysNothingAndAHitAfterTheBossIsGoneDoesNothing) {
    BossController& boss = fightCounter("1000");
    // With the initial cooldown at 1000 the boss does not cast, so each count below comes from the
    // calls made here.
    auto& blast = *boss.stateMachine().tryGetStateAs<CountingBlastState>(BossStateIdHelper::getBossSkillStateId(3));
    // One callback stands for one cast. It is taken a single time and used for all the cases, so
    // only the first true hit among them may play the list for first hits.
    const TargetingStats::OnHit hit = blast.callback();
    const int victim = characters().front()->targetId();
    using enum CombatEffectSystem::ResultType;
    const struct {
        CombatEffectSystem::ResultType flags;
        // The running total after the case, not the gain from it: the critical hit brings it to 1,
        // the plain hit to 2. `Hit | IsBlocked` stays at 0, because the block outweighs the hit.
        int hits;
    } cases[]{{Miss, 0}, {IsBlocked, 0}, {Hit | IsBlocked, 0}, {Hit | IsCriticalDamage, 1}, {Hit, 2}};
    for (const auto& each : cases) {
        hit({.combatResultType = each.flags, .targetId = victim});
        EXPECT_EQ(blast.hits, each.hits) << static_cast<int>(each.flags);
    }
    EXPECT_EQ(blast.firstHits, 1);

    // The callback outlives the fight: a projectile may land after the boss has gone back to its pool.
    world().restartStage(false);
    // Lets the restart finish, so that the boss is gone when the callback is used again.
    runSeconds(0.5);
    hit({.combatResultType = Hit, .targetId = victim});
    // The counter can still be read because the boss went back to its pool and was not destroyed.
    // The count must have stayed at 2.
    EXPECT_EQ(blast.hits, 2);
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

/// A skill that hands over to the marker of its sub-skill 1, which strikes nobody.
class HandOverState final : public BossSkillState {
    int skillIndex() const override { return 3; }
    // The base class enters the state first, and then the boss is sent on within the same call.
    // The skill is therefore seen by listeners to state changes, but hardly by a test that asks
    // between frames for the current state.
    void _onEnterInner(BossStateId prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        // An entry without a skill must not lead on to the marker.
        if (!enteredWithoutSkill())
            stateMachine().forceGoToState(BossStateIdHelper::getBossSubSkillPreviewStateId(3, 1), sameFight());
    }
    void _doAction(const ActionEventHolderDelayed&) override {}
};

// The sub-skill that follows the marker. It does nothing with its actions; its entry marks the
// moment when the warning ended.
class QuietSubSkillState final : public BossSubSkillState {
    int skillIndex() const override { return 3; }
    int subSkillIndex() const override { return 1; }
    void _doAction(const ActionEventHolderDelayed&) override {}
};

// Measures the time between entering the marker and entering the sub-skill, and compares it with
// the duration in the row.
TEST_F(BossSkillsTest, ASubSkillMarkerLastsAsLongAsItsRowSaysFromItsFirstShowing) {
    // Both states must be known before the template below names them.
    registry().add<HandOverState, QuietSubSkillState>();
    addTemplate("Template/Units/leaper", R"(
use: Parts/Boss
skeleton: boss_1020
HandOverState: {animationName: Skill}
BossSubSkillPreviewStateAttack_SurroundingSectorAOE:
  {skillIndex: 3, subSkillIndex: 1, animationName: Telegraph, completeMode: Loop,
   actions: [{template: "@Template/Projectiles/Marker"}]}
QuietSubSkillState: {animationName: Skill})");
    // Keys of sub-skill 1 carry the prefix "1_", so "1_previewDuration" is its warning of 2.5
    // seconds. The cooldown of 100 keeps a second cast from overwriting the times.
    addRows<EnemySkillInfo>(
        {{.enemyId = "leaper",
          .skillIdx = 3,
          .skillRange = 100,
          .extraData = {
              {"coolDown", "100"}, {"initialCoolDown", "0"}, {"1_previewDuration", "2.5"}, {"1_radius", "6"}}}});
    BossController& boss = fight("leaper");
    constexpr BossStateId marker = BossStateIdHelper::getBossSubSkillPreviewStateId(3, 1);
    constexpr BossStateId strike = BossStateIdHelper::getBossSubSkillStateId(3, 1);
    // Below zero means not yet seen, as 0 could be a real time.
    double shownAt = -1;
    double struckAt = -1;
    // The times are taken in the listener, at the change itself, and not when the test next looks.
    const Registration watch =
        boss.stateMachine().onAfterStateChangeFromTo().subscribe([&](BossStateId, BossStateId to) {
            if (to == marker)
                shownAt = DungeonTime::time();
            if (to == strike)
                struckAt = DungeonTime::time();
        });
    ASSERT_TRUE(runUntil([&] { return struckAt >= 0; }, 10));
    // The tolerance leaves room for the frames on which the changes fall.
    EXPECT_NEAR(struckAt - shownAt, 2.5, 0.05);
}

/// A marker at the boss's feet, which the test can watch.
template <class Base>
class WatchedMarker : public Base {
public:
    // Opens the protected marker of the base state to the test. `this->` is needed because the
    // base is a template parameter.
    TargetingStatsPtr marker() const { return this->_targetingStats; }

protected:
    // Shared by both kinds of marker, which differ only in where their duration comes from. The
    // point is created first, since the area takes its target id from it, and is kept for
    // `getSkillPositionTargets`.
    TargetingStatsPtr markerOf(float seconds) {
        point = std::make_shared<PositionTarget>(this->unit->targetId(), this->unit->position(), 1.f);
        // The area has no attack and no status: it only marks a full circle at the boss's
        // position.
        const SectorAreaTargetingStats area(
            *TargetingStats::create(point->targetId(), TargetingStatsType::Damage, {}, {}, {}), 360, 6,
            this->unit->targetLayerMask(), UnitClass::ALL);
        return std::make_shared<PreviewSectorAreaTargetingStats>(area, seconds);
    }
    // Hands out the point made by the latest `markerOf`, so marker and target are the same place.
    std::vector<TargetHandle> getSkillPositionTargets() const override { return {TargetHandle(point)}; }

    // Replaced at each new warning.
    std::shared_ptr<PositionTarget> point;
};

// Takes its duration from the skill's row through a method.
class WatchedSkillMarker final : public WatchedMarker<BossSkillPreviewState> {
    TargetingStatsPtr createPreviewStats() override { return markerOf(previewDuration()); }
};

// Here the duration is a field, which the row fills from "1_previewDuration".
class WatchedSubSkillMarker final : public WatchedMarker<BossSubSkillPreviewState> {
    TargetingStatsPtr createPreviewStats() override { return markerOf(previewDuration); }
};

// Returns -1 for a null marker or one that is no preview, so that the 0 of a marker taken down
// cannot be mistaken for either.
float warningOf(const TargetingStatsPtr& marker) {
    const auto* preview = dynamic_cast<const IPreviewTargetingStats*>(marker.get());
    return preview ? preview->previewDuration() : -1;
}

// Two warnings are cut short in the same way but must end differently: the skill's marker goes
// down at once, the sub-skill's keeps its full time.
TEST_F(BossSkillsTest, ASkillMarkerCutShortIsTakenDownAndASubSkillMarkerLastsItsTime) {
    registry().add<WatchedSkillMarker, WatchedSubSkillMarker, HandOverState, QuietSubSkillState>();
    addTemplate("Template/Units/watcher", R"(
use: Parts/Boss
skeleton: boss_1020
WatchedSkillMarker: {previewSkillIndex: 3, animationName: Telegraph, completeMode: Loop}
HandOverState: {animationName: Skill}
WatchedSubSkillMarker: {skillIndex: 3, subSkillIndex: 1, animationName: Telegraph, completeMode: Loop}
QuietSubSkillState: {animationName: Skill})");
    // The durations differ, 1.5 for the skill and 2.5 for its sub-skill, so a mix-up would show.
    // The cooldown of 1 lets the boss warn again soon after it was interrupted.
    addRows<EnemySkillInfo>(
        {{.enemyId = "watcher",
          .skillIdx = 3,
          .skillRange = 100,
          .previewDuration = 1.5f,
          .extraData = {{"coolDown", "1"}, {"initialCoolDown", "0"}, {"1_previewDuration", "2.5"}}}});
    BossController& boss = fight("watcher");
    constexpr BossStateId telegraph = BossStateIdHelper::getBossSkillPreviewStateId(3);
    constexpr BossStateId subTelegraph = BossStateIdHelper::getBossSubSkillPreviewStateId(3, 1);
    const auto& skillMarker = *boss.stateMachine().tryGetStateAs<WatchedSkillMarker>(telegraph);
    const auto& subSkillMarker = *boss.stateMachine().tryGetStateAs<WatchedSubSkillMarker>(subTelegraph);

    // The boss is pulled out of its first warning, as by a stun.
    ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(telegraph); }, 10));
    // Holding the pointer keeps the first marker alive for inspection after its state has been
    // left. It also means that the next marker cannot be given the same address.
    const TargetingStatsPtr first = skillMarker.marker();
    EXPECT_FLOAT_EQ(warningOf(first), 1.5f);
    boss.stateMachine().forceGoToState(BossStateId::SearchTarget);
    // A duration of 0 is how the marker is taken down when its state is left early.
    EXPECT_EQ(warningOf(first), 0);

    // The next warning runs its course, and the skill hands over to the warning of its sub-skill, which is cut short.
    ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(subTelegraph); }, 10));
    // The second warning must have made a marker of its own, not revived the one that was taken
    // down.
    EXPECT_NE(skillMarker.marker(), first);
    const TargetingStatsPtr second = subSkillMarker.marker();
    EXPECT_FLOAT_EQ(warningOf(second), 2.5f);
    boss.stateMachine().forceGoToState(BossStateId::SearchTarget);
    // Leaving the state changes nothing here: the marker still carries its 2.5 seconds.
    EXPECT_FLOAT_EQ(warningOf(second), 2.5f);
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

TEST_F(BossSkillsTest, TheTutorialBossFellsTheSquadsThroughTheirProtectionAndTellsTheTutorial) {
    // A reference to the live list, so events recorded during the fight show up in it.
    const std::vector<std::string>& events = sinks->tutorialEvents;
    BossController& boss = fight("boss_tutorial");
    // As the opening tutorial does: nobody may die but by the boss's word.
    for (CharacterController* character : characters())
        character->stat().setBanDeathCount(1);
    const BossStateId skill = BossStateIdHelper::getBossSkillStateId(3);
    // Waits for the cast and then for its end, because the end of the cast is itself reported as
    // an event.
    ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(skill); }, 40));
    ASSERT_TRUE(runUntil([&] { return !boss.stateMachine().isInState(skill); }, 10));
    runFrames(2);

    for (const CharacterController* character : characters()) {
        // Heroes must still stand and everyone else must have fallen, despite the large health and
        // the ban on dying.
        EXPECT_EQ(character->isAlive(), character->characterType() == CharacterType::Hero) << character->characterId();
        // The skill lifts the ban from those it fells, leaving 0, and does not touch the 1 on the
        // heroes.
        EXPECT_EQ(character->stat().banDeathCount(), character->characterType() == CharacterType::Hero ? 1 : 0);
    }
    // A hit may be reported several times, but the end of the cast must come once and last.
    EXPECT_THAT(events, testing::Contains("Boss_TutorialAbilityState_OnHit"));
    EXPECT_EQ(events.back(), "Boss_TutorialAbilityState_CastEnd");
    EXPECT_EQ(std::ranges::count(events, "Boss_TutorialAbilityState_CastEnd"), 1);
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

/// A shipped boss of the dungeons whose chosen skills are ready at once, and reach the whole field, while its others
/// wait for good. Nobody but the boss acts, and everybody can be hit.
class DungeonBossTest : public BossSkillsTest {
protected:
    using Keys = std::vector<std::pair<std::string, std::string>>;

    // Only abilities are rewritten; rows of passives stay as shipped. The chosen skills start
    // ready with a range of 200, the rest wait 1000. With an empty set nothing is ready until the
    // test says so.
    BossController& fightWith(const std::string& bossId, std::set<int> ready, const Keys& keys = {}) {
        std::vector<EnemySkillInfo> rows;
        for (const EnemySkillInfo* row : EnemySkillInfo::manager().getEnemySkills(bossId)) {
            if (!row->isAbility())
                continue;
            EnemySkillInfo changed = *row;
            const bool chosen = ready.contains(row->skillIdx);
            changed.extraData["initialCoolDown"] = chosen ? "0" : "1000";
            if (chosen) {
                changed.skillRange = 200;
                // Written after the defaults above, so a test's own keys have the last word, even
                // over the initial cooldown.
                for (const auto& [key, value] : keys)
                    changed.extraData[key] = value;
            }
            rows.push_back(std::move(changed));
        }
        // The rows must be in the table before the boss starts its fight.
        addRows<EnemySkillInfo>(rows);
        BossController& boss = fight(bossId);
        for (CharacterController* character : characters()) {
            ++character->stat().banAttackCount;
            ++character->stat().banMovementCount;
            UnitStatTemplate stats = character->stat().statBase();
            // Overrides the evasion on top of the health that `fight` has set. The copy of the
            // base stats already holds that health, so the reset does not lose it.
            stats.evasion = 100;
            character->stat().setBaseStat(stats);
            character->stat().resetToDefault();
        }
        // Subscribed after the start, so states entered while the fight was being set up are not
        // recorded.
        watch = boss.stateMachine().onAfterStateChangeFromTo().subscribe(
            [this](BossStateId, BossStateId to) { entered.push_back(to); });
        return boss;
    }

    // True once the state has been entered at some time, even if the boss has left it since. Tests
    // that need a finished cast also ask whether the boss is still in it.
    bool hasEntered(BossStateId id) const { return std::ranges::find(entered, id) != entered.end(); }
    /// The sub-skill states entered so far, in order.
    std::vector<int> subSkillStates() const {
        std::vector<int> ids;
        for (const BossStateId id : entered) {
            // The sub-skill states met in these tests have ids from 50 up, such as 54, 64 and 74;
            // plain skills and the other states are left out.
            if (static_cast<int>(id) >= 50)
                ids.push_back(static_cast<int>(id));
        }
        return ids;
    }

    // Here the duration must always be given. The status goes through `takeEffect`, so the units'
    // own passives and resistances have their say.
    static void give(UnitController& to, Type type, float seconds, const UnitController& sender) {
        to.takeEffect(*TargetingStats::createStatusEffectStats(
            sender.targetId(),
            StatusEffect::Factory::createRequest(type, 1, StatusEffect::Behaviour::Default, seconds,
                                                 StatusEffectUtil::getGroupName(type), PropertyBlock())));
    }
    // Throws for an unknown id, so a wrong name cannot pass as a null.
    static CharacterController& characterOf(const std::string& id) {
        for (CharacterController* character : characters()) {
            if (character->characterId() == id)
                return *character;
        }
        throw std::out_of_range(id);
    }
    static bool anyoneHas(Type type) {
        return std::ranges::any_of(characters(), [&](const CharacterController* character) {
            return character->status().hasActiveStatus(type);
        });
    }

    // Keeps order and repeats, which the tests use to follow branches and to count casts.
    std::vector<BossStateId> entered;
    // Declared after `entered`, and so destroyed before the list that its listener writes to.
    Registration watch;
};

TEST_F(DungeonBossTest, TheDuelistsFailedBlowLeadsToALeapAndABurstOfVenom) {
    // A hit chance of 0 makes the first blow fail, which is what leads to the leap. The cooldown
    // of 1000 allows a single cast, so the recorded sequence can be compared exactly.
    fightWith("boss_trial_1015", {3}, {{"hitChance", "0"}, {"coolDown", "1000"}});
    ASSERT_TRUE(runUntil([&] { return hasEntered(BossStateId(74)); }, 20));
    EXPECT_THAT(subSkillStates(), testing::ElementsAre(54, 64, 74));
    EXPECT_TRUE(runUntil([] { return anyoneHas(Type::Venom); }, 5));
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

TEST_F(DungeonBossTest, ThePunisherStrikesAroundAStunnedTargetAndSilencesWhomeverItsSingleBlowMisses) {
    // The cooldown of 6 outlasts the stun of 3, so the first cast meets stunned targets and the
    // second does not.
    BossController& boss = fightWith("boss_trial_1015", {4}, {{"coolDown", "6"}, {"duration", "5"}});
    for (CharacterController* character : characters())
        give(*character, Type::Stun, 3, boss);
    // State 76 ends the branch taken against a stunned target, after 56 and 66. No silence may
    // have fallen by then.
    ASSERT_TRUE(runUntil([&] { return hasEntered(BossStateId(76)); }, 10));
    EXPECT_THAT(subSkillStates(), testing::ElementsAre(56, 66, 76));
    EXPECT_FALSE(anyoneHas(Type::Silence));

    // Once the stun is over, the next cast is a single blow, which nobody can now escape but by dodging.
    for (CharacterController* character : characters()) {
        UnitStatTemplate stats = character->stat().statBase();
        // High enough that the blow is sure to be dodged for all practical purposes. The whole
        // formation gets it, since any of them may be the target.
        stats.evasion = BigInt(1'000'000'000);
        character->stat().setBaseStat(stats);
        character->stat().resetToDefault();
    }
    ASSERT_TRUE(runUntil([&] { return hasEntered(BossStateId(75)); }, 10));
    EXPECT_TRUE(runUntil([] { return anyoneHas(Type::Silence); }, 3));
}

TEST_F(DungeonBossTest, TheSleepQueenMarksOnlyTheAfflictedWithBlowsThatGrowWithEachAffliction) {
    // The multiplier per affliction is set by the test, so the expected figure does not hang on
    // the shipped number.
    BossController& boss = fightWith("boss_trial_1020", {5}, {{"damageMultiplierAddPerStatus", "0.8"}});
    CharacterController& knight = characterOf("knight");
    give(knight, Type::Sleep, 30, boss);
    give(knight, Type::Poison, 30, boss);
    const BossStateId skill = BossStateIdHelper::getBossSkillStateId(5);
    ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(skill); }, 10));
    const auto& strike = *boss.stateMachine().tryGetStateAs<BossSkillState>(skill);
    // One mark for the one afflicted character, although it has two afflictions.
    ASSERT_EQ(strike.positionTargets().size(), 1u);
    const auto* mark = dynamic_cast<const CombatPositionTarget*>(strike.positionTargets()[0].get());
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->targetId(), knight.targetId());
    // Sleep and Poison make two afflictions: 2 * 0.8 = 1.6.
    EXPECT_FLOAT_EQ(mark->attackRequest.multipliers.baseValue.baseValue(), 1.6f);
}

// Each marked blow is a request of its own, and decides its own critical: one even chance must not serve them all.
TEST_F(DungeonBossTest, TheSleepQueenDecidesTheCriticalOfEachMarkedBlowApart) {
    BossController& boss = fightWith("boss_trial_1020", {5}, {{"coolDown", "0.5"}});
    UnitStatTemplate keen = boss.stat().statBase();
    // With half a chance here and no resistance in the formation, each blow is an even toss.
    keen.criticalChance = 0.5f;
    boss.stat().setBaseStat(keen);
    for (CharacterController* character : characters()) {
        UnitStatTemplate stats = character->stat().statBase();
        stats.criticalResist = 0;
        character->stat().setBaseStat(stats);
    }
    ASSERT_GE(characters().size(), 4u);
    const BossStateId skill = BossStateIdHelper::getBossSkillStateId(5);
    const auto& strike = *boss.stateMachine().tryGetStateAs<BossSkillState>(skill);
    bool mixed = false;
    // Chance can still make all blows of a cast agree: for four blows that is 2 / 16 = 1/8. Over
    // six casts it is (1/8)^6, about one in 262,000, so a failure points to a shared decision. The
    // loop stops at the first mixed cast.
    for (int cast = 0; cast < 6 && !mixed; ++cast) {
        // The blows wake the sleepers: each cast finds them asleep again.
        for (CharacterController* character : characters())
            give(*character, Type::Sleep, 60, boss);
        ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(skill); }, 10));
        // Holds at most two values, so a size of 2 means that the cast had both a critical blow
        // and a plain one.
        std::set<bool> critical;
        for (const TargetHandle& point : strike.positionTargets()) {
            const auto* mark = dynamic_cast<const CombatPositionTarget*>(point.get());
            ASSERT_TRUE(mark);
            critical.insert(mark->attackRequest.criticalChance.isSuccess());
        }
        // Fewer marks would spoil the odds on which the number of casts rests.
        ASSERT_GE(strike.positionTargets().size(), 4u);
        mixed = critical.size() == 2;
        // The cast must be over before the next round, or the wait there would find the same cast
        // again.
        ASSERT_TRUE(runUntil([&] { return !boss.stateMachine().isInState(skill); }, 10));
    }
    EXPECT_TRUE(mixed);
}

TEST_F(DungeonBossTest, TheSleepQueensWavePoisonsAndParalysesTheSleepersAlone) {
    // The radius takes in the whole field, so a character is spared for being awake and not for
    // standing too far off.
    BossController& boss = fightWith("boss_trial_1020", {4}, {{"radius", "200"}, {"coolDown", "1000"}});
    CharacterController& knight = characterOf("knight");
    give(knight, Type::Sleep, 30, boss);
    const BossStateId skill = BossStateIdHelper::getBossSkillStateId(4);
    // Entered and left again means that the cast is complete.
    ASSERT_TRUE(runUntil([&] { return hasEntered(skill) && !boss.stateMachine().isInState(skill); }, 10));
    runSeconds(0.5);
    EXPECT_TRUE(knight.status().hasActiveStatus(Type::Poison));
    EXPECT_TRUE(knight.status().hasActiveStatus(Type::Paralyse));
    // Of the waking characters only the lack of Poison is checked.
    for (const CharacterController* character : characters()) {
        if (character != &knight) {
            EXPECT_FALSE(character->status().hasActiveStatus(Type::Poison)) << character->characterId();
        }
    }
}

TEST_F(DungeonBossTest, TheEmberwardenHealsOnlyFromTheBurning) {
    BossController& boss =
        fightWith("boss_trial_1003", {4}, {{"radius", "200"}, {"coolDown", "4"}, {"percentageHeal", "1"}});
    // Without a wound the healing would have nothing to restore.
    boss.stat().decreaseCurrentHealth(BigInt(durable / 2));
    const BigInt wounded = health(boss);
    const BossStateId skill = BossStateIdHelper::getBossSkillStateId(4);
    // True when exactly that many casts have begun and the last one is over. `entered` keeps
    // repeats, so counting the skill's id counts its casts.
    const auto castsOver = [&](std::size_t casts) {
        return std::ranges::count(entered, skill) == static_cast<std::ptrdiff_t>(casts) &&
               !boss.stateMachine().isInState(skill);
    };
    ASSERT_TRUE(runUntil([&] { return castsOver(1); }, 10));
    runSeconds(0.5);
    // The first cast strikes a formation without Burn. Nobody attacks the boss, so its health must
    // be exactly what it was.
    EXPECT_EQ(health(boss), wounded);

    // Given between the casts, so that Burn is what sets the second apart from the first. The
    // cooldown of 4 brings that cast within the wait.
    for (CharacterController* character : characters())
        give(*character, Type::Burn, 30, boss);
    ASSERT_TRUE(runUntil([&] { return castsOver(2); }, 10));
    runSeconds(0.5);
    EXPECT_GT(health(boss), wounded);
}

TEST_F(DungeonBossTest, TheLoreBearsStunAnswersTheTargetsClassAndBothFormsShareOneCooldown) {
    // The range is widened here because `fightWith` gets an empty set below and so widens nothing.
    // It copies the rows from the table and keeps this change.
    for (const int index : {5, 6}) {
        EnemySkillInfo row = EnemySkillInfo::manager().at({"boss_side_exp", index});
        row.skillRange = 200;
        addRows<EnemySkillInfo>({row});
    }
    BossController& boss = fightWith("boss_side_exp", {});
    auto& blow = *boss.stateMachine().tryGetStateAs<BossSkillState>(BossStateIdHelper::getBossSkillStateId(5));
    auto& blast = *boss.stateMachine().tryGetStateAs<BossSkillState>(BossStateIdHelper::getBossSkillStateId(6));
    CharacterController& archer = characterOf("archer");
    CharacterController& knight = characterOf("knight");
    // The test rests on these two classes, so they are checked before anything is read from the
    // skills' answers.
    ASSERT_TRUE(archer.matchClassFilter(UnitClass::Ranged));
    ASSERT_FALSE(knight.matchClassFilter(UnitClass::Ranged));
    // Wraps a target in the form in which a state receives its parameter.
    const auto against = [](CharacterController& target) { return std::any(CombatStateParam{.target = &target}); };

    // Only the cooldown of skill 5 is cleared, though both skills began at 1000. That skill 6 is
    // ready as well shows that it reads the same cooldown.
    boss.startSkillCooldown(5, 0);
    EXPECT_TRUE(blow.isReady(against(knight)));
    EXPECT_FALSE(blow.isReady(against(archer)));
    EXPECT_TRUE(blast.isReady(against(archer)));
    EXPECT_FALSE(blast.isReady(against(knight)));
    // With no target there is no class to answer, so the blast must refuse.
    EXPECT_FALSE(blast.isReady({}));

    // Casting one form must hold back both: the cooldown of skill 6 is written where skill 5 keeps
    // its own.
    blast.startSkillCooldown();
    EXPECT_FLOAT_EQ(boss.skillCooldown(5), blast.cooldown());
    EXPECT_FALSE(blow.isReady(against(knight)));
    EXPECT_FALSE(blast.isReady(against(archer)));
}

TEST_F(DungeonBossTest, ASilencedBosssCooldownsStandStillUntilTheSilenceEnds) {
    BossController& boss = fightWith("boss_1020", {});
    runFrames(2);
    boss.startSkillCooldown(3, 10);
    give(boss, Type::Silence, 2, characterOf("knight"));
    ASSERT_TRUE(boss.status().hasActiveStatus(Type::Silence));
    runSeconds(1);
    // One second into a silence of two, the cooldown must not have moved from 10.
    EXPECT_FLOAT_EQ(boss.skillCooldown(3), 10);
    runSeconds(2.5);
    ASSERT_FALSE(boss.status().hasActiveStatus(Type::Silence));
    EXPECT_LT(boss.skillCooldown(3), 10);
    // Of 3.5 seconds in all, 2 were silenced, so about 1.5 have run off and some 8.5 remain. A
    // cooldown that ignored the silence would be near 6.5.
    EXPECT_GT(boss.skillCooldown(3), 8);
}

/// The key of the group in which the character's madness stands, or empty.
std::string madnessGroupOf(const CharacterController& character) {
    // A character that has taken no status may have no groups to walk.
    if (!character.status().hasStatusGroups())
        return {};
    for (const auto& [key, group] : character.status().statusGroups()) {
        for (const StatusEffect::Instance* instance : group->getActiveInstances()) {
            // Recognized by the class of the instance, because the key is the very thing in
            // question.
            if (dynamic_cast<const StatusEffect::Madness*>(instance))
                return key;
        }
    }
    return {};
}

/// A madness skill of the trial's madman, and the status whose key it files its madness under.
class MadnessGroupTest : public DungeonBossTest, public testing::WithParamInterface<std::pair<int, Type>> {};

// Readies one madness skill at a time, so the madness that is found must come from that skill.
TEST_P(MadnessGroupTest, FilesItsMadnessUnderItsKey) {
    const auto [index, group] = GetParam();
    fightWith("boss_trial_1008", {index}, {{"radius", "200"}, {"coolDown", "1000"}, {"duration", "20"}});
    std::string key;
    ASSERT_TRUE(runUntil(
        [&] {
            for (const CharacterController* character : characters()) {
                // Assigns to the `key` outside the lambda, so the group is still known after the
                // wait ends.
                if (key = madnessGroupOf(*character); !key.empty())
                    return true;
            }
            return false;
        },
        15));
    // For skill 6 the expected key is that of paralysis, although the instance found is a madness.
    EXPECT_EQ(key, StatusEffectUtil::getGroupName(group));
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

// The frontal blast keeps madness's own key; the ring around the boss files it under paralysis.
INSTANTIATE_TEST_SUITE_P(TheMadman, MadnessGroupTest,
                         testing::Values(std::pair{5, Type::Madness}, std::pair{6, Type::Paralyse}),
                         [](const auto& info) { return "Skill" + std::to_string(info.param.first); });

TEST_F(DungeonBossTest, TheTauntedBeastStrikesSinglyAndKeepsWhatItGainedAndOtherwiseStrikesAnArea) {
    BossController& boss = fightWith("boss_side_pet", {3}, {{"coolDown", "5"}});
    // The taunt lasts 2 and the cooldown 5, so the first cast falls under the taunt and the second
    // after it.
    give(boss, Type::Taunt, 2, characterOf("knight"));
    // Counts one kind of modifier on the boss's attack. Comparing with the count before the cast
    // leaves out those it may already hold.
    const auto gains = [&] {
        return std::ranges::count_if(boss.stat().AttackDamage.modifiers(), [](const UnitStatModifierPtr& modifier) {
            return dynamic_cast<const UnitStatModifier::FloatBasePercentAdd*>(modifier.get()) != nullptr;
        });
    };
    const auto before = gains();
    // Checked only after the single strike's state has been left, since the gain must outlast it.
    ASSERT_TRUE(
        runUntil([&] { return hasEntered(BossStateId(74)) && !boss.stateMachine().isInState(BossStateId(74)); }, 10));
    EXPECT_EQ(gains(), before + 1);
    ASSERT_TRUE(runUntil([&] { return hasEntered(BossStateId(75)); }, 10));
    // 74 is the strike under taunt; 55, 65 and 75 are the area strike that comes without it.
    EXPECT_THAT(subSkillStates(), testing::ElementsAre(74, 55, 65, 75));
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

TEST_F(DungeonBossTest, TheBeastsBlowGrowsWithEachPercentOfHealthItsTargetLacks) {
    BossController& boss = fightWith("boss_side_pet", {5}, {{"attackUp", "0.03"}});
    std::vector<float> bonuses;
    for (CharacterController* character : characters()) {
        // Takes 60,000,000 of 100,000,000, so each character lacks 60% of its health. At 0.03 for
        // each percent the blow must grow by 60 * 0.03 = 1.8.
        character->stat().decreaseCurrentHealth(BigInt(durable / 10 * 6));
        character->assignPassiveEvent(std::make_shared<BeforeTakeEffectPassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated,
            [&, sender = boss.targetId()](UnitController&, UnitPassiveEvent::BeforeTakeEffectParam& param) {
                // Only attacks sent by the boss are recorded; effects from others and plain
                // statuses have no place in the list.
                if (param.targetingStats.info.senderId == sender && param.targetingStats.attackRequest)
                    bonuses.push_back(param.targetingStats.attackRequest->multipliers.finalValue.sumOfBaseAddPercent());
            }));
    }
    ASSERT_TRUE(runUntil([&] { return !bonuses.empty(); }, 10));
    EXPECT_NEAR(bonuses.front(), 1.8f, 0.001f);
}

TEST_F(DungeonBossTest, TheBeastCallsItsCompanionAndGrowsKeenerWhenTheCompanionFalls) {
    BossController& beast = fightWith("boss_side_pet", {4});
    ASSERT_TRUE(runUntil([] { return world().bossCamp()->bosses().size() == 2; }, 10));
    // The newcomer stands last in the camp's list.
    BossController& companion = *world().bossCamp()->bosses().back();
    EXPECT_EQ(companion.enemyId(), "enemy_wolf_minion");
    // Checked while the companion lives, so that the status found later must come from its fall.
    EXPECT_FALSE(beast.status().hasActiveStatus(Type::FinalCriticalChanceUp));
    // `fight` ran before the companion appeared and did not set its health, so the blow is made
    // huge instead of being reckoned from `durable`.
    companion.takeEffect(*TargetingStats::createAttackStats(
        -1, AttackRequest::createStatic(BigInt(1'000'000'000'000), Type::Unknown, IgnoreType::None)));
    EXPECT_TRUE(runUntil([&] { return beast.status().hasActiveStatus(Type::FinalCriticalChanceUp); }, 5));
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

/// Whether a madness holds the unit, under whichever key it was filed.
bool isMaddened(const UnitController& unit) {
    // Searches the groups by the class of the instance: asking for the Madness status would
    // overlook a madness filed under paralysis.
    for (const auto& [key, group] : unit.status().statusGroups()) {
        for (StatusEffect::Instance* status : group->getActiveInstances()) {
            if (dynamic_cast<StatusEffect::Madness*>(status))
                return true;
        }
    }
    return false;
}

// Both of the boss's blasts of madness open within seconds of each other and last as long, so they overlap on the
// same heroes in nearly every fight.
TEST_F(BossSkillsTest, EveryHeroTheMadmanMaddensComesBackToItsOwnSide) {
    fight("boss_trial_1008");
    // The masks are noted before the first blast, as the side to which each character must return.
    std::map<const CharacterController*, int> ownLayers;
    for (const CharacterController* character : characters())
        ownLayers[character] = character->targetLayerMask();
    std::set<const CharacterController*> maddened;
    std::set<const CharacterController*> recovered;
    EXPECT_TRUE(runUntil(
        [&] {
            for (const CharacterController* character : characters()) {
                // While maddened, a character may aim at other layers, so its mask is not checked.
                if (isMaddened(*character)) {
                    maddened.insert(character);
                    continue;
                }
                // Checked on each look at a character that is free of madness. If two madnesses
                // overlap and the end of one restores a wrong mask, it shows here.
                EXPECT_EQ(character->targetLayerMask(), ownLayers.at(character)) << character->characterId();
                if (maddened.contains(character))
                    recovered.insert(character);
            }
            // Succeeds only when each character has been seen maddened and then free again. A
            // character that was never maddened does not count as recovered.
            return recovered.size() == ownLayers.size();
        },
        90));
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

TEST_F(BossSkillsTest, TheListAboveHasEveryShippedBossWithSkills) {
    std::set<std::string> shipped;
    for (const EnemySkillInfo& row : EnemySkillInfo::manager().values()) {
        if (row.isAbility())
            shipped.insert(row.enemyId);
    }
    // Compared as whole sets, so both a shipped boss absent from the list and a listed one without
    // abilities in the table fail the test.
    EXPECT_EQ(shipped, std::set(shippedBosses.begin(), shippedBosses.end()));
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
