#pragma once

#include "engine/content/content_check.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/info/status_effect_type.h"
#include "game/stats/unit_class.h"

#include <limits>

namespace ZuEngine {
class PropertyBlock;
}

namespace Kelvo::Marchfall::Dungeon {

/// What a skill is entered with: the fight, and the points that its telegraph marked. A skill without marked points
/// aims at its target.
struct BossSkillParam : CombatStateParam {
    std::vector<TargetHandle> positionTarget;

    static BossSkillParam create(std::vector<TargetHandle> positionTarget, TargetHandle combatTarget) {
        BossSkillParam param;
        param.target = std::move(combatTarget);
        param.positionTarget = std::move(positionTarget);
        return param;
    }
    /// Either kind of parameter; a plain fight has no marked points.
    static BossSkillParam from(const std::any& param);
};

/// The largest float: a skill without a cooldown of its own is never ready by itself.
inline constexpr float noCooldown = std::numeric_limits<float>::max();

/// The block of the skill's row, or an empty one when the row is missing.
const PropertyBlock& skillProperties(const EnemySkillInfo* skillInfo);

/// The facts that tell one boss skill from another of its class. The boss's template gives them, from the same place
/// in content as the skill's row, so that one edit there changes the skill.
struct BossSkillConstants {
    int skillIndex = 0;                     ///< the row it reads, and the state it is
    StatusEffect::Type statusType{};        ///< what it gives or inflicts
    UnitClass targetClass = UnitClass::ALL; ///< the class that it singles out
    float forwardAngle = 360;               ///< the opening that a sector writes into its record
    bool readsForwardAngle = false;         ///< the row's "forwardAngle" is that opening instead, read at each action
};

/// A boss's ability `skillIndex`, which it casts on its cooldown when the target is in its range. Its numbers come
/// from its row's block, and its looks from the template's actions. A telegraph of the same index may go first, and
/// mark the points at which it strikes.
class BossSkillState : public BossAttackActionState {
public:
    using Param = BossSkillParam;

    BossStateId state() const override { return BossStateIdHelper::getBossSkillStateId(skillIndex()); }
    void start() override;
    void checkContent(Engine::ContentCheck& check) const override;

    virtual bool isInCooldown() const;
    virtual void startSkillCooldown(float cooldown);
    void startSkillCooldown() { startSkillCooldown(cooldown()); }
    /// "coolDown" of the row.
    float cooldown() const;
    float skillRange() const;
    bool isTargetInSkillRange(const ITarget& target) const;
    const std::vector<TargetHandle>& positionTargets() const { return positionTargets_; }

protected:
    const PropertyBlock& properties() const { return skillProperties(skillInfo); }
    int skillIndex() const override { return constants.skillIndex; }
    /// Whether it gives a status of `statusType`, which its template must then name.
    virtual bool givesStatus() const { return false; }
    /// Whether it singles out a `targetClass`, which its template must then name.
    virtual bool singlesOutClass() const { return false; }
    /// The opening of its sector: the template's, or the row's when the template says so.
    float sectorAngle() const;

    bool _isReady(const std::any& param) override;
    /// Its animation keeps its own speed, whatever the boss's attack speed.
    float getAnimationTimeScale() const override { return animationTimeScale / 0.9f; }
    void _onEnterInner(BossStateId prevState, const std::any& param) override;
    void release() override;

    /// The critical is decided now, against the current target, for all that the request reaches.
    virtual AttackRequest createAttackRequest();
    /// Each receiver rolls the boss's critical chance when it is hit.
    virtual AttackRequest createCalculateOnHitAttackRequest();
    CriticalChance getCriticalChanceOnTarget();

    /// Once for each marked point, with the same record; a point that is gone gets the action at the last place of
    /// the target.
    void doActionOnPositionTarget(const ActionEventHolder& action, const TargetingStatsPtr& stats) const;
    /// The boss itself, when it lives.
    void doActionOnSelf(const ActionEventHolder& action, const TargetingStatsPtr& stats) const;
    /// A record that carries a status of the row's block, with no callback.
    TargetingStatsPtr createStatusStats(StatusEffect::Type type) const;
    /// Whether the entry handed the boss on to a normal attack, because the row is missing.
    bool enteredWithoutSkill() const { return !skillInfo || !this->inState(); }

    BossSkillConstants constants;

private:
    std::vector<TargetHandle> positionTargets_;

public:
    template <class List>
    void describeFields(List& engineList) {
        BossAttackActionState::describeFields(engineList);
        engineList.field("skillIndex", constants.skillIndex);
        engineList.field("statusType", constants.statusType);
        engineList.field("targetClass", constants.targetClass);
        engineList.field("forwardAngle", constants.forwardAngle);
        engineList.field("readsForwardAngle", constants.readsForwardAngle);
    }
};

/// A later stage of a skill, entered only when the skill or its telegraph sends the boss there. It reads its parent's
/// row, and has no cooldown of its own.
class BossSubSkillState : public BossSkillState {
public:
    BossStateId state() const override {
        return BossStateIdHelper::getBossSubSkillStateId(skillIndex(), subSkillIndex());
    }
    bool isInCooldown() const final { return true; }
    void startSkillCooldown(float /*cooldown*/) final {}

protected:
    virtual int subSkillIndex() const = 0;
    bool _isReady(const std::any& /*param*/) final { return false; }
};

/// A skill whose records call back for every unit they hit. The first hit of each cast plays `onFirstHitActionEvents`,
/// and every hit `onHitActionEvents`; a miss or a block plays nothing.
class BossHitCbAbilityAttackState : public BossSkillState {
public:
    void getActions(ActionEventList& actionEvents) const override;

protected:
    virtual bool isOnHitFailed(CombatEffectSystem::ResultType result) const;
    /// A fresh record for each action that fires.
    virtual TargetingStatsPtr createTargetingStats() = 0;
    virtual void _doAction(const ActionEventHolderDelayed& action, const TargetingStatsPtr& stats) = 0;
    virtual void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) = 0;

    void _onEnterInner(BossStateId prevState, const std::any& param) override;
    /// A skill that builds its records another way may replace it.
    void _doAction(const ActionEventHolderDelayed& action) override { _doAction(action, createTargetingStats()); }

    /// The callback for the records this state makes. It outlives the cast, and the boss's life.
    TargetingStats::OnHit onHitCallback();
    /// Plays the action at the unit that was hit, after its own delay, if that unit is still there.
    void OnHit_doActionOnTarget(const ActionEventHolderDelayed& onHitAction, const TargetingStatsPtr& stats,
                                int targetId) const;
    /// The same, at the boss.
    void OnHit_doActionOnSelf(const ActionEventHolderDelayed& onHitAction, const TargetingStatsPtr& stats) const;

    std::vector<ActionEventHolderDelayed> onFirstHitActionEvents;
    std::vector<ActionEventHolderDelayed> onHitActionEvents;

private:
    void onHit(const HitResponse& response);

    bool hasTriggeredFirstHitAction = false;

    ENGINE_FIELDS(BossSkillState, onFirstHitActionEvents, onHitActionEvents)
};

void registerBossSkillPreviewStates(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
