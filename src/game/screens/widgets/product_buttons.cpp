/*
 * Keeps shop buttons in step with what can be bought now. Each setter shows the present state and
 * registers a watch that repeats the work on a change, and assigning the registration ends the
 * watch on the product shown before. Ordinary products follow the shop's product map, while daily
 * products follow a purchase statistic and are quoted again whenever it changes.
 */
#include "game/screens/widgets/product_buttons.h"

#include "core/observable/collections.h"
#include "framework/shop/daily_product_helper.h"
#include "framework/shop/shop_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/dynamic_shop_info.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

void ProductCurrencyCostButtonElement::setProduct(const Product& product) {
    // Captures the id and not the product, so each run looks up the current one. A product that is
    // gone yields null and switches the button off.
    const auto show = [this, id = product.productId()] {
        const ProductPtr current = ShopController::instance().tryGetProduct(id);
        setQuotedPrice(ShopController::instance().quoteCurrencyBuy(id, 1));
        setInteractable(current && current->isVisible);
    };
    show();
    productReg = ShopController::instance().products()->monitor(product.productId(), show);
}

// The given costs stay as the price for good: the watch updates only whether the button can be
// pressed, and asks for no quote.
void ProductCurrencyCostButtonElement::setProduct(const Product& product, const StackableList& costs) {
    setPrice(costs);
    setInteractable(product.isVisible);
    productReg = ShopController::instance().products()->monitor(product.productId(), [this, id = product.productId()] {
        const ProductPtr current = ShopController::instance().tryGetProduct(id);
        setInteractable(current && current->isVisible);
    });
}

void DailyProductCurrencyCostButtonElement::setDailyProduct(const std::string& dailyProductId) {
    // Dropped first, so that an unknown id does not leave the previous product's watch repainting
    // the button.
    dailyProductReg = {};
    const DailyProductInfo* info = DailyProductInfo::manager().tryGetValue(dailyProductId);
    if (!info)
        return setUnavailable();
    refresh(*info);
    // The flag picks the statistics map by whether the product has a daily limit. The callback
    // keeps the `info` pointer, so the table's record must outlive the registration.
    dailyProductReg = StatisticsController::instance()
                          .getStatisticsMap(StatisticsType::Statistics_UseFeature, info->dailyMaxBuy > 0)
                          ->monitor(DailyProductHelper::getStatisticsKey(info->id), [this, info] { refresh(*info); });
}

void DailyProductCurrencyCostButtonElement::setCostInfo(const DailyProductCostInfo& costInfo) {
    setPrice(GameItemFactory::decodeListAs<StackableItem>(costInfo.costs));
}

void DailyProductCurrencyCostButtonElement::refresh(const DailyProductInfo& info) {
    const DailyProductHelper::Offer offer = DailyProductHelper::getCurrentOffer(info);
    const Quote quote = DailyProductHelper::quotePurchaseDailyProduct(info.id);
    // A quote refused only for lack of costs passes on, so the price stays visible and the button
    // can be pressed. Any other refusal clears the price but still shows the counts, with 0
    // remaining.
    if (!quote.isAllowed() && !quote.lacksOnlyCosts()) {
        showCounts(offer.maxBuy, offer.bought, 0);
        return setUnavailable();
    }
    const bool isDaily = info.dailyMaxBuy > 0;
    // With a daily limit, a maximum of 5 and 2 bought leave 3 remaining. Without one, maximum and
    // remaining are both written as 0, so 0 here does not mean sold out.
    showCounts(isDaily ? offer.maxBuy : 0, offer.bought, isDaily ? offer.maxBuy - offer.bought : 0);
    setQuotedPrice(quote);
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
