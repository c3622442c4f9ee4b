#pragma once

#include "game/battle/effects/targeting_stats.h"
#include "game/battle/units/animated_state.h"
#include "game/battle/units/unit_controller.h"

namespace Kelvo::Marchfall::Dungeon {

/// What every combat state is entered with.
struct CombatStateParam {
    TargetHandle target;
    /// The target is not given up for being out of reach, nor for a nearer one.
    bool targetLocked = false;
    /// Characters only: a nearer target met during the chase replaces even a locked one.
    bool canUnlockWhenChase = false;

    /// The one that was handed to a state or to its readiness test; one without a target if there is none.
    static CombatStateParam from(const std::any& param);

    /// As the machine's `tryGoToState`, but a refusal, which is the rule, allocates nothing.
    template <typename A>
    bool tryEnter(IStateMachine<A>& machine, A id) const {
        return machine.isReady(id, this) && machine.tryGoToState(id, *this);
    }
};

/// How a skill jumps next to its target.
struct SnapConfig {
    Engine::Vec2 snapOffset{};
    float snapDelay = 0;      ///< seconds of the animation
    std::string snapDelayKey; ///< an event of the animation, whose time replaces `snapDelay`
};
BOOST_DESCRIBE_STRUCT(SnapConfig, (), (snapOffset, snapDelay, snapDelayKey))

/// The cell of the world's grid that a unit stands on or walks to.
class StandingCell {
public:
    bool isValid() const { return handle_.isValid; }
    const WorldGrid::Handle& handle() const { return handle_; }
    Engine::Vec2 position() const { return handle_.worldPosition; }
    /// Whether there is a cell, and it lies at most that far from the point.
    bool isWithin(float distance, Engine::Vec2 point) const;

    /// Both let go of the former cell. They refuse an invalid handle, and then change nothing.
    bool hold(const WorldGrid::Handle& cell);
    bool reserve(const WorldGrid::Handle& cell);
    /// Moves on to the free cell nearest to the point, if that is nearer.
    void closeIn(const UnitController& unit, Engine::Vec2 point);
    void free();

private:
    WorldGrid::Handle handle_{};
};

/// Whether the target is there, alive, and may be chosen for an attack.
bool isCombatTargetValid(ITarget* target);

/// An attack with the unit's own stats. Whether it finds a weak spot is rolled now.
AttackRequest makeAttackRequest(UnitController& sender, float damageMultiplier, CriticalChance criticalChance);

/// What the combat states of all units share: a target, and whether it is locked.
template <typename Base>
class CombatState : public Base {
public:
    using StateParam = CombatStateParam;

    /// Empty outside the state, and once the unit it names has been recycled.
    TargetHandle target;
    bool targetLocked = false;

    bool isTargetValid() const { return isCombatTargetValid(target.get()); }
    /// Ignores a target that is not valid.
    void forceUpdateTarget(ITarget* newTarget, bool locked) {
        if (!newTarget || !newTarget->isValid())
            return;
        target = newTarget;
        targetLocked = locked;
    }
    void clearTarget() { target = {}; }

    void clear() override {
        release();
        Base::clear();
    }

protected:
    using StateId = decltype(std::declval<Base>().state());

    /// The parameter with which the next state carries on this fight.
    StateParam sameFight() const { return {target, targetLocked, canUnlockWhenChase}; }
    bool tryFightIn(StateId id, const StateParam& param) { return param.tryEnter(this->stateMachine(), id); }
    bool tryAttack() { return !this->unit->isAttackBanned() && tryFightIn(StateId::Attack, sameFight()); }
    /// Lets go of whatever the state holds, when it is left or cleared.
    virtual void release() { clearTarget(); }

    void _onEnterInner(StateId /*prevState*/, const std::any& param) override {
        const StateParam fight = StateParam::from(param);
        target = fight.target;
        targetLocked = fight.targetLocked;
        canUnlockWhenChase = fight.canUnlockWhenChase;
    }
    void _onExit(StateId /*nextState*/) override { release(); }

    bool canUnlockWhenChase = false;
};

/// A combat state that strikes. Its actions go to the target, or to where that was last seen.
template <typename Base>
class StrikeState : public Base {
protected:
    virtual Engine::Vec2 getTargetPosition() const { return this->target.get()->targetingPosition(); }

    void doActionOnAttackTarget(const ActionEventHolder& action, TargetingStatsPtr stats) const {
        if (this->isTargetValid())
            this->unit->doAction(action, stats, this->target.get(), this->target.get()->targetingPosition());
        else
            this->unit->doAction(action, stats, nullptr, lastTargetAlivePosition);
    }
    void doActionOnSpecificIfValid(const ActionEventHolder& action, TargetingStatsPtr stats, ITarget* other) const {
        if (other && other->isValid())
            this->unit->doAction(action, stats, other);
    }

    void trackTarget() {
        if (this->isTargetValid())
            lastTargetAlivePosition = getTargetPosition();
    }
    /// Builds a plain blow for the actions to deliver. Without any, the target takes it at once.
    void beginBlow(TargetingStatsPtr& stats, float damageMultiplier, CriticalChance criticalChance) {
        ITarget* victim = this->target.get();
        if (!victim)
            return;
        const TargetingStatsPtr blow = TargetingStats::createAttackStats(
            this->unit->targetId(), makeAttackRequest(*this->unit, damageMultiplier, criticalChance));
        stats = blow;
        victim->predictEffect(*blow, 1);
        if (this->isActionEventNullOrEmpty())
            victim->takeEffect(*blow);
    }

    Engine::Vec2 lastTargetAlivePosition{};
};

/// The state in which a unit comes back to life. Meanwhile it can be neither found, chosen nor killed.
template <typename Base, auto id, auto nextId>
class ReviveState : public Base {
public:
    using StateId = decltype(id);
    StateId state() const final { return id; }

    void clear() override {
        setProtected(false);
        Base::clear();
    }

private:
    void playAnimation(float speed) override {
        this->restartAnimation();
        Base::playAnimation(speed);
    }
    void _onEnterInner(StateId, const std::any&) override { setProtected(true); }
    void _updateInner(float deltaTime) override {
        Base::_updateInner(deltaTime);
        if (this->hasLasted(this->stateDuration))
            this->stateMachine().forceGoToState(nextId);
    }
    void _onExit(StateId) override { setProtected(false); }

    void setProtected(bool value) {
        if (std::exchange(isProtected, value) != value)
            this->unit->setReviving(value);
    }

    bool isProtected = false;
};

} // namespace Kelvo::Marchfall::Dungeon
