/*
 * Carries one boss skill from the readiness test to its last delayed hit. The entry takes the
 * fight and the marked points out of the parameter, and the actions then go to those points, to
 * the boss or to its target. Skills with hit callbacks add a second path: their record calls back
 * for a struck unit, misses and blocks are dropped, and the on-hit lists are played at once or
 * through the scheduler. Numbers come from the skill row's block, which is empty when the row is
 * missing. The marked points are kept from the entry to the release, so actions that use them
 * belong between the two.
 */
#include "game/battle/skills/boss/boss_skill_state.h"

#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/effects/dungeon_scheduler.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/world/battle_context.h"
#include "game/info/enemy_skill_info.h"
#include "game/stats/skill_properties.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {

using Id = BossStateId;
using SkillStatInfoExtension::ensureGetFloat;

BossSkillParam BossSkillParam::from(const std::any& param) {
    if (const auto* skill = std::any_cast<BossSkillParam>(&param))
        return *skill;
    // The parameter may also hold a pointer to a skill parameter. It is copied here, so the
    // pointed-to object has to live only until this call returns.
    if (const auto* borrowed = std::any_cast<const BossSkillParam*>(&param))
        return **borrowed;
    BossSkillParam result;
    static_cast<CombatStateParam&>(result) = CombatStateParam::from(param);
    return result;
}

const PropertyBlock& skillProperties(const EnemySkillInfo* skillInfo) {
    static const PropertyBlock none;
    return skillInfo ? skillInfo->extraData : none;
}

void BossSkillState::start() {
    BossAttackActionState::start();
    // A row without "initialCoolDown" begins on the largest float, so waiting does not make the
    // skill ready. A telegraph can still lead into it, because _isReady lets that case past the
    // cooldown.
    startSkillCooldown(ensureGetFloat(properties(), "initialCoolDown", noCooldown));
}

void BossSkillState::checkContent(Engine::ContentCheck& check) const {
    BossAttackActionState::checkContent(check);
    if (skillIndex() <= 0)
        check.fail("it is a boss skill, but its template names no skillIndex");
    if (givesStatus() && constants.statusType == StatusEffect::Type::Unknown)
        check.fail("it gives a status, but its template names no statusType");
    if (singlesOutClass() && constants.targetClass == UnitClass::ALL)
        check.fail("it singles out a class, but its template names no targetClass");
}

float BossSkillState::sectorAngle() const {
    return constants.readsForwardAngle ? SkillStatInfoExtension::forwardAngle(properties()) : constants.forwardAngle;
}

bool BossSkillState::isInCooldown() const {
    return unit->isSkillInCooldown(skillIndex());
}

void BossSkillState::startSkillCooldown(float cooldown) {
    unit->startSkillCooldown(skillIndex(), cooldown);
}

float BossSkillState::cooldown() const {
    return skillInfo ? ensureGetFloat(skillInfo->extraData, "coolDown", noCooldown) : noCooldown;
}

float BossSkillState::skillRange() const {
    return skillInfo && skillInfo->skillRange ? *skillInfo->skillRange : unit->attackRange();
}

bool BossSkillState::isTargetInSkillRange(const ITarget& target) const {
    const Engine::Vec2 from = unit->position();
    const Engine::Vec2 there = target.targetingPosition();
    // The target's own size toward the boss is added to the range: with a range of 3 and a size of
    // 0.5, a target at 3.4 is still in range.
    return CombatUtil::isWithinOvalDistanceOf(from, there,
                                              target.getTargetingSizeInDirection(from - there) + skillRange());
}

bool BossSkillState::_isReady(const std::any& param) {
    if (unit->isSkillBanned())
        return false;
    // After a telegraph neither the cooldown nor the range is asked again, so a target that walked
    // off meanwhile does not cancel the strike. A ban does, because it is tested first.
    if (const auto* current = stateMachine().currentState(); current && isSkillPreviewStateId(current->state()))
        return true;
    if (isInCooldown())
        return false;
    const CombatStateParam fight = BossSkillParam::from(param);
    ITarget* target = fight.target.get();
    return target && isTargetInSkillRange(*target);
}

void BossSkillState::_onEnterInner(Id prevState, const std::any& param) {
    BossSkillParam skill = BossSkillParam::from(param);
    // std::any_cast matches the exact stored type, so the base class is handed a plain
    // CombatStateParam cut from the copy. The marked points stay in `skill` for the steps below.
    BossAttackActionState::_onEnterInner(prevState, std::any(static_cast<const CombatStateParam&>(skill)));
    if (enteredWithoutSkill())
        return;
    // From here on the list has at least one entry, which front() below relies on. Without marked
    // points that entry is the target, though its handle may be empty.
    if (!skill.positionTarget.empty())
        positionTargets_ = std::move(skill.positionTarget);
    else
        positionTargets_.assign(1, target);
    if (const ITarget* first = positionTargets_.front().get())
        unit->updateHorizontalFacing(first->targetingPosition().x - unit->position().x);
    // A skill that follows a telegraph leaves the cooldown alone here; one entered from another
    // state starts it now, at the beginning of the cast.
    if (!isSkillPreviewStateId(prevState))
        startSkillCooldown();
}

void BossSkillState::release() {
    positionTargets_.clear();
    BossAttackActionState::release();
}

CriticalChance BossSkillState::getCriticalChanceOnTarget() {
    ITarget* victim = target.get();
    // This is a fresh roll at each call, so a request that should have one answer for all its
    // receivers must call it once and keep the result.
    return CombatEffectSystem::isAbleToCriticalHit(unit->context().random(), unit->stat(),
                                                   victim ? victim->getStat() : nullptr)
               ? CriticalChance::Success
               : CriticalChance::Fail;
}

AttackRequest BossSkillState::createAttackRequest() {
    return makeAttackRequest(*unit, SkillStatInfoExtension::damageMultiplier(properties()),
                             getCriticalChanceOnTarget());
}

AttackRequest BossSkillState::createCalculateOnHitAttackRequest() {
    return makeAttackRequest(*unit, SkillStatInfoExtension::damageMultiplier(properties()),
                             CriticalChance{unit->stat().CriticalChance.finalValue()});
}

void BossSkillState::doActionOnPositionTarget(const ActionEventHolder& action, const TargetingStatsPtr& stats) const {
    for (const TargetHandle& point : positionTargets_) {
        // Positions are read when the action fires, not when the points were marked, so the action
        // follows a unit that has moved. With three points of which one is gone, two actions go to
        // the units and the third to the last place of the target.
        if (ITarget* there = point.getValid())
            unit->doAction(action, stats, there, there->targetingPosition());
        else
            unit->doAction(action, stats, nullptr, lastTargetAlivePosition);
    }
}

void BossSkillState::doActionOnSelf(const ActionEventHolder& action, const TargetingStatsPtr& stats) const {
    doActionOnSpecificIfValid(action, stats, unit);
}

TargetingStatsPtr BossSkillState::createStatusStats(StatusEffect::Type type) const {
    return TargetingStats::createStatusEffectStats(
        unit->targetId(), StatusEffect::Factory::createRequest(type, StatusEffect::Behaviour::Default, properties()));
}

void BossHitCbAbilityAttackState::getActions(ActionEventList& actionEvents) const {
    BossSkillState::getActions(actionEvents);
    ActionEventHolderExtension::appendTo(actionEvents, onFirstHitActionEvents);
    ActionEventHolderExtension::appendTo(actionEvents, onHitActionEvents);
}

bool BossHitCbAbilityAttackState::isOnHitFailed(CombatEffectSystem::ResultType result) const {
    using CombatEffectSystem::ResultType;
    return hasFlag(result, ResultType::Miss) || hasFlag(result, ResultType::IsBlocked);
}

void BossHitCbAbilityAttackState::_onEnterInner(Id prevState, const std::any& param) {
    // Cleared here rather than at the exit: a projectile that lands after the exit must not spend the next cast's
    // first hit.
    hasTriggeredFirstHitAction = false;
    BossSkillState::_onEnterInner(prevState, param);
}

TargetingStats::OnHit BossHitCbAbilityAttackState::onHitCallback() {
    // The lambda holds handles instead of `this`, because a projectile may land after the state or
    // the boss is gone. Both are looked up again at each hit.
    return [self = Engine::Handle<BossHitCbAbilityAttackState>(this),
            caster = TargetHandle(unit)](const HitResponse& response) {
        if (BossHitCbAbilityAttackState* state = self.get(); state && caster.get())
            state->onHit(response);
    };
}

void BossHitCbAbilityAttackState::onHit(const HitResponse& response) {
    if (isOnHitFailed(response.combatResultType))
        return;
    if (!hasTriggeredFirstHitAction && !onFirstHitActionEvents.empty()) {
        // Set only after the failed hits are filtered out: for a miss followed by two hits, the
        // first of the two hits plays the first-hit actions, and both play the on-hit actions.
        hasTriggeredFirstHitAction = true;
        for (const ActionEventHolderDelayed& action : onFirstHitActionEvents)
            onHit_doAction(response, action);
    }
    for (const ActionEventHolderDelayed& action : onHitActionEvents)
        onHit_doAction(response, action);
}

void BossHitCbAbilityAttackState::OnHit_doActionOnTarget(const ActionEventHolderDelayed& onHitAction,
                                                         const TargetingStatsPtr& stats, int targetId) const {
    UnitController* victim = CombatUtil::findUnit(targetId);
    if (!victim)
        return;
    if (onHitAction.delay <= 0.001f)
        return doActionOnSpecificIfValid(onHitAction, stats, victim);
    // The action is captured by reference, so callers must pass an element of the state's own
    // lists, not a temporary. The task looks up the boss before it touches that reference, and
    // drops the action if either unit is gone by then.
    DungeonTime::dungeonScheduler().addTask(
        onHitAction.delay, [caster = TargetHandle(unit), victim = TargetHandle(victim), &onHitAction, stats] {
            // The holder belongs to the boss's template, which lives as long as the boss's object.
            if (UnitController* boss = caster.unit(); boss && victim.getValid())
                boss->doAction(onHitAction, stats, victim.get());
        });
}

void BossHitCbAbilityAttackState::OnHit_doActionOnSelf(const ActionEventHolderDelayed& onHitAction,
                                                       const TargetingStatsPtr& stats) const {
    OnHit_doActionOnTarget(onHitAction, stats, unit->targetId());
}

} // namespace Kelvo::Marchfall::Dungeon
