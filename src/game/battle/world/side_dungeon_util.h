#pragma once

#include "core/numbers/big_int_float.h"
#include "game/info/namespaces.h"

namespace ZuGameEngine {
struct MissionInfo;
}
namespace Kelvo::Marchfall::Info {
struct EnemyStatInfo;
struct SideDungeonInfo;
struct StageInfo;
} // namespace Kelvo::Marchfall::Info

/// The rules of the side dungeons, each a ladder of missions that are cleared in order, and the way into and out of
/// their battles.
namespace Kelvo::Marchfall::Dungeon::SideDungeonUtil {

/// The last of the unbroken run of cleared missions from the first; null when the first is not cleared.
const MissionInfo* tryGetHighestClearedStage(const std::string& worldId);
/// The one after that, or the last. Null only for a world without missions.
const MissionInfo* getHighestUnlockedStage(const std::string& worldId);
/// Both are null at the end of the ladder.
const MissionInfo* tryGetNextDungeonStage(const MissionInfo& mission);
const MissionInfo* tryGetPreviousDungeonStage(const MissionInfo& mission);

/// Starts the mission and its boss fight. Nothing happens when the start is refused.
void enterDungeon(const MissionInfo& mission, const SideDungeonInfo& dungeon);
/// Starts the player's main stage again, and returns to the dungeon's screen.
void exitDungeon(const SideDungeonInfo& dungeon);

/// 1, plus what each of the dungeon's favoured heroes adds at its star.
float getRewardMultiplier(const SideDungeonInfo& dungeon);
/// Of the enemy as that stage's boss.
BigIntFloat calculateCombatPower(const EnemyStatInfo& enemy, const StageInfo& stage);
/// True for any count when the mission is free.
bool sweepHasEnough(const std::string& missionId, int count);

} // namespace Kelvo::Marchfall::Dungeon::SideDungeonUtil
