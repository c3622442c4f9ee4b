#include "framework/economy/claims.h"

#include "core/futures/validation.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/statistics/statistics_controller.h"

namespace ZuGameEngine::Claims {

// A row without costs succeeds here with an empty list, since `CostHelper` would log a warning for
// it.
Validation<StackableList> validateCosts(const std::vector<std::string>& costs) {
    return costs.empty() ? StackableList() : CostHelper::validateEnoughCosts(costs);
}

void pay(const StackableList& costs) {
    InventoryController::instance().deductStackableItems(costs);
    StatisticsController::instance().spendCosts(costs);
}

// The rewards are rolled once, and the same value is dispatched and answered, so the caller can
// show exactly what was given.
RewardData give(const std::vector<std::string>& rewards) {
    RewardData rolled = RewardData::predictReward(rewards);
    RewardDispatcher::dispatch(rolled);
    return rolled;
}

} // namespace ZuGameEngine::Claims
