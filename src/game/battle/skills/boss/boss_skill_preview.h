#pragma once

#include "game/battle/skills/boss/boss_skill_state.h"

// The warning before a boss's skill: a lead-in, then a marker on the ground for the row's `previewDuration`, and then
// the skill strikes the points that the marker fixed, wherever its target has gone meanwhile.

namespace ZuEngine {
class PropertyBlock;
}

namespace Kelvo::Marchfall::Dungeon {

/// The lead-in of skill `previewSkillIndex`. The skill's cooldown starts here.
class BossSkillPreviewStartState final : public BossCombatState {
public:
    BossStateId state() const override { return BossStateIdHelper::getBossPreviewStartStateId(previewSkillIndex); }
    BossStateId getSkillPreviewStateId() const {
        return BossStateIdHelper::getBossSkillPreviewStateId(previewSkillIndex);
    }

private:
    void onSetUnit() override;
    bool _isReady(const std::any& param) override;
    void _onEnterInner(BossStateId prevState, const std::any& param) override;
    void _updateInner(float deltaTime) override;
    void doAction(const ActionEventHolderDelayed& action) override;
    void release() override;

    int previewSkillIndex = 3;
    std::any param;
    BossSkillState* skillState = nullptr;

    ENGINE_FIELDS(BossCombatState, previewSkillIndex)
};

/// The marker of skill `previewSkillIndex`. It runs on when its target dies.
class BossSkillPreviewState : public BossCombatState {
public:
    BossStateId state() const override { return BossStateIdHelper::getBossSkillPreviewStateId(previewSkillIndex); }
    BossStateId getSkillStateId() const { return BossStateIdHelper::getBossSkillStateId(previewSkillIndex); }
    const EnemySkillInfo* skillInfo() const { return skillInfo_; }
    void start() override;
    void clear() override;
    void dispose() override;

protected:
    /// The marker, made at the entry.
    virtual TargetingStatsPtr createPreviewStats() = 0;
    /// The points that the marker fixed.
    virtual std::vector<TargetHandle> getSkillPositionTargets() const = 0;

    const PropertyBlock& properties() const { return skillProperties(skillInfo_); }
    /// As the skill decides it, for a telegraph that prepares a request.
    CriticalChance getCriticalChanceOnTarget();
    float previewDuration() const;

    void onSetUnit() override;
    bool _isReady(const std::any& param) override;
    float getAnimationTimeScale() const override { return 1; }
    float getStateDuration() const override { return previewDuration(); }
    bool canProceedUpdate(float /*deltaTime*/) override { return true; }
    void _onEnterInner(BossStateId prevState, const std::any& param) override;
    void _updateInner(float deltaTime) override;
    void _onExit(BossStateId nextState) override;
    void doAction(const ActionEventHolderDelayed& action) override;

    int previewSkillIndex = 3;
    BossSkillState* skillState = nullptr;
    TargetingStatsPtr _targetingStats;

private:
    void clearTargetingStats();

    const EnemySkillInfo* skillInfo_ = nullptr;

    ENGINE_FIELDS(BossCombatState, previewSkillIndex)
};

/// The lead-in of sub-skill `subSkillIndex` of skill `previewSkillIndex`, which only a skill sends the boss to.
class BossSubSkillPreviewStartState : public BossCombatState {
public:
    BossStateId state() const override {
        return BossStateIdHelper::getBossSubSkillPreviewStartStateId(previewSkillIndex, subSkillIndex);
    }
    BossStateId getSkillPreviewStateId() const {
        return BossStateIdHelper::getBossSubSkillPreviewStateId(previewSkillIndex, subSkillIndex);
    }

protected:
    bool _isReady(const std::any& /*param*/) override { return false; }
    void _onEnterInner(BossStateId prevState, const std::any& param) override;
    void _updateInner(float deltaTime) override;
    void release() override;

    int previewSkillIndex = 3;
    int subSkillIndex = 1;
    std::any param;

    ENGINE_FIELDS(BossCombatState, previewSkillIndex, subSkillIndex)
};

/// The marker of a sub-skill. Its length is "<sub-skill>_previewDuration" of the parent's row; it is not taken down
/// when the boss leaves the state early.
class BossSubSkillPreviewState : public BossCombatState {
public:
    BossStateId state() const override {
        return BossStateIdHelper::getBossSubSkillPreviewStateId(skillIndex, subSkillIndex);
    }
    BossStateId getSkillStateId() const { return BossStateIdHelper::getBossSubSkillStateId(skillIndex, subSkillIndex); }
    void clear() override;
    void dispose() override;

protected:
    virtual void onSkillSet(const EnemySkillInfo& /*skillInfo*/) {}
    virtual void onSkillPropertiesSet(const PropertyBlock& properties);
    virtual TargetingStatsPtr createPreviewStats() = 0;
    virtual std::vector<TargetHandle> getSkillPositionTargets() const = 0;

    bool _isReady(const std::any& /*param*/) override { return false; }
    float getAnimationTimeScale() const override { return 1; }
    float getStateDuration() const override { return previewDuration; }
    void _onEnterInner(BossStateId prevState, const std::any& param) override;
    void _updateInner(float deltaTime) override;
    void doAction(const ActionEventHolderDelayed& action) override;

    float previewDuration = 0;
    int skillIndex = 0;
    int subSkillIndex = 1;
    TargetingStatsPtr _targetingStats;

private:
    void clearTargetingStats() { _targetingStats.reset(); }

    ENGINE_FIELDS(BossCombatState, previewDuration, skillIndex, subSkillIndex)
};

/// Halves go to the even neighbour.
int roundToEven(float value);

} // namespace Kelvo::Marchfall::Dungeon
