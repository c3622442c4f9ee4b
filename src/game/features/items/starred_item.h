#pragma once

#include "framework/economy/fwd.h"
#include "framework/economy/game_item.h"
#include "framework/economy/quote.h"
#include "framework/levels/level_record.h"
#include "game/info/namespaces.h"

#include <cstdint>

namespace Kelvo::Marchfall {

struct ShardOwner;

/// A hero or a pet: owned once, it climbs one table of levels and another of stars, for currency and its own shards.
class StarredItem : public GameItem, public IDisplayableItem {
public:
    /// The numbers of the current rows, not their indices.
    int level() const { return levelRecord.level(); }
    int starLevel() const { return starLevelRecord.level(); }

    /// There is another level, and the player can pay for it.
    bool canUpgrade() const;
    StackableList getUpgradeCosts() const;
    /// Those of each of the next levels, not merged. Throws "MAX_LEVEL_REACHED" past the last row.
    StackableList getUpgradeCosts(int levelInc) const;
    /// What the levels up to the current one have cost, merged.
    StackableList getSpentUpgradeCosts() const;
    StackableItemPtr getUpgradeShardCost() const;
    /// The shards for all the levels still ahead.
    StackableItemPtr getMaxUpgradeShardCost() const;
    /// Null when the row has none, here and for the star.
    CurrencyItemPtr getUpgradeCurrencyCost() const;

    /// What raising it by `levelInc` levels (at least 1) would take, or why not: "MAX_LEVEL_REACHED" past its last
    /// level, or a lack of the costs. The owner's operation checks that it is owned and applies this.
    Quote quoteUpgrade(int levelInc) const;
    /// The same for the next star.
    Quote quoteAdvanceStar() const;

    bool canAdvanceStar() const;
    StackableList getAdvanceStarCosts() const;
    StackableItemPtr getAdvanceStarShardCost() const;
    CurrencyItemPtr getAdvanceStarCurrencyCost() const;

    virtual ShardOwner shardOwner() const = 0;

    std::string displayAmount() const override { return "1"; }
    std::string fullAmount() const override { return "1"; }
    std::string getDisplayAmount(int) const override { return {}; }
    SortKey getSorting(SortingType sorting) const override;

    /// "<type>(<id>,<level>,<star>)".
    static std::string encode(const GameItem& item);
    /// Takes the level and the star that follow the id in an item string, where there are any.
    void readLevels(const std::vector<std::string>& variables);
    Json toJson() const override;
    /// Throws KeyNotFoundException for a level table that no longer exists.
    void readJson(const Json& stored);

    LevelRecord levelRecord;
    LevelRecord starLevelRecord;

    StarredItem(std::string templateId, const std::string& levelTable, const std::string& starLevelTable);

private:
    StackableList costsOfSteps(const LevelRecord& from, int count) const;
    StackableItemPtr shardCostAt(const LevelRecord& record) const;

    // When it was first owned, in the ticks of a DateTime, which this header need not define.
    std::int64_t createdAtTicks;
};

/// For a stored record whose table has since become shorter. Throws KeyNotFoundException when the table is gone.
void clampToTable(LevelRecord& record);

} // namespace Kelvo::Marchfall
