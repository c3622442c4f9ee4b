#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/achievement/achievement.h"
#include "framework/conditions/start_marker.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "framework/statistics/statistic_keys.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {
struct PeriodicAchievementInfo;
struct RepeatedAchievementInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall {

/// A daily or weekly achievement, or one of their progress rewards. Once completed it stays so for its period.
struct ClaimableRecord : Achievement {
    bool isClaimable() const { return isCompleted && !isClaimed; }

    std::string id;
    std::string reward;
    const PeriodicAchievementInfo* achievementInfo = nullptr; ///< Null for a progress reward.
    bool isClaimed = false;
    std::optional<ObjectiveStartMarker> startMarker; ///< Of a weekly record with an objective.
};

/// A list of tasks and a row of progress rewards, each claimed once per period. The end of a period is noticed only
/// at a start or a soft restart.
class PeriodicAchievementController : public FeatureController {
public:
    using RecordMap = MapPtr<std::string, ClaimableRecord>;

    RecordMap achievementSet() const;
    RecordMap progressRewardSet() const;
    const SingleSeqPtr<int>& achievementClaimedCountSingleSeq() const { return claimedCount; }
    /// Progress rewards included.
    const SingleSeqPtr<int>& claimableAchievementCountSingleSeq() const { return claimableCount; }
    /// The targets of the progress rewards.
    const SeqPtr<double>& progressRewardCheckpointSeq() const { return checkpoints; }

    Validation<RewardData> claimAchievements(const std::vector<std::string>& ids);
    Validation<RewardData> claimProgressRewards(const std::vector<std::string>& ids);
    /// With nothing to claim, both succeed with an empty reward.
    Validation<RewardData> claimAllAchievements();
    Validation<RewardData> claimAllProgressRewards();

protected:
    /// One of the two lists, with the words that tell it from the others.
    struct Track {
        using ClaimKey = std::string (*)(std::string_view id);
        /// The reward of the id's row in the table as it is now; null when the row is gone.
        using RewardOf = const std::string* (*)(const std::string& id);

        Track(ClaimKey claimKey, RewardOf rewardOf, const char* notInitialized, const char* notCompleted,
              const char* notFound);

        std::string getClaimKey(const std::string& id) const { return claimKey(id); }
        void add(ClaimableRecord record) const;
        Validation<RewardData> claim(const std::vector<std::string>& ids) const;
        Validation<RewardData> claimAll() const;

        ClaimKey claimKey;
        RewardOf rewardOf;
        const char* notInitialized;
        const char* notCompleted;
        const char* notFound;
        KeyedSetPtr<std::string, ClaimableRecord> records;
    };

    PeriodicAchievementController(Track achievements, Track progressRewards);

    Track achievements;
    Track progressRewards;

private:
    void clear() override;

    SingleSeqPtr<int> claimedCount;
    SingleSeqPtr<int> claimableCount;
    SeqPtr<double> checkpoints;
};

/// Stores nothing: what has been claimed today is read from the day's statistics.
class DailyAchievementController final : public PeriodicAchievementController {
public:
    static DailyAchievementController& instance();
    static bool hasInstance();
    DailyAchievementController(const DailyAchievementController&) = delete;
    DailyAchievementController& operator=(const DailyAchievementController&) = delete;

    DailyAchievementController();

    class Monitor;

private:
    void load(const UserData& data) override;
};

/// Stores each record with the values from which its objective counts. The week's end is a timed subscription.
class WeeklyAchievementController final : public PeriodicAchievementController {
public:
    static WeeklyAchievementController& instance();
    static bool hasInstance();
    WeeklyAchievementController(const WeeklyAchievementController&) = delete;
    WeeklyAchievementController& operator=(const WeeklyAchievementController&) = delete;

    static constexpr const char* SUBSCRIPTION_ID = "weeklyAchievement";
    static constexpr const char* SETTING_REFRESH_DAY = "weeklyAchievementRefreshDay";

    WeeklyAchievementController();

    class Monitor;

private:
    void load(const UserData& data) override;
    template <class Row>
    void loadTrack(const UserData& data, const Track& track, const std::string& key, bool isNewWeek);
};

/// Pays each time the progress passes another multiple of the target.
struct RepeatedAchievementRecord : Achievement {
    const RepeatedAchievementInfo& achievementInfo() const;
    std::string getClaimKey() const { return StatisticKeys::claimRepeatedAchievement(achievementId); }
    /// What has not been claimed for yet.
    double progress() const;
    int claimableTimes() const;
    /// Takes the claims so far from the statistics, and judges `isCompleted` by what is left.
    void updateStartProgressMarker();

    std::string achievementId;
    double startProgressMarker = 0;
};

/// Stores nothing: the claims are counted in the statistics.
class RepeatedAchievementController final : public FeatureController {
public:
    static RepeatedAchievementController& instance();
    static bool hasInstance();
    RepeatedAchievementController(const RepeatedAchievementController&) = delete;
    RepeatedAchievementController& operator=(const RepeatedAchievementController&) = delete;

    RepeatedAchievementController();

    class Monitor;

    MapPtr<std::string, RepeatedAchievementRecord> achievementSet() const;
    const SingleSeqPtr<int>& claimableAchievementCountSingleSeq() const { return claimableCount; }

    /// Pays every multiple that has been reached.
    Validation<RewardData> claimAchievements(const std::vector<std::string>& ids);
    Validation<RewardData> claimAllAchievements();

private:
    void load(const UserData& data) override;
    void clear() override;
    void onProgressUpdated(const std::string& achievementId);

    KeyedSetPtr<std::string, RepeatedAchievementRecord> records;
    SingleSeqPtr<int> claimableCount;
};

} // namespace Kelvo::Marchfall
