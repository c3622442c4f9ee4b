/*
 * Joins a product's table row with the player's purchase record, an optional discount and an
 * optional timed listing, to tell its price, catalog, visibility and cooldown. The constructor and
 * the setters turn the rows into conditions, and `updateStatus` turns these into the `isVisible`
 * and `isDiscounted` flags. Costs, version and discount id read the flag and not the condition, so
 * they reflect the last `updateStatus`. The purchase conditions find the product through the shop
 * by its id instead of holding it.
 */
#include "framework/shop/product.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/observable/map.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "framework/conditions/condition_factory.h"
#include "framework/conditions/watched_conditions.h"
#include "framework/shop/shop_controller.h"
#include "framework/tables/records/product_info.h"
#include "runtime/time/synchronized_time.h"

namespace ZuGameEngine {
namespace {

Watch watchProduct(const std::string& productId) {
    return watchKey(ShopController::instance().products(), productId);
}

ConditionPtr makeTimeSincePurchase(const std::string& productId, int seconds, bool needsPurchase) {
    const auto lastPurchase = [productId, needsPurchase]() -> std::optional<DateTime> {
        const ProductPtr product = ShopController::instance().tryGetProduct(productId);
        if (!product)
            return std::nullopt;
        // When a purchase is required and none was made, the latest possible date stands in, a
        // moment that the clock has not passed. A cooldown does not require one and takes the
        // recorded time as it is.
        return needsPurchase && product->purchaseCount < 1 ? DateTime::maxValue() : product->lastPurchaseTime;
    };
    return std::make_shared<TimeSinceCondition>(lastPurchase, watchProduct(productId), seconds);
}

} // namespace

ObjectivePtr ProductConditions::makePurchasedProduct(const std::string& productId, int amount) {
    const auto purchases = [productId] {
        const ProductPtr product = ShopController::instance().tryGetProduct(productId);
        return product ? product->purchaseCount : 0;
    };
    return std::make_shared<WatchedObjective>(purchases, watchProduct(productId), amount,
                                              ObjectiveRule::StopWhenCompleted);
}

void ProductConditions::registerConditions() {
    ConditionFactory::registerObjective(ConditionTypes::PurchasedProduct, [](const ConditionDecodeParam& param) {
        return makePurchasedProduct(param.text(0), param.integer(1));
    });
    // Conditions from the table pass true and so need a real purchase, unlike the cooldown made in
    // the constructor.
    ConditionFactory::registerCondition(
        ConditionTypes::TimeSinceProductPurchase,
        [](const ConditionDecodeParam& param) { return makeTimeSincePurchase(param.text(0), param.integer(1), true); });
}

// Keeps the address of the row, which must outlive the product.
Product::Product(const IProductInfo& info, int rowVersion) : productInfo(&info), rowVersion(rowVersion) {
    if (!isBlank(info.condition))
        addVisibilityCondition(ConditionFactory::makeCondition(info.condition));
    // Reaching the limit hides the product: with `maxBuy` 3 the third purchase completes the
    // objective, and its negation no longer holds.
    if (isLimited())
        addVisibilityCondition(
            std::make_shared<NotCondition>(ProductConditions::makePurchasedProduct(info.productId, info.maxBuy)));
    // Left out of the visibility conditions, so a product that is cooling down can still be seen;
    // `isInCooldown` reports it separately.
    if (info.cooldown > 0) {
        cooldownCondition = makeTimeSincePurchase(info.productId, info.cooldown, false);
        allConditions.push_back(cooldownCondition);
    }
}

void Product::addVisibilityCondition(const ConditionPtr& condition) {
    visibilityConditions.push_back(condition);
    allConditions.push_back(condition);
}

const std::string& Product::productId() const {
    return productInfo->productId;
}

std::string Product::discountId() const {
    // The flag can be true only once `setProductDiscountInfo` has set both the condition and this
    // pointer, so `updateStatus` does not leave it true with a null discount.
    return isDiscounted ? productDiscountInfo->id : "";
}

int Product::version() const {
    return isDiscounted ? productDiscountInfo->version : rowVersion;
}

bool Product::isLimited() const {
    return productInfo->maxBuy > 0;
}

const std::string& Product::catalogId() const {
    // A timed listing takes precedence over the row's own catalog, even outside its time window;
    // the window affects visibility only.
    return timedProductInfo ? timedProductInfo->catalogId : productInfo->catalogId;
}

const std::vector<std::string>& Product::costs() const {
    return isDiscounted ? productDiscountInfo->costs : productInfo->costs;
}

int Product::remainingPurchases() const {
    // Zero means either bought up or unlimited, so ask `isLimited` to tell them apart. A limit of
    // 5 with 7 purchases gives 0, not -2.
    return isLimited() ? std::max(0, productInfo->maxBuy - purchaseCount) : 0;
}

bool Product::isInCooldown() const {
    return cooldownCondition && !cooldownCondition->isCompleted();
}

double Product::remainingCooldownSeconds() const {
    // A cooldown of 3600 seconds with a purchase 600 seconds ago leaves 3000.
    return isInCooldown() ? productInfo->cooldown - SynchronizedTime::timeSince(lastPurchaseTime).totalSeconds() : 0;
}

void Product::setLedger(const PurchaseLedger& ledger) {
    // A negative count in the ledger is taken as no purchases.
    purchaseCount = std::max(0, ledger.purchaseCount);
    lastPurchaseTime = ledger.lastPurchaseTime;
}

void Product::setProductDiscountInfo(const ProductDiscountInfo& discount) {
    productDiscountInfo = &discount;
    discountCondition = std::make_shared<DateTimeCondition>(discount.startTime, discount.expiryTime);
    // Not a visibility condition: when the discount ends, the product goes back to its normal
    // costs and stays on show.
    allConditions.push_back(discountCondition);
}

void Product::setTimedProductInfo(const TimedProductInfo& timed) {
    // This only warns; the timed listing is applied regardless.
    if (!isBlank(productInfo->catalogId))
        LogUtil::logWarning("Invalid Timed Product - Base Product is already showing in a catalog");
    timedProductInfo = &timed;
    addVisibilityCondition(std::make_shared<DateTimeCondition>(timed.startTime, timed.expiryTime));
}

// The setters and the ledger do not touch these flags, so this has to run after them for a change
// to show.
void Product::updateStatus() {
    isVisible = ConditionHelper::isAllCompleted(visibilityConditions);
    isDiscounted = discountCondition && discountCondition->isCompleted();
}

} // namespace ZuGameEngine
