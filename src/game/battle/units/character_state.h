#pragma once

#include "game/battle/units/combat_state.h"

namespace ZuEngine {
class PropertyBlock;
}

namespace Kelvo::Marchfall::Info {
struct CharacterSkillInfo;
struct CharacterSkillStatInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::Dungeon {

class CharacterController;

enum class CharacterStateId {
    BeforeStart,
    Start,
    Alive,
    ManualControl,
    SearchTarget,
    FollowLeader,
    FreemanIdle,
    Chase,
    Attack,
    NormalAttack,
    CriticalAttack,
    Skill,
    CombatIdle,
    BackToSafeArea,
    Debuff,
    Sleep,
    Gravity,
    Die,
    Revive,

    Freeman = Alive,
    FreemanStart = Alive,
    Combat = Chase,
    DEBUFF_START = Debuff,
    DEBUFF_END = Gravity,
};

constexpr bool isCombatStateId(CharacterStateId id) {
    return id >= CharacterStateId::Chase && id <= CharacterStateId::CombatIdle;
}
constexpr bool isAttackStateId(CharacterStateId id) {
    return id >= CharacterStateId::Attack && id <= CharacterStateId::Skill;
}
constexpr bool isDebuffStateId(CharacterStateId id) {
    return id >= CharacterStateId::DEBUFF_START && id <= CharacterStateId::DEBUFF_END;
}
constexpr bool isMoveStateId(CharacterStateId id) {
    using enum CharacterStateId;
    return id == SearchTarget || id == FollowLeader || id == Chase || id == BackToSafeArea;
}

/// A state of a hero or soldier. Classes derived from it include `character_controller.h`.
class CharacterState : public UnitState<CharacterStateId, CharacterController> {
protected:
    bool isAutoCombat() const;
    /// Hands over to the player, who may be steering.
    bool tryManualControl() { return stateMachine().tryGoToState(CharacterStateId::ManualControl); }
};

class CharacterStateMachine final : public UnitStateMachine<CharacterStateId, CharacterState> {};

/// A state that a member leaves when it has strayed from the formation for too long.
class CharacterFreemanState : public CharacterState {
protected:
    bool canProceedUpdate(float deltaTime) override;
};

/// A character's state with a target. It ends when the target does.
class CharacterCombatState : public CombatState<CharacterFreemanState> {
public:
    void exitCombatState() { stateMachine().forceGoToState(CharacterStateId::Alive); }

protected:
    virtual bool isTargetLost() const;
    void _onEnterInner(CharacterStateId prevState, const std::any& param) override;
    bool canProceedUpdate(float deltaTime) override;
};

/// One blow or cast, struck from a reserved cell. It runs to its end even when the target is gone.
class CharacterAttackActionState : public StrikeState<CharacterCombatState> {
protected:
    virtual int skillIndex() const = 0;
    virtual void _doAction(const ActionEventHolderDelayed& action) = 0;
    /// The skill's numbers at the unit's star; empty when the table has none.
    const PropertyBlock& extraData() const;

    bool tryReserveGrid(Engine::Vec2 position);
    bool searchReserveGrid(Engine::Vec2 startPosition, Engine::Vec2 direction);
    void freePosition() { reservedWorldGrid.free(); }
    void snapToReservedGrid();
    virtual void snapToTargetUnitGrid(const ITarget* targetUnit, const SnapConfig& snapConfig);

    void onSetUnit() override;
    void _onEnterInner(CharacterStateId prevState, const std::any& param) override;
    bool canProceedUpdate(float /*deltaTime*/) final { return true; }
    void _updateInner(float deltaTime) override;
    void doAction(const ActionEventHolderDelayed& action) final { _doAction(action); }
    void release() override;

    /// Null when the table has no such row, which has been logged.
    const CharacterSkillInfo* skillInfo = nullptr;
    const CharacterSkillStatInfo* statInfo = nullptr;

private:
    StandingCell reservedWorldGrid;
};

/// The base of the blows that a character strikes instead of a normal one when it rolls a critical hit.
class CharacterCriticalAttackState : public CharacterAttackActionState {
public:
    CharacterStateId state() const final { return CharacterStateId::CriticalAttack; }

protected:
    int skillIndex() const override { return 2; }
    void onSetUnit() override;
    float getAnimationTimeScale() const override;
    /// With the skill's damage multiplier, and always critical.
    AttackRequest createAttackRequest() const;

private:
    std::optional<float> damageMultiplier; ///< read once the unit is bound; a missing one is logged at each use
};

/// The base of a character's ability: cast whenever its cooldown is over and the target within its range.
class CharacterSkillState : public CharacterAttackActionState {
public:
    CharacterStateId state() const final { return CharacterStateId::Skill; }

    virtual float cooldown() const;
    virtual float skillRange() const;
    bool isInCooldown() const;
    bool isTargetInSkillRange(const ITarget& other) const;

protected:
    int skillIndex() const override { return 3; }
    void onSetUnit() override;
    /// With the skill's damage multiplier and the unit's own critical chance.
    AttackRequest createAttackRequest() const;

    bool _isReady(const std::any& param) override;
    void _onEnterInner(CharacterStateId prevState, const std::any& param) override;

private:
    // Read once the unit is bound. A missing multiplier is logged at each use, as only attacks need it.
    std::optional<float> damageMultiplier;
    float coolDown = std::numeric_limits<float>::max();
};

} // namespace Kelvo::Marchfall::Dungeon
