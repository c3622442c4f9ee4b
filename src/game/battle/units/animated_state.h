#pragma once

#include "game/battle/effects/action_event.h"
#include "game/battle/effects/dungeon_time.h"
#include "runtime/state/state_machine.h"
#include "ui/core/animation_complete_mode.h"

namespace Kelvo::Marchfall::Dungeon {

class AnimationPlayer;

/// A component of a unit that plays action events, which have to be preloaded.
class IActionState {
public:
    virtual void getActions(ActionEventList& actionEvents) const = 0;

protected:
    ~IActionState() = default;
};

/// The animation that a template gives a state.
class StateAnimation {
protected:
    bool isAnimationExist() const { return hasAnimation; }
    AnimationPlayer* animationPlayer() const { return player; }

    void bindAnimation(const Engine::Component& state);
    /// The time of that event of the animation; `otherwise` for a blank key, or without an animation.
    float eventTimeOr(const std::string& key, float otherwise) const;
    /// Gives the actions that name an event its time, and puts them all in order of time.
    void resolveDelays(std::vector<ActionEventHolderDelayed>& actions) const;
    /// If that fails, the default loop plays instead.
    void startAnimation(float speed, float fallbackSpeed) const;
    /// Stops whatever is playing, so that the next animation starts from its first pose.
    void restartAnimation() const;

    std::string animationName; ///< blank for none
    float animationTimeScale = 1;
    AnimationCompleteMode completeMode = AnimationCompleteMode::Fallback;
    float animationDuration = 0;

private:
    AnimationPlayer* player = nullptr;
    bool hasAnimation = false;
};

/// A state that plays an animation from its entry.
template <typename A>
class AnimatedState : public State<A>, protected StateAnimation {
public:
    void onCreated() override {
        State<A>::onCreated();
        bindAnimation(*this);
    }

protected:
    virtual float getAnimationTimeScale() const { return animationTimeScale / 0.9f; }
    virtual void playAnimation(float speed) { startAnimation(speed, this->timeScale()); }

    void _onEnter(A /*prevState*/, const std::any& /*param*/) override {
        if (isAnimationExist())
            playAnimation(getAnimationTimeScale());
    }

    ENGINE_FIELDS(State<A>, animationName, animationTimeScale, completeMode)
};

/// A state that also fires a list of action events, each when the animation reaches its time. Derived states fill in
/// `_onEnterInner` and `_updateInner`, and call their base first.
template <typename A>
class AnimatedActionState : public AnimatedState<A>, public IActionState {
public:
    void onCreated() override {
        AnimatedState<A>::onCreated();
        this->resolveDelays(actions);
    }
    void onStarted() override { stateDuration = getStateDuration(); }

    void getActions(ActionEventList& actionEvents) const override {
        ActionEventHolderExtension::appendTo(actionEvents, actions);
    }

protected:
    /// In seconds of the animation.
    virtual float getStateDuration() const {
        return actions.empty() ? this->animationDuration : std::max(this->animationDuration, actions.back().delay);
    }
    virtual void _onEnterInner(A /*prevState*/, const std::any& /*param*/) {}
    virtual bool canProceedUpdate(float /*deltaTime*/) { return true; }
    /// Fires the actions that are due. One of them may end the state, so look at `inState()` afterwards.
    virtual void _updateInner(float /*deltaTime*/) {
        while (this->inState() && index < actions.size() && hasReached(actions[index].delay))
            doAction(actions[index++]);
    }
    virtual void doAction(const ActionEventHolderDelayed& action) = 0;

    bool hasReached(float animationTime) const { return this->stateTimerFrame() >= animationTime * actionDelayScalar; }
    /// Whether the state is still in force and has lasted that long.
    bool hasLasted(float seconds) const { return this->inState() && this->stateTimerFrame() >= seconds; }
    bool isActionEventNullOrEmpty() const { return actions.empty(); }

    void _onEnter(A prevState, const std::any& param) final {
        AnimatedState<A>::_onEnter(prevState, param);
        actionDelayScalar = 1 / this->getAnimationTimeScale();
        stateDuration = actionDelayScalar * std::max(this->animationDuration, getStateDuration());
        index = 0;
        _onEnterInner(prevState, param);
    }
    void _update(float deltaTime) final {
        if (canProceedUpdate(deltaTime))
            _updateInner(deltaTime);
    }

    std::vector<ActionEventHolderDelayed> actions;
    float stateDuration = 0;     ///< in seconds of the state's timer
    float actionDelayScalar = 1; ///< from seconds of the animation to those of the timer

private:
    std::size_t index = 0;

    ENGINE_FIELDS(AnimatedState<A>, actions)
};

/// The base of the states of one kind of unit.
template <typename A, typename Unit>
class UnitState : public AnimatedActionState<A> {
public:
    void setUnit(Unit& owner) {
        unit = &owner;
        onSetUnit();
    }

protected:
    /// Runs each time the unit is initialized, before it has its stats.
    virtual void onSetUnit() {}
    void doAction(const ActionEventHolderDelayed& action) override { unit->doAction(action); }

    /// The speed that fits the animation into one attack interval. It is never slowed.
    float attackAnimationTimeScale() const { return std::max(this->animationDuration / unit->attackInterval(), 1.f); }
    /// Whether this state was last entered less than one attack interval ago.
    bool isInAttackCooldown() const { return this->timeSinceLastEnter() < unit->attackInterval(); }

    Unit* unit = nullptr;
};

/// A state whose whole behaviour is its animation and its actions, until something else ends it.
template <typename Base, auto id>
class PassiveUnitState : public Base {
public:
    decltype(id) state() const final { return id; }
};

/// The machine of a unit, which runs on the battle's clock.
template <typename A, typename CustomState>
class UnitStateMachine : public ComponentStateMachine<A, CustomState> {
public:
    using StateId = A;

    template <typename Unit>
    void setUnit(Unit& unit) {
        for (CustomState* state : this->allStates())
            state->setUnit(unit);
    }

private:
    IGameClock& getClock() final { return DungeonTime::getClock(); }
};

} // namespace Kelvo::Marchfall::Dungeon
