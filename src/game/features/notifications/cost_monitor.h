#pragma once

#include "framework/economy/fwd.h"
#include "framework/notifications/notification_controller.h"
#include "game/features/items/enough_watch.h"
#include "game/info/namespaces.h"

#include <map>

namespace ZuGameEngine {
struct LevelRecord;
}

namespace Kelvo::Marchfall {

/// The base of monitors whose dots are lit while the player can pay for something. Each path has at most one watch.
class CostMonitor : public NotificationMonitor {
protected:
    void watchCosts(const NoticePath& path, const StackableList& costs);
    /// The costs of the next level. Without a record, or at its last level, the dot is out.
    void watchNextLevel(const NoticePath& path, const LevelRecord* record);
    void putOut(const NoticePath& path);

private:
    std::map<NoticePath, EnoughWatch> watches;
};

} // namespace Kelvo::Marchfall
