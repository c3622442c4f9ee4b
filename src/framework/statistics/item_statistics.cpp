/*
 * Counts a game item in a statistic: a stack adds its amount under its own key, and other items
 * add 1 under their type and template id.
 */
#include "framework/economy/stackable_item.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"

namespace ZuGameEngine {

void StatisticsController::incrementGameItem(StatisticsType type, const GameItem& item) {
    if (const auto* stack = item.as<StackableItem>())
        incrementStatMap(type, stack->uniqueKey(), stack->getAmount());
    else
        incrementStatMap(type, StatisticKeys::item(item.itemType(), item.templateId()), 1);
}

} // namespace ZuGameEngine
