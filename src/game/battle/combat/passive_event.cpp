#include "game/battle/combat/passive_event.h"

#include "game/battle/units/unit_controller.h"

namespace Kelvo::Marchfall::Dungeon {

void UnitPassiveEvent::setOwner(UnitController* owner) {
    owner_ = owner;
}

void UnitPassiveEvent::trigger(Param* param) {
    UnitController* unit = owner();
    const bool acts = unit && (type == Type::OnDead || unit->isAlive());
    // First, so that an effect which the action sets off cannot fire a spent event again.
    if (!acts || mode == TriggerMode::Once)
        setExpired();
    if (acts)
        doOwnerAction(*unit, param);
}

void UnitPassiveEventNoParam::doOwnerAction(UnitController& owner, Param* /*param*/) {
    if (doActionOnOwner)
        doActionOnOwner(owner);
}

} // namespace Kelvo::Marchfall::Dungeon
