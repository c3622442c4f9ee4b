#include "framework/economy/cost_helper.h"
#include "framework/levels/level_helper.h"

namespace ZuGameEngine {

void StackableCostLevelUpgradeInfo::bind(const LevelUpgradeInfo& row) {
    CustomLevelUpgradeInfo::bind(row);
    costs = CostHelper::asStackableCosts(row.costsToNextLevel);
}

} // namespace ZuGameEngine
