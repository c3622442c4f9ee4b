#pragma once

#include "core/random.h"
#include "framework/economy/reward_data.h"
#include "game/info/namespaces.h"

namespace ZuEngine {
class TimeSpan;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Info {
struct StageInfo;
}

namespace Kelvo::Marchfall::Dungeon {

/// Rolls what the enemies of one stage drop, merged and with the player's drop bonuses.
class StageRewardGetter {
public:
    /// Built once per stage.
    static const StageRewardGetter& getRewardGetter(const std::string& worldId, int stage);
    explicit StageRewardGetter(const StageInfo& stageInfo);

    /// For one kill. A battle draws the chances from its own source.
    RewardData get(bool isOnlineReward, Random& random = Random::instance()) const {
        return get(1, isOnlineReward, random);
    }
    /// For so many kills.
    RewardData get(int duplicates, bool isOnlineReward, Random& random = Random::instance()) const;

    static void applyRewardBonus(StackableList& rewards, bool isOnlineReward);

private:
    struct OptionalReward {
        float chance;
        StackableItemPtr item;
    };

    StackableList confirmRewards;
    std::vector<OptionalReward> optionalRewards;
};

} // namespace Kelvo::Marchfall::Dungeon

namespace Kelvo::Marchfall::OfflineRewardUtil {

/// Rolls what so much time away yields on a stage. Nothing is given yet.
RewardData getRewards(const StageInfo& stageInfo, int totalMinutes);

/// What the game settings say of the time away.
struct Settings {
    int maxTimeMinutes = 0;
    std::string advertisementId; ///< The video that multiplies the rewards.
    float advertisementMultiplier = 1;
    double thresholdMinute = 0; ///< A time away no longer than this yields nothing.
};
Settings readSettings();
/// Whether a time away is long enough to be paid for.
bool isPaidFor(TimeSpan offlineTime);
/// The whole minutes that are paid for a time away, and whether the cap was reached.
int getRewardedMinutes(TimeSpan offlineTime, bool* capped = nullptr);
/// The rewards as the video multiplies them: stacks down to whole units, other items as they are.
RewardData getExtraRewards(const RewardData& rewardData);

} // namespace Kelvo::Marchfall::OfflineRewardUtil
