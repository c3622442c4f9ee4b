#include "framework/economy/game_item_factory.h"
#include "framework/economy/stackable_item.h"
#include "framework/levels/level_helper.h"
#include "framework/tables/records/level_table_info.h"

namespace ZuGameEngine {

/// Each cost of the row as it is written, in its order: whoever pays or shows them merges what they need to.
void StackableCostLevelUpgradeInfo::bind(const LevelUpgradeInfo& row) {
    CustomLevelUpgradeInfo::bind(row);
    costs = GameItemFactory::decodeListAs<StackableItem>(row.costsToNextLevel);
}

} // namespace ZuGameEngine
