#pragma once

#include "core/futures/fwd.h"
#include "framework/economy/fwd.h"
#include "framework/economy/quote.h"
#include "framework/notifications/notification_controller.h"
#include "framework/shop/product.h"
#include "game/info/namespaces.h"

#include <boost/describe/enum.hpp>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ZuEngine {
class PropertyBlock;
}

namespace Kelvo::Marchfall {

namespace ProductHelper {

/// `Free` also covers prices in other currencies than gems.
enum class PaymentType { Gem = 1, Ads = 2, Free = 3 };
BOOST_DESCRIBE_ENUM(PaymentType, Gem, Ads, Free)
PaymentType getPaymentType(const Product& product);
/// The product that a record's extra data names; null when there is none.
ProductPtr tryGetProduct(const PropertyBlock& extraData);
/// The most that the player may pick to buy at once: the game setting "purchaseWindowMaxBuyAmount", truncated, and at
/// least 1.
int maxBuy();
/// How many of the product the player may pick to buy now: what the shop would sell at once, up to `maxBuy`. 0 when
/// the player cannot have even one.
int getAffordableAmount(const Product& product);
/// Buys `amount` of the product, forces a cloud save that also saves locally, and shows the bought rewards once the
/// save has ended, however it ended. The small loading overlay covers the buy and the save alike, since the rewards
/// wait for a slow server; a refused buy goes to the error handler and saves nothing. `onBought` runs as soon as the
/// buy has succeeded, before the save.
void buyAndShowRewards(const std::string& productId, int amount, std::function<void()> onBought = {});

} // namespace ProductHelper

namespace LimitedProductHelper {

enum class LimitType { Account, Daily, Weekly, Unlimited };
BOOST_DESCRIBE_ENUM(LimitType, Account, Daily, Weekly, Unlimited)

struct Limit {
    LimitType type = LimitType::Unlimited;
    int limit = -1;
    int current = -1; ///< The purchases left.
};

/// A daily allowance is a currency that the product costs and that is reset every day. This gives it with its reset
/// amount, or null.
CurrencyItemPtr tryGetDailyLimitCost(const Product& product);
Limit getLimit(const Product& product);
/// The shop's quote of buying `amount` of the product, in which a spent daily allowance is refused as the limit that
/// it is, rather than as a cost that the player lacks, and so is a product sold out to the account, which the shop
/// itself no longer offers.
Quote quotePurchase(const Product& product, int amount);
/// The quote's refusal for the product's limit, as the toast that the player is shown; any other refusal passes.
Validation<> validateEnoughLimit(const Quote& purchase);

} // namespace LimitedProductHelper

/// Watching an advertisement grants a currency, which the product then costs.
namespace AdvertisementHelper {

StackableList getSkipCosts(const std::string& advertisementId);
bool alreadyWatched(const std::string& advertisementId);

} // namespace AdvertisementHelper

/// Lights the products that are new, those that are free, and those that an advertisement can still pay for today.
class ShopMonitor final : public NotificationMonitor {
public:
    ShopMonitor();
    ~ShopMonitor() override;

private:
    void setRequiredProductNotice(const Product& product);

    /// The watches of the allowances by product, held in the source so that this header needs no token.
    struct AllowanceWatches;
    std::unique_ptr<AllowanceWatches> allowanceWatches;
};

} // namespace Kelvo::Marchfall
