/*
 * Moves, aims and ends pooled projectiles, and fires their actions on the way. Each launch goes
 * through `setParameters`, which places the object and turns it; `onFrame` then fires the timed
 * spawn actions and watches the lifetime, while the moving kinds travel in the fixed step.
 * Whatever ends a projectile sets `pendingRecycle`, and `onLateFrame` does the actual return to
 * the pool. The small components at the end turn an object or change its collider with battle
 * time.
 */
#include "game/battle/effects/projectile.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "engine/scene/component_class.h"
#include "engine/world/physics.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/effects/effect_visuals.h"

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

Projectile::Projectile() = default;
Projectile::~Projectile() = default;

void Projectile::setParameters(const ActionEventParameters& parameters) {
    targetingStats = parameters.targetingStats;
    target = parameters.target;
    fallbackPos = parameters.fallbackPos;
    // The fallback stands until a valid target overrides it, so `targetPos` is set even without a
    // target. The call below is virtual, so a following projectile aims at its reference point
    // already here.
    targetPos = fallbackPos;
    if (target.getValid())
        updateTargetPos();

    // With neither origin chosen the base is zero, and the offset alone is the position. From an
    // owner at (3, 2), an offset of (1, 0) gives (4, 2). This must precede `lookAt`, which
    // measures from the projectile's own position.
    const Vec2 base = origin == OriginOpt::Owner    ? parameters.ownerPos
                      : origin == OriginOpt::Target ? targetPos
                                                    : Vec2();
    transform().setPosition(base + parameters.offset);
    if (lookAtTarget == LookAtTargetOpt::Disabled) {
        extraRotation = parameters.rotation + parameters.extraRotation;
        setOrientation(extraRotation, false);
    } else {
        // When aiming, the rotation is added to the angle towards the target, and a negative one
        // counts as 0.
        extraRotation = std::max(parameters.rotation, 0.f);
        lookAt(targetPos);
    }

    for (const auto& consumer : statsConsumers)
        consumer->setStats(targetingStats);
}

void Projectile::getChildActionEvents(ActionEventList& buffer) const {
    ActionEventHolderExtension::appendTo(buffer, onSpawnEvents);
    ActionEventHolderExtension::appendTo(buffer, onExpireEvents);
}

void Projectile::expire() {
    // Marks it expired before the actions run, so an action that leads back here cannot start them
    // again.
    if (std::exchange(expired, true))
        return;
    pendingRecycle = true;
    for (const ActionEventHolder& holder : onExpireEvents)
        doAction(holder);
    onExpireEngineEvents.invoke();
}

void Projectile::forceRecycle() {
    // Ends the projectile without its expire actions. One that rests in the pool is left alone,
    // because the battle-stop callback stays registered there too.
    if (!inPool())
        pendingRecycle = true;
}

void Projectile::trigger(DamageAreaTriggers id, float duration) {
    if (id == DamageAreaTriggers::OnDamage && hasFlag(destroyCondition, ProjectileDestroyCondition::OnDamage))
        expire();
    // The duration counts from the launch, not from this call: with `timer` at 2, a duration of 3
    // leaves one more second.
    if (id == DamageAreaTriggers::OnDuration && hasFlag(destroyCondition, ProjectileDestroyCondition::Duration))
        timeToLive = duration;
}

void Projectile::start() {
    expired = false;
}

void Projectile::clear() {
    pendingRecycle = false;
    // Also undoes the vertical mirroring that `lookAt` may have left.
    setOrientation(0, false);
    targetingStats.reset();
    target.reset();
    extraRotation = 0;
    index = 0;
    timer = 0;
    targetPos = {};
}

void Projectile::onCreated() {
    // `onFrame` stops at the first action that is not yet due, and `ProjectileImmediate` reads the
    // last delay as the longest, so both need this order.
    ActionEventHolderExtension::sortByDelay(onSpawnEvents);
    statsConsumers = findStatsConsumers(*this);
    stopWatch = std::make_unique<Registration>(DungeonTime::onDungeonStop([this] { forceRecycle(); }));
}

void Projectile::onFrame() {
    // Several actions can fall due in one frame: with delays 0, 0.1 and 0.1, the first fires at
    // time 0 and both others at 0.12. `pendingRecycle` is read again each time, since an action
    // may end the projectile.
    while (!pendingRecycle && index < onSpawnEvents.size() && timer >= onSpawnEvents[index].delay)
        doAction(onSpawnEvents[index++]);
    if (pendingRecycle)
        return;
    // Checked after the spawn actions, so one whose delay equals the lifetime still fires.
    if (timer >= timeToLive)
        return expire();

    if (lookAtTarget == LookAtTargetOpt::Continuous) {
        updateTargetPos();
        lookAt(targetPos);
    }
    // Time is added last, so the first frame sees 0 and fires the actions without delay.
    timer += DungeonTime::deltaTime();
}

void Projectile::onLateFrame() {
    if (pendingRecycle)
        recycle();
}

void Projectile::checkContent(Engine::ContentCheck& check) const {
    ActionEventList holders;
    getChildActionEvents(holders);
    for (const ActionEventHolder* holder : holders)
        holder->checkContent(check);
}

void Projectile::updateTargetPos() {
    if (const ITarget* living = target.getValid())
        targetPos = living->targetingPosition();
    else
        target.reset();
}

void Projectile::doAction(const ActionEventHolder& holder) {
    // The projectile stands in as owner, so follow-up actions start from its present place and
    // rotation, not from those of whoever launched it.
    ActionEventHandler::active().doAction(holder, {.ownerPos = transform().position(),
                                                   .ownerRotation = transform().localRotation(),
                                                   .targetingStats = targetingStats,
                                                   .target = target.get(),
                                                   .timeScale = DungeonTime::timeScale(),
                                                   .fallbackPos = fallbackPos});
}

void Projectile::lookAt(Vec2 position) {
    Vec2 toward = position - transform().position();
    if (lookAtXOnly)
        toward.y = 0;
    const float angle = Engine::angleOf(toward) + extraRotation;
    // Past 90 degrees either way the picture would hang upside down, so it is mirrored: 135 flips,
    // 60 does not.
    setOrientation(angle, flipHorizontalOnLookAt && std::abs(angle) > 90);
}

void Projectile::setOrientation(float degrees, bool upsideDown) {
    const Vec2 scale = transform().localScale();
    transform().setLocalRotation(degrees);
    // Takes the absolute value first, so repeated calls do not toggle the sign: a y scale of -2
    // becomes 2 when upright and stays -2 when mirrored.
    transform().setLocalScale({scale.x, upsideDown ? -std::abs(scale.y) : std::abs(scale.y)});
}

void ProjectileImmediate::onCreated() {
    Projectile::onCreated();
    // Lives just until its last spawn action: delays of 0, 0.4 and 0.9 give 0.9. Without actions
    // it expires in its first frame. The base call has to sort them first.
    timeToLive = onSpawnEvents.empty() ? 0 : onSpawnEvents.back().delay;
}

void ProjectileMove::setParameters(const ActionEventParameters& parameters) {
    Projectile::setParameters(parameters);
    elapsedTime = 0;
}

void ProjectileMove::onCreated() {
    Projectile::onCreated();
    body = &sceneObject().getOrAddComponent<Engine::Body>();
}

void ProjectileMove::onFixedStep() {
    // Moves before the time is added, so the first step after a launch runs with `elapsedTime` 0.
    moveTowardsTarget();
    elapsedTime += DungeonTime::fixedDeltaTime();
}

void ProjectileDirectional::setParameters(const ActionEventParameters& parameters) {
    // Comes first, because the direction is worked out from the position, `targetPos` and
    // `extraRotation` that it sets.
    ProjectileMove::setParameters(parameters);
    if (lookAtTarget == LookAtTargetOpt::Disabled) {
        direction = Engine::rotated({1, 0}, extraRotation);
    } else {
        // The heading is fixed here and does not follow the target later. If the projectile
        // already stands on the target, the direction is zero and it does not move.
        direction = Engine::rotated(Engine::normalizedOrZero(targetPos - transform().position()), extraRotation);
        setOrientation(Engine::angleOf(direction), false);
    }
}

void ProjectileDirectional::moveTowardsTarget() {
    body->movePosition(body->position() + direction * getCurrentSpeed() * DungeonTime::fixedDeltaTime());
}

void ProjectileFollow::getChildActionEvents(ActionEventList& buffer) const {
    ProjectileMove::getChildActionEvents(buffer);
    ActionEventHolderExtension::appendTo(buffer, onReachedActions);
}

void ProjectileFollow::clear() {
    ProjectileMove::clear();
    isReached = false;
    targetRefTransform.reset();
}

void ProjectileFollow::onFrame() {
    if (pendingRecycle)
        return;
    ProjectileMove::onFrame();
    if (checkReached(body->position()))
        onReached();
}

void ProjectileFollow::onFixedStep() {
    // Refreshes the goal before the step, so the move heads for where the target is now.
    updateTargetPos();
    ProjectileMove::onFixedStep();
}

void ProjectileFollow::updateTargetPos() {
    const ITarget* living = target.getValid();
    if (!living) {
        targetRefTransform.reset();
        target.reset();
        return;
    }
    // The reference point is looked up once and kept while the target is valid. If it has none,
    // the targeting position serves and the lookup is repeated next time.
    if (!targetRefTransform)
        targetRefTransform = living->getRefTransform(targetRefPointName);
    targetPos = targetRefTransform ? targetRefTransform->position() : living->targetingPosition();
}

void ProjectileFollow::moveTowardsTarget() {
    const Vec2 next =
        Engine::moveTowards(body->position(), targetPos, getCurrentSpeed() * DungeonTime::fixedDeltaTime());
    body->movePosition(next);
    // Tests the computed position without waiting for the body to report it; `onFrame` then acts
    // on the remembered result.
    checkReached(next);
}

bool ProjectileFollow::checkReached(Vec2 currentPosition) {
    constexpr float squaredReach = 0.01f;
    const Vec2 left = targetPos - currentPosition;
    // Reached means closer than 0.1: an offset of (0.06, 0.06) gives 0.0072 and counts, (0.08,
    // 0.08) gives 0.0128 and does not. Once true it stays true until `clear`, even if the target
    // moves away.
    isReached = isReached || glm::dot(left, left) < squaredReach;
    return isReached;
}

void ProjectileFollow::onReached() {
    for (const ActionEventHolder& holder : onReachedActions)
        doAction(holder);
    _onReached();
    // This way out does not go through `expire`, so the expire actions are not fired by it.
    if (hasFlag(destroyCondition, ProjectileDestroyCondition::OnReached))
        pendingRecycle = true;
}

void ProjectileFollowDirectDamage::_onReached() {
    // Hits the followed target directly, with the stats scaled by `statMultiplier`.
    TargetingStatsExtension::deliver(TargetingStatsExtension::multiplied(targetingStats, statMultiplier), target.get());
}

void RotateProjectile::onFrame() {
    transform().setLocalRotation(transform().localRotation() + rotationSpeed * DungeonTime::deltaTime());
}

void ScaleBoxCollider::onCreated() {
    if (!myCollider)
        myCollider = getComponentInChildren<Engine::BoxCollider>();
    // Remembered so that `onDisabled` can undo the growth before the object is used again.
    if (myCollider)
        originalSize = myCollider->size();
    else
        LogUtil::logError("ScaleBoxCollider has no box collider to grow");
}

void ScaleBoxCollider::onFrame() {
    if (myCollider)
        myCollider->setSize(myCollider->size() + Vec2(1) * scaleSpeed * DungeonTime::deltaTime());
}

void ScaleBoxCollider::onDisabled() {
    if (myCollider)
        myCollider->setSize(originalSize);
}

void ScaleCircleCollider::onCreated() {
    if (!myCollider)
        myCollider = getComponentInChildren<Engine::CircleCollider>();
    originalRadius = myCollider->radius();
}

void ScaleCircleCollider::onFrame() {
    myCollider->setRadius(myCollider->radius() + scaleSpeed * DungeonTime::deltaTime());
}

void ScaleCircleCollider::onDisabled() {
    if (myCollider)
        myCollider->setRadius(originalRadius);
}

void ScalePolygonCollider::onCreated() {
    if (!myCollider)
        return LogUtil::logError("ScalePolygonCollider has no polygon collider to move");
    originalPoints = myCollider->points();
    currentPoints = originalPoints;
}

void ScalePolygonCollider::onFrame() {
    if (!myCollider)
        return;
    const Vec2 step = Vec2(1) * scaleSpeed * DungeonTime::deltaTime();
    for (Vec2& point : currentPoints)
        point += step;
    myCollider->setPoints(currentPoints);
}

void ScalePolygonCollider::onDisabled() {
    // The working copy must go back as well, or the next `onFrame` would carry on from the shifted
    // points.
    currentPoints = originalPoints;
    if (myCollider)
        myCollider->setPoints(currentPoints);
}

} // namespace Kelvo::Marchfall::Dungeon
