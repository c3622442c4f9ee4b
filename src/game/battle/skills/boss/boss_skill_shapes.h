#pragma once

#include "core/text/strings.h"
#include "game/battle/skills/boss/boss_skill_state.h"

// The shapes that most boss skills take. A skill of one of them answers a few questions: its index, its status and,
// for a sector, the opening it writes into its record (the hit box's own opening decides whom it reaches). Its
// template gives the answers.

namespace Kelvo::Marchfall::Dungeon {

/// Plays each action of the cast, with its record, at the marked points.
template <class Base>
class BossAtMarkedPoints : public Base {
protected:
    void _doAction(const ActionEventHolderDelayed& action, const TargetingStatsPtr& stats) override {
        this->doActionOnPositionTarget(action, stats);
    }
};

/// Plays each action of the cast, with its record, toward the attack target.
template <class Base>
class BossAtAttackTarget : public Base {
protected:
    void _doAction(const ActionEventHolderDelayed& action, const TargetingStatsPtr& stats) override {
        this->doActionOnAttackTarget(action, stats);
    }
};

/// A skill whose every unit hit takes the status of `nerfType` through the on-hit actions.
class BossTargetNerfAbilityState : public BossHitCbAbilityAttackState {
protected:
    /// The status that its template names.
    virtual StatusEffect::Type nerfType() const { return constants.statusType; }
    bool givesStatus() const override { return true; }

    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        OnHit_doActionOnTarget(onHitAction, createStatusStats(nerfType()), response.targetId);
    }
};

/// An area at the marked points; every unit hit takes the status. One critical decision goes for the whole area.
class BossAbilityAttackState_SectorAttack_TargetNerf : public BossAtMarkedPoints<BossTargetNerfAbilityState> {
public:
    void start() override;

protected:
    virtual float forwardAngle() const { return sectorAngle(); }

    TargetingStatsPtr createTargetingStats() override;

    float radius = 0; ///< read once a spawn
};

/// The same with a box of "width" and "height", read at each action.
class BossAbilityAttackState_BoxAttack_TargetNerf : public BossAtMarkedPoints<BossTargetNerfAbilityState> {
protected:
    TargetingStatsPtr createTargetingStats() override;
};

/// A blow at the target, whose critical the target rolls; the target takes the status.
class BossAbilityAttackState_SingleAttack_TargetNerf : public BossAtAttackTarget<BossTargetNerfAbilityState> {
protected:
    TargetingStatsPtr createTargetingStats() override;
};

/// A blow at the target, after which the boss takes the status.
class BossAbilityAttackState_SingleAttack_SelfBuff : public BossAtAttackTarget<BossHitCbAbilityAttackState> {
protected:
    /// The status that its template names.
    virtual StatusEffect::Type buffType() const { return constants.statusType; }
    bool givesStatus() const override { return true; }

    TargetingStatsPtr createTargetingStats() override;
    void onHit_doAction(const HitResponse& /*response*/, const ActionEventHolderDelayed& onHitAction) override {
        OnHit_doActionOnSelf(onHitAction, createStatusStats(buffType()));
    }
};

/// An area at the marked points, and nothing more. One record serves the whole cast.
class BossSectorAttackOnlyAbilityAttackState : public BossSkillState {
protected:
    virtual float forwardAngle() const { return sectorAngle(); }

    void _onEnterInner(BossStateId prevState, const std::any& param) override;
    void _doAction(const ActionEventHolderDelayed& action) override {
        doActionOnPositionTarget(action, _targetingStats);
    }
    void release() override;

    TargetingStatsPtr _targetingStats;
};

/// The time of the animation's event for a snap, when the config names one.
inline void resolveSnapDelay(SnapConfig& config, float eventTime) {
    if (!isBlank(config.snapDelayKey))
        config.snapDelay = eventTime;
}

/// Whether this frame is the one in which the state's time first reaches the moment.
inline bool crossesNow(float stateTime, float deltaTime, float moment) {
    return stateTime - deltaTime <= moment && stateTime >= moment;
}

/// Every boss skill and telegraph.
void registerBossSkillComponents(Engine::ComponentRegistry& registry);
/// Those of the opening tutorial's boss.
void registerTutorialBossSkills(Engine::ComponentRegistry& registry);
/// Those of the challenge dungeon's bosses.
void registerChallengeBossSkills(Engine::ComponentRegistry& registry);
/// Those of the side dungeons' bosses.
void registerSideDungeonBossSkills(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
