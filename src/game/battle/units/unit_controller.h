#pragma once

#include "engine/scene/event_list.h"
#include "game/battle/combat/passive_event.h"
#include "game/battle/effects/action_event.h"
#include "game/battle/effects/target.h"
#include "game/battle/world/world_grid.h"
#include "game/stats/unit_class.h"
#include "runtime/state/state_machine.h"

#include <memory>
#include <vector>

namespace ZuEngine {
class RegistrationGroup;
} // namespace ZuEngine

namespace Engine {
class Body;
class CircleCollider;
class Collider;
} // namespace Engine

namespace Kelvo::Marchfall::Dungeon {

class AnimationPlayer;
class BattleContext;
class IUnitVisual;
class UnitHealthBar;
class UnitStatComponent;
class UnitStatusComponent;
class WorldInstance;
struct UnitStatTemplate;

struct UnitHealthBarSettings {
    bool showWhenFullHealth = false;
    bool showWhenDie = false;
    bool followUnitSortingOrder = false;
};
BOOST_DESCRIBE_STRUCT(UnitHealthBarSettings, (), (showWhenFullHealth, showWhenDie, followUnitSortingOrder))

struct UnitEvents {
    Engine::EventList onUnitInitialized;
    Engine::EventList onUnitDie;
};
BOOST_DESCRIBE_STRUCT(UnitEvents, (), (onUnitInitialized, onUnitDie))

/// The states in which a status can hold a unit. Each kind of unit has its own ids for them.
enum class ImposedState { Debuff, Sleep, Gravity };

/// Every unit of the battle: a hero, soldier, enemy, boss or pet. It owns its stats, statuses and passive triggers, its
/// place and its facing; what it does is up to the state machine beside it.
///
/// Its owner takes it from the pool, initializes and activates it, calls `startUnit`, and at last `recycle`. It is a
/// new target each time, so keep it by `TargetHandle` or `PooledRef`.
class UnitController : public Engine::Component, public IRecyclable, public ITarget {
public:
    UnitController();
    ~UnitController() override;

    /// The largest `size` of any unit created so far.
    static float maxUnitSize();

    void onCreated() override;
    void onFrame() final;
    void onFixedStep() final;
    void onLateFrame() final;
    void checkContent(Engine::ContentCheck& check) const override;

    /// The pool's call: takes a new target id.
    void start() final;
    /// Joins the current world, and starts the state machine from its first state.
    void startUnit();
    void recycle() final;
    void clear() override;

    int targetId() const final { return targetId_; }
    bool isValid() const final { return isAlive(); }
    Engine::Vec2 targetingPosition() const final { return position(); }
    float targetingSize() const final { return size_; }
    HorizontalFacingDirection currentHorizontalFacingDirection() const final { return facing; }
    float getTargetingSizeInDirection(Engine::Vec2 direction) const final;
    /// Rolls in advance whether an attack hits.
    void predictEffect(TargetingStats& targetingStats, float multiplier) override;
    void takeEffect(const TargetingStats& targetingStats) final;
    UnitController* asUnit() final { return this; }
    UnitStatComponent* getStat() final { return stat_.get(); }
    UnitStatusComponent* getStatus() final { return status_.get(); }
    void setPositionClamped(Engine::Vec2 position) final;
    void moveTowardsTarget(const ITarget& target, float deltaTime) final;
    /// The unit's own transform for a name that no reference point has.
    Engine::Transform* getRefTransform(const std::string& refPointName) const final;
    Engine::Vec2 getRefPoint(const std::string& refPointName) const final;

    /// Both throw for a unit in its pool.
    UnitStatComponent& stat() const;
    UnitStatusComponent& status() const;
    /// Its world's, or the battle scene's while it is in none.
    const BattleContext& context() const;
    /// May be null.
    AnimationPlayer* animationPlayer() const { return animationPlayer_; }
    StateMachineBase& machine() const { return *machine_; }
    int targetLayerMask() const { return targetLayerMask_; }
    void updateTargetLayerMask(int layerMask) { targetLayerMask_ = layerMask; }
    float size() const { return size_; }
    Engine::Vec2 position() const { return transform().position(); }
    void setEnableCollider(bool enable);
    /// Raises or gives back the bans on dying and on being chosen, and hides the unit from searches meanwhile.
    void setReviving(bool isReviving);
    /// The status component's call whenever it gains its first group or loses its last: without statuses, the unit has
    /// nothing to do in the physics step and after the frame, and the scene passes it by there.
    void followStatusGroups();

    bool isAlive() const;
    bool isDeathBanned() const;
    bool isAttackBanned() const;
    bool isSkillBanned() const;
    /// Seconds between two attacks.
    float attackInterval() const;
    float attackRange() const;
    /// 0 while movement is banned.
    float moveSpeed() const;
    virtual UnitClass getUnitClass() const = 0;
    /// A pet belongs to every class.
    bool matchClassFilter(UnitClass filter) const {
        const UnitClass own = getUnitClass();
        return own == UnitClass::PET || matches(filter, own);
    }

    virtual void applyStatusEffect(const TargetingStats& targetingStats);
    /// Does nothing while death is banned.
    virtual void die();
    virtual void forceDie();

    /// Returns the unit to its normal behaviour.
    virtual void startSearchingTarget() = 0;
    /// Turns a running fight on the target, or starts one. A locked target is not given up for another.
    virtual void startCombat(ITarget& target, bool targetLocked) = 0;
    virtual bool isInCombat() const = 0;
    virtual bool isInDebuff() const = 0;
    /// Whether the current state is one that walks.
    virtual bool isMoving() const = 0;

    /// Enters the state at once, and stays there until the request is cancelled or a newer one is made.
    void requestStateChange(int requestId, ImposedState state);
    /// Falls back to the newest request that is left, or else to the unit's normal behaviour.
    void cancelStateChange(int requestId);

    /// Jumps there, whatever the map's bounds.
    void resetPosition(Engine::Vec2 position);
    void moveTowardsPosition(Engine::Vec2 targetPosition, float speed, float deltaTime, bool isUpdateFacing);
    void moveTowardsPosition(Engine::Vec2 targetPosition, float deltaTime, bool isUpdateFacing);
    void moveTowardsDirection(Engine::Vec2 direction, float deltaTime, bool isUpdateFacing);
    /// Closes a share of the distance that depends on the length of the engine's frame.
    void moveTowardsPositionFluid(Engine::Vec2 targetPosition, float smoothFactor);
    /// Walks from free cell to free cell. True when `handle` had to be replaced.
    bool moveTowardsPosition(Engine::Vec2 targetPosition, float deltaTime, WorldGrid::Handle& handle,
                             bool isUpdateFacing);
    /// A free cell within that distance of the target, on this unit's side; invalid when there is none.
    WorldGrid::Handle tryGetTargetGridInDistance(Engine::Vec2 targetPosition, float distanceFromTarget) const;
    /// Replaces a cell that is invalid, or farther from the target than the nearest free one.
    bool tryGetNearestTargetGrid(Engine::Vec2 targetPosition, WorldGrid::Handle& existingGrid) const;

    bool isHorizontalFacingFlipped() const { return facing != defaultHorizontalFacingDirection; }
    void updateHorizontalFacing(HorizontalFacingDirection facingDirection);
    /// 0 gives the default direction.
    void updateHorizontalFacing(float directionX);
    void resetHorizontalFacingDirection() { updateHorizontalFacing(defaultHorizontalFacingDirection); }
    void faceTowardsTarget(const ITarget& target) { faceTowardsTarget(target, position()); }
    void faceTowardsTarget(const ITarget& target, Engine::Vec2 nextPosition);

    /// How near the target must be for this unit to reach it with that range.
    float reachOf(const ITarget& target, float range) const;
    /// How far a range extends in the direction of the point: ranges are flatter than they are wide.
    float rangeTowards(Engine::Vec2 point, float range) const;
    bool isTargetInRange(const ITarget& target, float range) const;
    bool isTargetInAttackRange(const ITarget& target) const { return isTargetInRange(target, attackRange()); }
    /// Rolls for a critical hit.
    bool canCriticalHit(ITarget& target) const;
    /// Whether it is another unit, and not shielded from being chosen.
    bool canBeCombatTarget(ITarget& target) const;
    /// The searches answer null when they find nothing.
    ITarget* trySearchCombatTargetInRadius(float radius) const;
    virtual ITarget* trySearchCombatTargetInWholeWorld() const;
    /// Every unit on the target layers, whether or not it can be attacked.
    std::vector<UnitController*> getTargetUnitsInWorld() const;

    void assignPassiveEvent(std::shared_ptr<UnitPassiveEvent> passiveEvent);
    /// Fires the triggers of the type, newest first.
    void triggerPassive(UnitPassiveEvent::Type eventType, UnitPassiveEvent::Param* param = nullptr);
    bool hasPassiveEvent(UnitPassiveEvent::Type eventType) const;

    /// Plays an action from where the unit stands, the way it faces.
    void doAction(const ActionEventHolder& action, const TargetingStatsPtr& targetingStats, ITarget* target,
                  Engine::Vec2 fallbackPosition = {}) const;
    /// The same for one that is only for show.
    void doAction(const ActionEventHolder& action) const;
    /// All that the unit may play, for preloading. It also works on a template.
    ActionEventList getActionEvents() const;

protected:
    void initialize(const UnitStatTemplate& baseStat);
    /// These two finish the new component. By default the first fills the health.
    virtual void initializeStat();
    virtual void initializeStatus() {}
    virtual void onUpdate(float /*deltaTime*/) {}
    /// Runs just before the unit returns to its pool.
    virtual void _recycle() {}
    /// Forces the unit's own kind of that state; if it is there already, only with `restart`.
    virtual void enterImposedState(ImposedState state, bool restart) = 0;

    void initializeHealthBar(int rarity);
    /// Ends the statuses, triggers and states that a fight left behind. The stats stay.
    void dropBattleState();

private:
    struct StateChangeRequest {
        int id;
        ImposedState state;
    };

    void showHit(bool isCritical);
    void updateHealthBar();
    bool shouldShowHealthBar() const;
    void updateVisualSortingOrder(float y);

    // What every frame reads, of this unit and of the units that look at it, comes first, close to the component's
    // own flags: a unit's step and a look at its life, place or size then take a cache line or two.
    // Shared, so that a call into one of them survives the recycling of the unit.
    std::shared_ptr<UnitStatComponent> stat_;
    std::shared_ptr<UnitStatusComponent> status_;
    int targetId_ = 0;
    int targetLayerMask_ = 0;
    float size_ = 0;
    float colliderSizeRatio = 1; ///< the height of the targeting oval over its width
    HorizontalFacingDirection facing = HorizontalFacingDirection::Right;
    HorizontalFacingDirection defaultHorizontalFacingDirection = HorizontalFacingDirection::Right;

    // Parts of the unit's own template, which live as long as it does.
    StateMachineBase* machine_ = nullptr;
    Engine::Body* rigidBody = nullptr;
    Engine::CircleCollider* collider = nullptr;
    IUnitVisual* visual = nullptr;
    AnimationPlayer* animationPlayer_ = nullptr;
    Engine::Handle<WorldInstance> world;

    Engine::Handle<UnitHealthBar> healthBar;
    UnitHealthBarSettings healthBarSettings;
    std::vector<ActionEventHolder> onNormalDamageActions;
    std::vector<ActionEventHolder> onCriticalDamageActions;
    std::vector<Engine::Handle<Engine::Transform>> refPoints;
    UnitEvents unitEvents;
    std::vector<std::shared_ptr<UnitPassiveEvent>> passiveEvents; ///< oldest first
    std::vector<StateChangeRequest> requestQueue;
    /// Held by pointer, so that the sources that include this header need only the token's name.
    std::unique_ptr<RegistrationGroup> healthWatch;

    ENGINE_FIELDS(Engine::Component, defaultHorizontalFacingDirection, healthBar, healthBarSettings, colliderSizeRatio,
                  onNormalDamageActions, onCriticalDamageActions, refPoints, unitEvents)
};

/// A unit that knows the type of its state machine, and so the ids of its states.
template <typename TStateMachine>
class TypedUnitController : public UnitController {
public:
    using StateId = typename TStateMachine::StateId;

    TStateMachine& stateMachine() const { return static_cast<TStateMachine&>(machine()); }

protected:
    /// False while the machine is not running.
    bool isInStateWhere(bool (*test)(StateId)) const {
        const auto* state = stateMachine().currentState();
        return state && test(state->state());
    }

    /// Pets have no such states, and ignore the request.
    void enterImposedState([[maybe_unused]] ImposedState state, [[maybe_unused]] bool restart) final {
        if constexpr (requires { StateId::Debuff; }) {
            const StateId id = state == ImposedState::Debuff  ? StateId::Debuff
                               : state == ImposedState::Sleep ? StateId::Sleep
                                                              : StateId::Gravity;
            if (restart || !stateMachine().isInState(id))
                stateMachine().forceGoToState(id);
        }
    }
};

} // namespace Kelvo::Marchfall::Dungeon
