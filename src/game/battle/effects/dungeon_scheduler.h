#pragma once

#include "game/info/namespaces.h"
#include "runtime/scheduler/schedulers.h"

namespace Kelvo::Marchfall::Dungeon::DungeonTime {

/// For delays in battle time. Its tasks wait during a pause, and are dropped by `disable` and at each change of phase.
EngineTimeScheduler& dungeonScheduler();

} // namespace Kelvo::Marchfall::Dungeon::DungeonTime
