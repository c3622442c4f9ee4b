#pragma once

#include "game/features/notifications/cost_monitor.h"

#include <map>
#include <memory>
#include <utility>

namespace Kelvo::Marchfall {
namespace Info {
struct SideDungeonInfo;
}

/// Lights the consumables that are new, potions excepted, and the side-dungeon missions that the player can pay for in
/// the dungeons that are open: a locked one cannot be entered, so its keys light nothing until it opens.
class InventoryMonitor final : public CostMonitor {
public:
    InventoryMonitor();
    ~InventoryMonitor() override;

private:
    /// A dungeon's lock with its watch, which goes first.
    struct FollowedLock;

    void watchMissions(const Info::SideDungeonInfo& dungeon, const std::string& stateGroup);
    void watchGroup(const std::string& stateGroup, const std::string& dungeonGroup);

    /// By state group, dungeon group and dungeon.
    std::map<std::pair<std::string, std::string>, std::unique_ptr<FollowedLock>> locks;
};

} // namespace Kelvo::Marchfall
