/*
 * Plays through the goals and rewards of a player against a simulated save and clock: quests,
 * missions, achievements, logins, mail, videos, reminders and passes. Tests act through the
 * controllers, often by counting kills or giving items, and then read balances, claim states or
 * notice dots. The fixture's clock starts one minute before midnight, so an absence of two minutes
 * is already a new day. Restarts write the save and load it again, which makes the checks after
 * them prove what was persisted. Balances add up within a test, so the order of its steps matters.
 */
#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/observable/collections.h"
#include "core/time/date_time.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/achievement/battle_pass_controller.h"
#include "framework/achievement/daily_objective_controller.h"
#include "framework/conditions/condition.h"
#include "framework/conditions/condition_factory.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/daily_login/daily_reward_controller.h"
#include "framework/mail/mail_controller.h"
#include "framework/mission/mission_controller.h"
#include "framework/mobile_notifications/mobile_notifications_controller.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/quest/quest_controller.h"
#include "framework/services/client_version_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/tables.h"
#include "framework/tables/records/achievement_info.h"
#include "framework/tables/records/daily_login_reward_info.h"
#include "framework/tables/records/daily_reward_info.h"
#include "framework/tables/records/mission_info.h"
#include "framework/tables/records/quest_info.h"
#include "framework/tutorial/tutorial_controller.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/features/advertisement/advertisement_abort_exception.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/features.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/rating/rating_prompt.h"
#include "game/features/support/features_test.h"
#include "game/info/advertisement_info.h"
#include "game/info/periodic_achievement_info.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/support/shipped_tables.h"
#include "runtime/time/synchronized_time.h"

namespace Kelvo::Marchfall {
namespace {

// Reward amounts differ within a chain (1, 2 and 4 for the kills rows), so a total tells which
// rows were paid: 7 means all three. m2 stands before m1 although it depends on it, and so the
// rows are not in stage order.
constexpr const char* goalTables = R"yaml(
QuestInfo:
  - {questId: q1, groupId: guide, objectives: ["ForwardStatistics_UseFeature(Kill,3)"], nextQuestId: q2,
     rewards: ["currency(hardCurrency,5)"]}
  - {questId: q2, groupId: guide, unlockConditions: ["ClearedQuest(q1)"], objectives: ["ForwardDailyLogin(2)"]}
MissionInfo:
  - {missionId: m2, worldId: mine, stage: 2, unlockCondition: "ClearedMission(m1)"}
  - {missionId: m1, worldId: mine, stage: 1, costs: ["currency(softCurrency,10)"],
     sweepCosts: ["currency(softCurrency,5)"], rewards: ["currency(hardCurrency,10)"],
     firstTimeRewards: ["currency(hardCurrency,1)"]}
AchievementCategoryInfo: [{category: war}]
AchievementInfo:
  - {groupId: kills, index: 1, category: war, objective: "Statistics_UseFeature(Kill,1)", rewards: ["currency(hardCurrency,1)"]}
  - {groupId: kills, index: 2, category: war, objective: "Statistics_UseFeature(Kill,2)", rewards: ["currency(hardCurrency,2)"]}
  - {groupId: kills, index: 3, category: war, objective: "Statistics_UseFeature(Kill,3)", rewards: ["currency(hardCurrency,4)"]}
DailyAchievementInfo: [{achievementId: d, objective: "DailyStatistics_UseFeature(Kill,2)", reward: "currency(hardCurrency,1)"}]
DailyAchievementProgressRewardInfo:
  - {rewardId: p, objective: "DailyStatistics_UseFeature(ClaimDailyAchievement-*,1)", reward: "currency(hardCurrency,2)"}
WeeklyAchievementInfo: [{achievementId: w, objective: "ForwardStatistics_UseFeature(Kill,5)", reward: "currency(hardCurrency,1)"}]
RepeatedAchievementInfo: [{achievementId: r, objective: "InfiniteStatistics_UseFeature(Kill,10)", reward: "currency(hardCurrency,1)"}]
DailyLoginRewardInfo:
  - calendarId: week
    canClaimPreviousDays: true
    completionRewards: ["currency(softCurrency,7)"]
    dayInfo: [{day: 1, rewards: ["currency(hardCurrency,1)"]}, {day: 2, rewards: ["currency(hardCurrency,2)"]}]
AdvertisementInfo:
  - {advertisementId: ad, condition: "NOT(DailyStatistics_UseFeature(ClaimAdvertisementRewards-ad,2))",
     skipCondition: "Character(knight)", rewards: ["currency(hardCurrency,3)"]}
)yaml";

class GoalsTest : public FeaturesTest {
protected:
    // Tables, settings, clock and the log-in handler have to be in place before logIn(), since the
    // first log-in already grants the starting rewards and counts as a login on the clock's date.
    GoalsTest() {
        installTables(goalTables);
        // The 100 softCurrency granted here is the base of the later balances, for example 107
        // after a calendar's completion reward of 7. Refresh day 1 is Monday, as the weekly test
        // shows by crossing from Sunday into it.
        addSettings({{"startingQuestIds", "q1\n"},
                     {"startingRewards", "currency(softCurrency,100)"},
                     {"offlineThresholdMinute", "5"},
                     {"weeklyAchievementRefreshDay", "1"},
                     {"dailyResetStackables", ""},
                     {"dailyResetStackablesIfLess", ""},
                     {"dailyExpireSubscriptionIds", ""}});
        DeviceClock::instance().set(DateTime(2030, 1, 2, 23, 59)); // a Wednesday
        onLogIn(processLogin);
        logIn();
    }

    static void kill(int count) { StatisticsController::instance().useFeature("Kill", count); }
    static int gems() { return owned("hardCurrency"); }
    static int dots(const NoticePath& path) { return NotificationController::instance().getNoticeCount(path); }

    // The save has to be written before the clock moves, so that it holds the time of leaving and
    // the restart sees the whole absence. A zero span restarts at the current time, and a negative
    // one sets the clock back.
    void comeBackAfter(TimeSpan absence) {
        save();
        DeviceClock::instance().advance(absence);
        softRestart();
    }

    /// Also checks that a refusal leaves the save as it was.
    template <class Operation>
    std::string refusal(Operation operation) {
        // The records are copied before the call and compared as text after it, so a refused
        // operation that changed a record halfway fails the test that called this. The errors
        // logged by the refusal are expected and cleared. The operation must fail, as its
        // exception is what the code is read from.
        const Json before = records();
        std::string code = refusalOf(operation().exception());
        EXPECT_EQ(records().dump(), before.dump());
        log.errors.clear();
        return code;
    }
};

TEST_F(GoalsTest, TheRatingIsAskedUnderItsConditionAndPaysOnce) {
    // These settings come after the fixture's own log-in, so the test logs in again before it uses
    // them. The second one ends with a line break, which adds no reward: complete() returns two.
    addSettings({{RatingPrompt::CONDITION_SETTING, "Currency(hardCurrency,1)"},
                 {RatingPrompt::REWARDS_SETTING, "currency(hardCurrency,3)\ncurrency(softCurrency,2)\n"}});
    logIn();
    const ConditionPtr due = RatingPrompt::makeCondition();
    ASSERT_NE(due, nullptr);
    EXPECT_FALSE(due->isCompleted());
    give({"currency(hardCurrency,1)"});
    EXPECT_TRUE(due->isCompleted());
    due->dispose();

    EXPECT_FALSE(RatingPrompt::isComplete());
    EXPECT_EQ(RatingPrompt::complete().count(), 2);
    // One gem was given to meet the condition and three come from the rewards.
    EXPECT_EQ(owned("hardCurrency"), 4);
    EXPECT_EQ(RatingPrompt::complete().count(), 0); // it pays once
    // Declining after the reward was paid is harmless to the statistic, which still shows a single
    // completion.
    RatingPrompt::decline();
    EXPECT_EQ(timesUsed(RatingPrompt::COMPLETE_STATISTIC), 1);
}

TEST_F(GoalsTest, QuestsCountFromTheirStartAndFollowOneAnother) {
    QuestController& quests = QuestController::instance();
    // The active quest is looked up anew on each call, because its id and state change with
    // restarts and with the quest that follows.
    const auto active = [&] { return quests.activeQuestMap()->valueList().at(0); };
    // These ten kills come before the quest starts, and a Forward objective leaves them out. Only
    // the 2 + 1 kills made later reach its target of 3.
    kill(10);
    // The first call starts q1 and reports a change; the second finds it active and reports none.
    EXPECT_TRUE(quests.ensureActiveQuests().value());
    EXPECT_FALSE(quests.ensureActiveQuests().value());
    kill(2);
    saveAndRestart();
    EXPECT_EQ(refusal([&] { return quests.completeQuest(active().activeQuestId); }), "ACTIVE_QUEST_NOT_COMPLETED");
    // q2 needs q1 to be cleared, and q1 stands at 2 of 3 kills.
    EXPECT_EQ(refusal([&] { return quests.startQuest("q2"); }), "QUEST_START_CONDITION_FAILED");

    kill(1);
    saveAndRestart();
    EXPECT_TRUE(quests.completeQuest(active().activeQuestId).isSuccess());
    EXPECT_EQ(gems(), 5);
    EXPECT_TRUE(quests.questMap()->at("q2").isUnlocked);

    saveAndRestart();
    quests.ensureActiveQuests();
    EXPECT_EQ(active().questId, "q2");
    EXPECT_FALSE(active().isCompleted);
    // One further login day completes a target of 2, so the day on which q2 starts counts as the
    // first.
    comeBackAfter(TimeSpan::fromDays(1));
    EXPECT_TRUE(active().isCompleted);
}

TEST_F(GoalsTest, MissionsPayOnCompletionAndCanThenBeSwept) {
    MissionController& missions = MissionController::instance();
    EXPECT_EQ(refusal([&] { return missions.startMission("m2"); }), "MISSION_LOCKED");
    EXPECT_EQ(refusal([&] { return missions.sweepMission("m1", 1); }), "MISSION_NOT_CLEARED");

    // The second argument multiplies the rewards of the attempt. Starting charges nothing yet, as
    // the balance of 100 shows, and hands out the transaction id that completion needs.
    const Guid attempt = missions.startMission("m1", 2).value().transactionId;
    EXPECT_EQ(owned("softCurrency"), 100);
    missions.completeMission({attempt});
    // Twice the reward of 10, plus the first-time reward of 1, which is not doubled.
    EXPECT_EQ(gems(), 21);
    // Completing used up the transaction, so the same id cannot pay twice.
    EXPECT_EQ(refusal([&] { return missions.completeMission({attempt}); }), "MISSION_TRANSACTION_NOT_FOUND");

    saveAndRestart();
    EXPECT_TRUE(missions.missionMap()->at("m2").isUnlocked);
    EXPECT_EQ(refusal([&] { return missions.sweepMission("m1", 0); }), "SANITY_CHECK_FAILED");
    // Completion took the plain cost of 10 and left 90. A sweep costs the mission's cost plus its
    // sweep cost, 10 + 5 = 15, so seven need 105.
    EXPECT_EQ(refusal([&] { return missions.sweepMission("m1", 7); }), "NOT_ENOUGH_COSTS");
    // Three sweeps with a multiplier of 2 cost 3 × 15 = 45 and pay 3 × 2 × 10 = 60. The multiplier
    // raises the rewards but not the costs, and the result comes back as one entry.
    EXPECT_EQ(missions.sweepMission("m1", 3, 2).value().count(), 1);
    EXPECT_EQ(owned("softCurrency"), 45);
    EXPECT_EQ(gems(), 81);
}

TEST_F(GoalsTest, AChainIsClaimedRowByRowOrAsFarAsItIsCompleted) {
    AchievementController& chains = AchievementController::instance();
    // This map is fetched once and read again after restarts, so the controller has to keep
    // updating the same object for the checks below to hold.
    const auto claimable = chains.claimableCategories()->at("war");
    EXPECT_EQ(refusal([&] { return chains.claimAchievement("kills", 1); }), "CONDITION_FAILED");
    kill(3);
    // One unknown chain refuses the whole list, although row 1 of kills could be claimed by now.
    // refusal() confirms that nothing of it was paid.
    EXPECT_EQ(refusal([&] { return chains.claimAchievements({{"kills", 1}, {"none", 1}}); }), "NOT_FOUND");
    // An index past the end still claims just the next open row, so this pays 1 even though three
    // rows are completed.
    chains.claimAchievement("kills", 99);
    EXPECT_EQ(gems(), 1);

    saveAndRestart();
    // Rows 2 and 3 are both open, yet the chain counts once.
    EXPECT_EQ(claimable->count(), 1);
    // A category pays each completed row, here 2 + 4 on top of the 1 already claimed. Naming it
    // twice pays nothing more.
    chains.claimAchievementCategories({"war", "war"});
    EXPECT_EQ(gems(), 7);
    EXPECT_TRUE(claimable->empty());
    saveAndRestart();
    EXPECT_EQ(refusal([&] { return chains.claimAchievement("kills", 3); }), "NO_CLAIMABLE_ITEM");
}

TEST_F(GoalsTest, TheAchievementDotsArePublishedDailyThenRepeatedThenWeekly) {
    std::vector<std::string> published;
    // Declared after published, so it is destroyed first, before the vector its listeners write
    // to.
    RegistrationGroup listeners;
    // The types are registered in the reverse of the expected order, so the order of registration
    // cannot be what makes the test pass.
    for (const char* type : {NotificationPath::WeeklyAchievement, NotificationPath::RepeatedAchievement,
                             NotificationPath::DailyAchievement}) {
        listeners += NotificationController::instance().registerListener(
            [&published, type](int) {
                // Repeats in a row are folded into one, since a path may be published several
                // times while its monitors are set up. A type that came back after another one
                // would still show as an extra entry.
                if (published.empty() || published.back() != type)
                    published.emplace_back(type);
            },
            NotificationPath::getAchievementTypePath(type));
    }
    // Drops whatever was published during registration, so that only the monitors' own order is
    // compared.
    published.clear();
    createNotificationMonitors();
    EXPECT_EQ(published,
              (std::vector<std::string>{NotificationPath::DailyAchievement, NotificationPath::RepeatedAchievement,
                                        NotificationPath::WeeklyAchievement}));
}

TEST_F(GoalsTest, DailyAchievementsAreClaimedOncePerDay) {
    DailyAchievementController& daily = DailyAchievementController::instance();
    createNotificationMonitors();
    const NoticePath tab = NotificationPath::getAchievementTypePath(NotificationPath::DailyAchievement);
    kill(2);
    EXPECT_EQ(dots(tab), 1);
    // The id is given twice but pays once, 1 gem. That claim is counted as
    // ClaimDailyAchievement-*, which completes the progress reward p, so the next line pays 2
    // more. Swapping the two calls would find p still open.
    daily.claimAchievements({"d", "d"});
    daily.claimAllProgressRewards();
    EXPECT_EQ(gems(), 3);
    EXPECT_EQ(dots(tab), 0);

    saveAndRestart();
    EXPECT_EQ(refusal([&] { return daily.claimAchievements({"d"}); }), "ALREADY_CLAIMED");
    // It is now 00:01 of the next day. Both the claim and the daily kill count have started over,
    // so the refusal changes from already claimed to not completed.
    comeBackAfter(TimeSpan::fromMinutes(2));
    EXPECT_EQ(refusal([&] { return daily.claimAchievements({"d"}); }), "DAILY_ACHIEVEMENT_NOT_COMPLETED");
    kill(2);
    EXPECT_EQ(daily.claimableAchievementCountSingleSeq()->content(), 1);

    // An update of the tables since the load: the row's reward as it is now is paid, and a row gone refuses.
    installYaml<DailyAchievementInfo>("[{achievementId: d, objective: 'x', reward: 'currency(hardCurrency,5)'}]");
    // The new row's objective is no valid command, but the condition built at load is what
    // decides, so the claim goes through. It pays the new amount: 3 + 5 = 8.
    daily.claimAchievements({"d"});
    EXPECT_EQ(gems(), 8);
    installYaml<DailyAchievementProgressRewardInfo>("[]");
    // Today's claim of d has completed p again, so the missing row is the reason for the refusal.
    EXPECT_EQ(refusal([&] { return daily.claimAllProgressRewards(); }), "DAILY_PROGRESS_REWARD_NOT_FOUND");
}

TEST_F(GoalsTest, WeeklyProgressLastsUntilTheRefreshDay) {
    WeeklyAchievementController& weekly = WeeklyAchievementController::instance();
    // Three kills on Wednesday and two on Thursday reach 5 only if the weekly count survives the
    // change of day.
    kill(3);
    comeBackAfter(TimeSpan::fromDays(1));
    kill(2);
    weekly.claimAllAchievements();
    comeBackAfter(TimeSpan::fromDays(3)); // Sunday, 23:59
    EXPECT_TRUE(weekly.achievementSet()->at("w").isClaimed);

    // Two minutes later it is Monday, the refresh day. The extra restart checks that the reset
    // itself was saved and does not bring the old claim back.
    comeBackAfter(TimeSpan::fromMinutes(2));
    saveAndRestart();
    EXPECT_FALSE(weekly.achievementSet()->at("w").isClaimed);
    EXPECT_EQ(weekly.achievementSet()->at("w").progress(), 0);
    // Only the claim made on Thursday has paid; the reset grants nothing.
    EXPECT_EQ(gems(), 1);
}

TEST_F(GoalsTest, OnlyDailyTasksAndWeeklyProgressRewardsMayLeaveTheirObjectiveBlank) {
    DailyAchievementController& daily = DailyAchievementController::instance();
    WeeklyAchievementController& weekly = WeeklyAchievementController::instance();
    // A blank objective means there is nothing to do, so such a row can be claimed at once. Blank
    // covers the empty text as well as one of spaces, and the rows below use both.
    installYaml<DailyAchievementInfo>("[{achievementId: free, objective: '', reward: 'currency(hardCurrency,1)'}]");
    installYaml<WeeklyAchievementProgressRewardInfo>(
        "[{rewardId: free, objective: ' ', reward: 'currency(hardCurrency,1)'}]");
    // The controllers are initialized again by hand, as they build their conditions from the
    // tables at that point and would not see the new rows otherwise.
    daily.initialize(userData());
    weekly.initialize(userData());
    EXPECT_TRUE(daily.achievementSet()->at("free").isClaimable());
    EXPECT_TRUE(weekly.progressRewardSet()->at("free").isClaimable());

    installYaml<DailyAchievementProgressRewardInfo>(
        "[{rewardId: p, objective: '', reward: 'currency(hardCurrency,1)'}]");
    // For these two tables a blank objective is an error in the data and stops the whole
    // initialization, not just the row.
    EXPECT_ANY_THROW(daily.initialize(userData()));
    installYaml<WeeklyAchievementInfo>("[{achievementId: w, objective: ' ', reward: 'currency(hardCurrency,1)'}]");
    EXPECT_ANY_THROW(weekly.initialize(userData()));
}

TEST_F(GoalsTest, ARepeatedAchievementPaysEachMultipleAndKeepsTheRest) {
    RepeatedAchievementController& repeated = RepeatedAchievementController::instance();
    kill(25);
    // 25 kills hold two full tens, so one claim pays 2 gems and leaves 5. The repeated id finds
    // less than ten left and adds nothing.
    repeated.claimAchievements({"r", "r"});
    EXPECT_EQ(gems(), 2);
    saveAndRestart();
    EXPECT_EQ(repeated.achievementSet()->at("r").progress(), 5);
    EXPECT_EQ(refusal([&] { return repeated.claimAchievements({"r"}); }), "REPEATED_ACHIEVEMENT_NOT_COMPLETED");
    // The 5 kept from before and these 5 make the next full ten.
    kill(5);
    EXPECT_EQ(repeated.claimableAchievementCountSingleSeq()->content(), 1);

    installYaml<RepeatedAchievementInfo>("[]"); // an update takes the row away from the loaded record
    EXPECT_EQ(refusal([&] { return repeated.claimAchievements({"r"}); }), "REPEATED_ACHIEVEMENT_NOT_FOUND");
    EXPECT_EQ(gems(), 2);
}

TEST_F(GoalsTest, LoginsAroundMidnightAreTwoDaysWhoseRewardsComeByMail) {
    DailyLoginController& login = DailyLoginController::instance();
    MailController& mailbox = MailController::instance();
    // A restart on the same date leaves the login count at 1, since it counts days and not
    // sessions.
    saveAndRestart();
    EXPECT_EQ(login.loginCount()->content(), 1);
    comeBackAfter(TimeSpan::fromMinutes(2));
    EXPECT_EQ(login.loginCount()->content(), 2);
    EXPECT_EQ(login.maxOfflineCount()->content(), 0);

    // This is the second login day and the calendar allows earlier days to be claimed, so one
    // claim covers both. That completes the calendar, whose completion reward of 7 goes straight
    // to the balance.
    EXPECT_EQ(login.claimDailyLoginReward("week").value(), 2);
    EXPECT_EQ(owned("softCurrency"), 107);
    comeBackAfter(TimeSpan::fromDays(3));
    // Away from 3 January, 00:01, to 6 January, 00:01: the 4th and 5th are the two days missed in
    // between. The two minutes over midnight before missed none.
    EXPECT_EQ(login.maxOfflineCount()->content(), 2);
    EXPECT_EQ(refusal([&] { return login.claimDailyLoginReward("week"); }), "CALENDAR_NOT_AVAILABLE");

    const std::string first = mailbox.unclaimedMails()->at(0).mailId;
    // The same mail listed twice is collected once. With the remaining mail below, the two days'
    // rewards come to 1 + 2 = 3.
    mailbox.collectMails({first, first});
    EXPECT_EQ(refusal([&] { return mailbox.collectMail(first); }), "ALREADY_CLAIMED");
    mailbox.collectAllMails();
    EXPECT_EQ(gems(), 3);
    mailbox.removeAllClaimedMails();
    // The restart shows that removed mails are gone from the save too.
    saveAndRestart();
    EXPECT_TRUE(mailbox.mails()->empty());
}

// One start with the clock years ahead once held the login count until that date came round.
TEST_F(GoalsTest, ALastLoginInTheFutureCountsTheNextRealDayAsNew) {
    DailyLoginController& login = DailyLoginController::instance();
    saveAndRestart();
    EXPECT_EQ(login.loginCount()->content(), 1);
    // Counts as one new day, however long the gap.
    comeBackAfter(TimeSpan::fromDays(700));
    EXPECT_EQ(login.loginCount()->content(), 2);

    DeviceClock::instance().set(DateTime(2030, 1, 3, 9, 0));
    // A save and restart at the clock just set, with no time added. The stored last login now lies
    // far ahead, which is logged as a warning and not counted as a new day.
    comeBackAfter(TimeSpan());
    EXPECT_EQ(login.loginCount()->content(), 2);
    EXPECT_FALSE(login.isNewDayLogin());
    EXPECT_THAT(log.warnings, testing::Contains(testing::HasSubstr("is later than now")));
    // Still 3 January, at 17:00. The count moves again on the 4th, so the stored date must have
    // been brought back to the real day.
    comeBackAfter(TimeSpan::fromHours(8));
    EXPECT_EQ(login.loginCount()->content(), 2);
    comeBackAfter(TimeSpan::fromDays(1));
    EXPECT_EQ(login.loginCount()->content(), 3);
    log.clear();
}

TEST_F(GoalsTest, AbsencesAddUpOnlyPastTheThreshold) {
    // The threshold is 5 minutes and each row continues from the one before. Totals of 1 and 2 are
    // below it and are replaced by the next absence. The 10 is past it, so the next minute adds up
    // to 11. A clock set back by 30 minutes adds nothing and takes nothing away.
    const std::pair<int, int> absenceAndTotal[] = {{1, 1}, {2, 2}, {10, 10}, {1, 11}, {-30, 11}};
    for (const auto& [absence, total] : absenceAndTotal) {
        comeBackAfter(TimeSpan::fromMinutes(absence));
        EXPECT_NEAR(DailyLoginController::instance().offlineTime().getValue().totalMinutes(), total, 0.01);
    }
}

TEST_F(GoalsTest, AnUpdateAppliesTheStepsSinceTheSavedVersion) {
    addSettings({{"version1.5.0UpdateResetStackables", "currency(hardCurrency,5)"},
                 {"version1.6.0UpdateResetStackables", "currency(softCurrency,6)"}});
    // The version has to change between saving and restarting, which is why comeBackAfter() cannot
    // be used here.
    ClientVersionController::setVersion("1.5.0");
    save();
    ClientVersionController::setVersion("1.6.0");
    softRestart();
    // The save was already at 1.5.0, so that version's step is not run again and no gems appear.
    // The step of 1.6.0 sets softCurrency to 6 instead of adding to the 100.
    EXPECT_EQ(gems(), 0);
    EXPECT_EQ(owned("softCurrency"), 6);
}

TEST_F(GoalsTest, MailsExpireInPlayAndWhileAway) {
    MailController& mailbox = MailController::instance();
    mailbox.createMail({.mailId = "soon", .expireAt = SynchronizedTime::now().addHours(1)});
    mailbox.createMail({.mailId = "late", .expireAt = SynchronizedTime::now().addDays(31)});
    // Mail ids are unique, and a second mail with a known id is refused rather than replacing the
    // first.
    EXPECT_EQ(refusal([&] { return mailbox.createMail({.mailId = "soon"}); }), "SANITY_CHECK_FAILED");
    // Time passes without a restart here, so the expired mail has to leave the list during play.
    skipTime(TimeSpan::fromHours(2));
    EXPECT_EQ(mailbox.mails()->keyList(), std::vector<std::string>{"late"});
    // Together with the two hours above this is past the 31 days. The expired mail must be missing
    // from the stored records, not just hidden from the list.
    comeBackAfter(TimeSpan::fromDays(31));
    EXPECT_TRUE(records().at("mails").empty());
}

TEST_F(GoalsTest, ObjectivesFollowHeroesStagesAndTutorialEvents) {
    const auto win = [](const char* stage) { StatisticsController::instance().useFeature(stage); };
    const auto tap = [] { TutorialEventManager::instance().triggerEvent("tap"); };
    // Each row holds an objective, a step that must leave it open and a step that must complete
    // it. An empty first step checks that the objective is not met from the start. The rows share
    // one log-in, so what a row gives or wins is still there for the rows after it.
    const std::tuple<const char*, std::function<void()>, std::function<void()>> cases[] = {
        {"Character(knight,archer)", [] { give({"character(knight)"}); }, [] { give({"character(archer)"}); }},
        {"CharacterLevel(pikemen,4)", [] {}, [] { give({"character(pikemen,4)"}); }},
        {"UnlockStage(3)", [&] { win("StageComplete-meadow-1"); }, [&] { win("StageComplete-meadow-2"); }},
        {"TutorialEvent(tap,2)", tap, tap},
        {"ActiveGroupedQuest(guide,1)", [] {}, [] { QuestController::instance().startQuest("q1"); }},
        {"CurrentState(ui_home)", [] {}, [&] { enterState(GameStateID::UI_Home); }},
    };
    for (const auto& [command, approach, reach] : cases) {
        // The condition is made before either step, so it has to follow the changes as they
        // happen. TutorialEvent(tap,2), for instance, sees one tap after the first step and two
        // after the second.
        const ConditionPtr condition = ConditionFactory::makeCondition(command);
        approach();
        EXPECT_FALSE(condition->isCompleted()) << command;
        reach();
        EXPECT_TRUE(condition->isCompleted()) << command;
    }
}

TEST_F(GoalsTest, TutorialProgressIsSavedAndWaitersAreAnswered) {
    TutorialController& tutorials = TutorialController::instance();
    EXPECT_EQ(tutorials.getCurrentTutorialProgress("main"), TutorialStateID::None);
    tutorials.updateTutorialProgress("main", TutorialStateID::Fight, SynchronizedTime::now());
    saveAndRestart();
    EXPECT_EQ(tutorials.getCurrentTutorialProgress("main"), TutorialStateID::Fight);

    // The tutorial is unfinished, so this future stays open until clearTutorials() fails it. A
    // waiter is thus answered even when the tutorial is dropped.
    const Future<bool> interrupted = tutorials.getTutorialFinishedFuture("main").onFailure([] {});
    tutorials.clearTutorials();
    EXPECT_TRUE(interrupted.isFailure());
    tutorials.resolveTutorialFinishedPromise("main");
    // Asking after the tutorial was resolved gives a future that has already succeeded, so a late
    // caller does not wait.
    EXPECT_TRUE(tutorials.getTutorialFinishedFuture("main").isSuccess());
}

TEST_F(GoalsTest, StoredTutorialStepsAreReadByNameOrByNumberAndAnythingElseIsSkipped) {
    // The three entries of main use a name, a number and an unknown name. All carry the same time,
    // so the time alone cannot be what puts Fight ahead of Start. The unknown entry must not stop
    // the reading of the others.
    logIn(R"({"tutorialRecord": {"tutorialProgress": {
        "main": {"Start": 1893456000000, "5": 1893456000000, "Later": 1893456000000},
        "side": {"SpawnBoss": 1893456000000}}}})");
    TutorialController& tutorials = TutorialController::instance();
    EXPECT_EQ(tutorials.getCurrentTutorialProgress("main"), TutorialStateID::Fight);
    EXPECT_TRUE(tutorials.isTutorialProgressFlagged("main", TutorialStateID::Start));
    EXPECT_TRUE(tutorials.isTutorialProgressFlagged("main", TutorialStateID::Fight));
    EXPECT_EQ(tutorials.getCurrentTutorialProgress("side"), TutorialStateID::SpawnBoss);
}

struct FakeVideos final : Platform::IAdvertisementBridge {
    Future<bool> loadRewardedAdvertisementFuture() const override { return futures::sTrue(); }
    Future<bool> initialize(const Platform::AdServiceInitParam&) override { return futures::sTrue(); }
    // Reports the first video as broken off and the second as watched. Any later one would be
    // reported as broken off too, so a payment without a second success must have skipped the
    // video.
    Future<bool> showRewardedAdvertisement(const std::string&) override { return futures::success(++shown == 2); }

    int shown = 0;
};

TEST_F(GoalsTest, AnOfferPaysForAWatchedOrSkippedVideo) {
    AdvertisementController& offers = AdvertisementController::instance();
    const auto videos = std::make_shared<FakeVideos>();
    offers.setBridge(videos, "unit");
    // A video that was not watched to the end pays nothing and does not use up one of the two
    // claims per day.
    EXPECT_TRUE(offers.showAdvertisement("ad").exception().is<AdvertisementAbortException>());
    offers.showAdvertisement("ad");
    give({"character(knight)"});
    // Owning knight meets the skip condition, so the offer pays without the bridge: shown stays at
    // 2 while the gems reach 3 + 3 = 6.
    offers.showAdvertisement("ad");
    EXPECT_EQ(videos->shown, 2);
    EXPECT_EQ(gems(), 6);
    saveAndRestart();
    // Two rewards have been claimed today, which is the limit in the offer's condition.
    EXPECT_EQ(refusal([&] { return offers.showAdvertisement("ad"); }), "ADVERTISEMENT_NOT_AVAILABLE");
}

TEST_F(GoalsTest, TheVideoOfALockedDungeonLightsNoDotUntilItOpens) {
    installYaml<SideDungeonInfo>(
        "[{dungeonId: cave, dungeonGroup: caves, worldId: meadow, advertisementId: ad, advertisementLimit: 1,"
        "  unlockCondition: 'Currency(hardCurrency,5)'}]");
    // The monitors are made while the dungeon is still locked, so the dot can light only if they
    // follow the unlock condition as it changes.
    createNotificationMonitors();
    const auto dot = [] {
        return dots(
            NotificationPath::getSideDungeonAdNotificationPath(NotificationPath::DungeonTemp, "caves", "cave", "ad"));
    };
    EXPECT_EQ(dot(), 0);
    give({"currency(hardCurrency,5)"});
    EXPECT_EQ(dot(), 1);
}

TEST_F(GoalsTest, ADungeonsVideoKeepsToItsDailyLimitForTheButtonsTheDotAndTheOperation) {
    // The offer itself allows two claims a day but cave only one, so the stricter dungeon limit is
    // the one under test. bare has a limit but no offer to go with it.
    installYaml<SideDungeonInfo>(
        "[{dungeonId: cave, dungeonGroup: caves, worldId: meadow, advertisementId: ad, advertisementLimit: 1},"
        " {dungeonId: bare, dungeonGroup: caves, worldId: meadow, advertisementLimit: 3}]");
    AdvertisementController& offers = AdvertisementController::instance();
    const SideDungeonInfo& cave = SideDungeonInfo::manager().at("cave");
    const SideDungeonInfo& bare = SideDungeonInfo::manager().at("bare");
    give({"character(knight)"}); // the video is skipped
    createNotificationMonitors();
    const auto dot = [](const SideDungeonInfo& dungeon) {
        return dots(NotificationPath::getSideDungeonAdNotificationPath(NotificationPath::DungeonTemp, "caves",
                                                                       dungeon.dungeonId, dungeon.advertisementId));
    };
    // Gathers refusal, remaining and limit for one comparison; an empty refusal means that the
    // video may be shown.
    const auto quoted = [&offers](const SideDungeonInfo& dungeon) {
        const DungeonVideoQuote quote = offers.quoteDungeonVideo(dungeon);
        return std::tuple{quote.refusal, quote.remaining, quote.limit};
    };

    EXPECT_EQ(quoted(cave), std::tuple("", 1, 1));
    // Without an offer nothing remains, although the row's limit of 3 is still reported.
    EXPECT_EQ(quoted(bare), std::tuple("ADVERTISEMENT_NOT_AVAILABLE", 0, 3));
    EXPECT_EQ(dot(cave), 1);
    EXPECT_EQ(dot(bare), 0);

    EXPECT_TRUE(offers.showAdvertisement(cave).isSuccess());
    EXPECT_EQ(gems(), 3);
    EXPECT_EQ(quoted(cave), std::tuple("ADVERTISEMENT_NOT_AVAILABLE", 0, 1));
    EXPECT_EQ(dot(cave), 0);
    EXPECT_EQ(refusal([&] { return offers.showAdvertisement(cave); }), "ADVERTISEMENT_NOT_AVAILABLE");
    // The operation refuses with the code the quote gives, so a button built on the quote and the
    // operation agree.
    EXPECT_EQ(refusal([&] { return offers.showAdvertisement(bare); }), "ADVERTISEMENT_NOT_AVAILABLE");

    comeBackAfter(TimeSpan::fromMinutes(2)); // a new day
    EXPECT_EQ(quoted(cave), std::tuple("", 1, 1));
}

struct FakeNotifications final : IMobileNotificationsBridge {
    void initialize(const std::string&, const std::string&, const std::string&) override {}
    Future<bool> requestPermission() override { return futures::sTrue(); }
    // Records the ids in the order of scheduling, which the test below compares as well. Time and
    // texts are dropped.
    void scheduleNotification(int id, DateTime, const std::string&, const std::string&) override { ids.push_back(id); }
    void removeNotification(int id) override { std::erase(ids, id); }
    void removeAllNotifications() override { ids.clear(); }

    std::vector<int> ids;
};

TEST_F(GoalsTest, RemindersStandWhileTheGameIsInTheBackgroundAndAllowed) {
    const auto device = std::make_shared<FakeNotifications>();
    MobileNotificationsController::instance().setBridge(device);
    MobileNotificationsController::instance().initialize("notification", "", "");
    // Losing focus is what puts the reminders up, so this has to come before the option is
    // switched.
    DailyLoginController::instance().onFocus(false);
    OptionsController::instance().setAllowMobileNotification(false);
    EXPECT_TRUE(device->ids.empty());
    // Allowing them again while still in the background schedules all three anew, without waiting
    // for the next loss of focus.
    OptionsController::instance().setAllowMobileNotification(true);
    EXPECT_EQ(device->ids, (std::vector{65536, 65537, 65538}));
    DailyLoginController::instance().onFocus(true);
    EXPECT_TRUE(device->ids.empty());
}

TEST_F(GoalsTest, PassesTasksAndDailyRewardsRememberTheirClaims) {
    const std::vector<std::string> gem = {"currency(hardCurrency,1)"};
    const std::string oneKill = "Statistics_UseFeature(Kill,1)";
    // Both steps of the pass ask for the same single kill, so one kill completes them together and
    // only the claims tell them apart.
    installRows<BattlePassInfo>({{.battlePassId = "pass",
                                  .unlockCondition = "Character(knight)",
                                  .achievements = {{0, oneKill, gem}, {1, oneKill, gem}}}});
    DailyObjectiveInfo group{.groupId = "g", .allClearRewards = gem};
    group.taskInfos.add("t", {"t", oneKill, gem});
    installRows<DailyObjectiveInfo>({group});
    DailyRewardInfo gift{.rewardId = "gift"};
    gift.tiers.add(0, {.rewards = gem});
    installRows<DailyRewardInfo>({gift});
    // Puts the record of the day's group and its open task in place before the controllers are set
    // up and the game restarts, so that they load a known group.
    userData().setLocalSingletonRecord("dailyObjectiveRecord", Json::parse(R"({"groupId":"g","tasks":{"t":false}})"));
    useControllers<BattlePassController, DailyObjectiveController, DailyRewardController>();
    saveAndRestart();

    BattlePassController& passes = BattlePassController::instance();
    DailyObjectiveController& tasks = DailyObjectiveController::instance();
    kill(1);
    // The kill has completed the step, but the pass stays locked until knight is owned. The full
    // clear waits for its task to be claimed, not merely completed.
    EXPECT_EQ(refusal([&] { return passes.claimBattlePassAchievement("pass", 0); }), "OBJECTIVE_LOCKED");
    EXPECT_EQ(refusal([&] { return tasks.claimDailyObjectiveFullClear(); }), "CONDITION_FAILED");
    give({"character(knight)"});
    // The index is inclusive: step 0 is paid and step 1 stays open.
    passes.claimBattlePassAchievementsUpToIndex("pass", 0);
    tasks.claimDailyObjective("t");
    DailyRewardController::instance().claimDailyReward("gift", 0);

    saveAndRestart();
    tasks.claimDailyObjectiveFullClear();
    // One gem each from the pass step, the task, the daily reward and the full clear. The last is
    // claimed after a restart, so the task's claim must have been saved.
    EXPECT_EQ(gems(), 4);
    EXPECT_EQ(refusal([&] { return DailyRewardController::instance().claimDailyReward("gift", 0); }),
              "ALREADY_CLAIMED");
    EXPECT_EQ(passes.claimableAchievementGroup()->at("pass")->count(), 1);
    passes.resetBattlePass("pass");
    // The reset forgets the claim of step 0 but not the kill, which the plain statistic still
    // holds, so both steps can be claimed at once.
    EXPECT_EQ(passes.claimableAchievementGroup()->at("pass")->count(), 2);
}

TEST_F(GoalsTest, APassesViewOutlastsARestartAndAnUnknownPassHasNothingToClaim) {
    installRows<BattlePassInfo>({{.battlePassId = "pass", .achievements = {{0, "Statistics_UseFeature(Kill,1)", {}}}}});
    useControllers<BattlePassController>();
    saveAndRestart();
    BattlePassController& passes = BattlePassController::instance();
    // Taken before the restart and read after it, as a screen that stays open would do. The later
    // kill has to show up in this same map.
    const auto byIndex = passes.getBattlePassAchievementMap("pass");
    saveAndRestart();
    kill(1);
    EXPECT_EQ(byIndex->count(), 1);
    EXPECT_TRUE(byIndex->at(0).isClaimable());

    // An unknown pass is treated as one with nothing to claim, so the calls refuse with the usual
    // code and the map comes back empty rather than null.
    EXPECT_EQ(refusal([&] { return passes.claimAllBattlePassAchievements({"none"}); }), "NO_CLAIMABLE_ITEM");
    EXPECT_EQ(refusal([&] { return passes.claimBattlePassAchievementsUpToIndex("none", 5); }), "NO_CLAIMABLE_ITEM");
    EXPECT_TRUE(passes.getBattlePassAchievementMap("none")->empty());
}

} // namespace
} // namespace Kelvo::Marchfall
