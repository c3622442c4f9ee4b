/*
 * Declares the promotion operations behind an abstract service, each answering a future, together
 * with the factory for the default implementation. Callers depend on the interface alone.
 */
#pragma once

#include "core/futures/fwd.h"
#include "framework/economy/reward_data.h"
#include "framework/services/service.h"

namespace ZuGameEngine {

struct IPromotionService : IService {
    static std::unique_ptr<IPromotionService> createDefault();
    virtual Future<> unlockPopupPackage(const std::string& popupId) = 0;
    virtual Future<RewardData> claimDailyReward(const std::string& rewardId, int tier) = 0;
    virtual Future<RewardData> claimAdvertisementRewards(const std::string& advertisementId) = 0;
};

} // namespace ZuGameEngine
