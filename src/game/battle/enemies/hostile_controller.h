#pragma once

#include "core/events/relay.h"
#include "game/battle/units/combat_state.h"

namespace Kelvo::Marchfall::Dungeon {

/// What enemies and bosses share: who they are, how they start a fight, and the news of their end. `Self` is the
/// derived class, and `TCombatState` the base of its states that have a target.
template <typename Self, typename TStateMachine, typename TCombatState>
class HostileController : public TypedUnitController<TStateMachine> {
public:
    using StateId = typename TStateMachine::StateId;

    const std::string& enemyId() const { return enemyId_; }
    EnemyClass enemyClass() const { return enemyClass_; }
    UnitClass getUnitClass() const final { return toUnitClass(enemyClass_); }

    /// Listen with `AddOnce`. The first tells of its death at once, the second of its return to the pool.
    const RelayLink<Self*>& onDieEventOnce() const { return onDieRelay; }
    const RelayLink<Self*>& onRecycleEventOnce() const { return onRecycleRelay; }

    /// Null unless the current state has a target.
    TCombatState* combatState() const {
        auto* state = this->stateMachine().currentState();
        return state ? state->template as<TCombatState>() : nullptr;
    }
    void startCombat(ITarget& target, bool targetLocked) final {
        if (TCombatState* state = combatState())
            return state->forceUpdateTarget(&target, targetLocked);
        this->stateMachine().forceGoToState(this->isTargetInAttackRange(target) ? StateId::CombatIdle : StateId::Combat,
                                            CombatStateParam{&target, targetLocked});
    }
    bool isInCombat() const final {
        return this->isInStateWhere([](StateId id) { return isCombatStateId(id); });
    }
    bool isInDebuff() const final {
        return this->isInStateWhere([](StateId id) { return isDebuffStateId(id); });
    }
    bool isMoving() const final {
        return this->isInStateWhere([](StateId id) { return isMoveStateId(id); });
    }

    void forceDie() final {
        UnitController::forceDie();
        this->stateMachine().forceGoToState(StateId::Die);
        onDieRelay.Dispatch(static_cast<Self*>(this));
    }
    void clear() override {
        onRecycleRelay.RemoveAll();
        onDieRelay.RemoveAll();
        UnitController::clear();
    }

protected:
    void enlist(const std::string& id, EnemyClass class_, Engine::Vec2 position, int layerMask) {
        enemyId_ = id;
        enemyClass_ = class_;
        this->updateTargetLayerMask(layerMask);
        this->resetPosition(position);
        this->stateMachine().setUnit(static_cast<Self&>(*this));
    }

private:
    void _recycle() final { onRecycleRelay.Dispatch(static_cast<Self*>(this)); }

    std::string enemyId_;
    EnemyClass enemyClass_{};
    Relay<Self*> onDieRelay;
    Relay<Self*> onRecycleRelay;
};

} // namespace Kelvo::Marchfall::Dungeon
