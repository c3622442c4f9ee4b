/*
 * Works out the highest slot number of each formation key at load time, so that a query is one map
 * lookup.
 */
#include "game/info/formation_info.h"

namespace Kelvo::Marchfall::Info {

int FormationCapacityUnlockInfo::Manager::getMaxCapacity(const std::string& key) const {
    const auto found = maxCapacityDictionary.find(key);
    return found == maxCapacityDictionary.end() ? 0 : found->second;
}

void FormationCapacityUnlockInfo::Manager::onLoadComplete() {
    maxCapacityDictionary.clear();
    for (const FormationCapacityUnlockInfo& formation : values()) {
        // A new entry starts at 0, so a row without slots gives 0; slots 1, 3, 2 give 3.
        int& largest = maxCapacityDictionary[formation.key];
        for (const FormationCapacityUnlockConditionInfo& slot : formation.infos) {
            largest = std::max(largest, slot.capacity);
        }
    }
}

} // namespace Kelvo::Marchfall::Info
