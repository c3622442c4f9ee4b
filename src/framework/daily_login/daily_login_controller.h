#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "core/time/date_time.h"
#include "core/variable.h"
#include "framework/conditions/fwd.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

#include <memory>

namespace ZuEngine {
class Registration;
class RegistrationGroup;
} // namespace ZuEngine

namespace ZuGameEngine {

struct DailyLoginRewardDayInfo;
struct DailyLoginRewardInfo;

/// The progress along one login calendar.
struct CalendarRecord {
    /// Counted from 0, and round and round on a looping calendar. Null past the end.
    const DailyLoginRewardDayInfo* tryGetDailyLoginDayInfo(int index) const;
    const DailyLoginRewardDayInfo* tryGetCurrentDailyLoginDayInfo() const;
    /// Its condition holds, and it has a day left to give.
    bool isAvailable() const;
    bool canCollect() const;
    bool isUnlocked() const { return loginCount > 0; }
    bool isActive() const;
    /// The claimed days of the present loop. A finished loop shows as full until the next login.
    int loopedClaimedCount() const;

    std::string calendarId;
    const DailyLoginRewardInfo* info = nullptr;
    int loginCount = 0;
    int claimedCount = 0;
    int lastClaimedLoginCount = 0;
    ConditionPtr condition; ///< Null when there is none.
};

struct ClaimDailyLoginRewardResult {
    int startClaimedDay = 0;
    std::vector<RewardData> rewards; ///< One per day.
    RewardData completionRewards;
    RewardData completionMailRewards;
};

struct IDailyLoginService : IService {
    static std::unique_ptr<IDailyLoginService> createDefault();
    virtual Future<> unlockCalendar(const std::string& calendarId) = 0;
    virtual Future<ClaimDailyLoginRewardResult> claimDailyLoginReward(const std::string& calendarId) = 0;
};

/// Counts the days on which the player came, and the time spent away. A day ends at midnight UTC, and a new one is
/// noticed only at a start or a soft restart. From landing on, it follows the application's pause and focus.
class DailyLoginController final : public FeatureController {
public:
    static DailyLoginController& instance();
    static bool hasInstance();
    DailyLoginController(const DailyLoginController&) = delete;
    DailyLoginController& operator=(const DailyLoginController&) = delete;

    DailyLoginController();
    ~DailyLoginController() override;

    /// The new-day check; `LoginHandler` runs it.
    void processDailyLogin();
    bool isNewDayLogin() const { return isNewDayLogin_; }

    SingleSeqPtr<int> loginCount() const;
    /// The most whole days ever skipped between two logins.
    SingleSeqPtr<int> maxOfflineCount() const;
    const IVariable<TimeSpan>& timeSinceLastDailyLogin() const { return timeSinceLastDailyLogin_; }
    /// Of the last new-day login; the earliest time when there was none.
    DateTime lastLoginTime() const { return lastLoginTime_.getValue(); }
    void setLastLoginTime(DateTime time) { lastLoginTime_.setValue(time); }

    const IVariable<TimeSpan>& offlineTime() const { return offlineTime_; }
    /// The offline time that must be exceeded for a reward.
    static TimeSpan offlineThreshold();
    /// Absences add up only once one has passed the threshold; until then each replaces the last.
    void addOfflineTime(TimeSpan timeSpan);
    void resetOfflineTime() { offlineTime_.setValue({}); }

    MapPtr<std::string, CalendarRecord> calendarProgress() const;
    /// Both by expiry, then by order.
    const SeqPtr<CalendarRecord>& availableCalendars() const { return availableCalendars_; }
    const SeqPtr<CalendarRecord>& claimableCalendars() const { return claimableCalendars_; }
    /// Gives the first login to a calendar that became available during the day.
    Validation<> unlockCalendar(const std::string& calendarId);
    /// Mails the days' rewards, and answers the calendar's new `claimedCount`.
    Future<int> claimDailyLoginReward(const std::string& calendarId);
    /// Makes the live views judge the calendar again.
    void refreshCalendar(const std::string& calendarId);

    void onPause(bool isPaused);
    void onFocus(bool hasFocus);

private:
    void load(const UserData& data) override;
    void clear() override;
    void loadCounters(const UserData& data, const Json& record);
    void addCalendar(const DailyLoginRewardInfo& info, const Json& stored);
    void writeBackChanges(const UserData& data);
    void followApplication();

    MutableSingleSeqPtr<int> loginCount_;
    MutableSingleSeqPtr<int> maxOfflineCount_;
    Variable<TimeSpan> timeSinceLastDailyLogin_;
    Variable<TimeSpan> offlineTime_;
    Variable<DateTime> lastLoginTime_;
    bool isNewDayLogin_ = false;
    KeyedSetPtr<std::string, CalendarRecord> calendarSet;
    SeqPtr<CalendarRecord> availableCalendars_;
    SeqPtr<CalendarRecord> claimableCalendars_;
    std::optional<DateTime> pausedAt;
    // The tokens by pointer, so that this header needs only their names.
    std::unique_ptr<Registration> landingWatch;
    std::unique_ptr<RegistrationGroup> applicationWatches;
    std::unique_ptr<Registration> reminderRoutine;
};

} // namespace ZuGameEngine
