/*
 * Builds an enemy's stats for one stage by scaling a copy of its record, then turns them into the
 * template a unit starts from. The factories choose between the stage's normal and boss factors,
 * and the constructor applies them.
 */
#include "game/battle/enemies/enemy_stat.h"

#include "core/enum_names.h"
#include "core/throw_error.h"
#include "game/info/stage_info.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {

// The base is copied first, so the shared record stays as it was and can serve other stages. A
// record with 200 health under a factor of 1.5 gives 300; stats not listed here keep the record's
// value.
EnemyStat::EnemyStat(const StageInfo& stageInfo, const EnemyStatInfo& enemyStatInfo, bool isBoss)
    : EnemyStatInfo(enemyStatInfo) {
    health *= isBoss ? stageInfo.bossHealthMultiplier : stageInfo.healthMultiplier;
    defense *= isBoss ? stageInfo.bossDefenseMultiplier : stageInfo.defenseMultiplier;
    accuracy *= isBoss ? stageInfo.bossAccuracyMultiplier : stageInfo.accuracyMultiplier;
    evasion *= isBoss ? stageInfo.bossEvasionMultiplier : stageInfo.evasionMultiplier;
    attack *= isBoss ? stageInfo.bossAttackMultiplier : stageInfo.attackMultiplier;
}

EnemyStat EnemyStat::get(const StageInfo& stageInfo, const EnemyStatInfo& enemyStatInfo, EnemyType type) {
    // The comparison relies on the order of the enum: a type declared after BossEnemy throws until
    // it is handled here.
    if (type > EnemyType::BossEnemy)
        throwError<ArgumentOutOfRangeException>("Unhandled enemy type: " + enumToString(type));
    return {stageInfo, enemyStatInfo, type == EnemyType::Boss};
}

// Current and total health both get the scaled value, so a unit starts at full health. The ability
// cooldown speed is the one value taken from the caller.
UnitStatTemplate EnemyStat::getBaseStat(float abilityCooldownSpeed) const {
    return {.totalHealth = health,
            .health = health,
            .defense = defense,
            .accuracy = accuracy,
            .evasion = evasion,
            .attack = attack,
            .attackSpeed = attackSpeed,
            .moveSpeed = moveSpeed,
            .criticalDamageMultiplier = criticalDamageMultiplier,
            .criticalChance = criticalChance,
            .criticalResist = criticalResist,
            .attackRange = attackRange,
            .abilityCooldownSpeed = abilityCooldownSpeed,
            .vulnerableHitDamageMultiplier = vulnerableHitDamageMultiplier,
            .vulnerableHitChance = vulnerableHitChance,
            .damageReductionMultiplier = damageReductionMultiplier,
            .damageReductionChance = damageReductionChance};
}

} // namespace Kelvo::Marchfall::Dungeon
