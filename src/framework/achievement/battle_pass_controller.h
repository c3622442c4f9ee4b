/*
 * Declares the record of one battle pass step, the service that is told of claims, and the
 * controller that owns the steps. Records are handed out as copies and changed through the
 * controller's keyed set, where their Key finds them. Loading builds them from the table and the
 * save; claims then turn claimable records into claimed ones, and a reset starts a pass anew.
 */
#pragma once

#include "core/futures/fwd.h"
#include "core/hash.h"
#include "core/observable/fwd.h"
#include "framework/achievement/achievement.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

#include <map>

namespace ZuGameEngine {

struct BattlePassAchievementInfo;
struct BattlePassInfo;

/// One step of a battle pass.
struct BattlePassAchievementRecord : Achievement {
    // Both members count for equality and hash, as passes may number their steps alike: step 1 of
    // two passes makes two keys.
    struct Key {
        std::size_t hash() const { return hashOf(battlePassId, index); }
        bool operator==(const Key&) const = default;

        std::string battlePassId;
        int index = 0;
    };

    Key key() const { return {battlePassId, index}; }
    const BattlePassInfo& battlePassInfo() const;
    bool isClaimable() const { return isUnlocked && isCompleted && !isClaimed; }

    std::string battlePassId;
    int index = 0;
    // Points at the table's own row, so it is valid only as long as that row is, and is null in a
    // default record.
    const BattlePassAchievementInfo* achievementInfo = nullptr;
    bool isUnlocked = true;
    bool isClaimed = false;
};

/// The game registers none.
struct IBattlePassService : IService {
    virtual Future<RewardData> claimBattlePassAchievement(const std::string& battlePassId, int index) = 0;
    virtual Future<RewardData> claimBattlePassAchievements(const std::vector<BattlePassAchievementRecord::Key>&) = 0;
};

/// Numbered tracks of achievements, each perhaps locked as a whole. Only what was claimed is stored.
/// The game does not load it; adding it to the controllers switches it on.
class BattlePassController final : public FeatureController {
public:
    static BattlePassController& instance();
    static bool hasInstance();
    BattlePassController(const BattlePassController&) = delete;
    BattlePassController& operator=(const BattlePassController&) = delete;

    using Record = BattlePassAchievementRecord;
    /// By pass, each in order of index.
    using Passes = MapPtr<std::string, SeqPtr<Record>>;

    BattlePassController();

    MapPtr<Record::Key, Record> achievementMap() const;
    const Passes& sortedAchievementGroup() const { return sorted; }
    const Passes& claimableAchievementGroup() const { return claimable; }
    /// Live, by index.
    MapPtr<int, Record> getBattlePassAchievementMap(const std::string& battlePassId);

    /// Null for a pass without one.
    ConditionPtr getUnlockCondition(const std::string& battlePassId) const;
    // Also true for an id that has no unlock condition.
    bool isUnlocked(const std::string& battlePassId) const;

    void resetBattlePass(const std::string& battlePassId);
    Future<RewardData> claimBattlePassAchievement(const std::string& battlePassId, int index);
    Future<RewardData> claimBattlePassAchievementsUpToIndex(const std::string& battlePassId, int index);
    Future<RewardData> claimAllBattlePassAchievements(const std::vector<std::string>& battlePassIds);

private:
    void load(const UserData& data) override;
    void clear() override;
    void watchUnlockCondition(const BattlePassInfo& pass);
    void storeFreshRecords(const BattlePassInfo& pass, const Json& claimed);
    // Takes records that are claimable already and does not check them again; an empty list is
    // rejected with NO_CLAIMABLE_ITEM.
    Future<RewardData> claimSeveral(const std::vector<Record>& records);
    Future<RewardData> applyClaims(const std::vector<Record>& records);

    KeyedSetPtr<Record::Key, Record> achievementSet;
    Passes sorted;
    Passes claimable;
    // Holds only passes whose unlock condition is not blank.
    std::map<std::string, ConditionPtr> unlockConditions;
    // Filled on the first request for each pass. The maps are views on the sorted sequences, so
    // clear leaves them in place.
    std::map<std::string, MapPtr<int, Record>> battlePassAchievementMaps;
};

} // namespace ZuGameEngine
