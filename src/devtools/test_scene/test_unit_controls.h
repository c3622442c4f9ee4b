#pragma once

#include "engine/scene/component.h"
#include "game/battle/effects/target.h"
#include "runtime/state/state.h"

#include <array>
#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Dungeon {
class BossController;
class CharacterController;
class EnemyController;
class UnitController;
class UnitStatComponent;
class UnitStatusComponent;
} // namespace Kelvo::Marchfall::Dungeon

namespace Kelvo::Marchfall::TestScene {

using Dungeon::ITarget;
using Dungeon::UnitStatComponent;
using Dungeon::UnitStatusComponent;

/// A developer's handle on one hero of the combat test scene: it forces normal, critical or ability attacks on a
/// target, edits the attack speed and range, and can stop in the debugger as an attack begins.
class TestCharacterController final : public Engine::Component {
public:
    TestCharacterController();
    ~TestCharacterController() override;

    /// Break into the debugger on entering the normal attack, the critical attack or the ability.
    std::array<bool, 3> debugAttackPauseState{};
    float attackSpeed = 0;
    float attackRange = 0;

    Dungeon::CharacterController* getUnit() const;
    bool isPaused() const;
    void pauseStateMachine();
    void unpause();
    void applyTarget();
    void forceNormalAttack();
    void forceCriticalAttack();
    void forceAbilityAttack();
    /// The nearest target of the unit's layers at any distance, into `found`.
    bool tryScanTarget(ITarget*& found) const;
    void setAttackSpeed();
    void setAttackRange();

    ITarget* target() const { return target_.getValid(); }
    void setTarget(ITarget* value) { target_ = value; }

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    void forceAttack(int stateId);

    Engine::Handle<Dungeon::CharacterController> unit;
    Dungeon::TargetHandle target_;
    std::unique_ptr<Registration> _reg; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(Engine::Component, attackSpeed, attackRange)
};

/// What the enemy and boss handles share: healing every physics step, pausing, and forbidding death.
class TestHostileControllerBase : public Engine::Component {
public:
    bool isAutoHeal = false;

    void autoHeal();
    void startStateMachine();
    void pauseStateMachine();
    void unpause();
    /// Bans the die state in every state that does not ban it yet, so that no ordinary change can enter it, and keeps
    /// the unit from dying of its wounds.
    void banDeadState();
    /// Takes back every ban of the die state, and the unit's own ban.
    void unbanDeadState();
    bool isDeadStateBanned() const;
    /// Whether death is banned for the unit as it is now; a unit back from its pool needs `banDeadState` again.
    bool keepsAlive() const { return keepsAlive_; }

    void onFixedStep() override;

protected:
    virtual Dungeon::UnitController* unitBase() const = 0;
    virtual int dieStateId() const = 0;
    /// Those of the unit's state machine; none without a unit.
    virtual std::vector<StateBase*> unitStates() const = 0;

private:
    bool keepsAlive_ = false;
    int bannedTargetId = 0; ///< the life of the unit whose death count this handle raised

    ENGINE_FIELDS(Engine::Component, isAutoHeal)
};

/// A developer's handle on one enemy of the combat test scene.
class TestEnemyController final : public TestHostileControllerBase {
public:
    Dungeon::EnemyController* getUnit() const;
    void onCreated() override;

protected:
    Dungeon::UnitController* unitBase() const override;
    int dieStateId() const override;
    std::vector<StateBase*> unitStates() const override;

private:
    Engine::Handle<Dungeon::EnemyController> unit;
};

/// A developer's handle on one boss of the combat test scene.
class TestBossController final : public TestHostileControllerBase {
public:
    Dungeon::BossController* getUnit() const;
    void onCreated() override;

protected:
    Dungeon::UnitController* unitBase() const override;
    int dieStateId() const override;
    std::vector<StateBase*> unitStates() const override;

private:
    Engine::Handle<Dungeon::BossController> unit;
};

/// A target that is always there and takes nothing: effects aimed at it are played and come to nothing, but for
/// status effects, which its status component keeps. Its stats are all zero.
class TestDummyTarget final : public Engine::Component, public ITarget {
public:
    TestDummyTarget();
    ~TestDummyTarget() override;

    int targetId() const override { return targetId_; }
    bool isValid() const override { return true; }
    Engine::Vec2 targetingPosition() const override;
    float targetingSize() const override { return 0; }
    Dungeon::HorizontalFacingDirection currentHorizontalFacingDirection() const override;
    float getTargetingSizeInDirection(Engine::Vec2) const override { return 0; }
    UnitStatComponent* getStat() override { return dummyStat.get(); }
    UnitStatusComponent* getStatus() override { return statusComponent; }
    void setPositionClamped(Engine::Vec2) override {}
    Engine::Transform* getRefTransform(const std::string&) const override;
    Engine::Vec2 getRefPoint(const std::string&) const override;

    void applyStatusEffect(Dungeon::TargetingStats& targetingStats);
    void forceDie() {}
    bool matchClassFilter(int /*unitClass*/) const { return true; }
    void setStatusComponent(UnitStatusComponent* status) { statusComponent = status; }
    /// The same target for effects that keep hold of theirs, such as projectiles: it outlives the component, still,
    /// where the component was last seen.
    ITarget* sharedTarget();

    void onCreated() override;
    void onDestroyed() override;

private:
    class InertPoint;

    std::shared_ptr<InertPoint> point;
    int targetId_ = 0;
    std::unique_ptr<UnitStatComponent> dummyStat;
    UnitStatusComponent* statusComponent = nullptr; ///< not owned; none until the scene gives one

    ENGINE_FIELDS(Engine::Component, targetId_)
};

} // namespace Kelvo::Marchfall::TestScene
