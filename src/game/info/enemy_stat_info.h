#pragma once

#include "core/numbers/big_int.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// Base stats that enemies share. A stage multiplies the five big numbers.
struct EnemyStatInfo : ConfigInfo<std::string, EnemyStatInfo> {
    std::string enemyStatId;
    BigInt health;
    BigInt attack;
    BigInt defense;
    BigInt accuracy;
    BigInt evasion;
    float attackSpeed = 0;
    float moveSpeed = 0;
    float criticalChance = 0;
    float criticalResist = 0;
    float criticalDamageMultiplier = 0;
    float attackRange = 0;
    int unitCount = 0; ///< How many of them one camp keeps on the field.
    float scanAreaRadius = 0;
    float vulnerableHitChance = 0;
    float vulnerableHitDamageMultiplier = 0;
    float damageReductionChance = 0;
    float damageReductionMultiplier = 0;

    const Key& _key() const { return enemyStatId; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
