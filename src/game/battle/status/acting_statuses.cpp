/*
 * Turns the passing of time, the end of a status or the damage its unit deals into new damage,
 * heals and statuses. Timed ones count down in `updateEffect` and act through `onIntervalReached`;
 * their damage and heals go to the unit as fixed requests or heal requests through `takeEffect`.
 * Reactions to dealt damage hang on a passive event owned by a `DamageTrigger`, which is assigned
 * when the status is switched on and expired when it is switched off.
 */
#include "game/battle/status/acting_statuses.h"

#include "core/containers/property_block.h"
#include "core/log.h"
#include "core/random.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/effects/layers.h"
#include "game/battle/units/unit_controller.h"
#include "game/battle/world/battle_context.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon::StatusEffect {
namespace {

using CombatEffectSystem::ResultType;
using CombatEffectSystem::scaled;

// The records of these two are needed only during the call, so they stay off the heap.

void dealFixedDamage(UnitController& unit, int senderId, BigInt amount, Type source,
                     IgnoreType alsoIgnored = IgnoreType::None) {
    TargetingStats tick;
    tick.info = {TargetingStatsType::Damage, senderId};
    tick.attackRequest =
        AttackRequest::createStatic(std::move(amount), source, IgnoreType::StatusDamageIgnoreType | alsoIgnored);
    unit.takeEffect(tick);
}

void healSelf(UnitController& unit, HealRequest request) {
    TargetingStats heal;
    heal.info = {TargetingStatsType::Heal, unit.targetId()};
    heal.healRequest = std::move(request);
    unit.takeEffect(heal);
}

void stealHealth(UnitController& unit, const BigInt& damageDealt, float share) {
    healSelf(unit, HealRequest::createStatic(scaled(damageDealt, share), IgnoreType::None));
}

} // namespace

void PeriodicTimedInstance::updateEffect(float deltaTime) {
    timeUntilNextExecute -= deltaTime;
    if (timeUntilNextExecute > 0)
        return;
    // The timer is set back to the full interval, and the overshoot is dropped. With an interval
    // of 1 and steps of 0.4, the first update ticks, and the next tick comes three updates later,
    // after 1.2 seconds.
    timeUntilNextExecute = interval;
    onIntervalReached();
}

void Poison::onIntervalReached() {
    UnitController& unit = appliedTarget();
    // Taken from maximum health, so a tick does not shrink as the unit's health falls.
    dealFixedDamage(unit, senderId(), scaled(unit.stat().MaxHealth.finalValue(), healthPercent), Type::Poison);
}

void HealOverTime::onIntervalReached() {
    UnitController& unit = appliedTarget();
    healSelf(unit, HealRequest::create(senderId(), scaled(unit.stat().CurrentHealth().getValue(), healthPercent),
                                       IgnoreType::None));
}

void DOT_SenderAttackPercentage::onIntervalReached() {
    // The sender is looked up again at each tick, so a change in its attack counts from the next
    // tick on.
    const UnitController* sender = CombatUtil::findUnit(senderId());
    if (!sender) {
        LogUtil::logWarning(fmt::format("DOT_SenderAttackPercentage.onApply: sender id: {} not found", senderId()));
        return expire();
    }
    const BigInt amount = scaled(sender->stat().AttackDamage.finalValue(), senderAttackPercent);
    // A weak sender still asks for at least 1 damage per tick.
    dealFixedDamage(appliedTarget(), senderId(), std::max(amount, BigInt(1)), statusType);
}

void Venom::onDurationEnded() {
    UnitController& unit = appliedTarget();
    // A unit that died before the time was up is neither hurt nor a source of further infection.
    if (!unit.isAlive())
        return;
    // At 500 health this asks for 499, which leaves 1. At 1 health it asks for 0, and a minimum on
    // damage must not apply here.
    dealFixedDamage(unit, senderId(), unit.stat().CurrentHealth().getValue() - 1, Type::Venom, IgnoreType::MinDamage);
    // Clearing the venom stops it from spreading, but the damage above has been dealt by then.
    if (!wasCleared())
        infect();
}

void Venom::infect() const {
    const UnitController& unit = appliedTarget();
    // The mask covers the unit's own side, so the venom spreads among its allies and not to its
    // foes.
    const int side = unit.matchClassFilter(UnitClass::C_ALL) ? Layers::playerMask : Layers::enemyMask;
    const auto nearestAlly = [&](bool mustHaveHealthToLose) {
        return CombatUtil::tryScanTarget(unit.position(), CombatUtil::wholeMap, side, [&](ITarget& ally) {
            return ally.targetId() != unit.targetId() &&
                   (!mustHaveHealthToLose || ally.getStat()->CurrentHealth().getValue() > 1);
        });
    };
    // The first search passes over allies at 1 health, from whom the venom could take nothing.
    // Only when there is no other does the second search accept them too.
    ITarget* next = nearestAlly(true);
    if (!next)
        next = nearestAlly(false);
    if (next) {
        // The new venom carries the same duration and the first sender's id, not that of the unit
        // it jumps from, so damage down the chain still counts as the first sender's.
        next->takeEffect(*TargetingStats::createStatusEffectStats(
            senderId(), Factory::createRequest(Type::Venom, Behaviour::Default, duration, {})));
    }
}

SwapByIntervalEffect::SwapByIntervalEffect(const Setup& setup, std::vector<InstancePtr> swapEffects, float interval)
    : PeriodicTimedInstance(setup, interval), swapEffects(std::move(swapEffects)) {
    // `this->` is needed: the plain name means the parameter, which has just been moved from.
    if (this->swapEffects.empty()) {
        LogUtil::logError("SwapByIntervalEffect requires at least one effect to swap between.");
        expire();
    }
}

void SwapByIntervalEffect::onAdd(UnitController& unit, int senderId) {
    Instance::onAdd(unit, senderId);
    if (swapEffects.empty())
        return expire();
    // All of them are added up front, but none is active until the first interval is reached.
    for (const InstancePtr& effect : swapEffects)
        effect->onAdd(unit, senderId);
}

void SwapByIntervalEffect::onRemove() {
    Instance::onRemove();
    // The active status is switched off before any is removed, so it can undo its changes while
    // still attached. Clearing the pointer first keeps later updates from reaching it.
    if (Instance* effect = std::exchange(activeEffect, nullptr))
        effect->onInactiveInGroup();
    for (const InstancePtr& effect : swapEffects)
        effect->onRemove();
}

void SwapByIntervalEffect::update(float deltaTime) {
    Instance::update(deltaTime);
    // Only the active status gets updates; the waiting ones are not told of the time that passes.
    if (activeEffect)
        activeEffect->update(deltaTime);
}

void SwapByIntervalEffect::updateEffect(float deltaTime) {
    // The swap comes first, so a status that has just been switched on gets its effect update in
    // the same step.
    PeriodicTimedInstance::updateEffect(deltaTime);
    if (activeEffect)
        activeEffect->updateEffect(deltaTime);
}

void SwapByIntervalEffect::updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) {
    if (activeEffect)
        activeEffect->updateMultiplier(request, multipliers);
}

void SwapByIntervalEffect::onIntervalReached() {
    if (swapEffects.empty())
        return;
    // The old status lets go before the new one takes hold, so the two never overlap. With a
    // single status in the list, it is switched off and on again at each interval.
    if (activeEffect)
        activeEffect->onInactiveInGroup();
    // With three statuses the index runs 0, 1, 2, 0 and so on.
    activeEffect = swapEffects[turns++ % swapEffects.size()].get();
    activeEffect->onActiveInGroup();
}

void DamageTrigger::assign(UnitController& unit, AfterDealDamagePassiveEvent::Action action) {
    // Ends the event of an earlier activation; otherwise the unit would react twice to the same
    // damage.
    expire();
    passiveEvent =
        std::make_shared<AfterDealDamagePassiveEvent>(UnitPassiveEvent::TriggerMode::Repeated, std::move(action));
    unit.assignPassiveEvent(passiveEvent);
}

void DamageTrigger::expire() {
    // The pointer is emptied as it is read, so a second call, or one before any `assign`, does
    // nothing.
    if (const UnitPassiveEventPtr event = std::exchange(passiveEvent, nullptr))
        event->setExpired();
}

void ApplyStatusAfterDealDamage::onActiveInGroup() {
    Instance::onActiveInGroup();
    UnitController& unit = appliedTarget();
    const TargetingStatsPtr status = TargetingStats::createStatusEffectStats(unit.targetId(), applyStatus);
    // The action holds copies and not `this`, so it does not depend on the life of this status.
    // One delivery record is shared by all the hits of an activation.
    trigger.assign(unit, [status, failures = failures](UnitController&, UnitPassiveEvent::DealDamageParam& param) {
        for (const CombatEffectSystem::CombatResultLog& log : param.result.logs()) {
            // Each result is judged by itself: if an attack has three results and one carries a
            // failure flag, the other two targets still get the status.
            if ((log.type & failures) == ResultType::None)
                TargetingStatsExtension::deliver(status, log.target);
        }
    });
}

void ApplyStatusAfterDealDamage::onInactiveInGroup() {
    Instance::onInactiveInGroup();
    trigger.expire();
}

void BloodThirst::onActiveInGroup() {
    // The base's switch-on is not called, and the switch-off in the header leaves it out too; the
    // two have to stay a pair.
    if (!appliedTarget().isAlive())
        return expire();
    trigger.assign(appliedTarget(), [share = healPercent](UnitController& owner, const AfterDamageParam& param) {
        stealHealth(owner, param.totalDamageDealt, share);
    });
}

void OperationOfQi::onActiveInGroup() {
    FinalStat::onActiveInGroup();
    trigger.assign(appliedTarget(),
                   [chance = healChance, share = healPercent](UnitController& owner, const AfterDamageParam& param) {
                       // One roll decides for the whole event, and the heal is then a share of its
                       // total damage, not of each target's.
                       if (owner.context().random().value() <= chance)
                           stealHealth(owner, param.totalDamageDealt, share);
                   });
}

void OperationOfQi::onInactiveInGroup() {
    FinalStat::onInactiveInGroup();
    trigger.expire();
}

void OperationOfQi::addModifier() {
    modify<UnitStatModifier::FloatBasePercentAdd>({&UnitStatComponent::AttackSpeed}, modValue);
}

void CooldownReduction::onAdd(UnitController& unit, int senderId) {
    Instance::onAdd(unit, senderId);
    // The cooldown stops at zero: 3 seconds less 5 gives 0, not -2. All the work is done on
    // adding, so the status expires right after it.
    unit.stat().setAbilityCooldown(std::max(0.f, unit.stat().AbilityCooldown().getValue() - secondReduction));
    expire();
}

} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
