/*
 * Follows a stage's boss pattern to the enemy it displays and to its time limit, and builds the
 * condition that opens boss fights. The pattern is looked up anew on each call, and nothing is
 * kept between calls.
 */
#include "game/features/stages/stage_boss.h"

#include "core/text/strings.h"
#include "framework/conditions/condition_factory.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/enemy_info.h"
#include "game/info/stage_info.h"

namespace Kelvo::Marchfall::Dungeon::StageBoss {

const EnemyInfo* tryGetDisplayBoss(const StageInfo& stage) {
    const BossPatternInfo* pattern = BossPatternInfo::manager().tryGetValue(stage.bossPatternId);
    // Two lookups can fail here, the pattern's and then the enemy's, and a caller gets the same
    // null for both.
    return pattern ? EnemyInfo::manager().tryGetValue(pattern->displayEnemyId) : nullptr;
}

const EnemyInfo& getDisplayBoss(const StageInfo& stage) {
    return EnemyInfo::manager().at(BossPatternInfo::manager().at(stage.bossPatternId).displayEnemyId);
}

float getTimeLimit(const StageInfo& stage) {
    const BossPatternInfo* pattern = BossPatternInfo::manager().tryGetValue(stage.bossPatternId);
    return pattern ? pattern->timeLimit : 0;
}

ConditionPtr makeUnlockCondition() {
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue("unlockBossFightCondition");
    // A setting that is present but blank counts as absent, so the factory is not given an empty
    // text.
    if (!setting || isBlank(setting->text()))
        return nullptr;
    return ConditionFactory::makeCondition(setting->text());
}

} // namespace Kelvo::Marchfall::Dungeon::StageBoss
