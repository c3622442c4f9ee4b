/*
 * Runs simulated battles and checks which effects units deliver, rather than how their skills are
 * coded. The hero tests start a stage with one character and its companions, hook an event onto
 * that character's units, and record each effect they send during an ability or critical attack. A
 * test then polls the battle until the wanted record appears or a time limit runs out, so the hook
 * must be in place before the wait begins. Later tests use small templates to count area hits and
 * to compare the order of cast actions. The last group fights shipped bosses and looks for
 * statuses that carry the boss's own id as sender.
 */
#include "core/containers/ordered_map.h"
#include "framework/formation/formation_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/support/tables.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/components.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/status/status_effect.h"
#include "game/battle/status/status_group.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/support/recording_presenter.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/info/character_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/status_effect_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/stats/unit_stat_component.h"
#include "runtime/time/game_clock.h"

#include "core/random.h"

#include <fmt/core.h>
#include <functional>
#include <gmock/gmock.h>
#include <ranges>
#include <set>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Type = StatusEffect::Type;
using Id = CharacterStateId;

/// What one skill of a character is seen to do.
struct Effect {
    // None marks a skill with nothing to check, and the main test skips it. Revive is not looked
    // for among the sent effects: the main test kills the unit and waits for it to rise.
    enum class Kind { None, Damage, Heal, Status, Revive };
    Kind kind = Kind::None;
    Type status = Type::Unknown;
    // Read only for Kind::Status. Damage and Heal have their side fixed in hasSent, enemies for
    // the one and non-enemies for the other.
    bool onEnemy = false;
};

// The fields left out keep their defaults, so status stays Unknown and onEnemy stays false, though
// hasSent still requires the receiver of the damage to be an enemy.
Effect damage() {
    return {Effect::Kind::Damage};
}
Effect heal() {
    return {Effect::Kind::Heal};
}
Effect enemy(Type type) {
    return {Effect::Kind::Status, type, true};
}
Effect ally(Type type) {
    return {Effect::Kind::Status, type, false};
}
Effect revive() {
    return {Effect::Kind::Revive};
}

// An empty {} in a row is an Effect of Kind::None. So {"squad_2", {}, {}, ally(...)} has its
// passive checked and neither its ability nor its critical attack.
struct Expected {
    const char* characterId;
    Effect ability, critical, passive;
};

// Every shipped hero and squad, with what its ability, critical attack and passive deliver, as docs/skills.md says.
const std::vector<Expected>& expectations() {
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid throughout a test.
    static const std::vector<Expected> all{
        {"hero_1001", enemy(Type::Gravity), ally(Type::CriticalDamageOrder), {}},
        {"hero_1002", ally(Type::CriticalChanceOrder), enemy(Type::RemoveBuffs), {}},
        {"hero_1003", {}, enemy(Type::Burn), ally(Type::FinalDamageUpVsBurn)},
        {"hero_1004", enemy(Type::Trap), enemy(Type::Silence), {}},
        {"hero_1005", enemy(Type::Frostbite), ally(Type::AttackOrder), {}},
        {"hero_1006", ally(Type::ImmuneKnockback), enemy(Type::FinalDefenseDown), {}},
        {"hero_1007", enemy(Type::FinalDefenseDown), enemy(Type::Paralyse), {}},
        {"hero_1008", enemy(Type::Curse), heal(), {}},
        {"hero_1009", heal(), ally(Type::AttackOrder), {}},
        {"hero_1011", enemy(Type::Bleed), enemy(Type::Stun), {}},
        {"hero_1012", ally(Type::Purify), ally(Type::AccuracyOrder), {}},
        {"hero_1013", ally(Type::AttackSpeedOrder), enemy(Type::Gravity), {}},
        {"hero_1015", enemy(Type::Taunt), ally(Type::DefenseOrder), {}},
        {"hero_1016", enemy(Type::Burn), ally(Type::CriticalChanceOrder), {}},
        {"hero_1017", ally(Type::CriticalDamageOrder), ally(Type::RemoveDebuffs), {}},
        {"hero_1018", heal(), enemy(Type::Sleep), {}},
        {"hero_1019", ally(Type::HealthShield), ally(Type::DefenseOrder), {}},
        {"hero_1020", enemy(Type::Sleep), ally(Type::FinalCriticalDamageUp), {}},
        {"squad_2", {}, {}, ally(Type::AttackOrder)},
        {"squad_3", enemy(Type::FinalAccuracyDown), {}, {}},
        {"squad_4", enemy(Type::FinalAttackDown), {}, {}},
        {"squad_5", {}, {}, ally(Type::ImmuneStiff)},
        {"squad_6", ally(Type::FinalCriticalDamageUp), {}, {}},
        {"squad_7", ally(Type::AttackSpeedUp), {}, {}},
        {"squad_8", {}, {}, ally(Type::ImmuneFrostbite)},
        {"squad_9", enemy(Type::AttackSpeedDown), {}, {}},
        {"squad_10", ally(Type::FinalEvasionUp), {}, {}},
        {"squad_11", enemy(Type::FinalCriticalChanceDown), {}, {}},
        {"squad_12", damage(), {}, {}},
        {"squad_13", ally(Type::FinalDefenseUp), {}, {}},
        {"squad_14", ally(Type::FinalAccuracyUp), {}, {}},
        {"squad_15", {}, {}, ally(Type::FinalDamageUpVsTank)},
        {"squad_16", {}, ally(Type::FinalEvasionUp), {}},
        {"squad_17", enemy(Type::Knockback), damage(), {}},
        {"squad_18", ally(Type::CooldownReduction), enemy(Type::FinalAccuracyDown), {}},
        {"squad_19", ally(Type::BlockShield), enemy(Type::Knockback), {}},
        {"squad_20", {}, ally(Type::AttackSpeedUp), {}},
        {"squad_21", enemy(Type::Paralyse), {}, {}},
        {"squad_22", {}, enemy(Type::FinalEvasionDown), ally(Type::AttackOrder)},
        {"squad_23", ally(Type::AttackOrder), heal(), {}},
        {"squad_25", damage(), {}, {}},
        {"squad_26", heal(), enemy(Type::FinalEvasionDown), {}},
        {"squad_27", {}, enemy(Type::MovementSpeedDown), ally(Type::ImmuneBurn)},
        {"squad_29", ally(Type::FinalDefenseUp), ally(Type::BlockShield), {}},
        {"squad_30", ally(Type::CooldownReduction), enemy(Type::AttackSpeedDown), {}},
        {"squad_32", {}, heal(), {}},
        {"squad_33", enemy(Type::Curse), damage(), {}},
        {"squad_35", {}, ally(Type::HealOverTime), ally(Type::AccuracyOrder)},
        {"squad_36", ally(Type::CooldownReduction), damage(), {}},
        {"squad_37", ally(Type::Invisible), damage(), {}},
        {"squad_38", enemy(Type::Stun), enemy(Type::FinalCriticalChanceDown), {}},
        {"squad_39", {}, ally(Type::ImmuneSleep), ally(Type::Haste)},
        {"squad_40", heal(), ally(Type::AttackOrder), {}},
        {"squad_42", enemy(Type::FinalDefenseDown), ally(Type::Invisible), {}},
        {"squad_45", ally(Type::AttackSpeedOrder), ally(Type::FinalAttackUp), {}},
        {"squad_48", {}, {}, ally(Type::DefenseOrder)},
        {"squad_53", enemy(Type::AttackSpeedDown), ally(Type::AttackSpeedUp), {}},
        {"squad_54", ally(Type::AttackSpeedOrder), enemy(Type::Paralyse), {}},
        {"squad_55", ally(Type::FinalAttackUp), {}, {}},
        {"squad_60", heal(), {}, {}},
        {"squad_61", ally(Type::CriticalDamageOrder), enemy(Type::Knockback), {}},
        {"squad_64", {}, {}, ally(Type::ImmuneKnockback)},
        {"squad_65", ally(Type::AttackSpeedUp), {}, {}},
        {"squad_66", {}, {}, revive()},
        {"squad_68", {}, ally(Type::FinalCriticalChanceUp), ally(Type::ImmuneBurn)},
        {"squad_71", enemy(Type::Taunt), {}, {}},
        {"squad_72", ally(Type::FinalAttackUp), {}, {}},
        {"squad_75", ally(Type::FinalCriticalChanceUp), {}, {}},
        {"squad_78", enemy(Type::FinalDefenseDown), {}, {}},
        {"squad_79", {}, {}, ally(Type::AttackOrder)},
        {"squad_80", {}, {}, ally(Type::CriticalChanceOrder)},
        {"squad_81", {}, enemy(Type::FinalDefenseDown), ally(Type::FinalAccuracyUp)},
        {"squad_84", damage(), ally(Type::ImmuneStun), {}},
        {"squad_85", {}, {}, ally(Type::FinalDamageUpVsTank)},
        {"squad_93", damage(), {}, {}},
        {"squad_100", heal(), {}, {}},
        {"squad_103", ally(Type::FinalDefenseUp), {}, {}},
        {"squad_106", ally(Type::BlockShield), {}, {}},
        {"squad_109", damage(), ally(Type::BlockShield), {}},
        {"squad_110", {}, enemy(Type::FinalAttackDown), ally(Type::Lively)},
        {"squad_111", damage(), enemy(Type::FinalDefenseDown), {}},
        {"squad_112", ally(Type::FinalEvasionUp), {}, {}},
        {"squad_113", enemy(Type::FinalDefenseDown), {}, {}},
        {"squad_114", enemy(Type::Bleed), ally(Type::BlockShield), {}},
        {"squad_117", {}, enemy(Type::Poison), {}},
        {"squad_122", {}, damage(), ally(Type::FinalDamageUpVsRanged)},
        {"squad_123", ally(Type::ImmunePoison), ally(Type::CounterAttack), {}},
    };
    return all;
}

/// One of each class to keep a character company, whose own skills only ever concern themselves.
constexpr const char* companions[]{"squad_8", "squad_5", "squad_85", "squad_11"};

/// Enough health to last any test.
void toughen(UnitController& unit) {
    // Changes a copy of the base stats and puts it back, so a value set earlier, such as the
    // critical chance from watch, is carried over. Call this before hurt, which takes its share of
    // the maximum health at that moment.
    UnitStatTemplate stats = unit.stat().statBase();
    stats.health = 100'000'000;
    unit.stat().setBaseStat(stats);
    unit.stat().resetToDefault();
}

/// What the characters under test sent while one of them was in a state.
struct Sent {
    // The state a tested unit was in when the effect was delivered, which need not be the state
    // that launched it.
    Id state;
    // A set of flags, so one record can count as damage and as a status at once. Test it with
    // hasFlag, not with equality.
    TargetingStatsType kind;
    Type status;
    bool toEnemy;
    UnitClass receiverClass;
    int statusLevel = 0;
    float statusDuration = 0;
    double healShare = 0; ///< of the receiver's current health
};

/// The shipped game, on the first stage of the first world. The characters under test fight with one of each class
/// beside them, and strike critically whenever they attack.
class HeroSkillsTest : public FeaturesTest {
protected:
    // The members declared further down are already built when this body runs, so the context can
    // be given the address of sinks here. The tables are loaded before the login and before any
    // battle is set up.
    HeroSkillsTest() {
        registerBattleComponents(registry());
        loadShippedTables();
        logIn();
        BattlePresenter::setActive(presenter);
        Engine::Scene::instance().load("Scenes/Battle");
        DungeonManager::ensureInstance().setContext(
            {EngineClock::instance(), UnscaledEngineClock::instance(), random, choices, &sinks});
    }
    // A destructor's body runs before the members are destroyed, so the world is cleaned up while
    // sinks, random and the lists written by the hooks still exist.
    ~HeroSkillsTest() override { DungeonGameplayUtil::cleanUp(); }

    // Dereferences without a check, so it may be called only once a world exists. The wait in
    // fight tests getWorld() first for this reason.
    static WorldInstance& world() { return *DungeonManager::getWorld(); }

    /// The formation is the character and the companions of other classes than its own.
    void fight(const std::string& characterId) {
        // Nine cells, all empty at first. The character takes cell 0 and the companions fill up
        // from cell 1; with four companions at most, the index cannot pass 4.
        FormationRecord formation{std::vector<std::string>(9), 0};
        formation.characters[0] = characterId;
        std::size_t cell = 1;
        for (const char* companion : companions) {
            if (companion != characterId &&
                CharacterInfo::manager().at(companion).class_ != CharacterInfo::manager().at(characterId).class_)
                formation.characters[cell++] = companion;
        }
        // Unfilled cells are empty strings and are passed over. A character unlocked by an earlier
        // fight of the same test is not given again.
        for (const std::string& id : formation.characters) {
            if (!id.empty() && !gallery().isCharacterUnlocked(id))
                give({"character(" + id + ")"});
        }
        // A failed ASSERT leaves only this function, not the test that called it, and it compiles
        // here because fight returns void.
        ASSERT_EQ(refusalOf(FormationController::instance().saveFormation(formation, 1, "default")), "");
        // The first fight of a test starts the world; each later one restarts the stage in that
        // same world, which is how one test can go through all the characters.
        if (!DungeonManager::getWorld()) {
            await(DungeonGameplayUtil::preloadAndStartWorld({"world_1", 1, "default", 1}));
        } else {
            world().restartStage("default", 1);
        }
        runUntil([] { return DungeonManager::getWorld() && world().isInState(WorldStateID::Battle); }, 60);
        runSeconds(1.5);
        // Both lists still hold the previous fight's entries. Left in place, an old record could
        // satisfy hasSent for the new character, and old handles would be asked for their state.
        sent.clear();
        tested.clear();
        for (CharacterController* unit : DungeonManager::getFormationCharacters()) {
            if (unit->characterId() == characterId)
                watch(*unit);
            // Nobody falls, heals have something to do, and the weakest is the one under test.
            toughen(*unit);
            // Of 100,000,000 health, a share of 0.6 leaves about 40 percent to the unit under test
            // and 0.3 leaves about 70 percent to the others. The blow must follow toughen, which
            // would otherwise raise the maximum after the share was worked out.
            hurt(*unit, unit->characterId() == characterId ? 0.6f : 0.3f);
        }
    }

    void watch(CharacterController& unit) {
        // A character may field several units with the same id, and fight calls this for each, so
        // tested can hold more than one handle.
        tested.emplace_back(&unit);
        // One blow in two is a critical attack, which is rolled, so that one comes within a few blows.
        UnitStatTemplate stats = unit.stat().statBase();
        stats.criticalChance = 0.5f;
        unit.stat().setBaseStat(stats);
        // The hook captures the fixture and writes to its sent list, so the fixture has to outlive
        // the units. Repeated keeps it firing for every effect instead of just the first.
        unit.assignPassiveEvent(std::make_shared<BeforeApplyEffectPassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated, [this](UnitController&, BeforeEffectParam& param) {
                const TargetingStats& record = param.targetingStats;
                // An enemy is any unit that is not a CharacterController. A target that is no unit
                // at all counts as not an enemy and is recorded with class None.
                const bool toEnemy =
                    param.target.asUnit() && !dynamic_cast<CharacterController*>(param.target.asUnit());
                const UnitController* receiver = param.target.asUnit();
                const double health = receiver ? receiver->stat().CurrentHealth().getValue().toDouble() : 0;
                // Zero when there is no heal or no health to divide by. A heal of 1,000,000 on a
                // unit that has 40,000,000 left gives 0.025.
                const double healShare =
                    record.healRequest && health > 0 ? record.healRequest->value.toDouble() / health : 0;
                // Effects delivered while no tested unit is in either state are dropped. If one
                // unit is in Skill while another is in CriticalAttack, the same effect is recorded
                // once under each.
                for (const Id state : {Id::Skill, Id::CriticalAttack}) {
                    if (anyTestedIn(state))
                        sent.push_back({state, record.info.actionType, record.statusRequest.type, toEnemy,
                                        receiver ? receiver->getUnitClass() : UnitClass::None,
                                        record.statusRequest.statusEffectLevel, record.statusRequest.param.duration,
                                        healShare});
                }
            }));
        // Every blow is critical, from nobody, so that it does not count.
        StatusEffect::Request sure{.group = StatusEffectUtil::getGroupName(Type::FinalCriticalChanceUp),
                                   .type = Type::FinalCriticalChanceUp,
                                   .statusEffectLevel = 1,
                                   .param = {.effectValues = {5}, .duration = 1000}};
        // The sender id is -1, and holdsPassiveStatus accepts only statuses whose sender is one of
        // the tested units, so this one cannot pass for a passive.
        unit.takeEffect(*TargetingStats::createStatusEffectStats(-1, sure));
    }

    /// So that a skill's blow leaves someone to carry its status.
    void toughenEnemies() {
        // Called on every poll, because enemies can turn up while the test waits. The set
        // insertion comes last in the condition, so characters never enter the set, and an enemy
        // already in it is skipped instead of having its stats reset again and again.
        for (ITarget* target : world().allTargets()) {
            UnitController* enemy = target->asUnit();
            if (!enemy || dynamic_cast<CharacterController*>(enemy) || !toughened.insert(enemy->targetId()).second)
                continue;
            toughen(*enemy);
            // Read when an enemy is first toughened, so a test must set the flag before its first
            // poll. The stats are copied anew after toughen, which keeps the raised health.
            if (evasiveEnemies) {
                UnitStatTemplate stats = enemy->stat().statBase();
                stats.evasion = BigInt(1'000'000'000);
                enemy->stat().setBaseStat(stats);
            }
        }
    }

    // A handle may no longer lead to a unit, hence the null check. The static_cast holds because
    // watch is the only place that fills tested, and it takes a CharacterController.
    bool anyTestedIn(Id state) const {
        return std::ranges::any_of(tested, [state](const TargetHandle& handle) {
            const UnitController* unit = handle.unit();
            return unit && static_cast<const CharacterController*>(unit)->stateMachine().isInState(state);
        });
    }

    static void hurt(UnitController& unit, float share) {
        // The share is of maximum health, not of what is left. A share of 2 therefore deals twice
        // the maximum and kills from any health, which the revival tests rely on.
        const BigInt amount = CombatEffectSystem::scaled(unit.stat().MaxHealth.finalValue(), share);
        unit.takeEffect(*TargetingStats::createAttackStats(
            -1, AttackRequest::createStatic(amount, Type::Unknown, IgnoreType::DamageCalculation)));
    }

    // Looks through everything recorded since fight last cleared the list, whatever the order. A
    // critical attack seen during the wait for the ability thus counts later without a new wait.
    bool hasSent(Id state, const Effect& effect) const {
        return std::ranges::any_of(sent, [&](const Sent& each) {
            if (each.state != state)
                return false;
            switch (effect.kind) {
            case Effect::Kind::Damage: return hasFlag(each.kind, TargetingStatsType::Damage) && each.toEnemy;
            case Effect::Kind::Heal: return hasFlag(each.kind, TargetingStatsType::Heal) && !each.toEnemy;
            case Effect::Kind::Status:
                // Type and side must both match: a Gravity status sent to an ally does not satisfy
                // enemy(Type::Gravity).
                return hasFlag(each.kind, TargetingStatsType::ApplyStatusEffect) && each.status == effect.status &&
                       each.toEnemy == effect.onEnemy;
            // None and Revive match any record made in that state, so they carry no check of their
            // own; the main test handles both kinds apart.
            default: return true;
            }
        });
    }

    /// A lasting status from one of those under test, on an ally.
    bool holdsPassiveStatus(Type type) const {
        std::set<int> senders;
        for (const TargetHandle& handle : tested)
            senders.insert(handle.targetId());
        for (CharacterController* unit : DungeonManager::getFormationCharacters()) {
            // Statuses are kept by group, so the type serves to find the group and the sender
            // decides the rest. It is enough that one formation unit holds such a status.
            const auto* group = unit->status().statusGroups().find(StatusEffectUtil::getGroupName(type));
            if (group && *group && (*group)->visitHeld([&](const StatusEffect::Instance& status) {
                    return senders.contains(status.senderId());
                }))
                return true;
        }
        return false;
    }

    bool revivesOnce() {
        UnitController& soldier = *tested.front().unit();
        hurt(soldier, 2);
        // Death has to be seen first. Without this wait, the next one could end at once, with the
        // soldier still standing from before the blow.
        runUntil([&] { return !soldier.isAlive(); }, 5);
        runUntil([&] { return soldier.isAlive(); }, 10);
        return soldier.isAlive();
    }

    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    RecordingSinks sinks;
    // A fixed seed gives each test the same starting point for its rolls.
    Random random{3};
    // No test gives orders to the units, so abilities are cast only because combat runs by itself.
    BattleOptions choices{{.autoCombat = true}};
    std::vector<TargetHandle> tested;
    std::vector<Sent> sent;
    // Target ids of the enemies already toughened.
    std::set<int> toughened;
    bool evasiveEnemies = false; ///< then every blow misses them
};

// All characters take their turn in one test and one world, so the trace with the character's id
// is what tells a failure's owner.
TEST_F(HeroSkillsTest, EveryHeroAndSquadUsesEachOfItsSkillsToEffect) {
    for (const Expected& each : expectations()) {
        SCOPED_TRACE(each.characterId);
        fight(each.characterId);
        for (const auto& skill : {std::pair{Id::Skill, each.ability}, {Id::CriticalAttack, each.critical}}) {
            const Id state = skill.first;
            const Effect& effect = skill.second;
            if (effect.kind == Effect::Kind::None)
                continue;
            runUntil(
                [&] {
                    // Done inside the condition so that newly arrived enemies are strengthened on
                    // each poll. The wait ends as soon as the effect is seen, so the 40 seconds
                    // are a limit, not a fixed cost.
                    toughenEnemies();
                    return hasSent(state, effect);
                },
                40);
            EXPECT_TRUE(hasSent(state, effect)) << (state == Id::Skill ? "ability" : "critical attack");
        }
        // The passive gets no wait of its own. For a row such as squad_2, with neither ability nor
        // critical attack to wait for, the status must be there as soon as fight returns.
        if (each.passive.kind == Effect::Kind::Status) {
            EXPECT_TRUE(holdsPassiveStatus(each.passive.status)) << "passive";
        }
        // Comes after the other checks because it kills the unit under test.
        if (each.passive.kind == Effect::Kind::Revive) {
            EXPECT_TRUE(revivesOnce()) << "passive";
        }
        EXPECT_THAT(log.problems(), testing::IsEmpty());
        // The log is emptied for the next character, so that one character's problems are not
        // reported again under another's name.
        log.clear();
    }
}

TEST_F(HeroSkillsTest, ABuffForAClassReachesThatClassAlone) {
    struct Case {
        const char* characterId;
        Id state;
        Type status;
        // May combine several classes, as in Tank | Melee. The test demands that every receiver
        // falls within it, not that each class named is reached.
        UnitClass reaches;
    };
    for (const Case& each :
         {Case{"squad_30", Id::Skill, Type::CooldownReduction, UnitClass::Melee},
          Case{"squad_40", Id::CriticalAttack, Type::AttackOrder, UnitClass::Tank | UnitClass::Melee},
          Case{"squad_39", Id::CriticalAttack, Type::ImmuneSleep, UnitClass::Tank},
          Case{"hero_1001", Id::CriticalAttack, Type::CriticalDamageOrder, UnitClass::Melee}}) {
        SCOPED_TRACE(each.characterId);
        fight(each.characterId);
        // The parameter hides the fixture's list of the same name; inside this lambda, sent is a
        // single record.
        const auto isTheBuff = [&](const Sent& sent) { return sent.state == each.state && sent.status == each.status; };
        // A critical attack comes when a roll allows it, so wait for the first cast rather than for a set time.
        runUntil([&] { return std::ranges::any_of(sent, isTheBuff); }, 30);
        std::set<UnitClass> reached;
        for (const Sent& buff : sent) {
            if (isTheBuff(buff))
                reached.insert(buff.receiverClass);
        }
        // With no receivers the loop below would check nothing and pass, so the set must first be
        // shown to hold something.
        EXPECT_FALSE(reached.empty());
        for (const UnitClass receiver : reached)
            EXPECT_TRUE(matches(each.reaches, receiver)) << static_cast<int>(receiver);
    }
}

TEST_F(HeroSkillsTest, AnImmunityThatAnOrderCarriesEndsWithTheOrder) {
    fight("hero_1012");
    CharacterController& hero = static_cast<CharacterController&>(*tested.front().unit());
    // Reads the formation afresh on each call, so the same lambda serves to wait for the immunity
    // and later for its end.
    const auto holding = [] {
        std::vector<CharacterController*> found;
        for (CharacterController* unit : DungeonManager::getFormationCharacters()) {
            if (unit->status().hasActiveStatus(Type::ImmuneSilence))
                found.push_back(unit);
        }
        return found;
    };
    ASSERT_TRUE(runUntil([&] { return !holding().empty(); }, 40));
    // Once the immunity has appeared, the hero may neither attack nor cast. Otherwise a new
    // critical attack could renew the order, and the wait for its end might run out.
    ++hero.stat().banAttackCount;
    ++hero.stat().banAbilityCastCount;
    for (CharacterController* unit : holding())
        EXPECT_TRUE(unit->status().hasActiveStatus(Type::AccuracyOrder));
    EXPECT_TRUE(runUntil([&] { return holding().empty(); }, 20));
    // Checked as soon as the last immunity is gone, so an order that outlived its immunity would
    // fail here.
    for (CharacterController* unit : DungeonManager::getFormationCharacters())
        EXPECT_FALSE(unit->status().hasActiveStatus(Type::AccuracyOrder));
}

TEST_F(HeroSkillsTest, AnAbilityFollowsUpAMissAndACriticalAttackDoesNot) {
    // Must precede the polling, since toughenEnemies applies the evasion just once to each enemy.
    evasiveEnemies = true;
    fight("squad_38");
    // Strengthens enemies on each poll, so that newcomers evade as well, before it asks whether
    // the wait is over.
    const auto run = [&](double seconds, const std::function<bool()>& isDone) {
        return runUntil(
            [&] {
                toughenEnemies();
                return isDone();
            },
            seconds);
    };
    EXPECT_TRUE(run(40, [&] { return hasSent(Id::Skill, enemy(Type::Stun)); }));
    // Damage sent in this state shows that a critical attack did take place. Without it, the
    // absence of the status at the end would prove nothing.
    EXPECT_TRUE(run(40, [&] { return hasSent(Id::CriticalAttack, damage()); }));
    // Fifty steps of 0.1 seconds give a late status five seconds to appear, with enemies that
    // arrive meanwhile made evasive too.
    for (int step = 0; step < 50; ++step) {
        toughenEnemies();
        runSeconds(0.1);
    }
    EXPECT_FALSE(hasSent(Id::CriticalAttack, enemy(Type::FinalCriticalChanceDown)));
}

TEST_F(HeroSkillsTest, ARevivalBringsASoldierBackOnlyOnce) {
    fight("squad_66");
    ASSERT_TRUE(revivesOnce());
    UnitController& soldier = *tested.front().unit();
    // The first revival is used up inside revivesOnce, so this second killing blow should be
    // final.
    hurt(soldier, 2);
    runSeconds(6);
    EXPECT_FALSE(soldier.isAlive());
}

// A unit goes back to its pool at the end of a stage and comes out for the next: what its skills read in one life must
// not stand in for what its row leaves out in the next.
TEST_F(HeroSkillsTest, AUnitBackFromItsPoolTakesItsOwnDefaultsForWhatItsNewRowLeavesOut) {
    struct Case {
        const char* characterId;
        Id state;
        // Keys erased from the character's row before its second fight.
        std::vector<const char*> dropped;
        std::function<bool(const Sent&)> isDefault;
    };
    // The first case expects a heal of about 2.5 percent of the receiver's health at that moment;
    // the tolerance of 0.002 admits shares between 0.023 and 0.027.
    const std::vector<Case> cases{
        {"squad_40",
         Id::Skill,
         {"percentageHeal"},
         [](const Sent& each) { return each.healShare > 0 && std::abs(each.healShare - 0.025) < 0.002; }},
        {"hero_1013",
         Id::CriticalAttack,
         {"buffLevel", "buffDuration"},
         [](const Sent& each) {
             return each.status == Type::VulnerableHitChanceOrder && each.statusLevel == 5 && each.statusDuration == 2;
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.characterId);
        fight(each.characterId); // its first life, with the shipped numbers
        const int slot = each.state == Id::Skill ? 3 : 2;
        // A copy, so erasing keys leaves the loaded table as it is until addRows is called.
        CharacterSkillInfo row = CharacterSkillInfo::manager().at({each.characterId, slot});
        // The keys go from the stats of every star, so the result does not depend on which star
        // the unit has.
        for (auto& [star, stats] : row.statInfos) {
            for (const char* key : each.dropped)
                stats.extraData.erase(key);
        }
        addRows<CharacterSkillInfo>({row});
        // Clears the records of the first life as it starts, so the wait below can be met only by
        // what is sent with the trimmed row.
        fight(each.characterId);
        EXPECT_TRUE(runUntil([&] { return std::ranges::any_of(sent, each.isDefault); }, 60));
        log.clear(); // the missing keys are logged
    }
}

TEST_F(HeroSkillsTest, APassiveWithoutItsRowIsLoggedAndTakesItsDefaults) {
    std::vector<CharacterSkillInfo> rows = CharacterSkillInfo::manager().values();
    std::erase_if(rows,
                  [](const CharacterSkillInfo& row) { return row.characterId == "squad_5" && row.skillIdx == 101; });
    // The table without the row has to be in place before the fight begins, since the passive
    // looks its row up by character id and the index 101.
    installRows<CharacterSkillInfo>(rows);
    fight("squad_5");
    EXPECT_THAT(log.exceptions,
                testing::Contains(testing::HasSubstr("Cannot find skill info with key: (squad_5, 101)")));
    log.clear();
    // The log has shown that the row was missed; this shows that the passive still gives its
    // status without it.
    EXPECT_TRUE(holdsPassiveStatus(Type::ImmuneStiff));
}

/// The knight's ability traps every slime in two wide circles, once for each slime hit and once more for the first. One
/// circle strikes at once, the other comes by a slow fireball, which lands after the cast is over.
class AreaAbilityTest : public BattleTest {
protected:
    AreaAbilityTest() {
        Info::loadShippedTable(StatusEffectInfo::layout());
        // Moves at speed 3 and sets off a Burst on reaching its target, which is what delays the
        // second circle.
        addTemplate("Template/Projectiles/SlowFireball", R"yaml(
Body:
ProjectileFollow: {speed: 3, timeToLive: 10, destroyCondition: [Duration, OnReached], onReachedActions: [{template: "@Template/Projectiles/Burst"}]}
)yaml");
        // Both actions wait for the same hit key, so the plain Burst strikes at that moment while
        // the fireball is still on its way.
        addTemplate("Template/Units/knight", R"yaml(
use: Parts/Hero
skeleton: hero_1002
Hero1004AbilityState:
  animationName: Skill
  statusType: Trap
  actions:
    - {template: "@Template/Projectiles/SlowFireball", delayKey: hit}
    - {template: "@Template/Projectiles/Burst", delayKey: hit}
  onFirstHitActionEvents: [{template: "@Template/Projectiles/Strike"}]
  onHitActionEvents: [{template: "@Template/Projectiles/Strike"}]
)yaml");
        giveKnightAWideAbility();
        setSlime(100'000'000, 1);
    }
};

TEST_F(AreaAbilityTest, FirstHitActionsRunOnceACastAndOnHitActionsForEveryUnitHit) {
    startStage();
    CharacterController* knight = nullptr;
    for (CharacterController* character : characters()) {
        if (character->characterId() == "knight")
            knight = character;
    }
    ASSERT_NE(knight, nullptr);
    ++knight->stat().banAttackCount; // all the damage it does is its ability's
    // Totals for one cast, counted from its start until the next one starts.
    struct Cast {
        int hits = 0;
        int traps = 0;
        bool landsAfterTheCast = false; ///< its last blow
    };
    std::vector<Cast> casts;
    knight->assignPassiveEvent(std::make_shared<BeforeApplyEffectPassiveEvent>(
        UnitPassiveEvent::TriggerMode::Repeated, [&](UnitController&, BeforeEffectParam& param) {
            // Effects sent before the first observed cast belong to none and are passed over.
            if (casts.empty())
                return;
            if (param.targetingStats.statusRequest.type == Type::Trap)
                ++casts.back().traps;
            else if (param.targetingStats.attackRequest && ++casts.back().hits)
                casts.back().landsAfterTheCast = !knight->stateMachine().isInState(Id::Skill);
        }));
    bool wasCasting = false;
    runUntil(
        [&] {
            const bool casting = knight->stateMachine().isInState(Id::Skill);
            // A cast begins where the state turns from not casting to casting. Without the
            // remembered value, every poll during one cast would add another entry.
            if (casting && !wasCasting)
                casts.emplace_back();
            wasCasting = casting;
            // Stops as the fourth cast begins. Dropping that one leaves three whole casts to
            // check.
            return casts.size() == 4;
        },
        60);
    casts.pop_back(); // it may still be under way
    for (const Cast& cast : casts) {
        EXPECT_TRUE(cast.landsAfterTheCast);
        EXPECT_GE(cast.hits, 6);
        // Each hit brings one trap, and the first hit of the cast brings one more: six hits make
        // seven traps.
        EXPECT_EQ(cast.traps, cast.hits + 1);
    }
}

/// The sounds among the action events that the unit's skill states list, in their order.
std::vector<std::string> soundsOf(const Engine::SceneObject& unit) {
    // One list is handed to every skill state in turn. The sounds are then copied out as strings,
    // so the result does not depend on the unit living on.
    ActionEventList actions;
    for (const CharacterSkillState* state : unit.getComponents<CharacterSkillState>())
        state->getActions(actions);
    std::vector<std::string> sounds;
    for (const ActionEventHolder* action : actions) {
        if (action->eventType == ActionEventType::PlaySound)
            sounds.push_back(action->stringData);
    }
    return sounds;
}

using CastActionsTest = BattleTest;

TEST_F(CastActionsTest, TheFormationHealersKeepTheirCastActionsInTheTemplatesOrderAndOthersPutThemInOrderOfTime) {
    using testing::ElementsAre;
    // The single {} takes the ability's name, while doubled braces come out as plain ones in the
    // template. The sound with the longer delay is listed first, so the template's order and the
    // order of time differ.
    const auto soundsOfCast = [&](const char* ability) {
        return soundsOf(instantiate(fmt::format(R"yaml(
use: Parts/Hero
skeleton: hero_1002
{}:
  animationName: Skill
  _castActions:
    - {{eventType: PlaySound, stringData: later, delay: 0.5}}
    - {{eventType: PlaySound, stringData: sooner, delay: 0.2}}
)yaml",
                                                ability)));
    };
    EXPECT_THAT(soundsOfCast("Hero1009AbilityState"), ElementsAre("later", "sooner"));
    EXPECT_THAT(soundsOfCast("Hero1018AbilityState"), ElementsAre("later", "sooner"));
    // Here the action at 0.2 seconds comes before the one at 0.5, although the template lists them
    // the other way round.
    EXPECT_THAT(soundsOfCast("Squad40AbilityState"), ElementsAre("sooner", "later"));
}

/// A shipped boss with its passives, and health enough for the test, against the sample formation.
class BossPassivesTest : public BattleTest {
protected:
    BossPassivesTest() {
        Info::loadShippedTable(StatusEffectInfo::layout());
        Info::loadShippedTable(EnemySkillInfo::layout());
    }

    // Toughens both sides, so that a test is not cut short by a death. The boss comes back by
    // reference, ready for the test to ban its attacks or read its id.
    BossController& fight(const std::string& bossId) {
        BossController& boss = fightShippedBoss(bossId);
        toughen(boss);
        for (CharacterController* character : characters())
            toughen(*character);
        return boss;
    }

    // The sender matters as much as the type: the same status given by another unit does not
    // count. Where the unit has no such status, the answer is false.
    static bool holdsFrom(const UnitController& unit, Type type, int senderId) {
        return std::ranges::any_of(unit.status().tryGetActiveStatus(type), [&](const StatusEffect::Instance* status) {
            return status->senderId() == senderId;
        });
    }
};

class EveryLastingBossPassive : public BossPassivesTest,
                                public testing::WithParamInterface<std::pair<std::string, Type>> {};

TEST_P(EveryLastingBossPassive, HoldsFromTheStartOfTheFight) {
    // Each pair of boss and status is a test of its own, so a boss with several passives is fought
    // once for each.
    const auto& [bossId, type] = GetParam();
    BossController& boss = fight(bossId);
    // Nobody wears a barrier down.
    for (CharacterController* character : characters())
        ++character->stat().banAttackCount;
    runSeconds(1);
    EXPECT_TRUE(holdsFrom(boss, type, boss.targetId()));
}

// One status that covers many kinds of control, not a combination of flags. Four bosses in the
// list below share it.
constexpr Type resistsControl = Type::ImmuneCurse_Stiff_Knockback_Stun_Sleep_Trap_Silence_Gravity_Taunt_MovementDown;

// The index is added to each name because bosses recur, boss_trial_1008 five times, and test names
// must differ. The first pair becomes boss_20_0.
INSTANTIATE_TEST_SUITE_P(
    ShippedBosses, EveryLastingBossPassive,
    testing::Values(
        std::pair{"boss_20", Type::FreedomOfTheSky}, std::pair{"boss_35", Type::FreedomOfTheSky},
        std::pair{"boss_63", Type::FreedomOfTheSky}, std::pair{"boss_96", Type::FreedomOfTheSky},
        std::pair{"boss_46", Type::ImmuneFrostbite_Burn_Stun_Stiff_Paralyse_Sleep},
        std::pair{"boss_51", Type::ImmuneFrostbite_Burn_Bleed_Stun_Stiff_Paralyse},
        std::pair{"boss_62", resistsControl}, std::pair{"boss_69", resistsControl},
        std::pair{"boss_98", resistsControl}, std::pair{"boss_114", resistsControl},
        std::pair{"boss_117", Type::ImmunePoison_Paralyse_Sleep},
        std::pair{"boss_122", Type::ImmuneFrostbite_Burn_Silence_Stiff},
        std::pair{"boss_123", Type::ImmuneFrostbite_Burn_Stun_Trap_Gravity},
        std::pair{"boss_trial_1003", Type::ImmuneCurse_Knockback_Stun_Paralyse_Silence_Burn_Frostbite},
        std::pair{"boss_trial_1003", Type::BarrierVsMelee},
        std::pair{"boss_trial_1006", Type::ImmuneStiff_Knockback_Stun_Paralyse_Trap_Taunt_Gravity},
        std::pair{"boss_trial_1006", Type::BarrierVsTank},
        std::pair{"boss_trial_1008", Type::ImmuneCurse_Stun_Paralyse_Sleep_Silence_Gravity_Poison},
        std::pair{"boss_trial_1008", Type::BarrierVsTank}, std::pair{"boss_trial_1008", Type::BarrierVsMelee},
        std::pair{"boss_trial_1008", Type::BarrierVsRanged}, std::pair{"boss_trial_1008", Type::BarrierVsSupport},
        std::pair{"boss_trial_1015", Type::ImmuneStiff_Knockback_Stun_Paralyse_Sleep_Trap_Taunt_Gravity},
        std::pair{"boss_trial_1015", Type::BarrierVsRanged}, std::pair{"boss_trial_1020", Type::FreedomOfTheSky},
        std::pair{"boss_trial_1020", Type::BarrierVsSupport}, std::pair{"boss_side_coins", Type::ArchdruidBlessing},
        std::pair{"boss_side_artifacts", Type::RuinsProtection},
        std::pair{"boss_side_exp", Type::FinalDamageUpVsRanged}, std::pair{"boss_side_exp", Type::FreedomOfTheSky},
        std::pair{"boss_side_masteryorb", Type::TentacleProtection}, std::pair{"boss_side_pet", Type::HeroPower}),
    [](const auto& info) { return std::string(info.param.first) + "_" + std::to_string(info.index); });

TEST_F(BossPassivesTest, ABossThatCursesWhomeverItHits) {
    // The boss's attacks are left free here, as the curse has to come from its hits.
    BossController& boss = fight("boss_33");
    EXPECT_TRUE(runUntil([&] {
        return std::ranges::any_of(characters(), [&](const CharacterController* character) {
            return holdsFrom(*character, Type::Curse, boss.targetId());
        });
    }));
}

TEST_F(BossPassivesTest, RangedBlowsCountDoubleAndTheRestHalf) {
    BossController& boss = fight("boss_20");
    ++boss.stat().banAttackCount;
    CharacterController* archer = nullptr;
    CharacterController* pikeman = nullptr;
    for (CharacterController* character : characters()) {
        // With the boss and every character kept from attacking, the two blows dealt below by hand
        // can be measured without others mixed in.
        ++character->stat().banAttackCount;
        if (character->characterId() == "archer")
            archer = character;
        if (character->characterId() == "pikemen")
            pikeman = character;
    }
    ASSERT_TRUE(archer && pikeman);
    // Measures a blow by the health the boss loses. The critical roll is set to fail, so chance
    // cannot change the ratio, and the sender's id is passed along with the blow.
    const auto blow = [&](CharacterController& sender) {
        const BigInt before = boss.stat().CurrentHealth().getValue();
        boss.takeEffect(*TargetingStats::createAttackStats(
            sender.targetId(), AttackRequest::create(sender, {.criticalChance = CriticalChance::Fail})));
        return before - boss.stat().CurrentHealth().getValue();
    };
    const BigInt ranged = blow(*archer);
    const BigInt melee = blow(*pikeman);
    // Had the melee blow done nothing, a ranged blow of zero would satisfy the next check too.
    ASSERT_GT(melee, 0);
    // Double against half is a factor of four: a blow worth 100 counts 200 from the archer and 50
    // from the pikeman. This rests on both striking equally hard before the passive applies.
    EXPECT_EQ(ranged, melee * 4);
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
