#pragma once

#include "framework/conditions/fwd.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {
struct EnemyInfo;
struct StageInfo;
} // namespace Kelvo::Marchfall::Info

/// Which enemy stands for a stage's boss fight: on the home screen's progress bar and boss icon, in a side dungeon's
/// detail, and in the announcement when the fight begins. It is the one that the stage's boss pattern displays.
namespace Kelvo::Marchfall::Dungeon::StageBoss {

/// Null when the stage has no pattern, or its pattern names no enemy that exists.
const EnemyInfo* tryGetDisplayBoss(const StageInfo& stage);
/// For a fight that is starting: throws KeyNotFoundException for a pattern or an enemy that does not exist.
const EnemyInfo& getDisplayBoss(const StageInfo& stage);
/// The seconds that the fight lasts at most; 0 when the stage has no pattern.
float getTimeLimit(const StageInfo& stage);
/// The condition under which boss fights open, from the setting "unlockBossFightCondition": null when the setting
/// names none, as boss fights are then open from the start.
ConditionPtr makeUnlockCondition();

} // namespace Kelvo::Marchfall::Dungeon::StageBoss
