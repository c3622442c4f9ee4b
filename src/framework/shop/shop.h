#pragma once

#include "core/events/smart_event.h"
#include "core/observable/fwd.h"
#include "framework/shop/product.h"

#include <map>
#include <memory>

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
    /// An empty token for a shop that never refreshes.
    virtual Registration registerOnRefresh(std::function<void()> callback);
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
    ~DynamicShop() override;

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
    /// The watches of the slots' products by slot, held in the source, and the refresh timer by pointer, so that this
    /// header needs only the token's name.
    struct SlotWatches;
    std::unique_ptr<SlotWatches> slotWatches;
    DateTime nextRefreshTime_;
    SmartEvent<> refreshed;
    std::unique_ptr<Registration> refreshTask;
};

} // namespace ZuGameEngine
