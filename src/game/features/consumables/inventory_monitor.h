#pragma once

#include "game/features/notifications/cost_monitor.h"

namespace Kelvo::Marchfall {
namespace Info {
struct SideDungeonInfo;
}

/// Lights the consumables that are new, potions excepted, and the side-dungeon missions that the player can pay for.
class InventoryMonitor final : public CostMonitor {
public:
    InventoryMonitor();

private:
    void watchMissions(const Info::SideDungeonInfo& dungeon, const std::string& stateGroup);
    void watchGroup(const std::string& stateGroup, const std::string& dungeonGroup);
};

} // namespace Kelvo::Marchfall
