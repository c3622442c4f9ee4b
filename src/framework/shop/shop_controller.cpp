/*
 * Builds the shop's products from the config tables, keeps them current and handles purchases and
 * shop refreshes. load() gives the drafts their ledgers, adds them to productSet and only then
 * restores the dynamic shops, which look their products up there. The catalogue views derive from
 * that set. Later changes go through changeProducts(), which runs them one at a time. A purchase
 * is paid and rewarded locally without waiting for the service, whereas a refresh is applied only
 * when the service's record arrives.
 */
#include "framework/shop/shop_controller.h"

#include "core/error_ptr.h"
#include "core/futures/aggregate.h"
#include "core/lifetime.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/conditions/condition.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/user_data.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/config_data_loader.h"
#include "framework/tables/records/dynamic_shop_info.h"
#include "framework/tables/records/product_info.h"
#include "runtime/time/synchronized_time.h"

#include <algorithm>

namespace ZuGameEngine {
namespace {

constexpr const char* ledgersKey = "purchaseLedgers";

using ProductDrafts = OrderedMap<std::string, std::shared_ptr<Product>>;

// Its empty futures mean that there is no back end. buyProduct() then completes the purchase
// locally, while refreshShopProducts() rejects, since nothing else can pick the products.
struct DummyShopService final : IShopService {
    Future<CurrencyBuyResult> currencyBuy(const std::string&, const std::string&, int, int) override { return {}; }
    Future<ShopRecord> refreshShopProducts(const std::string&) override { return {}; }
};

IShopService& service() {
    return *ServiceManager::getService<IShopService>();
}

// Products with a blank catalogue id belong to no group, though they stay in the set and can be
// found by id.
GroupPtr<std::string, ProductPtr> groupByCatalog(const MapPtr<std::string, ProductPtr>& products) {
    return products->values()
        ->filterBy([](const ProductPtr& product) { return !isBlank(product->catalogId()); })
        ->groupBy([](const ProductPtr& product) { return product->catalogId(); });
}

ProductDrafts draftProducts() {
    ProductDrafts drafts;
    // Table products share the version of their whole table, while generated ones carry their own.
    // buyProduct() sends the product's version to the service.
    const int tableVersion = ConfigDataLoader::instance().getGameDataVersionNo("ProductInfo");
    for (const ProductInfo& info : ProductInfo::manager().values())
        drafts.add(info.productId, std::make_shared<Product>(info, tableVersion));
    for (const GeneratedProductInfo& info : GeneratedProductInfo::manager().values())
        drafts.add(info.productId, std::make_shared<Product>(info, info.version));
    // Discounts and timed rows attach to products by id, so both product tables must be in the
    // drafts first. Rows for an unknown product are skipped.
    for (const ProductDiscountInfo& discount : ProductDiscountInfo::manager().values()) {
        if (const auto* product = drafts.find(discount.productId))
            (*product)->setProductDiscountInfo(discount);
    }
    for (const TimedProductInfo& timed : TimedProductInfo::manager().values()) {
        if (const auto* product = drafts.find(timed.productId))
            (*product)->setTimedProductInfo(timed);
    }
    return drafts;
}

/// Only stacks can be multiplied. Other rewards are a back end's to give, and without one they are refused.
Validation<RewardData> multiplied(const RewardData& rewards, int amount, bool hasBackEnd) {
    // A single purchase keeps its rewards unchanged, including items that are not stacks.
    if (amount == 1)
        return rewards;
    // A stack of 5 bought 3 times becomes 15. With a back end, items that are not stacks are left
    // out of this result.
    StackableList stacks;
    for (const GameItemPtr& reward : rewards) {
        if (const auto stack = tryItemAs<StackableItem>(reward))
            stacks.push_back(stack->cloneWithScaleUp(amount));
        else if (!hasBackEnd)
            return ZuException("InternalPaymentBridge.buyProduct multiple with non-stackable not supported");
    }
    return RewardData(stacks);
}

// The deduction comes first, so if it throws, no spending is counted.
void pay(const StackableList& costs) {
    InventoryController::instance().deductStackableItems(costs);
    StatisticsController::instance().spendCosts(costs);
}

} // namespace

std::unique_ptr<IShopService> IShopService::createDefault() {
    return std::make_unique<DummyShopService>();
}

// Members initialize in the order of their declaration: the set, its visible part, then the groups
// built on them. Moving catalogs_ ahead of visibleProducts_ in the class would build it on an
// empty pointer.
ShopController::ShopController()
    : productSet(KeyedSet<std::string, ProductPtr>::create(&Product::productId)),
      visibleProducts_(productSet->filterBy([](const ProductPtr& product) { return product->isVisible; })),
      catalogs_(groupByCatalog(visibleProducts_)), fullCatalogs_(groupByCatalog(productSet)) {}

ShopController::~ShopController() {
    ShopController::clear();
}

MapPtr<std::string, ProductPtr> ShopController::products() const {
    return productSet;
}

void ShopController::load(const UserData& data) {
    emptyOnClear(productSet);
    const ProductDrafts drafts = draftProducts();
    // Ledgers go into the drafts while these can still be modified, so addProduct() updates the
    // status with the purchases already restored. The callback returns false for a ledger whose
    // product is no longer in the tables.
    loadRecords(data, ledgersKey, keyMember("productId"), [&](const Json& record) {
        const auto ledger = Protocol::fromJson<PurchaseLedger>(record);
        const auto* product = drafts.find(ledger.productId);
        if (product)
            (*product)->setLedger(ledger);
        return product != nullptr;
    });
    for (const auto& [id, product] : drafts)
        addProduct(product);
    loadDynamicShops(data);

    // Registered after loading, so restoring the products writes nothing back. A status refresh
    // leaves the ledger equal and is not saved; only a changed count or purchase time is.
    writeBack(productSet->registerUpdateOnly([data](const std::string& id, const auto& product, const auto& old) {
        if (product->getLedger() != old->getLedger())
            data.setLocalRecordToCollection(ledgersKey, id, Protocol::toJson(product->getLedger()),
                                            keyMember("productId"));
    }));
}

void ShopController::addProduct(const std::shared_ptr<Product>& product) {
    product->updateStatus();
    // The callback holds the id, not the product, because the set replaces the product on each
    // change and a captured pointer would go stale.
    for (const ConditionPtr& condition : product->allConditions)
        regs() += condition->onCompletionChanged().subscribe([this, id = product->productId()] { refreshProduct(id); });
    changeProducts([this, product] { productSet->add(product); });
}

void ShopController::loadDynamicShops(const UserData& data) {
    loadRecords(data, "shopRecords", keyMember("shopId"), [this](const Json& json) {
        const auto record = ShopRecord::fromJson(json);
        const auto shop = std::make_shared<DynamicShop>(record.shopId);
        // Shown before it is stored, so a record that throws leaves no half-filled shop in the
        // map.
        shop->show(record);
        dynamicShops[record.shopId] = shop;
        return true;
    });
}

void ShopController::clear() {
    // The shops go first, which ends their slot watches before the conditions are disposed of.
    // Forgetting the futures keeps a later load from being handed a refresh that was pending
    // before.
    dynamicShops.clear();
    refreshFutures.clear();
    // Copies of a product share its conditions, so disposing of those of the current copies covers
    // the replaced ones too.
    for (const ProductPtr& product : productSet->valueList()) {
        for (const ConditionPtr& condition : product->allConditions)
            condition->dispose();
    }
}

/// Products watch products, so one change leads to others. Each waits until all listeners have heard the last.
void ShopController::changeProducts(std::function<void()> change) {
    pendingChanges.push_back(std::move(change));
    // More than one entry means that a change is already running further up the stack, and its
    // loop will reach this one. Such a nested caller returns before its change has been made.
    if (pendingChanges.size() > 1)
        return;
    ErrorPtr firstFailure;
    // The running change stays at the front until it is done, which is how nested calls recognize
    // it. If A triggers B and C, the queue holds A, B, C, and B starts once A's listeners have
    // finished.
    for (; !pendingChanges.empty(); pendingChanges.pop_front()) {
        // A failure is kept rather than thrown at once. Leaving the loop early would strand
        // entries in the queue, and later calls would then only add to it without running
        // anything.
        const auto outcome = Validation<>::of(pendingChanges.front());
        if (!firstFailure)
            firstFailure = outcome.exception();
    }
    if (firstFailure)
        firstFailure.rethrow();
}

ProductPtr ShopController::tryGetProduct(const std::string& productId) const {
    return productSet->valueOr(productId);
}

void ShopController::refreshProduct(const std::string& productId) {
    changeProducts([this, productId] {
        // Checked when the change runs, not when it is queued. Unknown ids are ignored, including
        // that of a product whose condition changes before the product has been added.
        if (productSet->containsKey(productId))
            productSet->update(productId, [](Product& product) { product.updateStatus(); });
    });
}

void ShopController::updateProductLedger(const std::string& productId, int buyAmount) {
    changeProducts([this, productId, buyAmount] {
        productSet->update(productId, [buyAmount](Product& product) {
            // The count stops at the limit of int instead of overflowing.
            product.purchaseCount = saturatingAdd(product.purchaseCount, buyAmount);
            product.lastPurchaseTime = SynchronizedTime::now();
        });
    });
}

std::shared_ptr<Shop> ShopController::getOrCreateShop(const std::string& shopId) {
    if (const auto dynamic = dynamicShops.find(shopId); dynamic != dynamicShops.end())
        return dynamic->second;
    // Catalogue shops are created on first use and then reused. A dynamic shop of the same id
    // takes precedence as soon as one exists, even over a cached catalogue.
    std::shared_ptr<Shop>& shop = staticShops[shopId];
    if (!shop) {
        // Products with an equal index are ordered by id, so the display order is stable.
        const auto index = [](const ProductPtr& product) { return product->productInfo->index; };
        shop = std::make_shared<Shop>(shopId, catalogs_->at(shopId)->sortBy(index, &Product::productId));
    }
    return shop;
}

Quote ShopController::quoteCurrencyBuy(const std::string& productId, int amount) const {
    // A product bought up to its limit is hidden, so it is not available any more; the screens tell the player of
    // its limit before they ask (`LimitedProductHelper::quotePurchase`).
    const ProductPtr product = productSet->valueOr(productId);
    if (!product || !product->isVisible)
        return {{}, ErrorMessage::PRODUCT_NOT_AVAILABLE};
    // Asking for more than is left is a request that the screens never make.
    if (product->isLimited() && amount > product->remainingPurchases())
        return {{}, ErrorMessage::MAXIMUM_BUY_LIMIT_REACHED, product->remainingPurchases() > 0};
    StackableList price;
    // An amount below 1 is priced as one, so its refusal still shows a price. At a cost of 100, an
    // amount of 3 gives 300 and an amount of 0 gives 100.
    for (const StackableItemPtr& cost : GameItemFactory::decodeListAs<StackableItem>(product->costs()))
        price.push_back(cost->cloneWithScaleUp(std::max(amount, 1)));
    if (amount < 1)
        return {GameItemExtension::collapse(price), ErrorMessage::SANITY_CHECK_FAILED};
    if (amount > MAX_BUY_AMOUNT)
        return {GameItemExtension::collapse(price), ErrorMessage::MAXIMUM_BUY_LIMIT_REACHED};
    return quoteCosts(price);
}

int ShopController::affordableAmount(const std::string& productId) const {
    const ProductPtr product = productSet->valueOr(productId);
    if (!product || !product->isVisible)
        return 0;
    // The limit must be asked about first, because remainingPurchases() is 0 for an unlimited
    // product too. With 3 left the cap is 3; without a limit it is 200.
    const int most = product->isLimited() ? std::min(product->remainingPurchases(), MAX_BUY_AMOUNT) : MAX_BUY_AMOUNT;
    return CostHelper::timesAffordable(GameItemFactory::decodeListAs<StackableItem>(product->costs()), most);
}

Future<RewardData> ShopController::currencyBuy(const std::string& productId, int amount) {
    const Quote quote = quoteCurrencyBuy(productId, amount);
    if (!quote.isAllowed())
        return futures::failure<RewardData>(quote.error());
    // An allowed quote implies that the product exists, so at() finds it.
    return buyProduct(productSet->at(productId), amount, quote.costs);
}

Future<RewardData> ShopController::buyProduct(const ProductPtr& product, int amount, const StackableList& costs) {
    // Only the presence of an answer matters here, not its contents: the rewards are predicted
    // from the product's own table row.
    const Future<CurrencyBuyResult> answer =
        service().currencyBuy(product->productId(), product->discountId(), amount, product->version());
    const auto rewards =
        multiplied(RewardData::predictReward(product->productInfo->rewards), amount, static_cast<bool>(answer));
    if (rewards.hasException())
        return futures::failure<RewardData>(rewards.exception());

    // Payment precedes the ledger and the rewards, so a failed deduction grants nothing. The
    // ledger update replaces the product in the set, and the local pointer keeps the state from
    // before the purchase for the event.
    const auto bought = ZuFeatureProcessException::guard([&] {
        pay(costs);
        updateProductLedger(product->productId(), amount);
        RewardDispatcher::dispatch(rewards.value());
    });
    if (bought.hasException())
        return futures::failure<RewardData>(bought.exception());

    // The event waits for the service's answer, or fires at once without a back end. The caller's
    // result does not wait for it.
    const auto announce = lifetime().guard(
        [this, event = VirtualCurrencyBuyEventParam{product, amount, rewards.value()}] { productBought.fire(event); });
    (answer ? answer.asAny() : futures::success()).onSuccess([announce] { announce(); });
    return futures::success(rewards.value());
}

// A shop without a record yet is not in cooldown, so its first refresh is free.
bool ShopController::isInRefreshCooldown(const std::string& shopId) const {
    const auto shop = dynamicShops.find(shopId);
    return shop != dynamicShops.end() && !shop->second->canRefresh();
}

Future<> ShopController::refreshShopProducts(const std::string& shopId) {
    const ShopRefreshInfo* info = ShopRefreshInfo::manager().tryGetValue(shopId);
    if (!info)
        return SanityCheckException::reject(ErrorMessage::SHOP_REFRESH_NOT_SUPPORTED);
    // A second request while one is in flight shares its future, so the refresh is neither asked
    // for nor paid for twice. The lookup creates an empty future for a new shop, hence the first
    // test.
    if (Future<> pending = refreshFutures[shopId]; pending && !pending.isCompleted())
        return pending;

    StackableList costs;
    // Costs stay empty outside the cooldown, which applyRefresh() takes as a free refresh. A shop
    // without refresh costs cannot skip its cooldown.
    if (isInRefreshCooldown(shopId)) {
        if (info->refreshCosts.empty())
            return SanityCheckException::reject(ErrorMessage::SHOP_REFRESH_IN_COOLDOWN);
        const auto affordable = CostHelper::validateEnoughCosts(info->refreshCosts);
        if (affordable.hasException())
            return SanityCheckException::reject(affordable.exception());
        costs = affordable.value();
    }

    const Future<ShopRecord> answer = service().refreshShopProducts(shopId);
    if (!answer)
        return ZuException::reject(ErrorMessage::SHOP_REFRESH_NOT_SUPPORTED);
    // The costs are fixed at the time of the request but paid only when the record arrives, so a
    // failed answer costs nothing. If the login has ended by then, the record is dropped before
    // the controller is touched.
    const Future<> refresh = answer.flatmap([this, info, costs, login = lifetime().token()](const ShopRecord& record) {
        if (!login.isAlive())
            return futures::abort();
        return Future<>(ZuFeatureProcessException::guard([&] { applyRefresh(*info, costs, record); }));
    });
    return refreshFutures[shopId] = refresh;
}

void ShopController::applyRefresh(const ShopRefreshInfo& info, const StackableList& costs, const ShopRecord& record) {
    pay(costs);
    // Only a free refresh puts these stacks back to their configured amounts; a paid one leaves
    // them alone.
    if (costs.empty()) {
        for (const auto& stack : GameItemFactory::decodeListAs<StackableItem>(info.refreshResetStackables))
            InventoryController::instance().setStackableItem(stack);
    }
    if (!dynamicShops.contains(record.shopId))
        dynamicShops.emplace(record.shopId, std::make_shared<DynamicShop>(record.shopId));
    const auto shop = dynamicShops.at(record.shopId);
    shop->refresh(record);
    StatisticsController::instance().useFeature(StatisticKeys::refreshShopProducts(record.shopId));
}

Future<> ShopController::refreshAllShops() {
    std::vector<Future<>> refreshes;
    for (const ShopRefreshInfo& info : ShopRefreshInfo::manager().values()) {
        // Skipping shops in cooldown keeps this call from spending anything, since only a refresh
        // during the cooldown has a cost.
        if (!isInRefreshCooldown(info.shopId))
            refreshes.push_back(refreshShopProducts(info.shopId));
    }
    return futures::sequence(refreshes).asAny();
}

ZU_SINGLETON_ACCESSORS(ShopController)

} // namespace ZuGameEngine
