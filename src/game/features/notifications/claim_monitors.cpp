/*
 * Lights a dot for each thing that waits to be claimed: achievements, progress rewards, side
 * dungeon rewards and mails. Each monitor does its work in its constructor: it sets the dots from
 * the present records, subscribes to their changes and keeps the registrations. lightEach does
 * this for maps with one dot per record, while the side dungeons have one dot for a whole set of
 * records.
 */
#include "game/features/notifications/claim_monitors.h"

#include "core/views/views.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/mail/mail_controller.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/side_dungeon_info.h"

namespace Kelvo::Marchfall {

namespace {

/// Keeps one dot for each record of the map: `setLit` is told the id and whether its dot is lit.
template <class Record, class IsLit>
Registration lightEach(const MapPtr<std::string, Record>& records, IsLit isLit,
                       const std::function<void(const std::string&, bool)>& setLit) {
    // The trailing pack takes whatever more a callback is given, so one lambda serves the first
    // pass as well as two of the three callbacks below. std::invoke lets isLit be a member
    // function or a lambda.
    const auto refresh = [=](const std::string& id, const Record& record, const auto&...) {
        setLit(id, std::invoke(isLit, record));
    };
    // A removed record puts its dot out whatever its state was; otherwise the dot would stay lit
    // with nothing behind it.
    const auto putOut = [=](const std::string& id, const Record&) { setLit(id, false); };
    for (const auto& [id, record] : records->entries())
        refresh(id, record);
    return records->subscribe(refresh, putOut, refresh);
}

} // namespace

void AchievementMonitor::setAchievementNotice(const std::string& id, bool isClaimable) const {
    setNotice(NotificationPath::getAchievementIdPath(achievementType(), id), isClaimable);
}

void AchievementMonitor::setProgressRewardNotice(const std::string& id, bool isClaimable) const {
    setNotice(NotificationPath::getAchievementProgressRewardPath(achievementType(), id), isClaimable);
}

// Calls achievementType() at once through the two setters, for the records already there. That
// function is pure virtual in this class, so follow() must run from the constructor of the derived
// class or later, not from this class's own constructor.
void AchievementMonitor::follow(const PeriodicAchievementController& controller) {
    registrations() += lightEach(controller.achievementSet(), &ClaimableRecord::isClaimable,
                                 [this](const std::string& id, bool isLit) { setAchievementNotice(id, isLit); });
    registrations() += lightEach(controller.progressRewardSet(), &ClaimableRecord::isClaimable,
                                 [this](const std::string& id, bool isLit) { setProgressRewardNotice(id, isLit); });
}

DailyAchievementController::Monitor::Monitor() {
    follow(DailyAchievementController::instance());
}

const char* DailyAchievementController::Monitor::achievementType() const {
    return NotificationPath::DailyAchievement;
}

WeeklyAchievementController::Monitor::Monitor() {
    follow(WeeklyAchievementController::instance());
}

const char* WeeklyAchievementController::Monitor::achievementType() const {
    return NotificationPath::WeeklyAchievement;
}

RepeatedAchievementController::Monitor::Monitor() {
    // The test here is isCompleted, where the daily and weekly monitors ask isClaimable, and there
    // is only one set to follow.
    registrations() += lightEach(RepeatedAchievementController::instance().achievementSet(), &Achievement::isCompleted,
                                 [this](const std::string& id, bool isLit) { setAchievementNotice(id, isLit); });
}

const char* RepeatedAchievementController::Monitor::achievementType() const {
    return NotificationPath::RepeatedAchievement;
}

SideDungeonRewardMonitor::SideDungeonRewardMonitor() {
    for (const SideDungeonInfo& dungeon : SideDungeonInfo::manager().values()) {
        const auto claimable = AchievementController::instance().claimableCategories()->at(dungeon.achievementCategory);
        const NoticePath path = NotificationPath::getSideDungeonRewardNotificationPath(
            NotificationPath::DungeonTemp, dungeon.dungeonGroup, dungeon.dungeonId, dungeon.achievementCategory);
        // The handler holds a plain pointer to the records: an owning one, kept by the very
        // collection it watches, would keep that collection alive. The path is copied, since the
        // loop's own variable is gone when a change arrives.
        const auto refresh = [path, records = claimable.get()] { setNotice(path, !records->empty()); };
        registrations() += claimable->onAnyChange(refresh);
        // Sets the first state from the records already there; the dot is lit as long as at least
        // one is left.
        refresh();
    }
}

MailMonitor::MailMonitor() {
    // A mail that has expired counts as nothing to claim, even if it was never claimed.
    registrations() += lightEach(
        MailController::instance().mails(), [](const Mail& mail) { return !mail.isClaimed && !mail.isExpired(); },
        [](const std::string& id, bool isLit) { setNotice(NotificationPath::getMailNotificationPath(id), isLit); });
}

} // namespace Kelvo::Marchfall
