#pragma once

#include "game/battle/effects/target.h"
#include "game/stats/status_request.h"
#include "game/stats/unit_class.h"

#include <boost/container/small_vector.hpp>
#include <functional>

namespace ZuEngine {
class PropertyBlock;
}

namespace Kelvo::Marchfall::Dungeon {
class CharacterController;
class IFormationUnitGroup;
} // namespace Kelvo::Marchfall::Dungeon

/// What the skills of heroes, squads and their passives share: the walk over a caster's formation, and delays.
namespace Kelvo::Marchfall::Dungeon::Skill {

/// Held by handle, since any delivery may end the battle and reset them.
using UnitHandles = boost::container::small_vector<TargetHandle, 64>;

/// Every unit of every group of the caster's formation, in formation and group order, the dead included, whose class
/// passes the filter.
UnitHandles formationUnits(const CharacterController& caster, UnitClass filter = UnitClass::ALL);
/// The living unit with the smallest share of its health left, the first one found on a tie; null when none lives.
CharacterController* lowestHealthUnit(const CharacterController& caster);
/// The living group whose weakest unit has the smallest share of health left, the first one on a tie.
IFormationUnitGroup* lowestHealthGroup(const CharacterController& caster);

/// A status that ends by its duration, of the skill's properties.
StatusEffect::Request defaultStatusRequest(StatusEffect::Type type, const PropertyBlock& properties);

/// Runs `play` now, or after `delay` seconds of battle time when the delay is above `threshold`.
void playAfter(float delay, float threshold, std::function<void()> play);

} // namespace Kelvo::Marchfall::Dungeon::Skill
