/*
 * Decodes a level row's costs once in bind() and answers cost queries from that list, so bind()
 * has to come first.
 */
#include "game/info/upgrade_cost_info.h"

#include "framework/economy/game_item_factory.h"

#include <algorithm>

namespace Kelvo::Marchfall::Info {

namespace {

StackableItemPtr firstOfType(const StackableList& costs, const std::string& itemType) {
    const auto found = std::ranges::find(costs, itemType, &GameItem::itemType);
    return found == costs.end() ? nullptr : *found;
}

} // namespace

void CostTemplateLevelUpgradeInfo::bind(const LevelUpgradeInfo& row) {
    CustomLevelUpgradeInfo::bind(row);
    costTemplateItems = GameItemFactory::decodeListAs<StackableItem>(row.costsToNextLevel);
    // The queries below dereference the costs unchecked, so null entries must not stay in the
    // list.
    std::erase(costTemplateItems, nullptr);
}

CurrencyItemPtr CostTemplateLevelUpgradeInfo::getCurrencyCostToNextLevel() const {
    return itemAs<ICurrencyItem>(firstOfType(costTemplateItems, ItemTypes::Currency));
}

StackableList ShardCostLevelUpgradeInfo::getCostsToNextLevel(const std::string& ownerId) const {
    // Copies the pointers and replaces only the shard entries, so the template list stays as it
    // was for the next owner.
    StackableList costs = costTemplateItems;
    for (StackableItemPtr& cost : costs) {
        if (cost->itemType() == shardType)
            cost = GameItemFactory::createStackableItem(shardType, ownerId, cost->bigAmount());
    }
    return costs;
}

int ShardCostLevelUpgradeInfo::getShardCostAmountToNextLevel() const {
    const StackableItemPtr shards = firstOfType(costTemplateItems, shardType);
    // An amount beyond the range of int is capped here, while getCostsToNextLevel() keeps it in
    // full.
    return shards ? shards->bigAmount().clampToInt() : 0;
}

std::shared_ptr<const IntStackableItem>
ShardCostLevelUpgradeInfo::getShardCostToNextLevel(const std::string& ownerId) const {
    return itemAs<IntStackableItem>(
        GameItemFactory::createStackableItem(shardType, ownerId, getShardCostAmountToNextLevel()));
}

} // namespace Kelvo::Marchfall::Info
