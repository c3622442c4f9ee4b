#pragma once

#include "framework/economy/quote.h"
#include "game/info/namespaces.h"

#include <functional>
#include <string>
#include <vector>

namespace ZuEngine {
class Registration;
}

namespace Kelvo::Marchfall::Info {
struct EnemyInfo;
struct StageInfo;
struct WorldInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::Dungeon::StageUtil {

// The rules of progress along the main path. A stage is cleared once its counter of wins is above zero.

bool isStageCompleted(const std::string& worldId, int stage);
bool isStageUnlocked(const std::string& worldId, int stage);
bool isWorldCompleted(const std::string& worldId);
/// Reports later changes only. The very first stage has none, and gives an empty token.
Registration registerOnStageUnlock(const std::string& worldId, int stage, std::function<void(bool)> callback);

/// Both cross the borders of worlds, and answer null at the ends of the path.
const StageInfo* tryGetPreviousStage(const std::string& worldId, int stage);
const StageInfo* tryGetNextStage(const std::string& worldId, int stage);

/// The worlds of the path that `worldId` lies on, each once, from the path's first: the chapters that the stage
/// selection offers. Empty for a world that the tables do not chain.
std::vector<const WorldInfo*> listPathWorlds(const std::string& worldId);

/// The first that is not cleared, or else the last. Empty and null when there is none.
std::string getLatestWorld();
const StageInfo* getLatestStage();

/// Whether the battle scene is on that stage.
bool isCurrentStage(const std::string& worldId, int stage);

/// Why the player may not go to a stage.
inline constexpr const char* STAGE_LOCKED = "STAGE_LOCKED";
inline constexpr const char* STAGE_CURRENT = "STAGE_CURRENT";
/// Going to a stage from the stage selection, which costs nothing: refused for one that is not open yet, and for the
/// one that the battle is on.
Quote quoteChangeStage(const std::string& worldId, int stage);

/// An enemy that the stage selection lists.
struct ListedEnemy {
    const EnemyInfo* info = nullptr;
    bool isBoss = false;
};
/// The enemies of the boss fight first, each once, in their pattern's order, all of them marked as the boss fight's;
/// then the stage's own enemies, as its row lists them, unmarked. Those that do not exist are logged and left out.
std::vector<ListedEnemy> listEnemies(const StageInfo& stage);
/// The battle's answer to which stage it is on; null between battles.
void setCurrentStageSource(std::function<const StageInfo*()> source);

} // namespace Kelvo::Marchfall::Dungeon::StageUtil
