#pragma once

// Typed readings of level rows: `LevelHelper::wrapAs<CharacterLevelUpgradeInfo>(record.levelInfo())`.

#include "framework/economy/currency_item.h"
#include "framework/levels/level_helper.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// A level row's costs, decoded once.
class CostTemplateLevelUpgradeInfo : public CustomLevelUpgradeInfo {
public:
    void bind(const LevelUpgradeInfo& row) override;

    /// The first currency among the costs, or null.
    CurrencyItemPtr getCurrencyCostToNextLevel() const;

protected:
    StackableList costTemplateItems;
};

class AccessoryUpgradeInfo final : public CostTemplateLevelUpgradeInfo {
public:
    const StackableList& getCostsToNextLevel() const { return costTemplateItems; }
};

/// A row that serves many owners: its shard costs state an amount, and are made out to whoever asks.
class ShardCostLevelUpgradeInfo : public CostTemplateLevelUpgradeInfo {
public:
    StackableList getCostsToNextLevel(const std::string& ownerId) const;
    /// Of the first shard cost; 0 when the row has none.
    int getShardCostAmountToNextLevel() const;
    std::shared_ptr<const IntStackableItem> getShardCostToNextLevel(const std::string& ownerId) const;

protected:
    explicit ShardCostLevelUpgradeInfo(const char* shardType) : shardType(shardType) {}

private:
    const char* shardType;
};

class CharacterLevelUpgradeInfo final : public ShardCostLevelUpgradeInfo {
public:
    CharacterLevelUpgradeInfo() : ShardCostLevelUpgradeInfo(ItemTypes::CharacterShard) {}
};

class PetLevelUpgradeInfo final : public ShardCostLevelUpgradeInfo {
public:
    PetLevelUpgradeInfo() : ShardCostLevelUpgradeInfo(ItemTypes::PetShard) {}
};

class RelicLevelUpgradeInfo final : public ShardCostLevelUpgradeInfo {
public:
    RelicLevelUpgradeInfo() : ShardCostLevelUpgradeInfo(ItemTypes::RelicShard) {}

    /// The chance that an attempt succeeds; it is paid for either way.
    float successRate() const { return extraData().getFloat("successRate", 0); }
};

} // namespace Kelvo::Marchfall::Info
