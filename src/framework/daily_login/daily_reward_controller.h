#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"

namespace ZuGameEngine {

struct DailyRewardInfo;

struct DailyRewardRecord {
    std::string rewardId;
    const DailyRewardInfo* info = nullptr;
    bool isCompleted = true; ///< Its condition holds, or it has none.
    bool isClaimed = false;
};

/// Rewards of which the player may take one tier a day. It stores nothing: the day's statistics tell what was taken.
/// The game does not load it; adding it after the login processing switches it on.
class DailyRewardController final : public FeatureController {
public:
    static DailyRewardController& instance();
    static bool hasInstance();
    DailyRewardController(const DailyRewardController&) = delete;
    DailyRewardController& operator=(const DailyRewardController&) = delete;

    DailyRewardController();

    MapPtr<std::string, DailyRewardRecord> dailyRewardMap() const;
    const MapPtr<std::string, DailyRewardRecord>& unlockedDailyRewardMap() const { return unlocked; }

    Future<RewardData> claimDailyReward(const std::string& rewardId, int tier);
    static std::string getStatisticKey(const std::string& rewardId, int tier);

private:
    void load(const UserData& data) override;

    KeyedSetPtr<std::string, DailyRewardRecord> dailyRewardSet;
    MapPtr<std::string, DailyRewardRecord> unlocked;
};

} // namespace ZuGameEngine
