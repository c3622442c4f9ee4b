#pragma once

#include "game/battle/status/status_effect.h"

namespace Kelvo::Marchfall::Info {
struct StatusEffectInfo;
}

namespace Kelvo::Marchfall::Dungeon {

class StatusEffectGroup;

/// The receiver's side of a status effect: what each type becomes on a unit. A number that is no type throws
/// `ArgumentOutOfRangeException`.
namespace StatusEffect::Factory {

/// False for the few types that cannot be applied.
bool hasGroup(Type type);
/// Null, with an error in the log, when the request has no row or too few values to be applied.
const StatusEffectInfo* tryGetRowFor(const Request& request);
std::shared_ptr<StatusEffectGroup> createGroup(Type type, UnitController& unit);
/// Offers the group the instances that the request stands for. `row` is from `tryGetRowFor`.
void addGroupStatus(StatusEffectGroup& group, int senderId, const Request& request, const StatusEffectInfo& row);

} // namespace StatusEffect::Factory
} // namespace Kelvo::Marchfall::Dungeon
