#pragma once

#include "core/text/command.h"
#include "framework/economy/game_item.h"

#include <optional>

/// Rolls the weighted loot tables, and lists what they may give. Pools that nest too deeply, as one that leads back
/// into itself does, fail with an `InvalidOperationException`.
namespace ZuGameEngine::DropPoolManager {

namespace ItemTypes {
inline constexpr char Currency[] = "dropPoolcurrency";
inline constexpr char DropPool[] = "dropPool";
} // namespace ItemTypes

struct Drops {
    int count = 0;                    ///< The draws, those that gave nothing included.
    std::vector<std::string> results; ///< Item strings.
    std::vector<int> indices;         ///< For each result, the position of its entry among those not ignored.
};

Drops rollDrops(const std::string& dropPoolId);
/// As if the entries with these values did not exist.
Drops rollDropsWithIgnoreContents(const std::string& dropPoolId, const std::vector<std::string>& ignoreContents);

/// One entry of a pool, and its share of the pool's draws, from 0 to 1.
struct DropShare {
    std::string value; ///< The entry's item string.
    float share = 0;
};
/// Every entry of the pool with its share, in the pool's order; those of a pool without weights are 0. Null for an
/// unknown pool.
std::optional<std::vector<DropShare>> tryGetDropShares(const std::string& dropPoolId);

/// Whether the command is a "RollDropPool" or a "RollDropPoolIgnore".
bool isRoll(const Command& command);
/// The first drop of such a command; giving none is an `ArgumentOutOfRangeException`.
std::string rollFirst(const Command& roll);

/// The resolver that turns "?" arguments into ranges instead of rolling them.
std::string gameItemResolver(std::string& type, const std::string& variable);
GameItemPtr decodeGameItemAsDropPool(std::string_view data);
GameItemList decodeGameItemAsDropPool(const std::vector<std::string>& data);

/// What the pool's entries show, nested pools in place. A failure is logged and gives an empty list.
GameItemList getDropDisplayableItems(const std::string& dropPoolId);
/// These append, and throw their failures.
void getDropDisplayableItems(const std::string& dropPoolId, GameItemList& itemList);
void getDropDisplayableItemsWithIgnoreContents(const std::string& dropPoolId,
                                               const std::vector<std::string>& ignoreContents, GameItemList& itemList);
/// A `DisplayItem` with the pool's icon and name.
GameItemPtr createDisplayItem(const std::string& dropPoolId, const std::string& amount);

/// Leaves the items that do not stack, then one merged range per key, then the stacks that joined no range.
void collapseDropItemSelf(GameItemList& stacks);

/// A range of amounts, shown in place of a roll.
class DropPoolDropItem : public GameItem, public IDisplayableItem {
public:
    DropPoolDropItem(std::string templateId, int min, int max)
        : GameItem(std::move(templateId)), min_(min), max_(max) {}

    int min() const { return min_; }
    int max() const { return max_; }
    const std::string& uniqueKey() const override;
    bool predictable() const override { return false; }

    void increment(const DropPoolDropItem& item);
    /// Adds a 32-bit stack to both ends.
    void increment(const IStackableItem& item);
    void scaleUp(int minFactor, int maxFactor);

    std::string getDisplayAmount(int maxLength) const override;
    std::string fullAmount() const override;

private:
    void increment(int min, int max);

    int min_;
    int max_;
    mutable std::string stackableUniqueKey;
};

/// Some amount of a currency.
class CurrencyItem final : public ItemKind<CurrencyItem, DropPoolDropItem> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Currency;
    using ItemKind::ItemKind;

    static GameItemPtr decode(const std::vector<std::string>& variables);

    int rarity() const override;
    std::string displayIconName() const override;
    LocalizationKey displayName() const override;
    LocalizationKey description() const override;
};

/// Some number of drops of a pool.
class DropPoolItem final : public ItemKind<DropPoolItem, DropPoolDropItem> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::DropPool;
    using ItemKind::ItemKind;

    static GameItemPtr decode(const std::vector<std::string>& variables);

    int rarity() const override;
    std::string displayIconName() const override;
    LocalizationKey displayName() const override;
    LocalizationKey description() const override;
    SortKey getSorting(SortingType) const override { return {}; }
};

} // namespace ZuGameEngine::DropPoolManager
