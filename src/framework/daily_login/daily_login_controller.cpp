/*
 * Runs the login calendars: it counts the days on which the player logs in, hands out the reward
 * days those logins open, and measures the time spent away. `load` reads the saved record, builds
 * a calendar for each table entry and only then attaches the writers that carry later changes back
 * into the record. `processDailyLogin` raises the counts at most once per day of the synchronized
 * clock, and unlocking and claiming work on these counts. The available and claimable lists are
 * filtered views of the calendar set, so a calendar is updated in the set to have them judge it
 * again. Once the game heads for the Landing state, pause and focus events drive the offline time
 * and the reminders.
 */
#include "framework/daily_login/daily_login_controller.h"

#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/keyed_set.h"
#include "core/random.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "engine/application.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/claims.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/reward_mail.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/mobile_notifications/mobile_notifications_controller.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/daily_login_reward_info.h"
#include "framework/tables/records/game_setting_info.h"
#include "runtime/time/synchronized_time.h"

#include <fmt/core.h>

namespace ZuGameEngine {

namespace {

constexpr const char* recordKey = "dailyLoginRecord";

// Answers with default futures. The controller does not read these results; it rolls the rewards
// and changes the counts itself.
struct DummyDailyLoginService final : IDailyLoginService {
    Future<> unlockCalendar(const std::string&) override { return {}; }
    Future<ClaimDailyLoginRewardResult> claimDailyLoginReward(const std::string&) override { return {}; }
};

// The ids must differ, because a reminder is removed by its type and id when the application
// regains focus.
struct LoginReminder {
    std::int16_t id;
    int days;
    const char* title;
    const char* messagePrefix; // of three texts, numbered from 1
};

constexpr LoginReminder loginReminders[] = {
    {0, 1, "Local_Notification_Offline_Rewards_Title", "Local_Notification_Offline_Rewards_Full_Message_"},
    {1, 3, "Local_Notification_General_Title", "Local_Notification_Day_3_Message_"},
    {2, 7, "Local_Notification_Day_7_Reminder_Title", "Local_Notification_Day_7_Message_"},
};

// Runs when focus is lost and again whenever all notifications are scheduled anew, and each run
// rolls the texts afresh.
void scheduleLoginReminders() {
    for (const LoginReminder& reminder : loginReminders) {
        // Picks text 1, 2 or 3, so the upper bound of 4 is exclusive.
        const LocalizationKey message = reminder.messagePrefix + std::to_string(Random::instance().range(1, 4));
        MobileNotificationsController::instance().scheduleNotification(
            MobileNotificationType::LoginReminder, reminder.id, DateTime::utcNow().addDays(reminder.days),
            LocalizationKey(reminder.title).localized(), message.localized());
    }
}

// Replaces one member of the saved record and leaves the others as they are.
void writeMember(const UserData& data, const char* member, const auto& value) {
    data.editLocalSingletonRecord(recordKey, [&](Json& record) { record.set(member, Protocol::toJson(value)); });
}

/// The days that one claim takes, rolled.
ClaimDailyLoginRewardResult predictClaim(const CalendarRecord& calendar) {
    const DailyLoginRewardInfo& info = *calendar.info;
    ClaimDailyLoginRewardResult result{calendar.claimedCount};
    bool isCompleting = false;
    // `claimedCount` is the zero-based index of the next day to claim. With 2 claimed and 5
    // logins, the loop takes indices 2, 3 and 4 if earlier days can be claimed, and otherwise only
    // index 2.
    for (int index = calendar.claimedCount; index < calendar.loginCount; ++index) {
        const DailyLoginRewardDayInfo* day = calendar.tryGetDailyLoginDayInfo(index);
        // A calendar that does not loop can have more logins than days.
        if (!day)
            break;
        result.rewards.push_back(RewardData::predictReward(day->rewards));
        // Comparing addresses works because the lookup returns pointers into `dayInfo` itself. In
        // a looping calendar of 7 days, index 13 is the last day again. `back()` needs a list that
        // is not empty, which a day that was found proves.
        isCompleting |= day == &info.dayInfo.back();
        if (!info.canClaimPreviousDays)
            break;
    }
    if (isCompleting) {
        result.completionRewards = RewardData::predictReward(info.completionRewards);
        result.completionMailRewards = RewardData::predictReward(info.completionMailRewards);
    }
    return result;
}

void deliver(const ClaimDailyLoginRewardResult& result, const CalendarRecord& calendar) {
    // Counts along with the rewards from the first claimed day. The lookup is not checked for
    // null, because `predictClaim` added a reward only for an index that has a day; both must
    // therefore be given the same calendar.
    int index = result.startClaimedDay;
    for (const RewardData& rewards : result.rewards)
        RewardDispatcher::sendLocalizedToMailbox(rewards, calendar.tryGetDailyLoginDayInfo(index++)->mailTitle);
    // Completion rewards come in two kinds: these go to the mailbox, the others below are
    // dispatched directly.
    if (!result.completionMailRewards.empty())
        RewardDispatcher::sendLocalizedToMailbox(result.completionMailRewards, calendar.info->completionMailTitle);
    if (!result.completionRewards.empty())
        RewardDispatcher::dispatch(result.completionRewards);
}

} // namespace

std::unique_ptr<IDailyLoginService> IDailyLoginService::createDefault() {
    return std::make_unique<DummyDailyLoginService>();
}

const DailyLoginRewardDayInfo* CalendarRecord::tryGetDailyLoginDayInfo(int index) const {
    // A signed size, so that it compares properly with `index`. The test for an empty list also
    // keeps the remainder below from dividing by zero. With 7 days, index 9 is day index 2 when
    // looping and null when not.
    const auto days = std::ssize(info->dayInfo);
    if (index < 0 || days == 0 || (index >= days && !info->looping))
        return nullptr;
    return &info->dayInfo[index % days];
}

const DailyLoginRewardDayInfo* CalendarRecord::tryGetCurrentDailyLoginDayInfo() const {
    return tryGetDailyLoginDayInfo(claimedCount);
}

bool CalendarRecord::isActive() const {
    return info->window().isActive();
}

// Without a condition only the days decide: a calendar that does not loop stops being available
// when its last day is claimed. The time window is not part of this, so unlocking and claiming
// test `isActive` as well.
bool CalendarRecord::isAvailable() const {
    return (!condition || condition->isCompleted()) && tryGetCurrentDailyLoginDayInfo();
}

bool CalendarRecord::canCollect() const {
    // A claim sets `lastClaimedLoginCount` to `loginCount`, so nothing more can be collected until
    // another login is counted.
    return lastClaimedLoginCount < loginCount && tryGetCurrentDailyLoginDayInfo();
}

// The progress to show within the current round. With 7 looping days, 9 claimed gives 2. Exactly 7
// claimed gives 7 while there is nothing to collect, so the finished round stays full, and 0 once
// the next login opens a new round.
int CalendarRecord::loopedClaimedCount() const {
    const int days = static_cast<int>(info->dayInfo.size());
    if (!info->looping || days == 0)
        return claimedCount;
    const bool isLoopFinished = claimedCount > 0 && claimedCount % days == 0;
    return isLoopFinished && !canCollect() ? days : claimedCount % days;
}

DailyLoginController::DailyLoginController()
    : loginCount_(MutableSingleSeq<int>::create(0)), maxOfflineCount_(MutableSingleSeq<int>::create(0)),
      calendarSet(KeyedSet<std::string, CalendarRecord>::create(&CalendarRecord::calendarId)),
      landingWatch(std::make_unique<Registration>()), applicationWatches(std::make_unique<RegistrationGroup>()),
      reminderRoutine(std::make_unique<Registration>()) {
    // Sorted by expiry, then by order; the id settles ties, so the sequence is fixed. A calendar
    // without an expiry sorts by a default `DateTime`.
    availableCalendars_ =
        calendarSet->values()
            ->sortBy([](const CalendarRecord& calendar) { return calendar.info->expiryTime.value_or(DateTime()); },
                     [](const CalendarRecord& calendar) { return calendar.info->order; }, &CalendarRecord::calendarId)
            ->filterBy(&CalendarRecord::isAvailable);
    // Built on the available view, so a claimable calendar is also an available one.
    claimableCalendars_ = availableCalendars_->filterBy(&CalendarRecord::canCollect);
    *landingWatch =
        GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID next) {
            // The event comes before the change, so the application is already being followed when
            // Landing begins.
            if (next == GameStateID::Landing)
                followApplication();
        });
}

DailyLoginController::~DailyLoginController() = default;

MapPtr<std::string, CalendarRecord> DailyLoginController::calendarProgress() const {
    return calendarSet;
}

SingleSeqPtr<int> DailyLoginController::loginCount() const {
    return loginCount_;
}

SingleSeqPtr<int> DailyLoginController::maxOfflineCount() const {
    return maxOfflineCount_;
}

void DailyLoginController::load(const UserData& data) {
    // A missing record becomes an empty one, and the members read from it take their defaults.
    const Json record = data.getSingletonRecord(recordKey).value_or(Json());
    loadCounters(data, record);
    emptyOnClear(calendarSet);
    const Json calendars = Protocol::getObject<Json>(record, "calendarProgress");
    // The tables decide which calendars exist: a new one starts from an empty entry, and a saved
    // one that has left the tables is not loaded.
    for (const DailyLoginRewardInfo& info : DailyLoginRewardInfo::manager().values())
        addCalendar(info, Protocol::getObject<Json>(calendars, info.calendarId));
    // Attached after the stored values are set, so that loading does not write them back, and
    // before the offline time is added, so that this change is saved.
    writeBackChanges(data);
    // Without a record or an earlier save there is no moment from which to count time away.
    if (!record.isNull() && data.lastSaveTimestamp() > DateTime::minValue())
        addOfflineTime(SynchronizedTime::timeSince(data.lastSaveTimestamp()));
}

void DailyLoginController::clear() {
    applicationWatches->unregister();
    // A pause that began before the clear must not add offline time to the data loaded next.
    pausedAt.reset();
    loginCount_->setContent(0); // quests load earlier, and must not complete on the previous save's count
}

void DailyLoginController::loadCounters(const UserData& data, const Json& record) {
    loginCount_->setContent(record.getInt("loginCount"));
    maxOfflineCount_->setContent(record.getInt("maxOfflineCount"));
    timeSinceLastDailyLogin_.setValue(Protocol::getObject<TimeSpan>(record, "timeSinceLastDailyLogin"));
    offlineTime_.setValue(Protocol::getObject<TimeSpan>(record, "offlineTime"));
    lastLoginTime_.setValue(Protocol::getObject<DateTime>(record, "lastLoginTime"));
    // Holds only until `processDailyLogin` runs, which sets the flag on each of its paths.
    isNewDayLogin_ = !data.isLocalUserDataExist() && record.getBoolean("isNewDayLogin");
}

void DailyLoginController::addCalendar(const DailyLoginRewardInfo& info, const Json& stored) {
    // The calendar keeps a pointer to its table entry, so the entry must outlive it.
    CalendarRecord calendar{info.calendarId, &info, stored.getInt("loginCount"), stored.getInt("claimedCount"),
                            stored.getInt("lastClaimedLoginCount")};
    if (!info.condition.empty()) {
        // The outcome of the condition is not stored in the calendar, so a change of it has to be
        // announced to the set through `refreshCalendar`. The id is copied because the callback
        // outlives this call.
        calendar.condition = ConditionFactory::makeCondition(info.condition);
        regs() +=
            calendar.condition->onCompletionChanged().subscribe([this, id = info.calendarId] { refreshCalendar(id); });
    }
    calendarSet->add(calendar);
}

void DailyLoginController::writeBackChanges(const UserData& data) {
    const auto writer = [&](const char* member) {
        // The inner function is called long after this method has returned, so it captures `data`
        // by value; only the outer one may use references.
        return [data, member](const auto& value) { writeMember(data, member, value); };
    };
    writeBackMember(data, recordKey, "loginCount", loginCount_, [this] { return loginCount_->content(); });
    writeBackMember(data, recordKey, "maxOfflineCount", maxOfflineCount_,
                    [this] { return maxOfflineCount_->content(); });
    writeBack(timeSinceLastDailyLogin_.explicitHandle(writer("timeSinceLastDailyLogin")));
    writeBack(offlineTime_.explicitHandle(writer("offlineTime")));
    writeBack(lastLoginTime_.explicitHandle(writer("lastLoginTime")));
    // Saves just the three counts of the updated calendar under its id. The table entry and the
    // condition are built anew by each load.
    writeBack(calendarSet->onUpdated().subscribe([data](const auto& id, const CalendarRecord& calendar, const auto&) {
        data.editLocalSingletonRecord(recordKey, [&](Json& record) {
            record["calendarProgress"][id] = Json::object({{"loginCount", calendar.loginCount},
                                                           {"claimedCount", calendar.claimedCount},
                                                           {"lastClaimedLoginCount", calendar.lastClaimedLoginCount}});
        });
    }));
}

void DailyLoginController::processDailyLogin() {
    const DateTime now = SynchronizedTime::now();
    // A copy, still needed after the calendars have been updated. As later logins on the same day
    // return early, this is normally the first login of the last day played.
    const DateTime previous = lastLoginTime();
    if (previous > now) {
        // The clock has gone back since, or that start had it in the future: today has had its login, and the next
        // real day is a new one, rather than every day until the date of that start.
        LogUtil::logWarning(fmt::format("The last login, {}, is later than now, {}: the clock went back",
                                        previous.toString(), now.toString()));
        setLastLoginTime(now);
        isNewDayLogin_ = false;
        return;
    }
    // Calendar days count, not elapsed hours: a login on Monday at 23:50 and one on Tuesday at
    // 0:10 are two daily logins.
    isNewDayLogin_ = previous < now.date();
    if (!isNewDayLogin_)
        return;
    for (const CalendarRecord& calendar : calendarSet->valueList()) {
        // A calendar whose condition is not met gains no login for this day.
        if (calendar.isAvailable())
            calendarSet->update(calendar.calendarId, [](CalendarRecord& next) { ++next.loginCount; });
    }
    // `minValue` means that there was no earlier login, so there is no gap to measure.
    if (previous > DateTime::minValue()) {
        // Full days without a login: from Monday to Thursday is 3 days, less 1, so 2. Logins on
        // consecutive days give 0.
        const int skippedDays = (now.date() - previous.date()).days() - 1;
        maxOfflineCount_->setContent(std::max(maxOfflineCount_->content(), skippedDays));
        timeSinceLastDailyLogin_.setValue(now - previous);
    }
    setLastLoginTime(now);
    // Raised last, so its listeners find the calendars and times already updated. At the largest
    // `int` it stays there instead of overflowing.
    loginCount_->setContent(saturatingAdd(loginCount_->content(), 1));
}

Validation<> DailyLoginController::unlockCalendar(const std::string& calendarId) {
    const auto calendar = calendarSet->tryGetValue(calendarId);
    if (!calendar)
        return SanityCheckException::create(ErrorMessage::CALENDAR_UNKNOWN);
    // Tested before availability, so a calendar that is unlocked but no longer available is still
    // reported as already unlocked.
    if (calendar->isUnlocked())
        return SanityCheckException::create(ErrorMessage::ALREADY_UNLOCKED);
    if (!calendar->isAvailable() || !calendar->isActive())
        return SanityCheckException::create(ErrorMessage::CALENDAR_NOT_AVAILABLE);

    // The answer is not awaited; the local change follows at once.
    ServiceManager::getService<IDailyLoginService>()->unlockCalendar(calendarId);
    return ZuFeatureProcessException::guard([&] {
        // The day of unlocking counts as the first login, so a calendar with nothing claimed can
        // be collected from immediately.
        calendarSet->update(calendarId, [](CalendarRecord& unlocked) { unlocked.loginCount = 1; });
        StatisticsController::instance().useFeature(StatisticKeys::unlockCalendar(calendar->calendarId));
    });
}

Future<int> DailyLoginController::claimDailyLoginReward(const std::string& calendarId) {
    const auto calendar = calendarSet->tryGetValue(calendarId);
    if (!calendar)
        return SanityCheckException::reject<int>(ErrorMessage::CALENDAR_UNKNOWN);
    if (!calendar->isAvailable() || !calendar->isActive())
        return SanityCheckException::reject<int>(ErrorMessage::CALENDAR_NOT_AVAILABLE);
    // Comes after the availability test, which has already ruled out a calendar without a day
    // left, so a failure here means that no login has been counted since the last claim.
    if (!calendar->canCollect())
        return SanityCheckException::reject<int>(ErrorMessage::ALREADY_CLAIMED);

    ServiceManager::getService<IDailyLoginService>()->claimDailyLoginReward(calendarId);
    // The function captures locals by reference and therefore has to run before this method
    // returns.
    return Claims::apply([&] {
        const ClaimDailyLoginRewardResult result = predictClaim(*calendar);
        const int days = static_cast<int>(result.rewards.size());
        // The counts move before the rewards go out, so whatever reacts to a delivery finds the
        // days already claimed. The login count is marked as used even if fewer days were taken:
        // with 5 logins and 2 claimed, a claim limited to one day leaves 3 claimed and nothing to
        // collect until the sixth login.
        calendarSet->update(calendarId, [&](CalendarRecord& claimed) {
            claimed.claimedCount += days;
            claimed.lastClaimedLoginCount = claimed.loginCount;
        });
        deliver(result, *calendar);
        StatisticsController::instance().useFeature(StatisticKeys::claimDailyLoginReward(calendar->calendarId), days);
        // `calendar` stands for the state before the update, so the days are added here: 2 claimed
        // before and 3 now give 5.
        return calendar->claimedCount + days;
    });
}

// Stores the calendar unchanged, which makes the filtered views evaluate its condition again. An
// id that is not in the set is ignored, as the condition may change before its calendar is added.
void DailyLoginController::refreshCalendar(const std::string& calendarId) {
    if (const auto calendar = calendarSet->tryGetValue(calendarId))
        calendarSet->update(*calendar);
}

TimeSpan DailyLoginController::offlineThreshold() {
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue("offlineThresholdMinute");
    // Without the setting the threshold is zero, and each further absence is added to the stored
    // time.
    return TimeSpan::fromMinutes(setting ? setting->parseToInt() : 0);
}

void DailyLoginController::addOfflineTime(TimeSpan timeSpan) {
    // A span that is zero or negative, as after a clock set back, leaves the stored time alone.
    if (timeSpan <= TimeSpan::zero())
        return;
    const TimeSpan stored = offlineTime_.getValue();
    // Time accumulates only once the stored part exceeds the threshold; a shorter one is replaced.
    // With a threshold of 10 minutes and a new absence of 5, a stored 15 becomes 20, while a
    // stored 8 becomes 5.
    offlineTime_.setValue(stored > offlineThreshold() ? stored + timeSpan : timeSpan);
}

void DailyLoginController::followApplication() {
    Engine::Application& application = Engine::Application::instance();
    // Landing can be entered repeatedly, and without this each entry would add another pair of
    // handlers.
    applicationWatches->unregister();
    *applicationWatches += application.onPause().subscribe([this](bool isPaused) { onPause(isPaused); });
    *applicationWatches += application.onFocus().subscribe([this](bool hasFocus) { onFocus(hasFocus); });
}

void DailyLoginController::onPause(bool isPaused) {
    // The exchange below empties `pausedAt` as it reads it, so a resume without a pause, or a
    // second one in a row, adds nothing.
    if (isPaused)
        pausedAt = SynchronizedTime::now();
    else if (const auto since = std::exchange(pausedAt, std::nullopt))
        addOfflineTime(SynchronizedTime::timeSince(*since));
}

void DailyLoginController::onFocus(bool hasFocus) {
    MobileNotificationsController& notifications = MobileNotificationsController::instance();
    // Dropped in both cases: with focus, a general rescheduling must not bring the reminders back,
    // and without it a repeated loss of focus must not leave two subscriptions.
    reminderRoutine->unregister();
    if (hasFocus) {
        for (const LoginReminder& reminder : loginReminders)
            notifications.removeNotification(MobileNotificationType::LoginReminder, reminder.id);
    } else {
        scheduleLoginReminders();
        *reminderRoutine = notifications.onScheduleAllNotifications().subscribe(scheduleLoginReminders);
    }
}

ZU_SINGLETON_ACCESSORS(DailyLoginController)

} // namespace ZuGameEngine
