/*
 * Keeps a dot lit while the player can pay a list of costs, by pairing each path with a watch that
 * sets its dot.
 */
#include "game/features/notifications/cost_monitor.h"

#include "framework/economy/cost_helper.h"
#include "framework/economy/stackable_item.h"
#include "game/features/items/level_costs.h"

namespace Kelvo::Marchfall {

void CostMonitor::watchCosts(const NoticePath& path, const StackableList& costs) {
    watches[path].watch(costs, [path](bool enough) { setNotice(path, enough); });
    setNotice(path, CostHelper::hasEnough(costs));
}

void CostMonitor::watchNextLevel(const NoticePath& path, const LevelRecord* record) {
    if (record && !record->isMaxLevel())
        watchCosts(path, LevelCosts::getUpgradeCosts(*record, 1));
    else
        putOut(path);
}

void CostMonitor::putOut(const NoticePath& path) {
    // The watch goes first, since a live one could light the dot again later.
    watches.erase(path);
    setNotice(path, false);
}

} // namespace Kelvo::Marchfall
