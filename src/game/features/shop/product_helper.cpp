/*
 * Sorts products by how they are paid for, bounds and runs purchases, and lights the notices of
 * products that can be had without gems. The daily allowance ties these parts together: limits,
 * quotes and notices all find it through tryGetDailyLimitCost. A quote records a used-up limit as
 * one particular refusal, which validateEnoughLimit then turns into the player's message. The
 * monitor sets the notices once for the products present when it is built, then again whenever a
 * product changes or an allowance is refilled or spent.
 */
#include "game/features/shop/product_helper.h"

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/futures/validation.h"
#include "core/numbers/big_int.h"
#include "core/observable/map.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/loading_ui.h"
#include "framework/player_data/cloud_save_result.h"
#include "framework/player_data/player_save_service.h"
#include "framework/shop/shop_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/product_info.h"
#include "game/features/display/extra_data_property.h"
#include "game/features/display/system_message_exception.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/shop/new_indicator_controller.h"
#include "game/info/advertisement_info.h"

#include <cmath>
#include <map>

namespace Kelvo::Marchfall {
namespace {

int ownedCurrency(const std::string& currencyId) {
    return InventoryController::instance().getStackableItemAmount<int>(ItemTypes::Currency, currencyId);
}

} // namespace

// Looks at the first cost alone, so gems in a later place do not make the product a Gem one. Gems
// are tested before the advertisement, so a product that has both counts as Gem.
ProductHelper::PaymentType ProductHelper::getPaymentType(const Product& product) {
    const IProductInfo& info = *product.productInfo;
    if (!info.costs.empty() && GameItemFactory::decode(info.costs.front())->templateId() == CurrencyIds::hardCurrency)
        return PaymentType::Gem;
    return ExtraDataProperty::tryGetAdvertisementId(info.extraData) ? PaymentType::Ads : PaymentType::Free;
}

ProductPtr ProductHelper::tryGetProduct(const PropertyBlock& extraData) {
    const std::optional<std::string> productId = ExtraDataProperty::tryGetProductId(extraData);
    return productId ? ShopController::instance().tryGetProduct(*productId) : nullptr;
}

int ProductHelper::maxBuy() {
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue("purchaseWindowMaxBuyAmount");
    // A missing setting and a text that is no number both give 1.
    const double amount = setting ? tryParseDouble(setting->text()).value_or(1) : 1;
    // NaN compares false with everything, so the second test alone would let it through to the
    // cast.
    if (!std::isfinite(amount) || amount < 1)
        return 1;
    // The cap comes before the cast because converting a double outside the range of int is
    // undefined. A setting of 2.9 gives 2, and 5e9 gives 1000000.
    return amount > 1e6 ? 1000000 : static_cast<int>(amount);
}

// maxBuy bounds the shop's amount from above only, so an affordable amount of 0 stays 0.
int ProductHelper::getAffordableAmount(const Product& product) {
    return std::min(ShopController::instance().affordableAmount(product.productId()), maxBuy());
}

// The overlay waits on the future of `ended`, so each path through the callbacks has to resolve
// it; a path that did not would leave the overlay waiting.
void ProductHelper::buyAndShowRewards(const std::string& productId, int amount, std::function<void()> onBought) {
    const Promise<> ended;
    showMiniLoadingWhileWaiting(ended.future());
    ShopController::instance()
        .currencyBuy(productId, amount)
        .onComplete([ended, onBought = std::move(onBought)](const Validation<RewardData>& outcome) {
            if (outcome.hasException()) {
                ended.resolve();
                ErrorHandler::handleError(outcome);
                return;
            }
            // The callback is optional, and calling an empty std::function would throw.
            if (onBought)
                onBought();
            // The rewards are the player's once bought; a save that fails does not hold them back.
            PlayerSaveService::forceSaveToCloud(true).onComplete([ended, rewards = outcome.value()](const auto&) {
                // The overlay's wait ends before the notice is shown, so the rewards do not come
                // up while it still waits.
                ended.resolve();
                RewardDispatcher::showNotice(rewards);
            });
        });
}

// Takes the costs in order and stops at the first whose unique key is also that of a daily reset
// item. It returns the reset item, not the cost, so the amount is what a reset gives and not what
// one purchase takes.
CurrencyItemPtr LimitedProductHelper::tryGetDailyLimitCost(const Product& product) {
    for (const auto& cost : GameItemFactory::decodeListAs<StackableItem>(product.productInfo->costs)) {
        for (const StackableItemPtr& allowance : InventoryController::instance().dailyResetItem()) {
            if (allowance->uniqueKey() == cost->uniqueKey())
                return tryItemAs<ICurrencyItem>(allowance);
        }
    }
    return nullptr;
}

// An account limit takes precedence over a daily allowance. With a maxBuy of 5 and 3 purchases
// remaining the result is Account, 5, 3; with an allowance that resets to 3, of which the player
// holds 1, it is Daily, 3, 1. A product with neither keeps the defaults, Unlimited with -1 twice.
LimitedProductHelper::Limit LimitedProductHelper::getLimit(const Product& product) {
    if (product.isLimited())
        return {LimitType::Account, product.productInfo->maxBuy, product.remainingPurchases()};
    if (const CurrencyItemPtr allowance = tryGetDailyLimitCost(product))
        return {LimitType::Daily, allowance->bigAmount().clampToInt(), ownedCurrency(allowance->templateId())};
    return {};
}

Quote LimitedProductHelper::quotePurchase(const Product& product, int amount) {
    Quote quote = ShopController::instance().quoteCurrencyBuy(product.productId(), amount);
    // Nothing left of the account's limit is the ordinary course of play, told to the player as the limit.
    if (product.isLimited() && product.remainingPurchases() <= 0)
        return {quote.costs, ErrorMessage::MAXIMUM_BUY_LIMIT_REACHED, false};
    // The allowance matters only when costs are the sole obstacle; a quote refused for another
    // reason, or not refused, goes back as the shop made it.
    const CurrencyItemPtr allowance = quote.lacksOnlyCosts() ? tryGetDailyLimitCost(product) : nullptr;
    if (!allowance)
        return quote;
    for (const StackableItemPtr& cost : quote.costs) {
        // Only a shortage of the allowance itself becomes the limit's refusal. If the product
        // costs the allowance and another currency, and just the other one is short, the shop's
        // refusal stays.
        if (cost->uniqueKey() == allowance->uniqueKey() && !cost->hasEnough())
            quote.refusal = ErrorMessage::MAXIMUM_BUY_LIMIT_REACHED;
    }
    return quote;
}

Validation<> LimitedProductHelper::validateEnoughLimit(const Quote& purchase) {
    if (purchase.refusal == ErrorMessage::MAXIMUM_BUY_LIMIT_REACHED)
        return SystemMessageException(ErrorMessage::MAXIMUM_BUY_LIMIT_REACHED);
    return Validation<>::success();
}

// Throws for an unknown id and for an advertisement without rewards, so a caller may take the
// first element without testing for an empty list, as alreadyWatched does.
StackableList AdvertisementHelper::getSkipCosts(const std::string& advertisementId) {
    const AdvertisementInfo* info = AdvertisementInfo::manager().tryGetValue(advertisementId);
    if (!info)
        throwError<KeyNotFoundException>("advertisement id not found");
    if (info->rewards.empty())
        throwError<InvalidOperationException>("advertisement rewards cannot be empty");
    return GameItemFactory::decodeListAs<StackableItem>(info->rewards);
}

// Having watched is not stored as such: it is read from holding the first reward's currency. Once
// that currency has been spent the answer is false again.
bool AdvertisementHelper::alreadyWatched(const std::string& advertisementId) {
    return ownedCurrency(getSkipCosts(advertisementId).front()->templateId()) > 0;
}

// Keyed by product id, so that assigning a new watch for a product replaces its earlier one
// instead of adding a second.
struct ShopMonitor::AllowanceWatches : std::map<std::string, Registration> {};

ShopMonitor::ShopMonitor() : allowanceWatches(std::make_unique<AllowanceWatches>()) {
    const auto products = ShopController::instance().products();
    for (const ProductPtr& product : products->valueList())
        setRequiredProductNotice(*product);
    // A removed product arrives as a null new value, so the old one tells which notice to set.
    registrations() +=
        products->onAnyChange([this](const std::string&, const ProductPtr& product, const ProductPtr& old) {
            setRequiredProductNotice(product ? *product : *old);
        });
    registrations() += NewIndicatorController::instance().followBadges(
        NewIndicatorController::PRODUCT_INDICATOR_ID_PREFIX, [](const std::string& id, bool isNew) {
            // A badge can name a product that the tables do not have; it has no notice path and is
            // passed over.
            if (const ProductInfo* info = ProductInfo::manager().tryGetValue(id))
                setNotice(NotificationPath::getProductNewIndicatorPath(*info), isNew);
        });
}

// Defaulted here, where AllowanceWatches is complete, since unique_ptr cannot delete an incomplete
// type.
ShopMonitor::~ShopMonitor() = default;

// Without an allowance, a free product in a catalog is lit while it is visible, and one paid by
// advertisement is left alone. With an allowance, the notice needs both visibility and at least
// one unit held.
void ShopMonitor::setRequiredProductNotice(const Product& product) {
    const auto payment = ProductHelper::getPaymentType(product);
    if (payment == ProductHelper::PaymentType::Gem)
        return;
    const CurrencyItemPtr allowance = LimitedProductHelper::tryGetDailyLimitCost(product);
    const NoticePath path = NotificationPath::getProductNotificationPath(*product.productInfo);
    // A free product whose allowance is spent for today has nothing to take, so it is lit as a video is.
    if (payment == ProductHelper::PaymentType::Free && !isBlank(product.catalogId()) && !allowance)
        setNotice(path, product.isVisible);
    if (!allowance || (payment == ProductHelper::PaymentType::Free && isBlank(product.catalogId())))
        return;
    // One unit serves as the threshold to compare the player's holdings with, whatever the reset
    // amount is.
    const CurrencyItemPtr one = ICurrencyItem::create(allowance->templateId(), 1);
    // The watch keeps this visibility by value. When the product changes, this method runs again
    // and replaces the watch with one that holds the new value.
    const bool isVisible = product.isVisible;
    // The daily reset refills the allowance without touching the product.
    (*allowanceWatches)[product.productId()] =
        one->monitorEnough([path, isVisible](bool any) { setNotice(path, any && isVisible); });
    setNotice(path, one->hasEnough() && isVisible);
}

} // namespace Kelvo::Marchfall
