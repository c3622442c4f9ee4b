/*
 * Builds an identified, lockable item from its parts or from JSON, and writes it back; the
 * constructor that reads JSON delegates to the plain one.
 */
#include "framework/economy/inventory_item.h"

#include "core/json/json.h"

namespace ZuGameEngine {

InventoryItem::InventoryItem(std::string templateId, Guid itemId)
    : GameItem(std::move(templateId)), itemId_(itemId), key(itemId.toString()) {}

InventoryItem::InventoryItem(const Json& itemMap)
    : InventoryItem(itemMap.getString("templateId"), Guid::parse(itemMap.getString("itemId"))) {
    locked_ = itemMap.getBoolean("locked");
}

// Changes only a fresh copy, so holders of this item keep seeing its old lock state.
InventoryItemPtr InventoryItem::cloneLocked(bool locked) const {
    const auto copy = cloneAs<InventoryItem>();
    copy->locked_ = locked;
    return copy;
}

Json InventoryItem::toJson() const {
    Json json = GameItem::toJson();
    json["itemId"] = itemId_.toCompactString();
    json["locked"] = locked_;
    return json;
}

} // namespace ZuGameEngine
