/*
 * Holds the rules that combat states share: reading the parameter they are entered with, keeping
 * one grid cell at a time, judging a target and building an attack. `closeIn` goes through
 * `reserve`, and that through `hold`, which releases the former cell. A refused handle leaves the
 * present cell as it was.
 */
#include "game/battle/units/combat_state.h"

#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/world/battle_context.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {

CombatStateParam CombatStateParam::from(const std::any& param) {
    // `tryEnter` passes a pointer for the readiness test and a copy for the change of state, so
    // both forms arrive here.
    if (const auto* borrowed = std::any_cast<const CombatStateParam*>(&param))
        return **borrowed;
    if (const auto* owned = std::any_cast<CombatStateParam>(&param))
        return *owned;
    return {};
}

bool StandingCell::isWithin(float distance, Engine::Vec2 point) const {
    return isValid() && CombatUtil::isWithinDistanceOf(position(), point, distance);
}

bool StandingCell::hold(const WorldGrid::Handle& cell) {
    if (!cell.isValid)
        return false;
    // The grid's own release of a cell, which the analyser takes for the C library's.
    WorldGrid::free(std::exchange(handle_, cell)); // NOLINT(clang-analyzer-unix.Malloc)
    return true;
}

bool StandingCell::reserve(const WorldGrid::Handle& cell) {
    if (!hold(cell))
        return false;
    // Comes after `hold` has freed the former cell, so reserving the same cell again leaves it
    // reserved.
    WorldGrid::reserve(cell);
    return true;
}

void StandingCell::closeIn(const UnitController& unit, Engine::Vec2 point) {
    if (WorldGrid::Handle nearest = handle_; unit.tryGetNearestTargetGrid(point, nearest))
        reserve(nearest);
}

void StandingCell::free() {
    // The handle is emptied as the cell is released, so a second call does nothing.
    if (isValid())
        WorldGrid::free(std::exchange(handle_, {})); // NOLINT(clang-analyzer-unix.Malloc)
}

bool isCombatTargetValid(ITarget* target) {
    return target && target->isValid() && target->getStat() && target->getStat()->canBeCombatTarget();
}

AttackRequest makeAttackRequest(UnitController& sender, float damageMultiplier, CriticalChance criticalChance) {
    return AttackRequest::create(
        sender,
        {.damageMultiplier = damageMultiplier,
         .criticalChance = criticalChance,
         .vulnerableHitChance = {CombatEffectSystem::isAbleToVulnerableHit(sender.context().random(), sender.stat())}});
}

} // namespace Kelvo::Marchfall::Dungeon
