/*
 * Builds the daily, weekly and repeated achievement records from their tables at load, marks them
 * completed as their objectives are met, and pays out claims. The daily and weekly controllers
 * share a base with two tracks, tasks and progress rewards, and differ in how load learns what was
 * claimed: from today's statistics or from the save. The repeated controller derives everything
 * from the total number of claims. A claim checks its whole batch before it changes anything, then
 * marks the records, raises the statistics and gives the rewards in one go. The observable counts
 * are derived from the record sets, so a change to a record has to be written through its set.
 */
#include "game/features/achievements/periodic_achievements.h"

#include "core/containers/lists.h"
#include "core/error_ptr.h"
#include "core/futures/validation.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/economy/claims.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/info/periodic_achievement_info.h"
#include "runtime/time/synchronized_time.h"

namespace Kelvo::Marchfall {

namespace {

// The daily track asks for today's count, since its claims lapse with the day; repeated
// achievements ask for the count over all days, from which their start marker is worked out.
double timesClaimed(const std::string& claimKey, bool today) {
    return StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_UseFeature, claimKey, today);
}

/// A daily task and a weekly progress reward may leave the objective blank, and are then completed from the start. A
/// blank objective of a daily progress reward or a weekly task fails as one that cannot be read does, and so does the
/// load.
template <class Row>
constexpr bool mayGoWithoutObjective =
    std::same_as<Row, DailyAchievementInfo> || std::same_as<Row, WeeklyAchievementProgressRewardInfo>;

// One instance per table gives a Track a plain function pointer, so that it need not know its row
// type. The result points into the table's own row, so a caller copies the string rather than
// keeps the pointer.
template <class Row>
const std::string* rewardOf(const std::string& id) {
    const Row* row = Row::manager().tryGetValue(id);
    return row ? &row->reward : nullptr;
}

template <class Row>
ClaimableRecord makeRecord(const Row& row, std::optional<ObjectiveStartMarker> startMarker = {}) {
    // The parameter has been moved from after this, which is why the objective below is given the
    // record's own marker.
    ClaimableRecord record{.id = row._key(), .reward = row.reward, .startMarker = std::move(startMarker)};
    // Decided at compile time, because the row of a progress reward is no PeriodicAchievementInfo
    // and the assignment would not compile for it.
    if constexpr (std::derived_from<Row, PeriodicAchievementInfo>)
        record.achievementInfo = &row;
    // This stands for a row whose blank objective is skipped below: it has nothing to reach, so it
    // can be claimed at once.
    record.isCompleted = true;
    if (!mayGoWithoutObjective<Row> || !isBlank(row.objective))
        record.makeObjective(row.objective, record.startMarker ? &*record.startMarker : nullptr);
    return record;
}

/// It counts from the stored start values, or else from now.
template <class Row>
ClaimableRecord makeWeeklyRecord(const Row& row, const Json& stored = {}) {
    ClaimableRecord record =
        makeRecord(row, Protocol::getObject<std::optional<ObjectiveStartMarker>>(stored, "startMarker"));
    // makeRecord judged this objective without a marker, so completion is judged again once the
    // marker holds the present values. A record without an objective gets no marker and stays
    // completed.
    if (record.objective && !record.startMarker) {
        record.objective->createStartMarker(record.startMarker.emplace());
        record.isCompleted = record.objective->isCompleted();
    }
    // A stored claim counts only while the record is completed under the objective that the table
    // has now.
    record.isClaimed = record.isCompleted && stored.getBoolean("isClaimed");
    return record;
}

// The three keys have to match those that loadTrack and makeWeeklyRecord read. Neither completion
// nor reward is saved: load judges the first again from the start marker and takes the second from
// the table.
Json encodeWeeklyRecord(const ClaimableRecord& record) {
    return Json::object(
        {{"id", record.id}, {"isClaimed", record.isClaimed}, {"startMarker", Protocol::toJson(record.startMarker)}});
}

// Monday applies when the setting has no row. A row's number has to follow the numbering of
// DayOfWeek, as both results are used the same way.
int weeklyRefreshDay() {
    const auto* setting = GameSettingInfo::manager().tryGetValue(WeeklyAchievementController::SETTING_REFRESH_DAY);
    return setting ? setting->parseToInt() : static_cast<int>(DayOfWeek::Monday);
}

} // namespace

PeriodicAchievementController::Track::Track(ClaimKey claimKey, RewardOf rewardOf, const char* notInitialized,
                                            const char* notCompleted, const char* notFound)
    : claimKey(claimKey), rewardOf(rewardOf), notInitialized(notInitialized), notCompleted(notCompleted),
      notFound(notFound), records(KeyedSet<std::string, ClaimableRecord>::create(&ClaimableRecord::id)) {}

// Const although the set changes, because the Track only holds a pointer to it. The callback keeps
// the Track's address, so a Track must not move once it has records; the constructors move theirs
// while they are still empty.
void PeriodicAchievementController::Track::add(ClaimableRecord record) const {
    if (!record.isCompleted) {
        // Only a rise to completed is passed on. An objective that falls back later does not take
        // completion away, and a record that is already completed needs no watch.
        record.registerObjective([this, id = record.id](bool completed) {
            if (completed)
                records->update(id, [](ClaimableRecord& reached) { reached.isCompleted = true; });
        });
    }
    records->add(record);
}

// All or nothing: the first id that fails a check refuses the whole batch with no record touched.
// The set drops duplicates, so an id given twice is paid once.
Validation<RewardData> PeriodicAchievementController::Track::claim(const std::vector<std::string>& ids) const {
    std::vector<ClaimableRecord> claims;
    std::vector<std::string> rewards;
    for (const std::string& id : ListExtension::toSet(ids)) {
        const auto record = records->tryGetValue(id);
        if (!record)
            return SanityCheckException::create(notInitialized);
        if (!record->isCompleted)
            return SanityCheckException::create(notCompleted);
        if (record->isClaimed)
            return SanityCheckException::create(ErrorMessage::ALREADY_CLAIMED);
        // A table update may have taken the row away, or changed its reward, since the record was built.
        const std::string* reward = rewardOf(id);
        if (!reward)
            return SanityCheckException::create(notFound);
        claims.push_back(*record);
        // The reward paid is the one in the table now, not the one that the record was built with.
        rewards.push_back(*reward);
    }
    // The checks are over, and from here on state changes. The loop runs over copies, so updating
    // the set does not disturb it.
    return ZuFeatureProcessException::guard([&] {
        for (const ClaimableRecord& record : claims) {
            record.dispose();
            records->update(record.id, [](ClaimableRecord& claimed) { claimed.isClaimed = true; });
            // For a daily record this count is the only trace of the claim: the next load on the
            // same day reads it to set isClaimed. A weekly record is saved with its own flag.
            StatisticsController::instance().useFeature(getClaimKey(record.id));
        }
        return Claims::give(rewards);
    });
}

// The filter leaves out unfinished and claimed records, so these cannot refuse the batch. A record
// whose row has gone from the table still can, and then the others are not paid either.
Validation<RewardData> PeriodicAchievementController::Track::claimAll() const {
    return claim(ListExtension::toListWhere(records->valueList(), &ClaimableRecord::isClaimable, &ClaimableRecord::id));
}

Validation<RewardData> PeriodicAchievementController::claimAchievements(const std::vector<std::string>& ids) {
    return achievements.claim(ids);
}

Validation<RewardData> PeriodicAchievementController::claimProgressRewards(const std::vector<std::string>& ids) {
    return progressRewards.claim(ids);
}

Validation<RewardData> PeriodicAchievementController::claimAllAchievements() {
    return achievements.claimAll();
}

Validation<RewardData> PeriodicAchievementController::claimAllProgressRewards() {
    return progressRewards.claimAll();
}

// The sets are still empty here, as load fills them later; the sequences follow them from then on.
// They read the members, because the parameters have been moved from.
PeriodicAchievementController::PeriodicAchievementController(Track tasks, Track rewards)
    : achievements(std::move(tasks)), progressRewards(std::move(rewards)) {
    const SeqPtr<ClaimableRecord> taskRecords = achievements.records->values();
    const SeqPtr<ClaimableRecord> rewardRecords = progressRewards.records->values();
    // Counts tasks only, while the claimable count below joins both tracks.
    claimedCount = taskRecords->countBy(&ClaimableRecord::isClaimed);
    claimableCount = taskRecords->join(rewardRecords)->countBy(&ClaimableRecord::isClaimable);
    checkpoints = rewardRecords->map([](const ClaimableRecord& record) { return record.target(); });
}

PeriodicAchievementController::RecordMap PeriodicAchievementController::achievementSet() const {
    return achievements.records;
}

PeriodicAchievementController::RecordMap PeriodicAchievementController::progressRewardSet() const {
    return progressRewards.records;
}

// Records are disposed while the set still holds them. The sets are emptied and not replaced,
// since the sequences made in the constructor and the maps handed out refer to these very sets.
void PeriodicAchievementController::clear() {
    for (const Track* track : {&achievements, &progressRewards}) {
        disposeAll(track->records);
        track->records->clear();
    }
}

// Tasks come first and progress rewards second. The three messages are plain strings told apart by
// position alone, so a swapped pair would compile and report the wrong error.
DailyAchievementController::DailyAchievementController()
    : PeriodicAchievementController(
          {StatisticKeys::claimDailyAchievement, rewardOf<DailyAchievementInfo>,
           ErrorMessage::DAILY_ACHIEVEMENT_NOT_INITIALIZED, ErrorMessage::DAILY_ACHIEVEMENT_NOT_COMPLETED,
           ErrorMessage::DAILY_ACHIEVEMENT_NOT_FOUND},
          {StatisticKeys::claimDailyProgressReward, rewardOf<DailyAchievementProgressRewardInfo>,
           ErrorMessage::DAILY_PROGRESS_REWARD_NOT_INITIALIZED,
           ErrorMessage::DAILY_PROGRESS_REWARD_OBJECTIVE_NOT_COMPLETED,
           ErrorMessage::DAILY_PROGRESS_REWARD_NOT_FOUND}) {}

void DailyAchievementController::load(const UserData&) {
    // Generic, because the two tables have different row types but are loaded alike.
    const auto fill = [](const Track& track, const auto& rows) {
        for (const auto& row : rows) {
            ClaimableRecord record = makeRecord(row);
            // With one claim yesterday and none today the count is 0, so the record starts the day
            // unclaimed. The flag is set before the add, so that the set receives the record in
            // its final state.
            record.isClaimed = timesClaimed(track.getClaimKey(record.id), true) > 0;
            track.add(std::move(record));
        }
    };
    fill(achievements, DailyAchievementInfo::manager().values());
    fill(progressRewards, DailyAchievementProgressRewardInfo::manager().values());
}

WeeklyAchievementController::WeeklyAchievementController()
    : PeriodicAchievementController(
          {StatisticKeys::claimWeeklyAchievement, rewardOf<WeeklyAchievementInfo>,
           ErrorMessage::WEEKLY_ACHIEVEMENT_NOT_INITIALIZED, ErrorMessage::WEEKLY_ACHIEVEMENT_NOT_COMPLETED,
           ErrorMessage::WEEKLY_ACHIEVEMENT_NOT_FOUND},
          {StatisticKeys::claimWeeklyProgressReward, rewardOf<WeeklyAchievementProgressRewardInfo>,
           ErrorMessage::WEEKLY_PROGRESS_REWARD_NOT_INITIALIZED,
           ErrorMessage::WEEKLY_PROGRESS_REWARD_OBJECTIVE_NOT_COMPLETED,
           ErrorMessage::WEEKLY_PROGRESS_REWARD_NOT_FOUND}) {}

void WeeklyAchievementController::load(const UserData& data) {
    SubscriptionController& subscriptions = SubscriptionController::instance();
    // Asked once and kept, because setting the new expiry below changes the answer and both tracks
    // need the same one.
    const bool isNewWeek = subscriptions.isExpired(SUBSCRIPTION_ID);
    if (isNewWeek)
        subscriptions.setExpiry(SUBSCRIPTION_ID, SynchronizedTime::getNextDayOfWeek(weeklyRefreshDay()));
    loadTrack<WeeklyAchievementInfo>(data, achievements, "weeklyAchievements", isNewWeek);
    loadTrack<WeeklyAchievementProgressRewardInfo>(data, progressRewards, "weeklyProgressRewards", isNewWeek);
}

template <class Row>
void WeeklyAchievementController::loadTrack(const UserData& data, const Track& track, const std::string& key,
                                            bool isNewWeek) {
    // Stored records go first, so that the loop over the table can tell which rows still lack one.
    loadRecords(data, key, keyMember("id"), [&](const Json& stored) {
        const Row* row = Row::manager().tryGetValue(stored.getString("id"));
        if (row && !isNewWeek)
            track.add(makeWeeklyRecord(*row, stored));
        // Tells only whether the row still exists. Last week's record therefore counts as known
        // although it was not added.
        return row != nullptr;
    });
    // The fresh records come after this, so that they replace last week's in the save.
    writeBackRecords(data, track.records, {.key = key, .recordKeyFn = keyMember("id"), .encode = encodeWeeklyRecord});
    // In a new week this makes a record for every row; otherwise only for rows without a stored
    // one, such as those that a table update has added. Loaded records keep their start marker.
    for (const Row& row : Row::manager().values()) {
        if (!track.records->containsKey(row._key()))
            track.add(makeWeeklyRecord(row));
    }
}

const RepeatedAchievementInfo& RepeatedAchievementRecord::achievementInfo() const {
    return RepeatedAchievementInfo::manager().at(achievementId);
}

// With a total of 25 and a marker of 20, 5 is left. A total of 0 stays 0 instead of turning into
// minus the marker.
double RepeatedAchievementRecord::progress() const {
    const double total = Achievement::progress();
    return total == 0 ? 0 : total - startProgressMarker;
}

// With a target of 10, a progress of 35 gives 3 and a progress of 9 gives 0. A target of 0 or less
// gives 0 and avoids the division, and a negative progress is raised to 0.
int RepeatedAchievementRecord::claimableTimes() const {
    return target() > 0 ? std::max(0, MathExtension::floorToInt(progress() / target())) : 0;
}

// Two claims at a target of 10 put the marker at 20; a total of 35 then leaves 15, so the record
// is completed with one multiple to claim. The marker has to be set first, since progress()
// subtracts it.
void RepeatedAchievementRecord::updateStartProgressMarker() {
    startProgressMarker = timesClaimed(getClaimKey(), false) * target();
    isCompleted = progress() >= target();
}

// The count reads the set, so records has to be declared before claimableCount in the class. It
// counts records with something to claim, not the multiples in them.
RepeatedAchievementController::RepeatedAchievementController()
    : records(KeyedSet<std::string, RepeatedAchievementRecord>::create(&RepeatedAchievementRecord::achievementId)),
      claimableCount(records->values()->countBy([](const Achievement& record) { return record.isCompleted; })) {}

void RepeatedAchievementController::load(const UserData&) {
    emptyOnClear(records);
    for (const RepeatedAchievementInfo& row : RepeatedAchievementInfo::manager().values()) {
        RepeatedAchievementRecord record{.achievementId = row.achievementId};
        // The objective has to exist before the marker is worked out, which needs the target and
        // the progress.
        record.makeObjective(row.objective);
        record.updateStartProgressMarker();
        // Shared, because records are copied into and out of the set and the copies have to hold
        // the same registration. The callback keeps the id and looks the record up when it runs.
        record.objectiveWatch =
            std::make_shared<Registration>(record.onUpdated([this, id = row.achievementId] { onProgressUpdated(id); }));
        records->add(record);
    }
}

MapPtr<std::string, RepeatedAchievementRecord> RepeatedAchievementController::achievementSet() const {
    return records;
}

void RepeatedAchievementController::clear() {
    disposeAll(records);
}

// Writes to the set only when the record turns completed, so the steps before and after that do
// not disturb its observers. Only a claim sets the flag back, through updateStartProgressMarker.
void RepeatedAchievementController::onProgressUpdated(const std::string& achievementId) {
    RepeatedAchievementRecord record = records->at(achievementId);
    if (record.isCompleted || record.progress() < record.target())
        return;
    record.isCompleted = true;
    records->update(record);
}

// Checks the whole batch before paying, and pays an id given twice once.
Validation<RewardData> RepeatedAchievementController::claimAchievements(const std::vector<std::string>& ids) {
    std::vector<std::pair<RepeatedAchievementRecord, int>> claims;
    for (const std::string& id : ListExtension::toSet(ids)) {
        const auto record = records->tryGetValue(id);
        if (!record)
            return SanityCheckException::create(ErrorMessage::REPEATED_ACHIEVEMENT_NOT_INITIALIZED);
        if (!record->isCompleted)
            return SanityCheckException::create(ErrorMessage::REPEATED_ACHIEVEMENT_NOT_COMPLETED);
        // A table update may have taken the row away since the record was built.
        if (!RepeatedAchievementInfo::manager().tryGetValue(id))
            return SanityCheckException::create(ErrorMessage::REPEATED_ACHIEVEMENT_NOT_FOUND);
        // The number of multiples is fixed here, before the claims are counted and the marker
        // moves.
        claims.emplace_back(*record, record->claimableTimes());
    }
    return ZuFeatureProcessException::guard([&] {
        std::vector<std::string> rewards;
        // With a target of 10, a total of 35 and no earlier claim, the reward is added 3 times and
        // the statistic rises by 3. The marker then becomes 30, which leaves 5, so the record is
        // no longer completed. The statistic has to rise before the marker is updated from it, or
        // the same multiples would stay claimable.
        for (const auto& [record, times] : claims) {
            rewards.insert(rewards.end(), times, record.achievementInfo().reward);
            StatisticsController::instance().useFeature(record.getClaimKey(), times);
            records->update(record.achievementId, std::mem_fn(&RepeatedAchievementRecord::updateStartProgressMarker));
        }
        return Claims::give(rewards);
    });
}

Validation<RewardData> RepeatedAchievementController::claimAllAchievements() {
    return claimAchievements(ListExtension::toListWhere(records->valueList(), &Achievement::isCompleted,
                                                        &RepeatedAchievementRecord::achievementId));
}

ZU_SINGLETON_ACCESSORS(DailyAchievementController)

ZU_SINGLETON_ACCESSORS(WeeklyAchievementController)

ZU_SINGLETON_ACCESSORS(RepeatedAchievementController)

} // namespace Kelvo::Marchfall
