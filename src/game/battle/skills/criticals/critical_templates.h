#pragma once

#include "game/battle/skills/common/shared_shapes.h"

// The shapes of a hero's or squad's critical attack. The critical roll has already succeeded, so every blow of one is
// a sure critical.

namespace Kelvo::Marchfall::Dungeon::Skill {

/// A critical attack whose deliveries report their hits. A miss or a block is followed by nothing.
class CharacterHitCbCriticalAttackState : public HitCallbackState<CharacterCriticalAttackState> {
protected:
    using HitCallbackState::HitCallbackState;

    bool dropsHit(CombatEffectSystem::ResultType flags) const override;
};

/// A box of "width" by "height" that puts a status on every unit it hits.
class CharacterCriticalAttackState_BoxAttack_TargetNerf : public CharacterHitCbCriticalAttackState {
protected:
    bool givesStatus() const override { return true; }
    void readNumbers() override;
    TargetingStatsPtr createTargetingStats() override { return boxAttack(); }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override { return statusFromCaster(nerf); }

    StatusEffect::Request nerf;
};

/// A circle, or a sector when it reads "forwardAngle", that puts a status on every unit it hits.
class CharacterCriticalAttackState_CircleAttack_TargetNerf
    : public CircleAttackTargetNerfShape<CharacterHitCbCriticalAttackState> {};

/// A blow whose hit gives the caster a status.
class CharacterCriticalAttackState_SingleAttack_SelfBuff
    : public SingleAttackStatusShape<CharacterHitCbCriticalAttackState> {
protected:
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override;
};

/// A blow that puts a status on the unit it hits.
class CharacterCriticalAttackState_SingleAttack_TargetNerf
    : public SingleAttackStatusShape<CharacterHitCbCriticalAttackState> {};

/// A blow whose hit gives, at once, a status to the formation's units of a class.
class CharacterCriticalAttackState_SingleAttack_TeamBuff
    : public SingleAttackStatusShape<CharacterHitCbCriticalAttackState> {
protected:
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override;
};

/// A blow that knocks back the unit it hits.
class CharacterHitKnockBackCriticalState final : public CharacterCriticalAttackState_SingleAttack_TargetNerf {
public:
    CharacterHitKnockBackCriticalState() { constants.statusType = StatusEffect::Type::Knockback; }
};

/// A blow that, when it hits a unit of `targetClass`, strikes it once more for each on-hit action.
class TargetClassAdditionalAttackCriticalState : public CharacterHitCbCriticalAttackState {
protected:
    TargetingStatsPtr createTargetingStats() override { return singleAttack(); }
    void _onHit(const HitResponse& response) override;
    /// A fresh blow, which reports nothing, so that it cannot chain.
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override { return singleAttack(false); }
};

/// A blow and nothing more. Whether it hits the target is rolled as it begins.
class AttackOnlyCriticalState : public CharacterHitCbCriticalAttackState {
protected:
    TargetingStatsPtr createTargetingStats() override;
};

/// A circle of "radius", and nothing more.
class CircleAttackOnlyCriticalState : public CircleAttackOnlyShape<CharacterHitCbCriticalAttackState> {};

/// A blow that does more to units of a class, by "conditionalFinalDamageMultiplier".
class TargetClassAdditiveDamageCriticalState
    : public TargetClassAdditiveDamageShape<CharacterHitCbCriticalAttackState> {};

/// A blow that does more to units that carry a status of a tag, by "conditionalFinalDamageMultiplier".
class TargetStatusAdditiveDamageCriticalState
    : public TargetStatusAdditiveDamageShape<CharacterHitCbCriticalAttackState> {};

/// For trials: a blow whose on-hit actions strike again with the same record.
class DummyCriticalState : public DummyShape<CharacterHitCbCriticalAttackState> {};

} // namespace Kelvo::Marchfall::Dungeon::Skill

namespace Kelvo::Marchfall::Dungeon {

/// Every hero and squad critical attack, each under its class's name.
void registerCriticalSkills(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
