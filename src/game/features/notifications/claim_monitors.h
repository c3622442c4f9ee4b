#pragma once

#include "framework/notifications/notification_controller.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

/// Lights the dot of each daily, weekly and repeated achievement and progress reward that can be claimed.
class AchievementMonitor final : public NotificationMonitor {
public:
    AchievementMonitor();
};

/// Lights the dot of each side dungeon that has a first-clear reward to claim.
class SideDungeonRewardMonitor final : public NotificationMonitor {
public:
    SideDungeonRewardMonitor();
};

/// Lights the dot of each mail that can be claimed.
class MailMonitor final : public NotificationMonitor {
public:
    MailMonitor();
};

} // namespace Kelvo::Marchfall
