/*
 * Keeps lists of products live and, for shops with slots, swaps their contents as new records
 * arrive. A record goes to show(), which validates it, fills the slots, restarts the refresh timer
 * and then tells the listeners. refresh() does the subscription work first and ends in show().
 * Each filled slot watches its product in ShopController, so a replaced product reaches the slot
 * without a new record. The products must therefore be in ShopController before a record is shown.
 */
#include "framework/shop/shop.h"

#include "core/events/registration.h"
#include "core/observable/collections.h"
#include "core/text/parse.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "framework/conditions/condition_factory.h"
#include "framework/protocol/protocol.h"
#include "framework/shop/shop_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/dynamic_shop_info.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"

#include <fmt/core.h>
#include <set>

namespace ZuGameEngine {
namespace {

// The slot list grows to the highest slot plus one, so this bounds it: 1023 is the last slot
// accepted.
constexpr int maxSlots = 1024;
constexpr TimeSpan productActiveTime = TimeSpan::fromDays(2);

// Callers run this before they change anything, so a rejected record leaves the shop and its
// subscriptions as they were.
void assertShowable(const ShopRecord& record) {
    for (const auto& [slot, productId] : record.products) {
        if (slot < 0 || slot >= maxSlots || !ShopController::instance().tryGetProduct(productId))
            throwError<KeyNotFoundException>(
                fmt::format("No product {} for slot {} of {}", productId, slot, record.shopId));
    }
}

} // namespace

ShopRecord ShopRecord::fromJson(const Json& json) {
    ShopRecord record{json.getString("shopId"), {}, Protocol::getObject<DateTime>(json, "nextRefreshTime")};
    for (const auto& [slot, productId] : Protocol::getObject<std::map<std::string, std::string>>(json, "products"))
        record.products[parseInt(slot)] = productId;
    return record;
}

Shop::Shop(std::string shopId, SeqPtr<ProductPtr> products)
    : shopId_(std::move(shopId)), products_(std::move(products)) {}

Registration Shop::registerOnRefresh(std::function<void()>) {
    return {};
}

bool Shop::canRefresh() const {
    return SynchronizedTime::now() >= nextRefreshTime();
}

std::string Shop::getProductActiveSubscriptionId(const std::string& productId) {
    return "ProductActive-" + productId;
}

struct DynamicShop::SlotWatches : std::map<int, Registration> {};

// Delegates so that one sequence serves both as the base's read-only list and as the slots written
// here.
DynamicShop::DynamicShop(const std::string& shopId) : DynamicShop(shopId, MutableSeq<ProductPtr>::create()) {}

// SlotWatches is complete only in this source, and unique_ptr needs the full type to delete it.
DynamicShop::~DynamicShop() = default;

DynamicShop::DynamicShop(const std::string& shopId, MutableSeqPtr<ProductPtr> slots)
    : Shop(shopId, slots), slots(slots), slotWatches(std::make_unique<SlotWatches>()),
      refreshTask(std::make_unique<Registration>()) {
    const ShopRefreshInfo* info = ShopRefreshInfo::manager().tryGetValue(shopId);
    if (!info)
        throwError<KeyNotFoundException>("No dynamic shop " + shopId);
    for (const ShopRefreshSlotInfo& slot : info->slotInfos) {
        if (!slot.unlockCondition.empty())
            slotUnlockConditions[slot.index] = ConditionFactory::makeCondition(slot.unlockCondition);
    }
}

void DynamicShop::show(const ShopRecord& record) {
    assertShowable(record);
    replaceProducts(record.products);
    // Set before the event fires, so a listener that asks canRefresh() gets the new answer.
    // Assigning the task replaces the timer of the previous record.
    nextRefreshTime_ = record.nextRefreshTime;
    *refreshTask =
        cancelWhenDropped(SynchronizedScheduler::Shared().addTask(nextRefreshTime_, [this] { refreshed.fire(); }));
    refreshed.fire();
}

void DynamicShop::replaceProducts(const std::map<int, std::string>& productIds) {
    const int slotCount = productIds.empty() ? 0 : productIds.rbegin()->first + 1;
    // A single product in slot 3 needs 4 slots. Watches past the end go before their slots, or one
    // could still update an index that is gone.
    slotWatches->erase(slotWatches->lower_bound(slotCount), slotWatches->end());
    while (slots->count() > slotCount)
        slots->removeAt(slots->count() - 1);
    while (slots->count() < slotCount)
        slots->add(nullptr);

    const auto products = ShopController::instance().products();
    for (const auto& [slot, productId] : productIds) {
        const auto fill = [this, index = slot](const ProductPtr& product) { slots->update(index, product); };
        (*slotWatches)[slot] = products->monitorNewValue(productId, fill);
        // The watch is for later values; this call puts in the current one.
        fill(products->at(productId));
    }
}

void DynamicShop::refresh(const ShopRecord& record) {
    assertShowable(record);
    // Ends up holding what the new record drops: with a and b shown and b and c coming, only a is
    // left. The two days of b are counted afresh.
    std::set<std::string> withdrawn;
    for (const ProductPtr& product : *slots) {
        if (product)
            withdrawn.insert(product->productId());
    }
    auto& subscriptions = SubscriptionController::instance();
    for (const auto& [slot, productId] : record.products) {
        withdrawn.erase(productId);
        subscriptions.setExpiry(getProductActiveSubscriptionId(productId), SynchronizedTime::now() + productActiveTime);
        ShopController::instance().refreshProduct(productId);
    }
    for (const std::string& productId : withdrawn) {
        subscriptions.unsubscribe(getProductActiveSubscriptionId(productId));
        ShopController::instance().refreshProduct(productId);
    }
    show(record);
}

Registration DynamicShop::registerOnRefresh(std::function<void()> callback) {
    return refreshed.subscribe(std::move(callback));
}

ConditionPtr DynamicShop::tryGetSlotUnlockCondition(int slotId) const {
    const auto found = slotUnlockConditions.find(slotId);
    return found == slotUnlockConditions.end() ? nullptr : found->second;
}

} // namespace ZuGameEngine
