/*
 * Cuts a level increase to what the table has left and totals the stack costs of the rows it
 * passes.
 */
#include "game/features/items/level_costs.h"

#include "framework/economy/stackable_item.h"
#include "framework/levels/level_helper.h"
#include "framework/tables/records/level_table_info.h"

namespace Kelvo::Marchfall::LevelCosts {

// At index 7 of a maximum of 10, asking for 5 gives 3; at the maximum it gives 0.
int clampLevelUpToMax(const LevelRecord& record, int levelInc) {
    return std::min(levelInc, record.maxLevelIndex() - record.levelIndex);
}

StackableList getUpgradeCosts(const LevelRecord& record, int levelInc) {
    const auto costsOf = [](const LevelUpgradeInfo& row) -> const StackableList& {
        return LevelHelper::wrapAs<StackableCostLevelUpgradeInfo>(row).costsToNextLevel();
    };
    // Merging turns 100 and 150 of one stack into a single cost of 250.
    return GameItemExtension::collapse(LevelHelper::getUpgradeData(record, levelInc, costsOf, LevelingMethod::costs));
}

} // namespace Kelvo::Marchfall::LevelCosts
