/*
 * Binds the shard costs of a shared level row to whoever asks, and picks the shard amount or the
 * currency out of such a row. The row gives a shard type and an amount; the owner adds its id, and
 * shards() makes the item from all three.
 */
#include "game/features/items/upgrade_costs.h"

#include "core/numbers/big_int.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/game_item_factory.h"

namespace Kelvo::Marchfall {

StackableItemPtr ShardOwner::shards(int amount) const {
    return GameItemFactory::createStackableItem(shardType, id, amount);
}

const CostTemplateLevelUpgradeInfo& CostTemplateLevelUpgradeInfo::of(const LevelUpgradeInfo& row) {
    return LevelHelper::wrapAs<CostTemplateLevelUpgradeInfo>(row);
}

StackableList CostTemplateLevelUpgradeInfo::getCostsToNextLevel(const ShardOwner& owner) const {
    StackableList bound = costsToNextLevel();
    // The list is a copy and a matching entry gets a new pointer, not a changed item, so the row
    // that others share stays as it was.
    for (StackableItemPtr& cost : bound) {
        if (cost->itemType() == owner.shardType)
            cost = owner.shards(cost->bigAmount().toInt());
    }
    return bound;
}

int CostTemplateLevelUpgradeInfo::getShardCostAmountToNextLevel(std::string_view shardType) const {
    for (const StackableItemPtr& cost : costsToNextLevel()) {
        if (cost->itemType() == shardType)
            return cost->bigAmount().toInt();
    }
    return 0;
}

CurrencyItemPtr CostTemplateLevelUpgradeInfo::getCurrencyCostToNextLevel() const {
    for (const StackableItemPtr& cost : costsToNextLevel()) {
        if (CurrencyItemPtr currency = tryItemAs<ICurrencyItem>(cost))
            return currency;
    }
    return nullptr;
}

} // namespace Kelvo::Marchfall
