#pragma once

#include "engine/math/curve.h"
#include "engine/scene/event_list.h"
#include "game/battle/effects/action_event.h"
#include "game/battle/effects/targeting_stats.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Engine {
class Body;
class BoxCollider;
class CircleCollider;
class PolygonCollider;
} // namespace Engine

namespace Kelvo::Marchfall::Dungeon {

enum class LookAtTargetOpt { Disabled, SpawnOnly, Continuous };
BOOST_DESCRIBE_ENUM(LookAtTargetOpt, Disabled, SpawnOnly, Continuous)

/// What a projectile's offset is measured from.
enum class OriginOpt { Owner, Target, World };
BOOST_DESCRIBE_ENUM(OriginOpt, Owner, Target, World)

enum class ProjectileDestroyCondition { Duration = 1, OnReached = 2, OnDamage = 4 };
BOOST_DESCRIBE_ENUM(ProjectileDestroyCondition, Duration, OnReached, OnDamage)
ZU_FLAG_OPERATORS(ProjectileDestroyCondition)

enum class DamageAreaTriggers { OnDamage, OnDuration };

/// Carries an effect from its owner to a target or a place, playing its own holders on the way. It returns to its pool
/// at the end of the frame in which it expires or the battle stops.
class Projectile : public ActionEvent {
public:
    Projectile();
    ~Projectile() override;

    void setParameters(const ActionEventParameters& parameters) override;
    void getChildActionEvents(ActionEventList& buffer) const override;

    void setTimeToLive(float seconds) { timeToLive = seconds; }
    /// Plays the expiry holders, once, and ends it.
    void expire();
    /// Ends it without them.
    void forceRecycle();
    /// For a damage area to report a hit, or how many seconds it lasts. Each counts if `destroyCondition` says so.
    void trigger(DamageAreaTriggers id, float duration = 0);

    void start() override;
    void clear() override;
    void onCreated() override;
    void onFrame() override;
    void onLateFrame() override;
    void checkContent(Engine::ContentCheck& check) const override;

protected:
    /// Drops a target that has died; the aim stays where it was.
    virtual void updateTargetPos();
    void doAction(const ActionEventHolder& holder);
    void lookAt(Engine::Vec2 position);
    void setOrientation(float degrees, bool upsideDown);

    float timeToLive = 60;
    LookAtTargetOpt lookAtTarget = LookAtTargetOpt::Disabled;
    OriginOpt origin = OriginOpt::Owner;
    ProjectileDestroyCondition destroyCondition = ProjectileDestroyCondition::Duration;
    bool lookAtXOnly = false;
    bool flipHorizontalOnLookAt = false; ///< Keeps the picture upright when it points left.
    std::vector<ActionEventHolderDelayed> onSpawnEvents;
    std::vector<ActionEventHolder> onExpireEvents;
    Engine::EventList onExpireEngineEvents;

    TargetingStatsPtr targetingStats;
    TargetHandle target;
    Engine::Vec2 targetPos{};
    float extraRotation = 0;
    bool pendingRecycle = false;

private:
    std::vector<Engine::Handle<IStatsConsumer>> statsConsumers;
    Engine::Vec2 fallbackPos{};
    std::size_t index = 0; // of the next spawn holder
    float timer = 0;
    bool expired = false;
    std::unique_ptr<Registration> stopWatch; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(ActionEvent, timeToLive, lookAtTarget, origin, destroyCondition, lookAtXOnly, flipHorizontalOnLookAt,
                  onSpawnEvents, onExpireEvents, onExpireEngineEvents)
};

/// Lives just long enough to play its spawn holders.
class ProjectileImmediate : public Projectile {
public:
    void onCreated() override;
};

/// Stays where it was placed.
class ProjectileStatic : public Projectile {};

/// A projectile that flies.
class ProjectileMove : public Projectile {
public:
    void setParameters(const ActionEventParameters& parameters) override;
    float getCurrentSpeed() const { return speed.evaluate(elapsedTime); }

    void onCreated() override;
    void onFixedStep() override;

protected:
    virtual void moveTowardsTarget() = 0;

    Engine::Handle<Engine::Body> body;

private:
    Engine::Curve speed = Engine::Curve::constant(1); ///< Over the seconds since the launch.
    float elapsedTime = 0;

    ENGINE_FIELDS(Projectile, speed)
};

/// Flies straight on until its time is up.
class ProjectileDirectional : public ProjectileMove {
public:
    void setParameters(const ActionEventParameters& parameters) override;

private:
    void moveTowardsTarget() override;

    Engine::Vec2 direction{};
};

/// Homes in on its target, or on where that was last seen. Without `OnReached`, it arrives again in every frame.
class ProjectileFollow : public ProjectileMove {
public:
    void getChildActionEvents(ActionEventList& buffer) const override;

    void clear() override;
    void onFrame() override;
    void onFixedStep() override;

protected:
    virtual void _onReached() {}

private:
    void updateTargetPos() override;
    void moveTowardsTarget() override;
    bool checkReached(Engine::Vec2 currentPosition);
    void onReached();

    std::vector<ActionEventHolder> onReachedActions;
    std::string targetRefPointName = "Body";
    Engine::Handle<Engine::Transform> targetRefTransform;
    bool isReached = false;

    ENGINE_FIELDS(ProjectileMove, onReachedActions, targetRefPointName)
};

/// Gives its record to the target on arrival.
class ProjectileFollowDirectDamage final : public ProjectileFollow {
private:
    void _onReached() override;

    TargetingStatsMultiplier statMultiplier;

    ENGINE_FIELDS(ProjectileFollow, statMultiplier)
};

/// Spins its object on battle time.
class RotateProjectile final : public Engine::Component {
public:
    void onCreated() override { originalRotation = transform().localRotation(); }
    void onFrame() override;
    void onDisabled() override { transform().setLocalRotation(originalRotation); }

private:
    float rotationSpeed = 0; ///< Degrees a second.
    float originalRotation = 0;

    ENGINE_FIELDS(Engine::Component, rotationSpeed)
};

/// Grows a box collider on battle time, as much in width as in height.
class ScaleBoxCollider final : public Engine::Component {
public:
    void onCreated() override;
    void onFrame() override;
    void onDisabled() override;

private:
    float scaleSpeed = 0; ///< Units a second.
    /// The first among its children when the template names none.
    Engine::Handle<Engine::BoxCollider> myCollider;
    Engine::Vec2 originalSize{};

    ENGINE_FIELDS(Engine::Component, scaleSpeed, myCollider)
};

/// Grows a collider on battle time.
class ScaleCircleCollider final : public Engine::Component {
public:
    void onCreated() override;
    void onFrame() override;
    void onDisabled() override;

private:
    float scaleSpeed = 0; ///< Units a second.
    Engine::Handle<Engine::CircleCollider> myCollider;
    float originalRadius = 0;

    ENGINE_FIELDS(Engine::Component, scaleSpeed, myCollider)
};

/// Slides a polygon collider's points on battle time, each as far along both axes: the shape moves up and to the side
/// while keeping its size.
class ScalePolygonCollider final : public Engine::Component {
public:
    void onCreated() override;
    void onFrame() override;
    void onDisabled() override;

private:
    float scaleSpeed = 0; ///< Units a second.
    Engine::Handle<Engine::PolygonCollider> myCollider;
    std::vector<Engine::Vec2> originalPoints;
    std::vector<Engine::Vec2> currentPoints;

    ENGINE_FIELDS(Engine::Component, scaleSpeed, myCollider)
};

} // namespace Kelvo::Marchfall::Dungeon
