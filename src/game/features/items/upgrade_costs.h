#pragma once

#include "framework/economy/fwd.h"
#include "framework/levels/level_helper.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

/// Whose shards a level row asks for.
struct ShardOwner {
    const char* shardType;
    std::string id;

    StackableItemPtr shards(int amount) const;
};

/// The costs of a level row that many heroes, pets or relics share: a shard cost gives only the amount, and is bound
/// to whoever asks.
class CostTemplateLevelUpgradeInfo : public StackableCostLevelUpgradeInfo {
public:
    static const CostTemplateLevelUpgradeInfo& of(const LevelUpgradeInfo& row);

    StackableList getCostsToNextLevel(const ShardOwner& owner) const;
    /// That of the first shard cost; 0 without one.
    int getShardCostAmountToNextLevel(std::string_view shardType) const;
    /// The first; null without one.
    CurrencyItemPtr getCurrencyCostToNextLevel() const;
};

} // namespace Kelvo::Marchfall
