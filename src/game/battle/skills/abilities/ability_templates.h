#pragma once

#include "game/battle/skills/common/shared_shapes.h"

// The shapes of a hero's or squad's ability: how it is aimed, what it carries, and what follows a hit. Each character's
// ability is one of them with its constants, or a class of its own built on one.

namespace Kelvo::Marchfall::Dungeon::Skill {

using CombatEffectSystem::ResultType;

/// An ability whose deliveries report their hits. A hit is dropped only when it both missed and was blocked.
class CharacterHitCbAbilityAttackState : public HitCallbackState<CharacterSkillState> {
protected:
    using HitCallbackState::HitCallbackState;

    virtual ResultType hitFailResultType() const { return ResultType::Miss | ResultType::IsBlocked; }
    bool dropsHit(ResultType flags) const override { return hasFlag(flags, hitFailResultType()); }
};

/// A circle whose every hit gives the caster a status.
class CharacterAbilityAttackState_CircleAttack_SelfBuff
    : public CircleAttackStatusShape<CharacterHitCbAbilityAttackState> {
protected:
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override;
};

/// A circle, or a sector when it reads "forwardAngle", that puts a status on every unit it hits.
class CharacterAbilityAttackState_CircleAttack_TargetNerf
    : public CircleAttackTargetNerfShape<CharacterHitCbAbilityAttackState> {};

/// A sector by "forwardAngle" that puts a status on every unit it hits.
class CharacterAbilityAttackState_SectorAttack_SuccessAddStatus
    : public CharacterAbilityAttackState_CircleAttack_TargetNerf {
public:
    CharacterAbilityAttackState_SectorAttack_SuccessAddStatus() { constants.readsForwardAngle = true; }
};

/// A circle whose every hit gives a status to the formation's units of a class.
class CharacterAbilityAttackState_CircleAttack_TeamBuff
    : public CircleAttackStatusShape<CharacterHitCbAbilityAttackState> {
protected:
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override {
        toFormation(action, stats, constants.targetClass, 0.01f);
    }
};

/// A blow whose hit gives the caster a status while it lives.
class CharacterAbilityAttackState_SingleAttack_SelfBuff
    : public SingleAttackStatusShape<CharacterHitCbAbilityAttackState> {
protected:
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override;
};

/// A blow that puts a status on the unit it hits.
class CharacterAbilityAttackState_SingleAttack_TargetNerf
    : public SingleAttackStatusShape<CharacterHitCbAbilityAttackState> {};

/// A blow whose hit gives a status to the formation's units of a class.
class CharacterAbilityAttackState_SingleAttack_TeamBuff
    : public SingleAttackStatusShape<CharacterHitCbAbilityAttackState> {
protected:
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override {
        toFormation(action, stats, constants.targetClass, 0.01f);
    }
};

/// A blow and nothing more.
class AttackOnlyAbilityState : public CharacterHitCbAbilityAttackState {
protected:
    TargetingStatsPtr createTargetingStats() override { return singleAttack(false); }
};

/// A box of "width" by "height", and nothing more.
class BoxAttackOnlyAbilityState : public CharacterHitCbAbilityAttackState {
protected:
    void readNumbers() override { readSize(); }
    TargetingStatsPtr createTargetingStats() override { return boxAttack(false); }
};

/// A circle of "radius", and nothing more.
class CircleAttackOnlyAbilityState : public CircleAttackOnlyShape<CharacterHitCbAbilityAttackState> {};

/// No attack: its actions give the caster a status while it lives.
class SelfBuffOnlyAbilityState : public CharacterHitCbAbilityAttackState {
protected:
    bool givesStatus() const override { return true; }
    void readNumbers() override { _buffStats = statusFromCaster(readStatus(constants.statusType)); }
    TargetingStatsPtr createTargetingStats() override { return nullptr; }
    void _doAction(const ActionEventHolderDelayed& action) override;

    TargetingStatsPtr _buffStats;
};

/// A blow that does more to units of a class, by "conditionalFinalDamageMultiplier".
class TargetClassAdditiveDamageAbilityState : public TargetClassAdditiveDamageShape<CharacterHitCbAbilityAttackState> {
};

/// A blow that does more to units that carry a status of a tag, by "conditionalFinalDamageMultiplier".
class TargetStatusAdditiveDamageAbilityState
    : public TargetStatusAdditiveDamageShape<CharacterHitCbAbilityAttackState> {};

/// No attack: its actions give a status to the formation's units of a class, and its timed `_castActions` play on the
/// caster with that status.
class CharacterClassBuffAbilityState : public CharacterHitCbAbilityAttackState {
public:
    void getActions(ActionEventList& actionEvents) const override;

protected:
    void onCreated() override;
    bool givesStatus() const override { return true; }
    void readNumbers() override { _targetingStats = statusFromCaster(readStatus(constants.statusType)); }
    TargetingStatsPtr createTargetingStats() override { return nullptr; }
    void _onEnterInner(CharacterStateId prevState, const std::any& param) override;
    void _updateInner(float deltaTime) override;
    void _doAction(const ActionEventHolderDelayed& action) override;

    std::size_t currentCastActionIndex = 0;
    std::vector<ActionEventHolderDelayed> _castActions;
    TargetingStatsPtr _targetingStats;

    ENGINE_FIELDS(CharacterHitCbAbilityAttackState, _castActions)
};

/// For trials: a blow with a cooldown and a range of its own, whose on-hit actions strike again with the same record.
class DummyAbilityState : public DummyShape<CharacterHitCbAbilityAttackState> {
public:
    float cooldown() const override { return _cooldown; }
    float skillRange() const override { return _skillRange; }

protected:
    float _cooldown = 10;
    float _skillRange = 3;

    ENGINE_FIELDS(DummyShape, _cooldown, _skillRange)
};

} // namespace Kelvo::Marchfall::Dungeon::Skill

namespace Kelvo::Marchfall::Dungeon {

/// Every hero and squad ability, each under its class's name.
void registerAbilitySkills(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
