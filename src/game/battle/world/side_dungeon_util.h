#pragma once

#include "game/info/namespaces.h"

namespace ZuGameEngine {
struct MissionInfo;
}
namespace Kelvo::Marchfall::Info {
struct SideDungeonInfo;
}

/// The way into and out of the side dungeons' battles. The rules of their levels are in `SideDungeonLevels`.
namespace Kelvo::Marchfall::Dungeon::SideDungeonUtil {

/// Starts the mission and its boss fight: its entry quote, applied. Nothing happens when the start is refused.
void enterDungeon(const MissionInfo& mission, const SideDungeonInfo& dungeon);
/// Returns to the dungeon's screen, and starts the player's main stage again behind it in the next frame.
void exitDungeon(const SideDungeonInfo& dungeon);

} // namespace Kelvo::Marchfall::Dungeon::SideDungeonUtil
