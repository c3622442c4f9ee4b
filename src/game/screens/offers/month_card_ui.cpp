/*
 * Builds the month card screen and the popup for a single card, both from the same card element.
 * The screen takes the rows on offer, sorts them by their product's index and makes one element
 * for each, paired with the path of its view. An element fills its rewards and tags once, in its
 * constructor; `refresh` then chooses between a running subscription, with its countdown, and a
 * card to buy, whose button `onProductUpdated` sets. The registrations that the element holds lead
 * later changes of the subscription and the product back into these two methods.
 */
#include "game/screens/offers/month_card_ui.h"

#include "core/containers/ordered_map.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/shop/month_card_controller.h"
#include "framework/shop/shop_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/product_info.h"
#include "game/features/shop/product_helper.h"
#include "game/screens/shop/purchase_window_ui.h"
#include "game/screens/widgets/cell.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

namespace {

constexpr const char* templatePathKey = "templatePath";

// Blank text is off, "true" in any case is on, and otherwise a number decides: " 1 " is on, while
// "0" and text that is no number are off.
bool isFlagOn(const std::string& raw) {
    const std::string_view text = trim(raw);
    return !text.empty() && (equalsIgnoreCase(text, "true") || tryParseInt(text).value_or(0) != 0);
}

GameItemList displayable(const std::vector<std::string>& items) {
    GameItemList shown;
    for (const GameItemPtr& item : GameItemFactory::decodeList(items)) {
        if (GameElementExtension::isDisplayableFilter(item))
            shown.push_back(item);
    }
    return shown;
}

// Looks in the product table, not in the shop, so `refresh` can tell a wrong id from a product
// that the shop lacks just for now.
const ProductInfo* productRowOf(const MonthCardInfo& info) {
    return isBlank(info.productId) ? nullptr : ProductInfo::manager().tryGetValue(info.productId);
}

void logInvalidProduct(const MonthCardInfo& info) {
    LogUtil::logError("Invalid product id in month card info - month card id: " + info.monthCardId +
                      ", product id: " + info.productId);
}

} // namespace

// --- a card ---

MonthCardUI::ItemElement::ItemElement(const MonthCardInfo& info) {
    // Off from the start, so that the early returns below leave a card with no countdown and no
    // purchase.
    timer.setEnabled(false);
    setInteractable(false);
    const ProductPtr product =
        isBlank(info.productId) ? nullptr : ShopController::instance().tryGetProduct(info.productId);
    if (!product) {
        logInvalidProduct(info);
        return;
    }
    if (isBlank(info.subscriptionId)) {
        LogUtil::logError("Invalid subscription id in month card info - month card id: " + info.monthCardId +
                          ", subscription id: " + info.subscriptionId);
        return;
    }
    const IProductInfo* row = product->productInfo;
    languageReg = localizeWith([this, row] {
        setProperty(displayNameLabel, row->displayName.toStringOrEmpty());
        setProperty(descriptionLabel, row->description.toStringOrEmpty());
    });
    rewardList.setItems(displayable(row->rewards));
    dailyRewardList.setItems(displayable(info.dailyRewards));
    std::vector<std::pair<std::string, std::shared_ptr<UIElement>>> tags;
    // The key must end in "Tag" and its value must be on: "hotTag" with "1" adds an element under
    // "hotTag", with "0" it adds none.
    for (const auto& [key, value] : row->extraData.entries()) {
        if (key.ends_with("Tag") && isFlagOn(value))
            tags.emplace_back(key, std::make_shared<UIElement>());
    }
    tagList.setSequence(std::move(tags));

    refresh(info);
    // This callback and the next hold `info` by reference, so the row has to outlive the card.
    subscriptionReg = SubscriptionController::instance().subscriptions()->monitor(info.subscriptionId,
                                                                                  [this, &info] { refresh(info); });
    presenceReg = ShopController::instance().products()->registerAddedOnly(
        [this, &info](const std::string& productId, const ProductPtr&) {
            if (productId == info.productId)
                refresh(info);
        });
}

MonthCardUI::ItemElement::~ItemElement() = default;

// Without the product in the shop it changes nothing, and the card keeps the state it had.
void MonthCardUI::ItemElement::refresh(const MonthCardInfo& info) {
    if (!ShopController::instance().tryGetProduct(info.productId)) {
        // While a restart reloads the shop the product is briefly gone; its return refreshes the card again.
        if (!productRowOf(info))
            logInvalidProduct(info);
        return;
    }
    auto& subscriptions = SubscriptionController::instance();
    if (subscriptions.isActive(info.subscriptionId)) {
        // Dropped first, since a later product update would run `onProductUpdated` and could make
        // the card buyable again. The empty `productReg` also lets `setupProduct` subscribe anew
        // once the subscription has ended.
        productReg = {};
        priceReg = {};
        setPurchased();
        timer.setEnabled(true);
        const SubscriptionPtr record = subscriptions.subscriptions()->valueOr(info.subscriptionId);
        if (record)
            timer.startUntil(record->expireAt);
        else
            timer.start(0);
        // Reached on every refresh that finds the subscription active, so the request can go out
        // repeatedly for one card.
        MonthCardController::instance().dispatchDailyReward();
        return;
    }
    setupProduct(info);
    timer.setEnabled(false);
}

void MonthCardUI::ItemElement::setupProduct(const MonthCardInfo& info) {
    priceReg = {};
    // Cleared first, so that a product without costs shows no icon or price from an earlier call.
    setProperty(BinderProperty::spriteName, std::string());
    setProperty(BinderProperty::value, std::string());
    initialized = false;

    // Without a payment store, the price is the product's own cost in gems, known at once.
    const std::string productId = info.productId;
    if (const ProductPtr product = ShopController::instance().tryGetProduct(productId)) {
        const StackableList costs = CostHelper::asStackableCosts(product->costs());
        if (!costs.empty()) {
            // Just the first cost is shown; one that is no currency gives its amount without an
            // icon.
            if (const auto* currency = costs.front()->as<ICurrencyItem>())
                setProperty(BinderProperty::spriteName, currency->iconName());
            setProperty(BinderProperty::value, costs.front()->getAmountString());
        }
        // Set for a product without costs too, and before `onProductUpdated` runs, which would
        // otherwise show the card as unavailable.
        initialized = true;
    } else {
        LogUtil::logError("Payment initialized but product does not exist: " + productId);
    }
    onProductUpdated(ShopController::instance().tryGetProduct(productId));
    // The follower reads the product afresh each time, and outlives the product's leaving and return over a soft
    // restart: made again there, it would subscribe while the shop announces the return.
    if (!productReg) {
        productReg = ShopController::instance().products()->monitor(
            productId, [this, productId] { onProductUpdated(ShopController::instance().tryGetProduct(productId)); });
    }
}

// The order of the checks decides: a product that is both in cooldown and not visible shows as
// purchased, not as locked. A null product just stops the taps and leaves the state as it was.
void MonthCardUI::ItemElement::onProductUpdated(const ProductPtr& product) {
    setInteractable(product && product->isVisible);
    if (!product)
        return;
    if (product->isInCooldown())
        return setPurchased();
    if (!initialized)
        return setUnavailable();
    if (!product->isVisible)
        return setLocked();
    setCurrentState(ProductButtonState::normal);
    setLeftClick([this, productId = product->productId()] { purchase(productId); });
}

void MonthCardUI::ItemElement::setPurchased() {
    setCurrentState(ProductButtonState::purchased);
    // A visible product in cooldown is still interactable, so the handler left from the normal
    // state has to go, or a tap would open the purchase window again.
    setLeftClick({});
}

void MonthCardUI::ItemElement::setLocked() {
    setCurrentState(ProductButtonState::locked);
    setLeftClick({});
}

void MonthCardUI::ItemElement::setUnavailable() {
    setCurrentState(ProductButtonState::unavailable);
    setLeftClick({});
}

void MonthCardUI::ItemElement::purchase(const std::string& productId) {
    const ProductPtr product = ShopController::instance().tryGetProduct(productId);
    if (!product)
        return;
    // The callback holds the id and not the card, so it may run after the card is gone. An amount
    // below 1 buys nothing.
    PurchaseWindowUI::instance().inquireProduct(product).onSuccess([productId](int amount) {
        if (amount < 1)
            return;
        ProductHelper::buyAndShowRewards(productId, amount);
    });
}

// --- the screen ---

bool MonthCardUI::isOffered(const MonthCardInfo& info) {
    // A path that is not blank also proves that the product row exists, which lets the screen's
    // constructor use `productRowOf` without a null check.
    return !info.hidden && !isBlank(info.subscriptionId) && !isBlank(templatePathOf(info));
}

std::string MonthCardUI::templatePathOf(const MonthCardInfo& info) {
    const ProductInfo* row = productRowOf(info);
    return row ? row->extraData.getString(templatePathKey, "") : std::string();
}

MonthCardUI::MonthCardUI() {
    std::vector<std::pair<int, const MonthCardInfo*>> offered;
    for (const MonthCardInfo& info : MonthCardInfo::manager().values()) {
        if (isOffered(info))
            offered.emplace_back(productRowOf(info)->index, &info);
    }
    // Stable, so cards with the same index keep their table order: indexes 2, 1, 1 give the two 1s
    // as they stood, then the 2.
    std::stable_sort(offered.begin(), offered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, std::shared_ptr<ItemElement>>> shown;
    shown.reserve(offered.size());
    for (const auto& [index, info] : offered)
        shown.emplace_back(templatePathOf(*info), std::make_shared<ItemElement>(*info));
    cards.setSequence(std::move(shown));
}

void MonthCardUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    UIPanelElement::onPanelShown(stateParam, prevState);
    scrollRect.scrollToTop();
}

// --- the promotion ---

MonthCardPromotionUI::MonthCardPromotionUI() {
    // Bound once; `inquire` changes the contents of this sequence and never replaces it.
    list.setSequence(monthCardSeq);
    closeButton.setLeftClick([this] { hidePanel(); });
}

void MonthCardPromotionUI::inquire(const std::string& monthCardId) {
    const MonthCardInfo* info = MonthCardInfo::manager().tryGetValue(monthCardId);
    if (!info || !MonthCardUI::isOffered(*info))
        return;
    // Emptied first, so that the popup holds one card, made afresh for each call. A card that is
    // refused above leaves the earlier one in place.
    monthCardSeq->clear();
    monthCardSeq->add({MonthCardUI::templatePathOf(*info), std::make_shared<MonthCardUI::ItemElement>(*info)});
    showPanel();
}

ZU_SINGLETON_ACCESSORS(MonthCardUI)

ZU_SINGLETON_ACCESSORS(MonthCardPromotionUI)

} // namespace Kelvo::Marchfall::UI
