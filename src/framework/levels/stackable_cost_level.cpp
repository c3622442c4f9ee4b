#include "framework/economy/cost_helper.h"
#include "framework/levels/level_helper.h"
#include "framework/tables/records/level_table_info.h"

namespace ZuGameEngine {

void StackableCostLevelUpgradeInfo::bind(const LevelUpgradeInfo& row) {
    CustomLevelUpgradeInfo::bind(row);
    costs = CostHelper::asStackableCosts(row.costsToNextLevel);
}

} // namespace ZuGameEngine
