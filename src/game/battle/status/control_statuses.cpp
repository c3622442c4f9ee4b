/*
 * Imposes control on a unit and takes it back again when the status ends. It works through state
 * shared by all statuses on the unit: state changes requested under a status id, ban counts, the
 * state machine's pause flag and the target layer mask. What one hook raises or requests, its
 * counterpart must lower or cancel, `onActiveInGroup` with `onInactiveInGroup` and `onAdd` with
 * `onRemove`. Where heroes, enemies and bosses need different handling, `withFighter` finds the
 * concrete type and overloads do the rest.
 */
#include "game/battle/status/control_statuses.h"

#include "core/containers/ordered_map.h"
#include "core/events/smart_event.h"
#include "core/random.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/effects/requests.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/status/status_group.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/animation_player.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/battle_context.h"

namespace Kelvo::Marchfall::Dungeon::StatusEffect {
namespace {

/// Calls `action` with the unit as a hero, an enemy or a boss. Nothing controls a pet.
template <class Action>
void withFighter(UnitController& unit, Action action) {
    // The action is compiled for all three types, so a generic one needs an overload for each of
    // them, while one that takes a `UnitController&` uses only what they share. For any other unit
    // it is not called.
    if (auto* hero = unit.as<CharacterController>())
        action(*hero);
    else if (auto* enemy = unit.as<EnemyController>())
        action(*enemy);
    else if (auto* boss = unit.as<BossController>())
        action(*boss);
}

void stopWalking(CharacterController& hero) {
    hero.stateMachine().forceGoToState(CharacterStateId::FreemanIdle);
}

void stopWalking(EnemyController& enemy) {
    // An enemy in combat keeps its state, unlike a hero or a boss, who is sent to the resting
    // state regardless.
    if (!enemy.isInCombat())
        enemy.stateMachine().forceGoToState(EnemyStateId::Patrol);
}

void stopWalking(BossController& boss) {
    boss.stateMachine().forceGoToState(BossStateId::SearchTarget);
}

/// Breaks off an attack by going to `rest`; in any other part of a fight, only unlocks the target.
template <class Fighter, class StateId>
void unlockOrRest(Fighter& fighter, ITarget* taunter, StateId rest) {
    // The current state may be null, in which case the target is unlocked if there is a combat
    // state, and otherwise nothing happens.
    const auto* state = fighter.stateMachine().currentState();
    if (state && isAttackStateId(state->state()))
        fighter.stateMachine().forceGoToState(rest);
    else if (auto* combat = fighter.combatState())
        combat->forceUpdateTarget(taunter, false);
}

void releaseFromTaunt(CharacterController& hero, ITarget* taunter) {
    unlockOrRest(hero, taunter, CharacterStateId::FreemanIdle);
}

void releaseFromTaunt(BossController& boss, ITarget* taunter) {
    unlockOrRest(boss, taunter, BossStateId::SearchTarget);
}

void releaseFromTaunt(EnemyController& enemy, ITarget* /*taunter*/) {
    // An enemy leaves combat altogether, whatever it was doing there, so it has no need of the
    // taunter; the parameter only keeps the overloads alike.
    if (enemy.isInCombat())
        enemy.stateMachine().forceGoToState(EnemyStateId::PatrolIdle);
}

bool isStiff(const UnitController& unit) {
    return unit.status().hasActiveStatus(Type::Stiff);
}

} // namespace

void Stun::onActiveInGroup() {
    Instance::onActiveInGroup();
    // The request is filed under the status id, which is what the cancel on switching off uses to
    // find it. A dead unit gets no request.
    if (appliedTarget().isAlive())
        appliedTarget().requestStateChange(statusId, ImposedState::Debuff);
}

void Stun::onInactiveInGroup() {
    Instance::onInactiveInGroup();
    appliedTarget().cancelStateChange(statusId);
}

void Sleep::onActiveInGroup() {
    Instance::onActiveInGroup();
    if (appliedTarget().isAlive())
        appliedTarget().requestStateChange(statusId, ImposedState::Sleep);
}

void Sleep::onInactiveInGroup() {
    Instance::onInactiveInGroup();
    appliedTarget().cancelStateChange(statusId);
}

void Sleep::updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) {
    // Heals, and damage that the sleeper itself deals, pass by without waking it.
    if (!request.is(Perspective::Receiver, MultiplierType::Damage))
        return;
    // The bonus goes into the multipliers of the very hit that asked, and the expiry after it
    // keeps the bonus to that hit.
    multipliers.statusAdditive.addSumOfBaseAddValue(hitDamageMultiplier);
    expire();
}

void Gravity::onAdd(UnitController& unit, int senderId) {
    Instance::onAdd(unit, senderId);
    pullTarget = CombatUtil::findUnit(senderId);
    // Without a sender no state is requested, and the next `update` ends the status.
    if (pullTarget)
        unit.requestStateChange(statusId, ImposedState::Gravity);
}

void Gravity::onRemove() {
    Instance::onRemove();
    appliedTarget().cancelStateChange(statusId);
}

void Gravity::update(float deltaTime) {
    // The duration runs only while the puller is valid; once it is not, the status ends early
    // whatever time is left.
    if (pullTarget.getValid())
        Instance::update(deltaTime);
    else
        expire();
}

void Gravity::updateEffect(float /*deltaTime*/) {
    UnitController& unit = appliedTarget();
    const ITarget* puller = pullTarget.getValid();
    // While something else roots the unit, the pull waits, but the duration goes on running.
    if (!puller || !unit.isAlive() || !unit.stat().canMove())
        return;
    const Engine::Vec2 center = puller->targetingPosition();
    const float stop = unit.getTargetingSizeInDirection(unit.position() - center) + unit.size();
    // The unit is moved only while it is farther away than `stop`: with a stop of 1.5 it moves at
    // distance 2 and stays put at 1. The step is the fixed time step, not the time passed in.
    if (!CombatUtil::isWithinDistanceOf(unit.position(), center, stop))
        unit.moveTowardsTarget(*puller, DungeonTime::fixedDeltaTime());
}

void Knockback::onAdd(UnitController& unit, int senderId) {
    Instance::onAdd(unit, senderId);
    // The ban outlasts this call although the status expires at its end, because `onRemove` is
    // what lowers the count again.
    ++unit.stat().banMovementCount;
    unit.setPositionClamped(CombatUtil::resolveKnockBack(unit.position(), senderId, knockbackDistance));
    expire();
}

void Knockback::onRemove() {
    Instance::onRemove();
    --appliedTarget().stat().banMovementCount;
}

void Ban::onActiveInGroup() {
    Instance::onActiveInGroup();
    // Counts rather than flags let bans overlap: two roots raise the count to 2, and when one ends
    // the remaining 1 still holds the unit. Each raise therefore needs exactly one matching
    // lowering.
    for (const Count count : counts)
        ++(appliedTarget().stat().*count);
}

void Ban::onInactiveInGroup() {
    Instance::onInactiveInGroup();
    for (const Count count : counts)
        --(appliedTarget().stat().*count);
}

Punishment::Punishment(const Setup& setup, float additiveDamagePercent)
    : Ban(setup, {&UnitStatComponent::banMovementCount, &UnitStatComponent::banAbilityCastCount,
                  &UnitStatComponent::banAttackCount}),
      damagePercent(additiveDamagePercent) {}

void Punishment::updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) {
    // Extra damage is added to the other status bonuses, whereas a heal is multiplied by 0, which
    // cancels it however large the other bonuses are.
    if (request.is(Perspective::Receiver, MultiplierType::Damage))
        multipliers.statusAdditive.addSumOfBaseAddValue(damagePercent);
    else if (request.is(Perspective::Receiver, MultiplierType::Heal))
        multipliers.finalValue.multiplyFinalMultiplierValue(0);
}

void Paralyse::onActiveInGroup() {
    FinalStat::onActiveInGroup();
    // The root is counted by hand, since this class builds on `FinalStat` and not on `Ban`; the
    // switch-off below has to mirror it.
    ++appliedTarget().stat().banMovementCount;
}

void Paralyse::onInactiveInGroup() {
    FinalStat::onInactiveInGroup();
    --appliedTarget().stat().banMovementCount;
}

void Paralyse::addModifier() {
    // Reductions are held as positive numbers and negated here, so 0.3 goes in as -0.3. Attack
    // speed is changed by a multiplying modifier, cooldown speed by an adding one.
    modify<UnitStatModifier::FloatBasePercentMultiply>({&UnitStatComponent::AttackSpeed}, -attackSpeedPercentReduction);
    modify<UnitStatModifier::FloatBasePercentAdd>({&UnitStatComponent::AbilityCooldownSpeed},
                                                  -cooldownPercentReduction);
}

void Stiff::onActiveInGroup() {
    Instance::onActiveInGroup();
    withFighter(appliedTarget(), [](UnitController& unit) {
        // Both are stopped, since the machine drives what the unit does and the player what it
        // shows. A unit may have no player.
        unit.machine().pause();
        if (AnimationPlayer* player = unit.animationPlayer())
            player->pause();
    });
}

void Stiff::onInactiveInGroup() {
    Instance::onInactiveInGroup();
    // Another stiffness may still hold the unit, and then the last one to end resumes it. This
    // relies on the ending one no longer counting as active here.
    if (isStiff(appliedTarget()))
        return;
    withFighter(appliedTarget(), [](UnitController& unit) {
        unit.machine().unpause();
        if (AnimationPlayer* player = unit.animationPlayer())
            player->resume();
    });
}

void Trap::onActiveInGroup() {
    Ban::onActiveInGroup();
    withFighter(appliedTarget(), [](auto& fighter) {
        // A unit that stands still is held by the movement ban alone, and its machine runs on.
        if (!fighter.isMoving())
            return;
        // The walking state is left before the pause; the other way round, the machine would be
        // paused while still walking.
        stopWalking(fighter);
        fighter.machine().pause();
    });
}

void Trap::onInactiveInGroup() {
    Ban::onInactiveInGroup();
    // The machine has one pause flag: the trap lifts it even while a stiffness still holds the unit.
    withFighter(appliedTarget(), [](UnitController& unit) { unit.machine().unpause(); });
}

void Taunt::onActiveInGroup() {
    Instance::onActiveInGroup();
    tauntTarget = CombatUtil::findUnit(senderId());
    if (!tauntTarget)
        expire();
}

void Taunt::onRemove() {
    Instance::onRemove();
    // The release waits for removal rather than switching off, and a dead unit is left in its
    // state.
    if (appliedTarget().isAlive())
        withFighter(appliedTarget(), [this](auto& fighter) { releaseFromTaunt(fighter, tauntTarget.get()); });
}

void Taunt::update(float deltaTime) {
    UnitController& unit = appliedTarget();
    ITarget* taunter = tauntTarget.getValid();
    if (!taunter || !unit.isAlive())
        return expire();
    // The fight is started anew on each update, which brings back a unit that turned to someone
    // else. During a debuff this is held back, while the duration still runs.
    if (!unit.isInDebuff())
        unit.startCombat(*taunter, true);
    Instance::update(deltaTime);
}

void Madness::onActiveInGroup() {
    Instance::onActiveInGroup();
    UnitController& unit = appliedTarget();
    // A madness filed under another key may already have widened the mask: its saved mask is the unit's own.
    const Madness* other = otherActiveMadness();
    // Has to be read before the mask is widened below, or the wide mask would be saved as the
    // unit's own and stay after the madness.
    originalTargetLayerMask = other ? other->originalTargetLayerMask : unit.targetLayerMask();
    switchedOn = true;
    unit.updateTargetLayerMask(CombatUtil::allLayers);
    // A unit already in combat keeps its present target until it next enters `CombatIdle`.
    if (!unit.isInCombat() && !unit.isInDebuff()) {
        if (ITarget* victim = tryScan())
            unit.startCombat(*victim, true);
    }
    withFighter(unit, [this]<class Fighter>(Fighter& fighter) {
        using StateId = typename Fighter::StateId;
        // The callback holds `this` and the fighter by reference, so the registration has to be
        // dropped when the status is switched off.
        stateChangeRegistration =
            fighter.stateMachine().onAfterStateChangeFromTo().subscribe([this, &fighter](StateId, StateId next) {
                // `CombatIdle` is where a new victim is picked. The combat state can be null, and
                // then nothing is retargeted.
                if (auto* combat = next == StateId::CombatIdle ? fighter.combatState() : nullptr)
                    combat->forceUpdateTarget(tryScan(), true);
            });
    });
}

void Madness::onInactiveInGroup() {
    Instance::onInactiveInGroup();
    // This comes before the early return below, so that this status stops choosing victims even
    // when another madness keeps the unit mad.
    stateChangeRegistration.unregister();
    switchedOn = false;
    // While another madness holds the unit, it stays mad; the last to end gives the unit its own mask back.
    if (otherActiveMadness())
        return;
    UnitController& unit = appliedTarget();
    unit.updateTargetLayerMask(originalTargetLayerMask);
    // The unit may be fighting one of its own side, so it searches afresh under its restored mask,
    // unless it is dead or under a debuff.
    if (unit.isAlive() && !unit.isInDebuff())
        unit.startSearchingTarget();
}

const Madness* Madness::otherActiveMadness() const {
    const Madness* found = nullptr;
    for (const auto& [key, group] : appliedTarget().status().statusGroups()) {
        // An expired madness still holds the mask until its group drops it, so it is looked for among all held.
        group->visitHeld([&](Instance& status) {
            // Groups hold statuses of all kinds, so the cast picks out the madnesses. `switchedOn`
            // leaves out those that are held but do not have the mask widened.
            const auto* madness = dynamic_cast<const Madness*>(&status);
            if (madness && madness != this && madness->switchedOn)
                found = madness;
            return found != nullptr;
        });
        if (found)
            break;
    }
    return found;
}

ITarget* Madness::tryScan() const {
    const UnitController& unit = appliedTarget();
    const auto isOtherUnit = [&](ITarget& target) { return target.asUnit() && target.targetId() != unit.targetId(); };

    CombatUtil::ColliderList near;
    const int count =
        CombatUtil::getAllTargetsInOvalRange(unit.position(), unit.attackRange(), CombatUtil::allLayers, near);
    // Draws are made with replacement, so the unit itself or the same target can come up
    // repeatedly. With two in range, one of them the unit, both draws miss one time in four, and
    // the scan below decides. With none in range the loop is skipped, so no random index is drawn
    // from an empty list.
    for (int attempt = 0; attempt < count; ++attempt) {
        ITarget* pick =
            CombatUtil::tryGetValidTarget(*near[static_cast<std::size_t>(unit.context().random().next(count))]);
        if (pick && isOtherUnit(*pick))
            return pick;
    }
    return CombatUtil::tryScanTarget(unit.position(), CombatUtil::wholeMap, CombatUtil::allLayers, isOtherUnit);
}

} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
