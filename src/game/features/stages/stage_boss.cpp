#include "game/features/stages/stage_boss.h"

namespace Kelvo::Marchfall::Dungeon::StageBoss {

const EnemyInfo* tryGetDisplayBoss(const StageInfo& stage) {
    const BossPatternInfo* pattern = BossPatternInfo::manager().tryGetValue(stage.bossPatternId);
    return pattern ? EnemyInfo::manager().tryGetValue(pattern->displayEnemyId) : nullptr;
}

const EnemyInfo& getDisplayBoss(const StageInfo& stage) {
    return EnemyInfo::manager().at(BossPatternInfo::manager().at(stage.bossPatternId).displayEnemyId);
}

float getTimeLimit(const StageInfo& stage) {
    const BossPatternInfo* pattern = BossPatternInfo::manager().tryGetValue(stage.bossPatternId);
    return pattern ? pattern->timeLimit : 0;
}

} // namespace Kelvo::Marchfall::Dungeon::StageBoss
