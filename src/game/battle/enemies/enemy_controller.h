#pragma once

#include "game/battle/enemies/hostile_controller.h"

namespace Kelvo::Marchfall::Dungeon {

class EnemyController;
struct EnemyStat;

enum class EnemyStateId {
    BeforeStart,
    Start,
    PatrolMove,
    PatrolIdle,
    Chase,
    Attack,
    CombatIdle,
    BackToPatrolAreaIdle,
    BackToPatrolAreaMove,
    Debuff,
    Sleep,
    Gravity,
    Die,

    Patrol = PatrolMove,
    Combat = Chase,
    BackToPatrolArea = BackToPatrolAreaIdle,
    DEBUFF_START = Debuff,
    DEBUFF_END = Gravity,
};

constexpr bool isCombatStateId(EnemyStateId id) {
    return id >= EnemyStateId::Chase && id <= EnemyStateId::CombatIdle;
}
constexpr bool isDebuffStateId(EnemyStateId id) {
    return id >= EnemyStateId::DEBUFF_START && id <= EnemyStateId::DEBUFF_END;
}
constexpr bool isMoveStateId(EnemyStateId id) {
    return id == EnemyStateId::PatrolMove || id == EnemyStateId::Chase || id == EnemyStateId::BackToPatrolAreaMove;
}

class EnemyState : public UnitState<EnemyStateId, EnemyController> {};

class EnemyStateMachine final : public UnitStateMachine<EnemyStateId, EnemyState> {};

/// An enemy's state with a target. It ends when the target does, or gets out of sight without being locked.
class EnemyCombatState : public CombatState<EnemyState> {
public:
    /// Back to patrolling, by way of the walk home if need be.
    void exitCombatState();

protected:
    virtual bool isTargetInScanArea() const;
    bool canProceedUpdate(float deltaTime) override;
};

/// An ordinary enemy. It patrols around its camp, fights whoever it sees, and goes back to its pool when it has died.
class EnemyController : public HostileController<EnemyController, EnemyStateMachine, EnemyCombatState> {
public:
    void initialize(const std::string& enemyId, EnemyClass enemyClass, Engine::Vec2 initialPosition,
                    const EnemyStat& enemyStat, Engine::Vec2 patrolAreaCenter, float patrolAreaRadius,
                    float scanAreaRadius, int targetLayerMask);

    void predictEffect(TargetingStats& targetingStats, float multiplier) final;
    void startSearchingTarget() final;
    /// The nearest target in sight, or null.
    ITarget* trySearchCombatTarget() const { return trySearchCombatTargetInRadius(scanAreaRadius); }
    bool isTargetInScanArea(const ITarget& target) const;
    bool isInPatrolArea() const;
    bool isReachPatrolAreaCenter() const;
    /// Any direction inside the patrol area, and homeward outside it.
    Engine::Vec2 getPatrolMoveDirection() const;
    void moveTowardsPatrolAreaCenter(float deltaTime) { moveTowardsPosition(patrolAreaCenter, deltaTime, true); }

private:
    Engine::Vec2 patrolAreaCenter{};
    float patrolAreaRadius = 0;
    float scanAreaRadius = 0;
};

/// An enemy that never looks beyond its scan area, even when it is told to.
class PatrolOnlyEnemyController final : public EnemyController {
public:
    ITarget* trySearchCombatTargetInWholeWorld() const override { return nullptr; }
};

} // namespace Kelvo::Marchfall::Dungeon
