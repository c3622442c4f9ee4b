#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/achievement/achievement.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

namespace ZuGameEngine {

struct AchievementCategoryInfo;
struct AchievementInfo;

/// How far one chain of achievements has been claimed, with the objective of its next row.
struct AchievementRecord : Achievement {
    AchievementRecord() = default;
    AchievementRecord(std::string groupId, int completedIndex);

    bool isGroupFullyCompleted() const { return currentInfo == nullptr; }
    bool isCompletedButNotClaimed() const { return objective && objective->isCompleted(); }
    const AchievementInfo& currentOrFirstInfo() const;
    const AchievementInfo& currentOrLastInfo() const;
    const AchievementCategoryInfo& categoryInfo() const;

    std::string groupId;
    int completedIndex = -1;                      ///< Of the last claimed row.
    const AchievementInfo* currentInfo = nullptr; ///< Null when every row is claimed.
};

struct ClaimAchievementData {
    std::string groupId;
    int index = 0;
};

struct IAchievementService : IService {
    static std::unique_ptr<IAchievementService> createDefault();
    virtual Future<RewardData> claimAchievement(const std::string& groupId, int index) = 0;
    virtual Future<RewardData> claimAchievements(const std::vector<ClaimAchievementData>& claims) = 0;
};

/// The chained achievements: one record per group of the table. A claim always takes the group's current row, whatever
/// index it names.
class AchievementController final : public FeatureController {
public:
    static AchievementController& instance();
    static bool hasInstance();
    AchievementController(const AchievementController&) = delete;
    AchievementController& operator=(const AchievementController&) = delete;

    /// `at` gives a live sequence for any category, in display order.
    using Categories = MapPtr<std::string, SeqPtr<AchievementRecord>>;

    AchievementController();

    MapPtr<std::string, AchievementRecord> achievementMap() const;
    const Categories& categories() const { return categories_; }
    const Categories& claimableCategories() const { return claimableCategories_; }

    /// Claims one row.
    Future<RewardData> claimAchievement(const std::string& groupId, int index);
    /// These three also claim the following rows of each chain that are completed already.
    Future<RewardData> claimAchievements(const std::vector<ClaimAchievementData>& claims);
    Future<RewardData> claimAchievementCategories(const std::vector<std::string>& categoryIds);
    Future<RewardData> claimAllTraditionalAchievements();

    /// Claimable, and of a category that is not hidden.
    static bool isClaimableTraditionalAchievement(const AchievementRecord& record);
    bool isClaimableTraditionalAchievementsExist() const { return !getClaimableTraditionalAchievements().empty(); }
    std::vector<AchievementRecord> getClaimableTraditionalAchievements() const;

private:
    void load(const UserData& data) override;
    void clear() override;
    Validation<AchievementRecord> findClaimable(const std::string& groupId) const;
    Future<RewardData> claimChains(const std::vector<AchievementRecord>& records);
    void store(AchievementRecord record);

    KeyedSetPtr<std::string, AchievementRecord> achievementSet;
    Categories categories_;
    Categories claimableCategories_;
};

} // namespace ZuGameEngine
