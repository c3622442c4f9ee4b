/*
 * Supplies the default promotion service, whose operations do no work of their own and answer a
 * default-constructed future, so callers can use the interface without a real backend.
 */
#include "framework/daily_login/promotion_service.h"

#include "core/futures/future.h"

namespace ZuGameEngine {

namespace {

struct DummyPromotionService final : IPromotionService {
    Future<> unlockPopupPackage(const std::string&) override { return {}; }
    Future<RewardData> claimDailyReward(const std::string&, int) override { return {}; }
    Future<RewardData> claimAdvertisementRewards(const std::string&) override { return {}; }
};

} // namespace

std::unique_ptr<IPromotionService> IPromotionService::createDefault() {
    return std::make_unique<DummyPromotionService>();
}

} // namespace ZuGameEngine
