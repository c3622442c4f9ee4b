#pragma once

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/observable/fwd.h"
#include "framework/shop/product.h"

#include <map>

namespace ZuEngine {
class Json;
}

namespace ZuGameEngine {

/// What a dynamic shop offers until its next refresh.
struct ShopRecord {
    static ShopRecord fromJson(const Json& json);

    std::string shopId;
    std::map<int, std::string> products; ///< Product ids by slot.
    DateTime nextRefreshTime;
};

/// A live list of products. A plain one is a catalogue, which never refreshes.
class Shop {
public:
    Shop(std::string shopId, SeqPtr<ProductPtr> products);
    virtual ~Shop() = default;

    const std::string& shopId() const { return shopId_; }
    /// An empty slot holds null.
    const SeqPtr<ProductPtr>& products() const { return products_; }
    virtual DateTime nextRefreshTime() const { return DateTime::maxValue(); }
    bool canRefresh() const;
    virtual Registration registerOnRefresh(std::function<void()>) { return {}; }
    virtual ConditionPtr tryGetSlotUnlockCondition(int /*slotId*/) const { return nullptr; }

    static std::string getProductActiveSubscriptionId(const std::string& productId);

private:
    std::string shopId_;
    SeqPtr<ProductPtr> products_;
};

/// A changing selection of products in numbered slots.
class DynamicShop final : public Shop {
public:
    /// Throws a `KeyNotFoundException` for a shop without a `ShopRefreshInfo`.
    explicit DynamicShop(const std::string& shopId);

    /// Shows the record. One with an unknown product or an absurd slot is a `KeyNotFoundException`.
    void show(const ShopRecord& record);
    /// Also marks the record's products as active for two days, and ends that for those it replaces.
    void refresh(const ShopRecord& record);

    DateTime nextRefreshTime() const override { return nextRefreshTime_; }
    /// Hears each new record, and the arrival of its refresh time.
    Registration registerOnRefresh(std::function<void()> callback) override;
    ConditionPtr tryGetSlotUnlockCondition(int slotId) const override;

private:
    DynamicShop(const std::string& shopId, MutableSeqPtr<ProductPtr> slots);
    void replaceProducts(const std::map<int, std::string>& productIds);

    MutableSeqPtr<ProductPtr> slots;
    std::map<int, ConditionPtr> slotUnlockConditions;
    std::map<int, Registration> slotWatches;
    DateTime nextRefreshTime_;
    SmartEvent<> refreshed;
    Registration refreshTask;
};

} // namespace ZuGameEngine
