/*
 * Prices and sells products by how often they were bought, a count read from a use-feature
 * statistic. The offer picks the tier, the quote turns it into costs or a refusal, the validation
 * reduces that to costs or an error, and the purchase applies it. The purchase has to raise the
 * very statistic that the offer reads, or neither price nor limit would move.
 */
#include "framework/shop/daily_product_helper.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/numbers/math.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/exceptions.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/dynamic_shop_info.h"

namespace ZuGameEngine::DailyProductHelper {

std::string getStatisticsKey(const std::string& productId) {
    return StatisticKeys::purchaseDailyProduct(productId);
}

Offer getCurrentOffer(const DailyProductInfo& info) {
    const bool isDaily = info.dailyMaxBuy > 0;
    const int tiers = static_cast<int>(info.costInfos.size());
    const int bought = roundToInt(StatisticsController::instance().getStatisticsValue(
        StatisticsType::Statistics_UseFeature, getStatisticsKey(info.id), isDaily));
    // Without a daily limit the number of tiers is the limit, so each tier sells once unless the
    // product repeats.
    const int maxBuy = isDaily ? info.dailyMaxBuy : tiers;
    // Leaves `canBuy` false, so the quote refuses before it reads the null `costInfo`. It also
    // keeps the clamp below from getting an upper bound of -1.
    if (tiers == 0)
        return {bought, maxBuy};
    // The count is the tier's index, held at the last one: with three tiers and a daily limit of
    // 5, the fifth purchase has `bought` 4 and pays the tier at index 2.
    return {bought, maxBuy, info.repeating || bought < maxBuy, &info.costInfos[std::clamp(bought, 0, tiers - 1)]};
}

Quote quotePurchaseDailyProduct(const std::string& productId) {
    const DailyProductInfo* info = DailyProductInfo::manager().tryGetValue(productId);
    if (!info)
        return {{}, ErrorMessage::PRODUCT_NOT_FOUND, false};
    const Offer offer = getCurrentOffer(*info);
    if (!offer.canBuy)
        return {{}, ErrorMessage::MAXIMUM_BUY_LIMIT_REACHED, false};
    return quoteCosts(GameItemFactory::decodeListAs<StackableItem>(offer.costInfo->costs));
}

Validation<StackableList> validateCanPurchaseDailyProduct(const std::string& productId) {
    const Quote quote = quotePurchaseDailyProduct(productId);
    if (!quote.isAllowed())
        return quote.error();
    return quote.costs;
}

Future<RewardData> purchaseDailyProduct(const std::string& productId) {
    const auto costs = validateCanPurchaseDailyProduct(productId);
    if (costs.hasException())
        return SanityCheckException::reject<RewardData>(costs.exception());
    return Future<RewardData>(Validation<RewardData>::of([&] {
        // Read while the statistic still has its old count, so the rewards belong to the tier
        // whose costs were validated.
        const Offer offer = getCurrentOffer(DailyProductInfo::manager().at(productId));
        // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker): the costs passed, so the offer has a tier
        RewardData rewards = RewardData::predictReward(offer.costInfo->rewards);
        InventoryController::instance().deductStackableItems(costs.value());
        StatisticsController::instance().spendCosts(costs.value());
        RewardDispatcher::dispatch(rewards);
        StatisticsController::instance().useFeature(getStatisticsKey(productId));
        return rewards;
    }));
}

} // namespace ZuGameEngine::DailyProductHelper
