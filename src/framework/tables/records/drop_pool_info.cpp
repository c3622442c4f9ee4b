/*
 * Prepares drop pools for drawing: markers for hand-written pools, roll ranges and portion totals
 * for loaded ones.
 */
#include "framework/tables/records/drop_pool_info.h"

#include <limits>

namespace ZuGameEngine {

void ClientDropPoolInfo::completeAuthored() {
    PortionInfoHelper::generateMarkers(rollInfo);
    PortionInfoHelper::generateMarkers(dropInfo);
}

void ClientDropPoolInfo::Manager::onLoadComplete() {
    for (ClientDropPoolInfo& pool : mutableValues()) {
        // Starts at the largest int so that the first roll replaces it; a pool without rolls keeps
        // it, with a maximum of 0. Rolls of 1 and 3 give a range of 1 to 3.
        pool.minRollValue = std::numeric_limits<int>::max();
        pool.maxRollValue = pool.totalRollPortions = pool.totalDropPortions = 0;
        for (const ClientDropPoolRollInfo& roll : pool.rollInfo) {
            pool.minRollValue = std::min(pool.minRollValue, roll.value);
            pool.maxRollValue = std::max(pool.maxRollValue, roll.value);
            pool.totalRollPortions = PortionInfoHelper::addPortion(pool.totalRollPortions, roll.portion);
        }
        for (const ClientDropPoolPortionInfo& drop : pool.dropInfo) {
            pool.totalDropPortions = PortionInfoHelper::addPortion(pool.totalDropPortions, drop.portion);
        }
    }
}

} // namespace ZuGameEngine
