#pragma once

#include "framework/notifications/notification_controller.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

/// Lights the dots of one kind of periodic achievement: one for each task, and one for each progress reward, that
/// can be claimed.
class AchievementMonitor : public NotificationMonitor {
public:
    /// The segment under which its dots hang.
    virtual const char* achievementType() const = 0;

protected:
    void setAchievementNotice(const std::string& id, bool isClaimable) const;
    void setProgressRewardNotice(const std::string& id, bool isClaimable) const;
    /// Lights the claimable records of both sets now and whenever they change.
    void follow(const PeriodicAchievementController& controller);
};

class DailyAchievementController::Monitor final : public AchievementMonitor {
public:
    Monitor();
    const char* achievementType() const override;
};

class WeeklyAchievementController::Monitor final : public AchievementMonitor {
public:
    Monitor();
    const char* achievementType() const override;
};

/// A repeated achievement has no progress rewards, and its dot stays lit while a multiple is left to claim.
class RepeatedAchievementController::Monitor final : public AchievementMonitor {
public:
    Monitor();
    const char* achievementType() const override;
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
