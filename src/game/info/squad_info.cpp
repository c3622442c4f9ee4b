/*
 * Sorts each formation's slots by index after loading; slots with equal indices keep their table
 * order.
 */
#include "game/info/squad_info.h"

namespace Kelvo::Marchfall::Info {

void CharacterSquadFormationInfo::Manager::onLoadComplete() {
    for (CharacterSquadFormationInfo& formation : mutableValues()) {
        std::ranges::stable_sort(formation.slotInfos, {}, &CharacterSquadSlotInfo::index);
    }
}

} // namespace Kelvo::Marchfall::Info
