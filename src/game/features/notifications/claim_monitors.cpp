#include "game/features/notifications/claim_monitors.h"

#include "core/views/views.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/mail/mail_controller.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/side_dungeon_info.h"

namespace Kelvo::Marchfall {

namespace {

/// Keeps one dot for each record of the map.
template <class Record, class IsLit>
Registration lightEach(const MapPtr<std::string, Record>& records, IsLit isLit,
                       const std::function<NoticePath(const std::string&)>& pathOf) {
    const auto refresh = [=](const std::string& id, const Record& record, const auto&...) {
        NotificationController::instance().setNoticeCount(std::invoke(isLit, record), pathOf(id));
    };
    const auto putOut = [=](const std::string& id, const Record&) {
        NotificationController::instance().setNoticeCount(0, pathOf(id));
    };
    for (const auto& [id, record] : records->entries())
        refresh(id, record);
    return records->subscribe(refresh, putOut, refresh);
}

} // namespace

AchievementMonitor::AchievementMonitor() {
    using namespace NotificationPath;
    const auto follow = [this](const PeriodicAchievementController& period, const char* type) {
        registrations() += lightEach(period.achievementSet(), &ClaimableRecord::isClaimable,
                                     [type](Segment id) { return getAchievementIdPath(type, id); });
        registrations() += lightEach(period.progressRewardSet(), &ClaimableRecord::isClaimable,
                                     [type](Segment id) { return getAchievementProgressRewardPath(type, id); });
    };
    follow(DailyAchievementController::instance(), DailyAchievement);
    follow(WeeklyAchievementController::instance(), WeeklyAchievement);
    registrations() += lightEach(RepeatedAchievementController::instance().achievementSet(), &Achievement::isCompleted,
                                 [](Segment id) { return getAchievementIdPath(RepeatedAchievement, id); });
}

SideDungeonRewardMonitor::SideDungeonRewardMonitor() {
    for (const SideDungeonInfo& dungeon : SideDungeonInfo::manager().values()) {
        const auto claimable = AchievementController::instance().claimableCategories()->at(dungeon.achievementCategory);
        const NoticePath path = NotificationPath::getSideDungeonRewardNotificationPath(
            NotificationPath::DungeonTemp, dungeon.dungeonGroup, dungeon.dungeonId, dungeon.achievementCategory);
        const auto refresh = [path, records = claimable.get()] { setNotice(path, !records->empty()); };
        registrations() += claimable->onAnyChange(refresh);
        refresh();
    }
}

MailMonitor::MailMonitor() {
    registrations() += lightEach(
        MailController::instance().mails(), [](const Mail& mail) { return !mail.isClaimed && !mail.isExpired(); },
        NotificationPath::getMailNotificationPath);
}

} // namespace Kelvo::Marchfall
