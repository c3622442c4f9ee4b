#pragma once

#include "core/events/registration.h"
#include "game/screens/widgets/cost_buttons.h"

namespace ZuGameEngine {
struct DailyProductCostInfo;
struct DailyProductInfo;
struct Product;
} // namespace ZuGameEngine

namespace Kelvo::Marchfall::UI {

/// The price of a shop's product. It can be pressed while the product is on offer.
class ProductCurrencyCostButtonElement : public CurrencyCostButtonElement {
public:
    ProductCurrencyCostButtonElement() = default;
    explicit ProductCurrencyCostButtonElement(const Product& product) { setProduct(product); }
    ProductCurrencyCostButtonElement(const Product& product, const StackableList& costs) { setProduct(product, costs); }

    void setProduct(const Product& product);
    void setProduct(const Product& product, const StackableList& costs);

private:
    Registration productReg;
};

/// The present price of a product that grows dearer with each purchase, with the day's "max", "current" and
/// "remaining".
class DailyProductCurrencyCostButtonElement : public CurrencyCostButtonElement {
public:
    DailyProductCurrencyCostButtonElement() = default;
    explicit DailyProductCurrencyCostButtonElement(const std::string& dailyProductId) {
        setDailyProduct(dailyProductId);
    }

    /// An unknown id switches the button off.
    void setDailyProduct(const std::string& dailyProductId);
    void setCostInfo(const DailyProductCostInfo& costInfo);

private:
    void refresh(const DailyProductInfo& info);
    void showCounts(int max, int bought, int remaining);
    void setUnavailable();

    Registration dailyProductReg;
};

} // namespace Kelvo::Marchfall::UI
