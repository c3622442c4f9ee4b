#pragma once

#include "game/battle/units/combat_state.h"

namespace Kelvo::Marchfall::Info {
struct EnemySkillInfo;
}

namespace Kelvo::Marchfall::Dungeon {

class BossController;

/// The ids from `SkillPreviewStart` up come from `BossStateIdHelper`.
enum class BossStateId {
    BeforeStart,
    Start,
    PatrolIdle,
    PatrolMove,
    SearchTarget,
    Chase,
    Attack,
    NormalAttack,
    CriticalAttack,
    CombatIdle,
    Debuff,
    Sleep,
    Revive,
    Gravity,
    Die,
    SkillPreviewStart = 20,
    SkillPreview = 30,
    Skill = 40,

    Combat = Chase,
    DEBUFF_START = Debuff,
    DEBUFF_END = Gravity,
};

/// A boss's skill is up to three states in a row: the start of its telegraph, the telegraph, and the skill itself.
namespace BossStateIdHelper {

inline constexpr int maxSkillCount = 10;

constexpr BossStateId getBossPreviewStartStateId(int skillIndex) {
    return static_cast<BossStateId>(20 + skillIndex);
}
constexpr BossStateId getBossSkillPreviewStateId(int skillIndex) {
    return static_cast<BossStateId>(30 + skillIndex);
}
/// Logs an error for an index above `maxSkillCount`.
BossStateId getBossSkillStateId(int skillIndex);
constexpr BossStateId getBossSubSkillPreviewStartStateId(int skillIndex, int subSkillIndex) {
    return static_cast<BossStateId>(50 + skillIndex + subSkillIndex);
}
constexpr BossStateId getBossSubSkillPreviewStateId(int skillIndex, int subSkillIndex) {
    return static_cast<BossStateId>(60 + skillIndex + subSkillIndex);
}
constexpr BossStateId getBossSubSkillStateId(int skillIndex, int subSkillIndex) {
    return static_cast<BossStateId>(70 + skillIndex + subSkillIndex);
}

} // namespace BossStateIdHelper

/// Any telegraph, skill or sub-skill.
constexpr bool isSkillStateId(BossStateId id) {
    return id >= BossStateId::SkillPreviewStart;
}
constexpr bool isSkillPreviewStateId(BossStateId id) {
    return id >= BossStateId::SkillPreviewStart && id < BossStateId::Skill;
}
constexpr bool isSkillPreviewStartStateId(BossStateId id) {
    return id >= BossStateId::SkillPreviewStart && id < BossStateId::SkillPreview;
}
constexpr bool isCombatStateId(BossStateId id) {
    return (id >= BossStateId::Chase && id <= BossStateId::CombatIdle) || id >= BossStateId::Skill;
}
constexpr bool isAttackStateId(BossStateId id) {
    return id >= BossStateId::Attack && id <= BossStateId::CriticalAttack;
}
constexpr bool isMoveStateId(BossStateId id) {
    return id == BossStateId::Chase;
}
constexpr bool isDebuffStateId(BossStateId id) {
    return id >= BossStateId::DEBUFF_START && id <= BossStateId::DEBUFF_END;
}

/// A state of a boss or of its minion. Classes derived from it include `boss_controller.h`.
class BossState : public UnitState<BossStateId, BossController> {};

class BossStateMachine final : public UnitStateMachine<BossStateId, BossState> {};

/// A boss's state with a target, which it keeps for as long as that is valid.
class BossCombatState : public CombatState<BossState> {
protected:
    float getAnimationTimeScale() const override;
    bool canProceedUpdate(float deltaTime) override;
};

/// The base of a boss's critical attack and of its skills. It runs to its end even when the target is gone.
class BossAttackActionState : public StrikeState<BossCombatState> {
public:
    void clear() override;

protected:
    virtual int skillIndex() const = 0;
    virtual void _doAction(const ActionEventHolderDelayed& action) = 0;
    /// The cell stays reserved until the next snap, or the boss's end.
    virtual void snapToTargetUnitGrid(const ITarget* targetUnit, const SnapConfig& config);

    void onSetUnit() override;
    /// Without a `skillInfo` it asks for a normal attack instead, and a derived state must build nothing.
    void _onEnterInner(BossStateId prevState, const std::any& param) override;
    bool canProceedUpdate(float /*deltaTime*/) override { return true; }
    void _updateInner(float deltaTime) override;
    void doAction(const ActionEventHolderDelayed& action) final { _doAction(action); }

    /// Null when the table has no such row, which has been logged.
    const EnemySkillInfo* skillInfo = nullptr;

private:
    StandingCell reservedWorldGrid;
};

} // namespace Kelvo::Marchfall::Dungeon
