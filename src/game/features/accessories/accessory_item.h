#pragma once

#include "framework/economy/game_item.h"
#include "framework/levels/level_record.h"
#include "game/info/accessory_type.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {
struct AccessoryInfo;
struct AccessoryLevelInfo;
} // namespace Kelvo::Marchfall::Info

#include <cstdint>

namespace Kelvo::Marchfall {

/// One accessory of one hero. Its template id is the hero's id, "-" and the accessory's.
class AccessoryItem final : public ItemKind<AccessoryItem> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Accessory;

    /// All three throw KeyNotFoundException for an unknown accessory.
    AccessoryItem(const std::string& characterId, const std::string& accessoryId, std::optional<int> level = {});
    static GameItemPtr decode(const std::vector<std::string>& variables);
    static GameItemPtr convert(const Json& stored);
    static std::string encode(const GameItem& item);
    Json toJson() const override;
    bool predictable() const override { return true; }

    const AccessoryInfo& accessoryInfo() const;
    AccessoryType accessoryType() const;
    const AccessoryLevelInfo& getAccessoryLevelInfo() const;
    /// Null at the last level.
    const AccessoryLevelInfo* tryGetNextLevelInfo() const;

    bool canUpgrade() const;
    const StackableList& getUpgradeCosts() const;
    /// Null when the row has none.
    CurrencyItemPtr getUpgradeCurrencyCost() const;

    std::string accessoryId;
    std::string characterId;
    LevelRecord levelRecord;

private:
    // When it was first owned, in the ticks of a DateTime, which this header need not define.
    std::int64_t createdAtTicks;
};

using AccessoryItemPtr = std::shared_ptr<const AccessoryItem>;

} // namespace Kelvo::Marchfall
