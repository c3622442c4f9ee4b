/*
 * Binds a handle to one life of a target, hands out the ids that tell those lives apart, and
 * forwards predictions to valid targets only.
 */
#include "game/battle/effects/target.h"

#include "core/singleton.h"
#include "core/throw_error.h"
#include "game/battle/units/unit_controller.h"

namespace Kelvo::Marchfall::Dungeon {

TargetHandle::TargetHandle(ITarget* newTarget) : target(newTarget) {
    if (!target)
        return;
    // `get` compares this id with the target's current one, which is how a unit reissued by its
    // pool is told from the one first aimed at.
    id = target->targetId();
    if (UnitController* unit = target->asUnit())
        unitLife = Engine::Handle<UnitController>(unit);
    else
        point = target->shared_from_this();
}

ITarget* TargetHandle::operator->() const {
    if (!get())
        throwError<NullReferenceException>("The target is gone");
    return target;
}

int TargetIdGenerator::getTargetId() {
    struct Counter {
        int nextTargetId = 0;
    };
    return ++Singletons::get<Counter>().nextTargetId;
}

void ITargetExtension::predictEffectIfValid(ITarget* target, TargetingStats& stats, float damageMultiplier) {
    if (target && target->isValid())
        target->predictEffect(stats, damageMultiplier);
}

} // namespace Kelvo::Marchfall::Dungeon
