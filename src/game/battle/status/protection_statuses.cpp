/*
 * Carries out the statuses that soften or absorb damage, keep other statuses off, hold off death,
 * revive a unit or strip statuses by tag. The overriding hooks call the base hook first, and then
 * change the unit's stats, status component or state machine. What one hook puts on the unit its
 * counterpart takes off, so the two must stay paired. The consume methods handle one hit per call
 * and expire the status once its charges or its shield value run out.
 */
#include "game/battle/status/protection_statuses.h"

#include "core/throw_error.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/formation/unit_group.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/character_controller.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon::StatusEffect {

using CombatEffectSystem::scaled;

Barrier::Barrier(const Setup& setup, UnitClass filterClass, float damageReduction, float barrierCount)
    : Instance(setup), _filterClass(filterClass), _barrierCount(barrierCount),
      modifier(std::make_shared<UnitStatModifier::FloatBaseAdd>(damageReduction, statusId)) {}

void Barrier::consumeBarrier(UnitClass senderClass, bool isCritical, BigInt& remaining) {
    if (isCritical)
        remaining = 0;
    // A critical hit is wiped out whatever the sender's class, but it costs a charge only on a
    // class match. The count is a float that drops by 1 before the test: 2.5 goes to 1.5, 0.5 and
    // -0.5, so the third matching hit ends the barrier.
    if (hasFlag(_filterClass, senderClass) && --_barrierCount <= 0)
        expire();
}

void Barrier::onActiveInGroup() {
    Instance::onActiveInGroup();
    appliedTarget().stat().BarrierDamageReductionMultiplier.addModifier(modifier);
}

void Barrier::onInactiveInGroup() {
    Instance::onInactiveInGroup();
    appliedTarget().stat().BarrierDamageReductionMultiplier.removeModifier(modifier);
}

void HealthShield::onAdd(UnitController& unit, int senderId) {
    Instance::onAdd(unit, senderId);
    // A negative share counts as 0. The value is fixed here, so later changes of maximum health do
    // not alter it.
    shieldValue_ = scaled(unit.stat().MaxHealth.finalValue(), std::max(healthPercent, 0.f));
}

bool HealthShield::consumeShield(BigInt& damage) {
    // This has to be a copy, as `std::min` returns a reference to one of the two values changed
    // below. With 30 left and 100 damage, 30 is taken, 70 passes on and the shield expires.
    const BigInt taken = std::min(shieldValue_, damage);
    shieldValue_ -= taken;
    damage -= taken;
    if (shieldValue_.sign() <= 0)
        expire();
    return taken.sign() > 0;
}

void BlockShield::consumeShield() {
    // A count of 3 lasts for three calls, and a count of 0 or less ends on the first, like 1.
    if (remainBlockCount > 1)
        --remainBlockCount;
    else
        expire();
}

void StatusEffectGroupShield::onAdd(UnitController& unit, int senderId) {
    Instance::onAdd(unit, senderId);
    for (const Tag tag : statusTags) {
        unit.status().removeStatusByTag(tag);
        unit.status().addEffectShield(tag);
    }
}

void StatusEffectGroupShield::onRemove() {
    Instance::onRemove();
    for (const Tag tag : statusTags)
        appliedTarget().status().removeEffectShield(tag);
}

void RuinsProtection::updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) {
    if (request.is(Perspective::Receiver, MultiplierType::Damage) && appliedTarget().status().hasActiveTag(Tag::Burn))
        multipliers.statusAdditive.addSumOfBaseAddValue(_additionalDamage);
}

void Unbreakable::onActiveInGroup() {
    Curse::onActiveInGroup();
    UnitStatComponent& stat = appliedTarget().stat();
    stat.setBanDeathCount(stat.banDeathCount() + 1);
}

// If the status was cleared, this only lifts the ban and leaves the unit's health alone.
void Unbreakable::onInactiveInGroup() {
    Curse::onInactiveInGroup();
    UnitStatComponent& stat = appliedTarget().stat();
    // The health goes while the ban still holds, so that the unit dies exactly once, and then counts as dead.
    if (!wasCleared())
        stat.decreaseCurrentHealth(BigInt(stat.CurrentHealth().getValue()));
    stat.liftDeathBanQuietly();
    if (!wasCleared())
        appliedTarget().forceDie();
}

void Revive::onAdd(UnitController& unit, int senderId) {
    Instance::onAdd(unit, senderId);
    unit.stat().increaseCurrentHealth(scaled(unit.stat().MaxHealth.finalValue(), healHpPercent));
    if (auto* hero = unit.as<CharacterController>()) {
        hero->stateMachine().forceGoToState(CharacterStateId::Revive);
        if (IFormationUnitGroup* group = hero->getUnitGroup())
            group->onUnitRevive();
    } else if (auto* boss = unit.as<BossController>())
        boss->stateMachine().forceGoToState(BossStateId::Revive);
    else
        logNewError<InvalidOperationException>(fmt::format("type {} cannot apply revive status", unit.description()));
}

void RemoveStatus::onAdd(UnitController& unit, int senderId) {
    Instance::onAdd(unit, senderId);
    unit.status().removeStatusByTag(_removeTag);
    // `Instance::onAdd` resets the expired flag, so this has to come after it.
    expire();
}

} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
