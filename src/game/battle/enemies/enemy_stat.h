#pragma once

#include "game/info/enemy_stat_info.h"
#include "game/info/enemy_type.h"

namespace Kelvo::Marchfall::Info {
struct StageInfo;
}

namespace Kelvo::Marchfall::Dungeon {

struct UnitStatTemplate;

/// The stats of one kind of enemy on one stage: its record, with the five big numbers multiplied by the stage's
/// factors.
struct EnemyStat : EnemyStatInfo {
    EnemyStat(const StageInfo& stageInfo, const EnemyStatInfo& enemyStatInfo, bool isBoss);

    /// Only a `Boss` takes the boss factors; its minions take the normal ones.
    static EnemyStat get(const StageInfo& stageInfo, const EnemyStatInfo& enemyStatInfo, EnemyType type);
    static EnemyStat getNormalEnemyStat(const StageInfo& stageInfo, const EnemyStatInfo& enemyStatInfo) {
        return {stageInfo, enemyStatInfo, false};
    }
    static EnemyStat getBossEnemyStat(const StageInfo& stageInfo, const EnemyStatInfo& enemyStatInfo) {
        return {stageInfo, enemyStatInfo, true};
    }
    /// Either set, from stage factors that need not belong to any stage (the developers' test scene makes its own).
    static EnemyStat getDummyEnemyStat(const StageInfo& stageInfo, const EnemyStatInfo& enemyStatInfo, bool isBoss) {
        return {stageInfo, enemyStatInfo, isBoss};
    }

    UnitStatTemplate getBaseStat(float abilityCooldownSpeed) const;
};

} // namespace Kelvo::Marchfall::Dungeon
