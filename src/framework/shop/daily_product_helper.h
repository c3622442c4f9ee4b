#pragma once

#include "core/futures/fwd.h"
#include "framework/economy/quote.h"
#include "framework/economy/reward_data.h"

namespace ZuGameEngine {
struct DailyProductCostInfo;
struct DailyProductInfo;
} // namespace ZuGameEngine

/// Products whose price climbs a tier with each purchase. A statistic is their only state.
namespace ZuGameEngine::DailyProductHelper {

struct Offer {
    int bought = 0;
    int maxBuy = 0;
    bool canBuy = false;
    const DailyProductCostInfo* costInfo = nullptr; ///< The tier of the next purchase; null without tiers.
};

std::string getStatisticsKey(const std::string& productId);
Offer getCurrentOffer(const DailyProductInfo& info);
/// What the next purchase would cost: the tier's price, or why it is refused, as "PRODUCT_NOT_FOUND" or
/// "MAXIMUM_BUY_LIMIT_REACHED".
Quote quotePurchaseDailyProduct(const std::string& productId);
/// The quote's refusal, or else its costs.
Validation<StackableList> validateCanPurchaseDailyProduct(const std::string& productId);
/// The quote applied.
Future<RewardData> purchaseDailyProduct(const std::string& productId);

} // namespace ZuGameEngine::DailyProductHelper
