/*
 * Builds the shop screen from the catalogue table and the shop's products, then keeps it current
 * through subscriptions to products and currencies. Catalogues are built ahead and filed by tab
 * name, so selecting a tab just points the list at another sequence. A catalogue turns its visible
 * groups into cards, and a card fills its limits, price and tags from one product. A press on a
 * card leads by product id to the purchase window. A soft restart must release the catalogues
 * before the products are emptied, and rebuild them on landing.
 */
#include "game/screens/shop/shop_ui.h"

#include "core/enum_names.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/numbers/big_int.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/error_handler.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/player_data/feature_controller.h"
#include "framework/shop/shop_controller.h"
#include "framework/tables/records/product_info.h"
#include "game/features/display/extra_data_property.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/shop/product_helper.h"
#include "game/info/shop_catalog_info.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/shop/purchase_window_ui.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/cell.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

namespace {

constexpr const char* templatePathKey = "templatePath";

const ShopCatalogInfo* catalogRow(const std::string& catalogId) {
    return ShopCatalogInfo::manager().tryGetValue(catalogId);
}

/// The key of a localised text that is kept up to date; a blank key writes the empty text and keeps nothing.
Registration localizeTitle(UIElement& element, const LocalizationKey& key) {
    if (!key.hasValue()) {
        element.setProperty(ShopUI::titleLabel, std::string());
        return {};
    }
    // The callback holds the element by reference, so the registration must not outlive it. Both
    // callers keep it as a member of that same element.
    return localizeWith([&element, key] { element.setProperty(ShopUI::titleLabel, key.localized()); });
}

/// What one purchase of the product pays of its daily allowance; nothing when no allowance limits it.
StackableList dailyAllowanceCost(const Product& product) {
    const CurrencyItemPtr allowance = LimitedProductHelper::tryGetDailyLimitCost(product);
    if (!allowance)
        return {};
    // The allowance tells which currency is limited, while the amount to pay comes from the
    // product's own costs. With an allowance of 3 tokens and a cost of 1, the result is the cost
    // of 1.
    for (const StackableItemPtr& cost : GameItemFactory::decodeListAs<StackableItem>(product.productInfo->costs)) {
        if (cost->uniqueKey() == allowance->uniqueKey())
            return {cost};
    }
    return {};
}

// Hidden, visible, visible gives 1. With nothing visible the result is -1, which setProductByIndex
// takes as a sign to leave the card as it is.
int firstVisibleIndex(const Seq<ProductPtr>& products) {
    for (int index = 0; index < products.count(); ++index) {
        if (products.at(index)->isVisible)
            return index;
    }
    return -1;
}

} // namespace

// --- tabs ---

ShopUI::TabElement::TabElement(std::string name) : tabName(std::move(name)) {
    notification.setNotificationPath(NotificationPath::getShopTypeNotificationPath(tabName));
    // Named with its class because virtual dispatch does not reach past the class under
    // construction. A new tab starts inactive and can be pressed.
    TabElement::setSelected(false);
}

void ShopUI::TabElement::setSelected(bool value) {
    setCurrentState(activeIf(value));
    // The selected tab takes no presses, so the list is not set and scrolled again for the tab
    // already shown.
    setInteractable(!value);
    setProperty(BinderProperty::selectElement, value);
}

ShopUI::ShopMenuElement::Ptr ShopUI::ShopMenuElement::createTabElement(const std::string& tabName) {
    auto tab = std::make_shared<TabElement>(tabName);
    // A name outside Type still gets its element, so the row stays complete, but a press on it
    // does nothing.
    if (tryParseEnum<Type>(tabName))
        tab->setLeftClick([this, tabName] {
            // Read at the time of the press, so an action set after the tabs were made still
            // applies, and a press before that is ignored.
            if (const auto action = onTabClick)
                action(tabName);
        });
    else
        LogUtil::logError("Invalid StateName on Shop UI: " + tabName);
    return tab;
}

// --- limits ---

ShopUI::DailyLimitElement::DailyLimitElement() {
    setEnabled(false);
    soldOut.setEnabled(false);
}

void ShopUI::DailyLimitElement::showAvailable(const std::string& available, bool isSoldOut) {
    setProperty("available", available);
    soldOut.setEnabled(isSoldOut);
}

void ShopUI::DailyLimitElement::setLimit(const Product& product) {
    // The card is refilled as its group moves to another product. Without this, the handlers of
    // the product shown before could still write their numbers over the new ones.
    reg = {};
    const CurrencyItemPtr allowance = LimitedProductHelper::tryGetDailyLimitCost(product);
    if (!allowance) {
        setEnabled(false);
        soldOut.setEnabled(false);
        return;
    }
    setEnabled(true);
    const std::string limit = allowance->bigAmount().toString();
    setProperty("limit", limit);
    const auto currencies = InventoryController::instance().currencyMap();
    // A currency without an entry in the map counts as none left: it reads "0" under the sold-out
    // mark, just as an entry with a zero amount does.
    if (const CurrencyItemPtr held = currencies->valueOr(allowance->templateId()))
        showAvailable(held->bigAmount().toString(), held->bigAmount().isZero());
    else
        showAvailable("0", true);
    // The handlers are for an entry added, removed and changed, in that order. They copy the
    // currency's id, since the product is a reference that may be gone when they run.
    reg = currencies->subscribe(
        [this, id = allowance->templateId(), limit](const std::string& key, const CurrencyItemPtr& added) {
            if (key == id)
                showAvailable(limit, added->bigAmount().isZero());
        },
        [this, id = allowance->templateId()](const std::string& key, const CurrencyItemPtr&) {
            if (key == id)
                showAvailable("0", true);
        },
        [this, id = allowance->templateId()](const std::string& key, const CurrencyItemPtr& held,
                                             const CurrencyItemPtr&) {
            if (key == id)
                showAvailable(held->bigAmount().toString(), held->bigAmount().isZero());
        });
}

ShopUI::AccountLimitElement::AccountLimitElement() {
    setEnabled(false);
    soldOut.setEnabled(false);
}

void ShopUI::AccountLimitElement::showAvailable(int available) {
    setProperty("available", std::to_string(available));
    soldOut.setEnabled(available < 1);
}

void ShopUI::AccountLimitElement::setLimit(const Product& product) {
    reg = {};
    if (!product.isLimited()) {
        setEnabled(false);
        soldOut.setEnabled(false);
        return;
    }
    setEnabled(true);
    const int maxBuy = product.productInfo->maxBuy;
    setProperty("limit", std::to_string(maxBuy));
    // With 5 allowed and 2 bought, 3 are left. With 7 bought against 5, as after a lowered limit,
    // the result stops at 0 and the sold-out mark shows.
    showAvailable(std::max(maxBuy - product.purchaseCount, 0));
    reg = ShopController::instance().products()->subscribe(
        [this, id = product.productId()](const std::string& key, const ProductPtr& added) {
            if (key != id)
                return;
            setProperty("available", std::to_string(added->productInfo->maxBuy));
            soldOut.setEnabled(false);
        },
        [this, id = product.productId()](const std::string& key, const ProductPtr&) {
            // A product that leaves the shop reads as having no purchases left.
            if (key == id)
                showAvailable(0);
        },
        [this, id = product.productId()](const std::string& key, const ProductPtr& updated, const ProductPtr&) {
            if (key == id)
                showAvailable(std::max(updated->productInfo->maxBuy - updated->purchaseCount, 0));
        });
}

// --- price ---

ShopUI::BuyButtonElement::BuyButtonElement()
    : button(add<AdvertisementOrCostButtonElement>("button")), buttonLock(button.add<ButtonElement>("buttonLock")) {
    buttonLock.setEnabled(false);
}

ShopUI::BuyButtonElement::~BuyButtonElement() = default;

void ShopUI::BuyButtonElement::setButton(const Product& product) {
    // Not all payment kinds subscribe to something below, so a listener left from the product
    // before would go on changing the button if it were not dropped here.
    reg = {};
    const ProductHelper::PaymentType payment = ProductHelper::getPaymentType(product);
    setCurrentState(payment);
    buttonLock.setEnabled(!product.isVisible);
    // The lock lies over the price, so it carries the same purchase as the card itself. The id is
    // copied because the handler outlives the product reference.
    buttonLock.setLeftClick([productId = product.productId()] { ProductElement::purchase(productId); });
    switch (payment) {
    case ProductHelper::PaymentType::Gem: {
        Quote quote = ShopController::instance().quoteCurrencyBuy(product.productId(), 1);
        // The shop quotes no price for a product that is not on sale, but its card still shows what it costs, greyed
        // under the lock, rather than the price of the product shown before.
        if (quote.costs.empty())
            quote.costs = CostHelper::asStackableCosts(product.costs());
        button.setQuotedCost(quote);
        break;
    }
    case ProductHelper::PaymentType::Ads:
        // Relies on a product paid by video naming an advertisement in its extra data, since the
        // optional is read without a test.
        setAdvertisement(product, *ExtraDataProperty::tryGetAdvertisementId(product.productInfo->extraData));
        break;
    case ProductHelper::PaymentType::Free:
        // No price to show, so a card filled before with a gem or video product must not go on showing its price. A
        // gift of the day reads as spent once it is taken, under the card's sold-out mark, until the day turns.
        button.setFree(dailyAllowanceCost(product));
        // Later values of the product move just the lock; the price stays as set above.
        reg = ShopController::instance().products()->monitorNewValue(
            product.productId(), [this](const ProductPtr& latest) { buttonLock.setEnabled(!latest->isVisible); });
        break;
    }
    notification.setNotificationPath(NotificationPath::getProductNotificationPath(*product.productInfo));
}

void ShopUI::BuyButtonElement::setAdvertisement(const Product& product, const std::string& advertisementId) {
    const CurrencyItemPtr allowance = LimitedProductHelper::tryGetDailyLimitCost(product);
    if (!allowance) {
        button.setAdvertisement(advertisementId);
        return;
    }
    // A video watched with none of the day's allowance left would pay a token that no purchase can spend today. So the
    // price is switched off while the allowance is spent, and comes back with it as the day turns.
    const auto canPay = [id = allowance->templateId()] {
        // Looked up afresh on each call, because the entry may be replaced or removed between
        // calls. A missing entry counts as a spent allowance.
        const CurrencyItemPtr held = InventoryController::instance().currencyMap()->valueOr(id);
        return held && !held->bigAmount().isZero();
    };
    const auto apply = [this, advertisementId](bool isPayable) {
        if (isPayable)
            button.setAdvertisement(advertisementId);
        else
            button.setInactiveAdvertisement();
    };
    // Remembers what the button shows now. It is shared because the monitor's handler runs after
    // this method has returned and must both read and write it.
    auto shown = std::make_shared<bool>(canPay());
    apply(*shown);
    reg = InventoryController::instance().currencyMap()->monitor(allowance->templateId(), [canPay, apply, shown] {
        // The button changes when the allowance crosses zero, not at each payment: going from 3 to
        // 2 leaves it alone, from 1 to 0 switches the video off, and a refill switches it back on.
        if (const bool now = canPay(); now != *shown) {
            *shown = now;
            apply(now);
        }
    });
}

// --- product card ---

ShopUI::ProductElement::ProductElement() {
    // Hidden until a product asks for them, so a card that has not been filled yet shows no stray
    // tags.
    for (UIElement* tag : {&offlineItemAmount, &hotTag, &saleTag, &eventTag, &discountTag})
        tag->setEnabled(false);
    timer.setEnabled(false);
}

bool ShopUI::ProductElement::tryGetPromoteTag(const IProductInfo& productInfo, const std::string& tag) {
    const std::string text = productInfo.extraData.getString(tag, "");
    if (isBlank(text))
        return false;
    // " TRUE " and "2" show the tag; "0" and a word such as "yes" do not, because text that is no
    // number falls back to 0.
    return equalsIgnoreCase(trim(text), "true") || tryParseInt(trim(text)).value_or(0) != 0;
}

void ShopUI::ProductElement::setTitle(const LocalizationKey& key) {
    onLanguageChangeTitleReg = localizeTitle(*this, key);
}

// Fills the whole card from one product. The same card is used again for the next product of its
// group, so each optional part must be switched off as well as on, or a tag or timer of the
// product before would stay.
void ShopUI::ProductElement::setProduct(const Product& product) {
    const IProductInfo& info = *product.productInfo;
    setTitle(info.displayName);
    displayImage.setSpriteName(info.displaySprite());
    portrait.setSpriteName(info.extraData.getString("portrait", ""));
    background.setSpriteName(info.extraData.getString("background", ""));

    GameItemList shown;
    // Rewards that the filter rejects are left off the card; this changes what is listed, not what
    // the purchase grants.
    for (const GameItemPtr& item : GameItemFactory::decodeList(info.rewards)) {
        if (GameElementExtension::isDisplayableFilter(item))
            shown.push_back(item);
    }
    rewards.setItems(shown);

    dailyLimit.setLimit(product);
    accountLimit.setLimit(product);
    buyButton.setButton(product);

    const std::optional<std::string> offline = ExtraDataProperty::tryGetString(info.extraData, "offlineItemAmount");
    // The amount is written when there is one. Otherwise the old text may stay, since it is hidden
    // along with its element.
    offlineItemAmount.setEnabled(offline.has_value());
    if (offline)
        offlineItemAmount.setProperty("amount", *offline);
    hotTag.setEnabled(tryGetPromoteTag(info, "hotTag"));
    saleTag.setEnabled(tryGetPromoteTag(info, "saleTag"));
    eventTag.setEnabled(tryGetPromoteTag(info, "eventTag"));
    newTag.setNotificationPath(NotificationPath::getProductNewIndicatorPath(info));
    const std::optional<std::string> discount = ExtraDataProperty::tryGetString(info.extraData, "discountTag");
    discountTag.setEnabled(discount.has_value());
    if (discount)
        discountTag.setProperty("multiplier", *discount);

    if (product.timedProductInfo) {
        timer.setEnabled(true);
        timer.startUntil(product.timedProductInfo->expiryTime);
    } else {
        timer.setEnabled(false);
    }
    // Keeps the id and not the product, so that a press works on the product as the shop holds it
    // then.
    inquireButton.setLeftClick([productId = info.productId] { purchase(productId); });
}

void ShopUI::ProductElement::purchase(const std::string& productId) {
    // The product may have left the shop since the card was filled, in which case the press ends
    // here with a log entry.
    const ProductPtr product = ShopController::instance().tryGetProduct(productId);
    if (!product) {
        LogUtil::logError("inquiring null product");
        return;
    }
    // With nothing left of its limit, the player is told so and the window does not open.
    if (ErrorHandler::handleError(
            LimitedProductHelper::validateEnoughLimit(LimitedProductHelper::quotePurchase(*product, 1))))
        return;
    // The amount arrives after the player has answered the window, by which time the card may show
    // something else; the handler therefore needs just the id. An amount of 0 buys nothing.
    PurchaseWindowUI::instance().inquireProduct(product).onSuccess([productId](int amount) {
        if (amount < 1)
            return;
        ProductHelper::buyAndShowRewards(productId, amount);
    });
}

// --- product group ---

ShopUI::ProductGroupElement::ProductGroupElement(SeqPtr<ProductPtr> groupProducts)
    : products(std::move(groupProducts)) {
    showFirstVisible();
    spawner.setSubProperty(product.get());
    // A change in the number of the group's products goes back to the first visible one, whichever
    // the player had reached with the arrows.
    reg = products->countBy()->onAnyChange([this] { showFirstVisible(); });
}

void ShopUI::ProductGroupElement::showFirstVisible() {
    setProductByIndex(products, firstVisibleIndex(*products));
}

// The index runs over all the group's products, hidden ones included, so an arrow may lead to one
// that is not visible; its price is then shown under the lock. A negative index or an empty group
// leaves the card untouched.
void ShopUI::ProductGroupElement::setProductByIndex(const SeqPtr<ProductPtr>& shown, int index) {
    if (index < 0 || !shown || shown->empty())
        return;
    const int count = shown->count();
    // The group may have shrunk since an arrow was given its target: index 4 in a group of 3
    // becomes 2.
    index = std::min(index, count - 1);
    // Taken from the first product whichever one is shown, so stepping through the group keeps the
    // same view.
    spawner.setAssetPath(shown->at(0)->productInfo->extraData.getString(templatePathKey));
    product->setProduct(*shown->at(index));
    if (count == 1) {
        leftArrowButton.setEnabled(false);
        rightArrowButton.setEnabled(false);
        return;
    }
    // In a group of 3, index 1 leads to 0 and 2. At index 0 the previous one is held at 0, but the
    // left arrow is off there.
    const int previous = std::max(index - 1, 0);
    const int next = std::min(index + 1, count - 1);
    leftArrowButton.setEnabled(index > 0);
    rightArrowButton.setEnabled(index < count - 1);
    // The targets are fixed for the product now shown, and a press comes back through this method,
    // which sets both arrows anew.
    leftArrowButton.setLeftClick([this, shown, previous] { setProductByIndex(shown, previous); });
    rightArrowButton.setLeftClick([this, shown, next] { setProductByIndex(shown, next); });
}

// --- catalogue ---

ShopUI::CatalogElement::CatalogElement(const std::string& id)
    : catalogId(id), displayType(catalogRow(id)->isBigDisplayType ? "Big" : "Small"), index(catalogRow(id)->index) {
    // The id must name a row of the catalogue table, as the row is read without a test.
    // buildCatalogs takes its ids from that table.
    const ShopCatalogInfo& row = *catalogRow(id);
    setTitle(row.displayName);

    // Holds the groups that have a visible product, keyed by group index. The list below is
    // derived from it, so adding or removing an entry is enough to change the view.
    const auto shownGroups = MutableMap<int, SeqPtr<ProductPtr>>::create();
    // Starts from the full catalogue and not the visible one, since a group must also hear of a
    // hidden product that becomes visible.
    const auto byId = ShopController::instance().fullCatalogs()->at(id)->indexBy(&Product::productId);
    for (const ProductGroup& group : row.productGroups) {
        // Sorted by the products' index, with the id to settle ties: c and b at index 1 and a at
        // index 2 give b, c, a.
        const SeqPtr<ProductPtr> groupProducts =
            byId->cherryPickMany(group.productIds)
                ->values()
                ->sortBy([](const ProductPtr& product) { return product->productInfo->index; }, &Product::productId);
        const auto anyVisible = groupProducts->any([](const ProductPtr& product) { return product->isVisible; });
        // The present answer is applied here, and the subscription below carries the later ones.
        if (anyVisible->contentOr(false))
            shownGroups->add(group.index, groupProducts);
        // The answer is a single yes or no, so a group of three that loses one visible product
        // stays listed, and goes when the last is hidden.
        regs +=
            anyVisible->onAnyChange([shownGroups, groupIndex = group.index, groupProducts](int, bool isShown, bool) {
                if (isShown)
                    shownGroups->upsert(groupIndex, groupProducts);
                else
                    shownGroups->removeIfPresent(groupIndex);
            });
    }
    // Sorting by group index gives a group that comes back its old place among the others.
    catalogItemElements.setSequence(
        shownGroups->pairs()
            ->sortBy([](const std::pair<int, SeqPtr<ProductPtr>>& entry) { return entry.first; })
            ->map([](const std::pair<int, SeqPtr<ProductPtr>>& entry) {
                return std::make_shared<ProductGroupElement>(entry.second);
            }));

    // A default date stands for a catalogue without an end, which shows no timer.
    if (row.expiryTime != DateTime()) {
        timer.startUntil(row.expiryTime);
        timer.setEnabled(true);
    } else {
        timer.setEnabled(false);
    }
}

void ShopUI::CatalogElement::setTitle(const LocalizationKey& key) {
    onLanguageChangeTitleReg = localizeTitle(*this, key);
}

void ShopUI::CatalogElement::release() {
    // The order matters. First no group may be added or removed any more, then the present groups
    // stop following their products, and last the sequence lets go of them, as they are reached
    // through it.
    regs.unregister();
    for (const auto& group : catalogItemElements.items())
        group->release();
    catalogItemElements.release();
}

// --- screen ---

ShopUI::ShopUI() : catalogsList(add<UIKeyedSequence<CatalogElement>>("catalogsList", &CatalogElement::displayType)) {
    shopMenu.setOnTabButtonClick([this](const std::string& typeName) { selectShopType(typeName); });
    soldOut.setEnabled(false);
    buildCatalogs();
    // A soft restart empties the products and then loads them again, one by one, which the live catalogues would
    // follow row by row. So they go before the shop is emptied and are made anew, whole, once the game has landed.
    restartRegs += FeatureController::onBeforeEmptying([this] { releaseCatalogs(); });
    // Kept apart from regs, which releaseCatalogs clears: this listener has to survive the release
    // in order to rebuild afterwards.
    restartRegs +=
        GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID to) {
            // Landing without a release before it does nothing. The flag is tested and cleared
            // just on the way to landing, so passing through other states in between does not lose
            // it.
            if (to != GameStateID::Landing || !std::exchange(isReleased, false))
                return;
            buildCatalogs();
            // The rebuilt sequences are new objects, so the tab shown before must be selected
            // again to reach them. The name is empty until a tab has been selected.
            if (!shownTypeName.empty())
                selectShopType(shownTypeName);
        });
}

std::string ShopUI::getTypeName(Type shopType) {
    // A new tab needs its case here: buildCatalogs asks for the name of each Type, so one left out
    // would throw while the screen is being constructed.
    switch (shopType) {
    case Type::Limited:
    case Type::Event:
    case Type::Basic:
    case Type::Gem: return std::string(enumName(shopType));
    }
    throwError<ArgumentException>("Invalid Shop Type");
}

void ShopUI::buildCatalogs() {
    // Appends in table order, so the lookup must be empty on entry. Building twice without a
    // release between would list each catalogue twice.
    for (const ShopCatalogInfo& row : ShopCatalogInfo::manager().values())
        catalogLookup[row.shopType].push_back(row.catalogId);

    const auto& catalogs = ShopController::instance().catalogs();
    for (const auto& [typeName, catalogIds] : catalogLookup) {
        // Maps the ids of this tab's catalogues that have a visible product to their elements. The
        // elements of the others are made too, and wait in catalogElements.
        const auto shown = MutableMap<std::string, std::shared_ptr<CatalogElement>>::create();
        for (const std::string& catalogId : catalogIds) {
            const auto element = std::make_shared<CatalogElement>(catalogId);
            catalogElements.push_back(element);
            const SeqPtr<ProductPtr> visible = catalogs->at(catalogId);
            if (visible->count() > 0)
                shown->upsert(catalogId, element);
            // Acts when the number of visible products crosses zero: 0 to 2 lists the catalogue, 3
            // to 2 changes nothing, 1 to 0 takes it out. The handler holds the element, so the
            // same one returns.
            regs += visible->countBy()->registerUpdateOnly([shown, catalogId, element](int, int now, int before) {
                if (before < 1 && now > 0)
                    shown->upsert(catalogId, element);
                else if (before > 0 && now < 1)
                    shown->removeIfPresent(catalogId);
            });
        }
        // Two catalogues of one index are both listed, in table order.
        auto tableOrder = std::make_shared<std::map<std::string, int>>();
        // The sort below keeps using these positions as catalogues come and go, after this loop
        // has ended, hence the shared map.
        for (int position = 0; position < std::ssize(catalogIds); ++position)
            tableOrder->emplace(catalogIds[position], position);
        // Catalogues with index 3 at table positions 0 and 2 appear in that order, and both come
        // after one with index 1.
        catalogElementDict[typeName] = shown->values()->sortBy(
            &CatalogElement::index, [tableOrder](const std::shared_ptr<CatalogElement>& catalog) {
                return tableOrder->at(catalog->catalogId);
            });
    }
    // Gives a tab without catalogues an empty list of its own and logs it, since a tab missing
    // from the table is taken for a mistake in the data.
    for (const Type type : getValuesAs<Type>()) {
        const std::string name = getTypeName(type);
        if (catalogLookup.contains(name))
            continue;
        LogUtil::logError("Shop type " + name + " is empty");
        catalogElementDict[name] = MutableSeq<std::shared_ptr<CatalogElement>>::create();
    }
}

void ShopUI::releaseCatalogs() {
    // Tells the landing listener that there is something to rebuild.
    isReleased = true;
    // The catalogues first, while the listed ones are still in view: each of their views gives up its groups at once.
    // One that went back to its list's pool before keeps what it showed last, and so the groups, which stop following
    // the products.
    for (const auto& catalog : std::exchange(catalogElements, {}))
        catalog->release();
    catalogsList.release();
    // From here on the sold-out mark no longer follows the tab's list.
    currentShopReg = {};
    regs.unregister();
    catalogElementDict.clear();
    // Emptied because buildCatalogs appends to it. The shown tab's name is kept on purpose, as
    // landing selects it again.
    catalogLookup.clear();
}

void ShopUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    UIPanelElement::onPanelShown(stateParam, prevState);
    // The frame's extra currencies are the ones the screen before set; the shop names none of its own.
    HomeMenuUI::instance().setCustomCurrencyList({});
    // Without a parameter, or with one of another kind, the cast gives null and the shop opens on
    // Limited.
    const auto* param = dynamic_cast<const ShopStateParam*>(stateParam.get());
    selectShopType(getTypeName(param ? param->shopType : Type::Limited));
}

// Shared by tab presses, the opening of the panel and the rebuild after a restart, so the label,
// tab, list and sold-out mark change together.
void ShopUI::selectShopType(const std::string& typeName) {
    shownTypeName = typeName;
    setProperty(groupLabel, typeName);
    shopMenu.selectTab(typeName);
    // A name without an entry gets an empty list, and so the sold-out mark, instead of failing.
    const auto found = catalogElementDict.find(typeName);
    const SeqPtr<std::shared_ptr<CatalogElement>> catalogs =
        found != catalogElementDict.end() ? found->second : MutableSeq<std::shared_ptr<CatalogElement>>::create();
    catalogsList.setSequence(catalogs);
    // Set directly because the registration below reports later changes and not the present count.
    soldOut.setEnabled(catalogs->empty());
    // Assigning drops the listener of the tab shown before, whose catalogues would otherwise still
    // switch the mark over this tab.
    currentShopReg =
        catalogs->countBy()->registerUpdateOnly([this](int, int now, int) { soldOut.setEnabled(now < 1); });
    // The scroll position belongs to the list shown before, so the new one starts at its top.
    scrollRect.scrollToTop();
}

ZU_SINGLETON_ACCESSORS(ShopUI)

} // namespace Kelvo::Marchfall::UI
