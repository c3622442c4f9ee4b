#pragma once

#include "core/time/date_time.h"
#include "framework/conditions/fwd.h"
#include "framework/namespaces.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <string>
#include <vector>

namespace ZuGameEngine {

struct IProductInfo;
struct ProductDiscountInfo;
struct TimedProductInfo;

/// How often, and when last, a product was bought.
struct PurchaseLedger {
    std::string productId;
    int purchaseCount = 0;
    DateTime lastPurchaseTime;

    bool operator==(const PurchaseLedger&) const = default;
};
BOOST_DESCRIBE_STRUCT(PurchaseLedger, (), (productId, purchaseCount, lastPurchaseTime))

/// One product as the shop offers it now. Copies share the conditions.
struct Product {
    Product(const IProductInfo& info, int rowVersion);

    const std::string& productId() const;
    const std::string& catalogId() const;
    /// These three are the discount's while there is one.
    const std::vector<std::string>& costs() const;
    std::string discountId() const;
    int version() const;

    bool isTimed() const { return timedProductInfo != nullptr; }
    bool isLimited() const;
    /// Of the account's limit; 0 without one.
    int remainingPurchases() const;
    bool isInCooldown() const;
    double remainingCooldownSeconds() const;

    PurchaseLedger getLedger() const { return {productId(), purchaseCount, lastPurchaseTime}; }
    void setLedger(const PurchaseLedger& ledger);
    void setProductDiscountInfo(const ProductDiscountInfo& discount);
    void setTimedProductInfo(const TimedProductInfo& timed);
    void updateStatus();

    const IProductInfo* productInfo;
    const ProductDiscountInfo* productDiscountInfo = nullptr;
    const TimedProductInfo* timedProductInfo = nullptr;
    int purchaseCount = 0;
    DateTime lastPurchaseTime;
    ConditionList allConditions; ///< A change of any of these refreshes the product.
    bool isVisible = false;
    bool isDiscounted = false;

private:
    void addVisibilityCondition(const ConditionPtr& condition);

    int rowVersion;
    ConditionList visibilityConditions;
    ConditionPtr cooldownCondition;
    ConditionPtr discountCondition;
};
using ProductPtr = std::shared_ptr<const Product>;

namespace ProductConditions {

/// Completed, for good, once the product has been bought so often.
ObjectivePtr makePurchasedProduct(const std::string& productId, int amount);
/// Adds "PurchasedProduct" and "TimeSinceProductPurchase" to the condition language.
void registerConditions();

} // namespace ProductConditions
} // namespace ZuGameEngine
