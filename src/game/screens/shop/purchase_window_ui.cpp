/*
 * Asks the player to confirm a product and answers with an amount, without buying.
 * `inquireProduct` fills the window through `setProduct` and then opens the request; `onBuy`
 * resolves it, at once or after a video, and the close button aborts it. The shop is asked for a
 * quote twice: for one unit when the product is set, which decides the look of the buy button, and
 * for the picked amount when a gem product is bought. `product`, `paymentType` and `purchase` are
 * shared by these steps and must describe the same product.
 */
#include "game/screens/shop/purchase_window_ui.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/exceptions.h"
#include "framework/panels/loading_ui.h"
#include "framework/shop/shop_controller.h"
#include "framework/tables/records/product_info.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/display/extra_data_property.h"
#include "game/features/display/system_message.h"
#include "game/features/shop/new_indicator_controller.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/quantity_picker.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

namespace {

// Reads a switch from free text, ignoring outer blanks and case: " TRUE ", "1" and "2" are on,
// while "", "0" and "yes" are off, since text that is no number counts as 0.
bool isFlagOn(const PropertyBlock& extraData, const std::string& key) {
    // `text` is only a view, so the string it reads stays in a named local.
    const std::string raw = extraData.getString(key, "");
    const std::string_view text = trim(raw);
    if (text.empty())
        return false;
    return equalsIgnoreCase(text, "true") || tryParseInt(text).value_or(0) != 0;
}

} // namespace

// `adsState` and `selection` are added here because their types are only forward-declared in the
// header. `paymentState` is declared before `adsState` and so already exists as its parent.
PurchaseWindowUI::PurchaseWindowUI()
    : adsState(paymentState.add<AdvertisementButtonElement>("adsState")),
      selection(add<AddMinusMinMaxButtonSelectionElement>("selection")) {
    closeButton.setLeftClick([this] { onClickClose(); });
    buyButton.setLeftClick([this] { onBuy(); });
    selection.setEnabled(false);
    limitText.setEnabled(false);
}

PurchaseWindowUI::~PurchaseWindowUI() = default;

Future<int> PurchaseWindowUI::inquireProduct(const ProductPtr& shown) {
    setProduct(shown);
    return enquire();
}

// Replaces everything the window shows. It also runs for a later product on the same window, so
// each optional part is switched on or off explicitly and nothing stays from the product before.
void PurchaseWindowUI::setProduct(const ProductPtr& shown) {
    product = shown;
    const IProductInfo& info = *shown->productInfo;
    // The "new" mark goes once the product is shown here, whether or not it is bought.
    NewIndicatorController::instance().expireIndicator(NewIndicatorController::getProductIndicatorId(info.productId));

    GameItemList displayed;
    // The filter affects only the displayed list; the quote works from the product id.
    for (const GameItemPtr& item : GameItemFactory::decodeList(info.rewards)) {
        if (GameElementExtension::isDisplayableFilter(item))
            displayed.push_back(item);
    }
    rewards.setItems(displayed);
    setProperty("title", info.displayName.localized());
    // The handler keeps a reference to the product info, not a copy, so the info must live until
    // the next product replaces this handler.
    descriptionButton.setLeftClick([&info] {
        const LocalizationKey description = info.extraData.getString("moreInfo");
        InformationUI::instance().inquire(info.displayName.localized(), description.toStringOrEmpty());
    });

    const LimitedProductHelper::Limit limit = LimitedProductHelper::getLimit(*shown);
    const bool isLimited = limit.type != LimitedProductHelper::LimitType::Unlimited;
    limitText.setEnabled(isLimited);
    if (isLimited) {
        limitText.setCurrentState(limit.type);
        limitText.setProperty("limit", std::to_string(limit.limit));
        // A negative remainder is shown as 0.
        limitText.setProperty("available", std::to_string(std::max(limit.current, 0)));
    }

    paymentType = ProductHelper::getPaymentType(*shown);
    const StackableList costs = CostHelper::asStackableCosts(shown->costs());
    unitCost = costs.empty() ? nullptr : costs.front();
    // Both conditions are needed: a product with the flag but another kind of payment is still
    // bought one at a time.
    canSelectQuantity_ = paymentType == ProductHelper::PaymentType::Gem && isFlagOn(info.extraData, "canBuyMultiple");
    selection.setEnabled(canSelectQuantity_);

    paymentState.setCurrentState(paymentType);
    if (paymentType == ProductHelper::PaymentType::Gem) {
        if (const auto* currency = unitCost ? unitCost->as<ICurrencyItem>() : nullptr)
            currencyIcon.setSpriteName(currency->iconName());
        paymentState.setProperty("value", unitCost->getAmountString());
    } else if (paymentType == ProductHelper::PaymentType::Ads) {
        const std::string advertisementId = *ExtraDataProperty::tryGetAdvertisementId(info.extraData);
        adsState.setAdvertisement(advertisementId);
        // A video watched before, on the card's price, has paid already: the buy claims without one, as it says.
        if (AdvertisementHelper::alreadyWatched(advertisementId)) {
            adsState.unsetAdvertisement();
            adsState.setSkip();
        }
    }

    // Runs after the unit price is shown, because the picker's callback writes the same "value"
    // property.
    if (canSelectQuantity_)
        setSelection(unitCost, ProductHelper::getAffordableAmount(*shown));

    // Only a gem price is paid here; the other kinds are settled by the store or the advertisement.
    purchase = ShopController::instance().quoteCurrencyBuy(info.productId, 1);
    if (purchase.lacksOnlyCosts() && paymentType != ProductHelper::PaymentType::Gem)
        purchase.refusal.clear();
    // Sets only the look. `onBuy` still handles a tap on an inactive button and reports the
    // refusal.
    buyButton.setCurrentState(activeIf(purchase.isAllowed()));
}

// Sets the picker's bounds. With 5 affordable, amounts 1 to 5 are accepted and the price follows
// the amount. With 0, only 1 is accepted and the unit price stays on show, so the player sees what
// is missing.
void PurchaseWindowUI::setSelection(const StackableItemPtr& cost, int affordable) {
    maxAmount = affordable;
    canAffordAny = maxAmount > 0;
    selection.setup([this](int, int target) { return target <= (canAffordAny ? maxAmount : 1); },
                    [](int, int target) { return target > 0; },
                    [this, cost](int amount) {
                        selection.setProperty("amount", std::to_string(amount));
                        if (canAffordAny && cost)
                            paymentState.setProperty("value", cost->cloneWithScaleUp(amount)->getAmountString());
                    },
                    1);
}

int PurchaseWindowUI::selectedAmount() const {
    // The picker is ignored while it is hidden, as it may still hold an amount from an earlier
    // product; the lower bound keeps the answer at 1 or more.
    return canSelectQuantity_ ? std::max(selection.amount(), 1) : 1;
}

void PurchaseWindowUI::onBuy() {
    // A window that has answered still takes taps while it fades out, and its product may be sold out by then: a
    // second tap on buy is not a second request.
    if (!product || !hasPendingRequest())
        return;
    // A refusal is reported without answering, so the window stays open and the request pending.
    if (!purchase.isAllowed()) {
        ErrorHandler::handleError(purchase.error()).onFailure([] {});
        return;
    }
    if (paymentType == ProductHelper::PaymentType::Ads) {
        resolveAds(*ExtraDataProperty::tryGetAdvertisementId(product->productInfo->extraData));
        return;
    }
    // The amount picked is quoted in turn, so that the window never answers one that the shop would refuse.
    const int amount = selectedAmount();
    // Other payment kinds skip this quote and pass on 1, since `canSelectQuantity_` is set only
    // for gems.
    if (paymentType == ProductHelper::PaymentType::Gem) {
        const Quote chosen = ShopController::instance().quoteCurrencyBuy(product->productId(), amount);
        if (!chosen.isAllowed()) {
            ErrorHandler::handleError(chosen.error()).onFailure([] {});
            return;
        }
    }
    hideAndResolve(amount);
}

// Answers 1 at once if the video was already watched; otherwise the answer waits for the video to
// succeed. If the video fails, nothing resolves the request, and the player can try again or
// close.
void PurchaseWindowUI::resolveAds(const std::string& advertisementId) {
    if (AdvertisementHelper::alreadyWatched(advertisementId)) {
        hideAndResolve(1);
        return;
    }
    const Future<RewardData> shown = AdvertisementController::instance().showAdvertisement(advertisementId);
    // `request` keeps the product as it was at the tap. If the window has moved from product A to
    // product B when A's video ends, the comparison fails and B is not answered.
    ErrorHandler::handleFailure(showMiniLoadingWhileWaiting(shown))
        .onSuccess(lifetime.guard([this, request = product](const RewardData&) {
            // Only the request that asked for this video is answered by it.
            if (hasPendingRequest() && product == request)
                hideAndResolve(1);
        }));
}

void PurchaseWindowUI::onClickClose() {
    // Closing fails the request instead of answering 0, so a successful answer always means an
    // amount to buy.
    hideAndAbort();
}

ZU_SINGLETON_ACCESSORS(PurchaseWindowUI)

} // namespace Kelvo::Marchfall::UI
