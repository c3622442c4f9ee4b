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
/// Starts the player's main stage again, and returns to the dungeon's screen.
void exitDungeon(const SideDungeonInfo& dungeon);

} // namespace Kelvo::Marchfall::Dungeon::SideDungeonUtil
