/*
 * Drives a pet through battle, with one class for each way of following, vanishing, reappearing or
 * idling. In an update the base goes first, then inState() is asked, since the base may already
 * have moved the machine on; after that the exits are tried in order, the first that applies
 * winning. Walking happens in onFixedStep, apart from the choice of state. Distances are measured
 * by the unit against an origin that travels with the master, so following and idling hand over to
 * each other as the master walks and stops.
 */
#include "core/random.h"
#include "engine/scene/component_class.h"
#include "game/battle/feedback/unit_overlays.h"
#include "game/battle/pets/pet_skill_state.h"
#include "game/battle/world/battle_context.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Id = PetStateId;

/// Hurries back to the master, until it is near enough to cast.
class PetMoveToMasterState final : public PetState {
    Id state() const override { return Id::MoveToMaster; }
    void _updateInner(float deltaTime) override {
        PetState::_updateInner(deltaTime);
        // The skill cast area is enough here; the rest of the way to the origin is left to
        // FollowMaster.
        if (inState() && unit->isWithInSkillCastArea())
            stateMachine().forceGoToState(Id::FollowMaster);
    }
    void onFixedStep() override { unit->moveTowardsUnitOriginPositionFluid(); }
};

class PetFollowMasterState final : public PetState {
    Id state() const override { return Id::FollowMaster; }
    void _updateInner(float deltaTime) override {
        PetState::_updateInner(deltaTime);
        // A true answer means the pet has already left for its skill, so nothing more may be
        // decided on behalf of this state.
        if (!inState() || stateMachine().tryGoToState(Id::Skill))
            return;
        if (unit->isWithinOriginPosition())
            stateMachine().tryGoToState(Id::Idle);
    }
    void onFixedStep() override {
        if (!unit->isWithinOriginPosition())
            unit->moveTowardsUnitOriginPositionFluid();
    }
};

/// Follows only as far as `teleportSafeRadius`; farther off, it vanishes and comes back beside its master.
class PetL5FollowMasterState final : public PetState {
    // Shares its id with PetFollowMasterState, so the states that lead to FollowMaster, and
    // isMoving(), need not know which of the two a pet has.
    Id state() const override { return Id::FollowMaster; }
    void _updateInner(float deltaTime) override {
        PetState::_updateInner(deltaTime);
        if (!inState() || stateMachine().tryGoToState(Id::Skill))
            return;
        if (!unit->isWithinRadiusOfOriginPosition(teleportSafeRadius))
            stateMachine().tryGoToState(Id::TeleportStart);
        else if (unit->isWithinOriginPosition())
            stateMachine().tryGoToState(Id::Idle);
    }
    // With a teleportSafeRadius of 6 and an origin area of 1, the pet walks at distance 4, stands
    // at 0.5, and also stands at 9, where the update sends it to TeleportStart instead.
    void onFixedStep() override {
        if (unit->isWithinRadiusOfOriginPosition(teleportSafeRadius) && !unit->isWithinOriginPosition())
            unit->moveTowardsUnitOriginPositionFluid();
    }

    float teleportSafeRadius = 0;

    ENGINE_FIELDS(PetState, teleportSafeRadius)
};

struct MinMaxRange {
    float min = 0;
    float max = 0;
};
// Boost.Describe sees only the members listed here, so a new field has to be added to the list as
// well.
BOOST_DESCRIBE_STRUCT(MinMaxRange, (), (min, max))

class PetL5TeleportStartState final : public PetState {
    Id state() const override { return Id::TeleportStart; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetState::_onEnterInner(prevState, param);
        // Drawn anew on each entry, so the time spent away varies from one teleport to the next.
        _freezeTime = unit->context().random().range(freezeTimeRange.min, freezeTimeRange.max);
    }
    void _updateInner(float deltaTime) override {
        PetState::_updateInner(deltaTime);
        if (!inState() || stateMachine().tryGoToState(Id::Skill))
            return;
        // With a stateDuration of 0.5 and a drawn _freezeTime of 0.3, the pet reappears once the
        // timer has passed 0.8. A skill that starts earlier cuts the wait short, and the jump to
        // the master is then not made.
        if (stateTimerFrame() > stateDuration + _freezeTime)
            stateMachine().forceGoToState(Id::TeleportEnd);
    }
    void _onExit(Id nextState) override {
        PetState::_onExit(nextState);
        _freezeTime = 0;
    }

    MinMaxRange freezeTimeRange;
    float _freezeTime = 0;

    ENGINE_FIELDS(PetState, freezeTimeRange)
};

class PetL5TeleportEndState final : public PetState {
    Id state() const override { return Id::TeleportEnd; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetState::_onEnterInner(prevState, param);
        // The position goes first. Clamping may set the pet down off its origin, which is why the
        // update below has a second way out, through FollowMaster.
        unit->setPositionClamped(unit->getOriginPosition());
        unit->forceFacingDirection();
    }
    void _updateInner(float deltaTime) override {
        PetState::_updateInner(deltaTime);
        if (!inState() || stateMachine().tryGoToState(Id::Skill))
            return;
        if (unit->isWithinOriginPosition())
            stateMachine().tryGoToState(Id::Idle);
        else if (stateTimerFrame() > stateDuration)
            stateMachine().tryGoToState(Id::FollowMaster);
    }
};

/// Waits beside its master, and casts when it may.
class PetIdleState : public PetState {
public:
    Id state() const override { return Id::Idle; }

protected:
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetState::_onEnterInner(prevState, param);
        unit->forceFacingDirection();
    }
    void _updateInner(float deltaTime) override {
        PetState::_updateInner(deltaTime);
        if (!inState())
            return;
        // This state has no movement of its own: once the origin has drifted out of reach,
        // FollowMaster must bring the pet back before it tries its skill from here again.
        if (unit->isWithinOriginPosition())
            stateMachine().tryGoToState(Id::Skill);
        else
            stateMachine().tryGoToState(Id::FollowMaster);
    }
};

struct IdleStates {
    Engine::Handle<PetIdleState> idleState;
    float weight = 0;
};
BOOST_DESCRIBE_STRUCT(IdleStates, (), (idleState, weight))

/// Picks by weight which of the idle animations to play next; an entry may name this state itself.
class PetIdleDecisionState final : public PetIdleState {
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetIdleState::_onEnterInner(prevState, param);
        // Idle as the answer means staying in this state, so no change is asked for.
        if (const Id next = getRandomIdleState(); next != Id::Idle)
            stateMachine().tryGoToState(next);
    }

    // Walks the running sum of the weights until it reaches the roll. With weights 3 and 1 the
    // total is 4: a roll of 2.5 stops at the first entry, one of 3.5 at the second. The weights
    // need not add up to 1.
    Id getRandomIdleState() const {
        if (allIdleStates.empty())
            return state();
        float total = 0;
        for (const IdleStates& entry : allIdleStates)
            total += entry.weight;
        const float roll = unit->context().random().range(0.f, total);
        float sum = 0;
        for (const IdleStates& entry : allIdleStates) {
            sum += entry.weight;
            if (sum >= roll)
                return idOf(entry);
        }
        return idOf(allIdleStates.front());
    }
    Id idOf(const IdleStates& entry) const {
        const PetIdleState* idle = entry.idleState.get();
        // An entry with an empty handle counts as this state itself, so its weight is the chance
        // of simply staying.
        return idle ? idle->state() : state();
    }

    std::vector<IdleStates> allIdleStates;

    ENGINE_FIELDS(PetState, allIdleStates)
};

/// One of the other idle animations, played once.
class PetIndexedIdleState final : public PetIdleState {
public:
    // An idleIndex of 2 gives id 12, as Idle is 10. Each indexed idle of a pet needs an index of
    // its own, and 0 would collide with Idle.
    Id state() const override { return static_cast<Id>(static_cast<int>(Id::Idle) + idleIndex); }

private:
    void _updateInner(float deltaTime) override {
        PetIdleState::_updateInner(deltaTime);
        // The base update may already have left for the skill or the master, hence the second look
        // at inState(). Otherwise the return to Idle lets PetIdleDecisionState draw again.
        if (inState() && stateTimerFrame() > stateDuration)
            stateMachine().tryGoToState(Id::Idle);
    }

    int idleIndex = 1;

    ENGINE_FIELDS(PetState, idleIndex)
};

} // namespace

void registerPetComponents(Engine::ComponentRegistry& registry) {
    registry.add<PetUnitController, PetStateMachine>();
    registry.add<PetMoveToMasterState, PetFollowMasterState, PetL5FollowMasterState, PetL5TeleportStartState,
                 PetL5TeleportEndState, PetIdleState, PetIdleDecisionState, PetIndexedIdleState>();
    registerPetAbilities(registry);
}

} // namespace Kelvo::Marchfall::Dungeon
