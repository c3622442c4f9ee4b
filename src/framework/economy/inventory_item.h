#pragma once

#include "core/time/date_time.h"
#include "core/values/guid.h"
#include "framework/economy/game_item.h"

namespace ZuGameEngine {

/// The base of owned items that each have an identity of their own, and can be locked and sold.
class InventoryItem : public GameItem {
public:
    InventoryItem(std::string templateId, Guid itemId);
    /// From what `toJson` wrote.
    explicit InventoryItem(const Json& itemMap);

    const Guid& itemId() const { return itemId_; }
    bool locked() const { return locked_; }
    InventoryItemPtr cloneLocked(bool locked) const;
    virtual GameItemPtr sellPrice() const = 0;

    const std::string& uniqueKey() const final { return key; }
    Json toJson() const override;

    // Not stored.
    DateTime createdAt;
    DateTime updatedAt;

private:
    Guid itemId_;
    std::string key;
    bool locked_ = false;
};

} // namespace ZuGameEngine
