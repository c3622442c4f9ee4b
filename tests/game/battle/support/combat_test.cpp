/*
 * Turns a boss fight into a still bench for trying single hits, heals and statuses. The
 * constructor starts the fight, gives each unit the same plain stats and bans it from attacking
 * and moving; `letFight` takes the bans off again. Strikes and heals build an effect record, hand
 * it to the target and return the response that the record's callback received.
 */
#include "game/battle/support/combat_test.h"

#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/enemy_stat.h"
#include "game/info/enemy_info.h"
#include "game/info/stage_info.h"
#include "game/info/status_effect_info.h"
#include "game/info/support/shipped_tables.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

HitResponse responseTo(const TargetingStatsPtr& record, UnitController& target) {
    HitResponse response;
    // The response is read right after `takeEffect`, so the hit has to resolve within that call.
    // Without a callback the caller gets a default response.
    record->onHitAction = [&](const HitResponse& given) { response = given; };
    target.takeEffect(*record);
    return response;
}

} // namespace

CombatTest::CombatTest() {
    loadShippedTable(StatusEffectInfo::layout());
    // The base fixture's pattern ends after 20 seconds, so this one must be in before the stage
    // starts.
    installTables(
        R"yaml(BossPatternInfo: [{key: ogre, displayEnemyId: ogre, enemies: ["ogre(0,-50)"], timeLimit: 9999}])yaml");
    startStage(1, true);
    runUntil([] { return !world().bossCamp()->bosses().empty(); });

    boss = world().bossCamp()->bosses().front();
    holdStill(*boss);
    for (CharacterController* character : characters()) {
        holdStill(*character);
        // The pikemen are held still too, but no pointer is kept to them.
        if (character->characterId() == "knight")
            hero = character;
        if (character->characterId() == "archer")
            ally = character;
    }
    runSeconds(2);
}

UnitStatTemplate CombatTest::plainStats() {
    return {.health = fullHealth,
            .accuracy = 100,
            .attack = 1000,
            .attackSpeed = 100,
            .moveSpeed = 10,
            .criticalDamageMultiplier = 2,
            .attackRange = 3,
            .abilityCooldownSpeed = 1,
            .vulnerableHitDamageMultiplier = 1.5f};
}

void CombatTest::setStats(UnitController& unit, const UnitStatTemplate& stats) {
    // The base goes in first, so that the reset works from the new numbers.
    unit.stat().setBaseStat(stats);
    unit.stat().resetToDefault();
}

void CombatTest::holdStill(UnitController& unit) {
    setStats(unit, plainStats());
    // The bans are counts, so adding one leaves other bans in force, and `letFight` takes off just
    // this one.
    ++unit.stat().banAttackCount;
    ++unit.stat().banMovementCount;
    held.emplace_back(&unit);
}

void CombatTest::letFight() {
    // Emptying the list first means that a second call lifts nothing twice. Units that are gone
    // yield null and are skipped.
    for (const TargetHandle& handle : std::exchange(held, {})) {
        if (UnitController* unit = handle.unit()) {
            --unit->stat().banAttackCount;
            --unit->stat().banMovementCount;
        }
    }
}

UnitController& CombatTest::summonMinion(Engine::Vec2 position) {
    const EnemyInfo& info = EnemyInfo::manager().at("ogre");
    const EnemyStat stats(world().currentStage().stageInfo(), EnemyStatInfo::manager().at("ogre"), false);
    BossController& minion = world().bossCamp()->spawnBoss(info, stats, position);
    // Replaces the ogre's stats with the plain ones and puts the minion among the units that
    // `letFight` releases.
    holdStill(minion);
    runSeconds(2);
    return minion;
}

HitResponse CombatTest::strike(UnitController& from, UnitController& to, CriticalChance critical) {
    return responseTo(
        TargetingStats::createAttackStats(from.targetId(), AttackRequest::create(from, {.criticalChance = critical})),
        to);
}

HitResponse CombatTest::heal(UnitController& unit, int amount) {
    return responseTo(TargetingStats::createHealStats(-1, HealRequest::createStatic(amount, IgnoreType::None)), unit);
}

// The status's group follows from its type, so callers choose just type, level, values and
// duration.
void CombatTest::apply(StatusEffect::Type type, UnitController& to, std::vector<float> values, float seconds, int level,
                       const UnitController* sender) const {
    to.takeEffect(*TargetingStats::createStatusEffectStats(
        (sender ? sender : boss)->targetId(),
        StatusEffect::Factory::createRequest(type, level, StatusEffect::Behaviour::Default, seconds,
                                             StatusEffectUtil::getGroupName(type), std::move(values))));
}

// Fits the fixture's 100,000 health; a value beyond the range of int would not survive the cast.
int CombatTest::healthOf(const UnitController& unit) {
    return static_cast<int>(unit.stat().CurrentHealth().getValue().toInt64());
}

} // namespace Kelvo::Marchfall::Dungeon
