#include "game/screens/widgets/product_buttons.h"

#include "core/numbers/math.h"
#include "core/observable/collections.h"
#include "framework/shop/shop_controller.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/dynamic_shop_info.h"

namespace Kelvo::Marchfall::UI {
namespace {

constexpr StatisticsType purchaseStatistics = StatisticsType::Statistics_UseFeature;

std::string purchaseKey(const DailyProductInfo& info) {
    return StatisticKeys::purchaseDailyProduct(info.id);
}

} // namespace

void ProductCurrencyCostButtonElement::setProduct(const Product& product) {
    setProduct(product, CostHelper::asStackableCosts(product.costs()));
}

void ProductCurrencyCostButtonElement::setProduct(const Product& product, const StackableList& costs) {
    setPrice(costs);
    setInteractable(product.isVisible);
    productReg = ShopController::instance().products()->monitor(product.productId(), [this, id = product.productId()] {
        const ProductPtr current = ShopController::instance().tryGetProduct(id);
        setInteractable(current && current->isVisible);
    });
}

void DailyProductCurrencyCostButtonElement::setDailyProduct(const std::string& dailyProductId) {
    dailyProductReg = {};
    const DailyProductInfo* info = DailyProductInfo::manager().tryGetValue(dailyProductId);
    if (!info)
        return setUnavailable();
    refresh(*info);
    dailyProductReg = StatisticsController::instance()
                          .getStatisticsMap(purchaseStatistics, info->dailyMaxBuy > 0)
                          ->monitor(purchaseKey(*info), [this, info] { refresh(*info); });
}

void DailyProductCurrencyCostButtonElement::setCostInfo(const DailyProductCostInfo& costInfo) {
    setPrice(GameItemFactory::decodeListAs<StackableItem>(costInfo.costs));
}

void DailyProductCurrencyCostButtonElement::refresh(const DailyProductInfo& info) {
    const bool isDaily = info.dailyMaxBuy > 0;
    const int tiers = static_cast<int>(info.costInfos.size());
    const int maxBuy = isDaily ? info.dailyMaxBuy : tiers;
    const int bought = saturatingCast<int>(
        StatisticsController::instance().getStatisticsValue(purchaseStatistics, purchaseKey(info), isDaily));
    if (tiers == 0 || (!info.repeating && bought >= maxBuy)) {
        showCounts(maxBuy, bought, 0);
        return setUnavailable();
    }
    showCounts(isDaily ? maxBuy : 0, bought, isDaily ? maxBuy - bought : 0);
    setCostInfo(info.costInfos[std::clamp(bought, 0, tiers - 1)]);
    setInteractable(true);
}

void DailyProductCurrencyCostButtonElement::showCounts(int max, int bought, int remaining) {
    setProperty(BinderProperty::max, max);
    setProperty(BinderProperty::current, bought);
    setProperty(BinderProperty::remaining, remaining);
}

void DailyProductCurrencyCostButtonElement::setUnavailable() {
    unsetCost();
    setEnough(false);
    setInteractable(false);
}

} // namespace Kelvo::Marchfall::UI
