/*
 * Runs the shared life of a battle unit, from its creation to its return to the pool. `initialize`
 * builds the stats and then the statuses, `startUnit` joins the world and starts the state
 * machine, and `clear` takes all of it down again. Each frame updates the stat modifiers, then the
 * statuses, then the subclass through `onUpdate`. Effects arrive in `takeEffect` and may end in
 * `die`. Since an effect can recycle the unit in the middle of a call, `onFrame` and `takeEffect`
 * hold their own pointer to a component and compare it with the member before they go on.
 */
#include "game/battle/units/unit_controller.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/numbers/big_int_float.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "engine/scene/component_type.h"
#include "engine/world/physics.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/feedback/combat_text.h"
#include "game/battle/feedback/unit_overlays.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/animated_state.h"
#include "game/battle/units/animation_player.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/stats/unit_stat_component.h"
#include "runtime/time/game_clock.h"

#include <algorithm>

namespace Kelvo::Marchfall::Dungeon {

using CombatUtil::squaredDistance;
using Engine::Vec2;

namespace {

// One value shared by all units. It only grows: a recycled or destroyed unit does not lower it.
struct UnitSizes : Singleton<UnitSizes> {
    float largest = 0;
};

} // namespace

// Life

float UnitController::maxUnitSize() {
    return UnitSizes::instance().largest;
}

void UnitController::onCreated() {
    machine_ = getComponent<StateMachineBase>();
    rigidBody = getComponent<Engine::Body>();
    // The machine and the body are used without a null check later on, so a unit without them must
    // fail here. The visual, the animation player and the collider may be absent.
    if (!machine_ || !rigidBody)
        throwError<InvalidOperationException>(description() + " needs a state machine and a Body beside it");
    visual = getComponent<IUnitVisual>();
    animationPlayer_ = getComponentInChildren<AnimationPlayer>();
    collider = getComponentInChildren<Engine::CircleCollider>();
    if (collider) {
        // What a search finds is then this unit, without looking it up.
        if (&collider->sceneObject() == &sceneObject())
            collider->setOwner(this);
        size_ = collider->radius();
        UnitSizes::instance().largest = std::max(maxUnitSize(), size_);
    }
    // No status component exists yet, so this marks the unit idle in the fixed step and after the
    // frame.
    followStatusGroups();
}

void UnitController::checkContent(Engine::ContentCheck& check) const {
    for (const ActionEventHolder* action : getActionEvents())
        action->checkContent(check);
}

// The group exists from construction, so `clear` can unregister it even for a unit that was never
// initialized.
UnitController::UnitController() : healthWatch(std::make_unique<RegistrationGroup>()) {}

// Defined here because the header only declares `RegistrationGroup`, and destroying the
// `unique_ptr` needs the complete type.
UnitController::~UnitController() = default;

void UnitController::start() {
    targetId_ = TargetIdGenerator::getTargetId();
}

// The stats come first, since the health bar and the statuses build on them. `onUnitInitialized`
// fires last, so its listeners find both components in place.
void UnitController::initialize(const UnitStatTemplate& baseStat) {
    stat_ = std::make_shared<UnitStatComponent>(baseStat);
    initializeStat();
    // Both handlers capture `this` and read `stat_`, so `clear` has to unregister them before it
    // drops the stats.
    if (healthBar) {
        *healthWatch += stat_->CurrentHealth().explicitHandle([this](const auto&) { updateHealthBar(); });
        *healthWatch += stat_->MaxHealth.onValueChangeEvent().subscribe([this](const auto&) { updateHealthBar(); });
        updateHealthBar();
    }
    status_ = std::make_shared<UnitStatusComponent>(*this);
    followStatusGroups();
    initializeStatus();
    resetHorizontalFacingDirection();
    unitEvents.onUnitInitialized.invoke();
}

void UnitController::initializeStat() {
    stat_->recalculateDynamicStats();
}

// The machine starts last, so that its first state finds the world set, the collider on and the
// visual shown.
void UnitController::startUnit() {
    world = DungeonManager::getWorld();
    setEnableCollider(true);
    if (visual) {
        visual->initialize();
        visual->setEnableRenderer(true);
        visual->setSortingLayer(Engine::SortingLayer::Unit);
    }
    machine_->start();
}

const BattleContext& UnitController::context() const {
    return world ? world->context() : DungeonManager::context();
}

void UnitController::onFrame() {
    // The local copy keeps the component alive if an effect recycles the unit during its own
    // update.
    const auto status = status_;
    if (!status)
        return;
    const float deltaTime = DungeonTime::deltaTime();
    stat_->updateModifiers();
    status->onEffectsUpdate(deltaTime);
    // A different or empty `status_` means that the unit was recycled, and perhaps initialized
    // anew, during the update. The old life's frame then ends here. While the copy is held, a new
    // component cannot take the old one's address, so comparing pointers is enough.
    if (status == status_)
        onUpdate(deltaTime);
}

void UnitController::followStatusGroups() {
    const bool idle = !status_ || !status_->hasStatusGroups();
    setIdleIn(Engine::ComponentType::FixedStep, idle);
    setIdleIn(Engine::ComponentType::LateFrame, idle);
}

void UnitController::onFixedStep() {
    if (const auto status = status_)
        status->onEffectsFixedUpdate(DungeonTime::fixedDeltaTime());
}

void UnitController::onLateFrame() {
    if (const auto status = status_)
        status->onEffectLateUpdate();
}

void UnitController::recycle() {
    // A repeated call for a unit already in its pool must not run the `_recycle` hook again.
    if (inPool())
        return;
    _recycle();
    transform().setPosition({1000, 1000});
    IRecyclable::recycle();
}

// The order matters: the health handlers go first, then the battle state ends while stats and
// statuses still exist, and only then are the two components released. The id is zeroed until
// `start` takes a new one.
void UnitController::clear() {
    healthWatch->unregister();
    dropBattleState();
    if (visual)
        visual->clear();
    status_.reset();
    followStatusGroups();
    stat_.reset();
    targetId_ = 0;
}

void UnitController::dropBattleState() {
    // The machine goes last, since a status may change the unit's state as it ends.
    requestQueue.clear();
    // The request queue is already empty here, so a `cancelStateChange` made by an ending status
    // finds nothing and does not send the unit into another state.
    if (const auto status = status_)
        status->clear();
    // `std::exchange` empties the member before the loop, so code that runs as a trigger expires
    // cannot disturb the list being walked.
    for (const auto& passiveEvent : std::exchange(passiveEvents, {}))
        passiveEvent->setExpired();
    if (machine_)
        machine_->clear();
}

// Stats

UnitStatComponent& UnitController::stat() const {
    if (!stat_)
        throwError<NullReferenceException>(description() + " has no stats");
    return *stat_;
}

UnitStatusComponent& UnitController::status() const {
    if (!status_)
        throwError<NullReferenceException>(description() + " has no statuses");
    return *status_;
}

bool UnitController::isAlive() const {
    // A unit that is in its pool or has no stats counts as dead, and so `isValid` is false for it
    // as well.
    return stat_ && !inPool() && stat_->isAlive();
}

bool UnitController::isDeathBanned() const {
    return stat_ && stat_->banDeathCount() > 0;
}

// Unlike `isDeathBanned`, which answers false without stats, this and `isSkillBanned` throw then.
bool UnitController::isAttackBanned() const {
    return !stat().canAttack();
}

bool UnitController::isSkillBanned() const {
    return !stat().canCastAbility();
}

float UnitController::attackInterval() const {
    return CombatUtil::convertAttackSpeedStatToAttackInterval(stat().AttackSpeed.finalValue());
}

float UnitController::attackRange() const {
    return stat().AttackRange.finalValue();
}

float UnitController::moveSpeed() const {
    return CombatUtil::calculateMoveSpeed(stat(), 1);
}

void UnitController::initializeHealthBar(int rarity) {
    if (healthBar)
        healthBar->setRarity(rarity);
}

// `initialize` hooks this up only if there is a health bar, which is why the bar is not checked
// here.
void UnitController::updateHealthBar() {
    const bool show = shouldShowHealthBar();
    healthBar->setEnableRenderer(show);
    // A maximum of zero or less would make the division meaningless, so the bar then keeps its
    // last fill.
    if (show && stat_->MaxHealth.finalValue().sign() > 0) {
        healthBar->setFillAmount(
            BigIntFloat::divideToFloat01(stat_->CurrentHealth().getValue(), stat_->MaxHealth.finalValue()));
    }
}

// With both settings off, a living unit at 100 of 100 health shows no bar, one at 99 of 100 does,
// and a dead one does not.
bool UnitController::shouldShowHealthBar() const {
    if (!healthBarSettings.showWhenDie && !isAlive())
        return false;
    return healthBarSettings.showWhenFullHealth || stat_->CurrentHealth().getValue() < stat_->MaxHealth.finalValue();
}

// Effects and death

void UnitController::predictEffect(TargetingStats& targetingStats, float /*multiplier*/) {
    // The roll is stored in the attack request. Without stats, without a request or for an action
    // that is not damage, `isHit` keeps its value.
    if (stat_ && targetingStats.attackRequest && hasFlag(targetingStats.info.actionType, TargetingStatsType::Damage))
        targetingStats.attackRequest->isHit =
            CombatEffectSystem::isHit(context().random(), *stat_, *targetingStats.attackRequest);
}

void UnitController::takeEffect(const TargetingStats& targetingStats) {
    using CombatEffectSystem::ResultType;
    // These copies keep both components alive until the call returns, even if the effect recycles
    // the unit. `stat` also serves to detect that below.
    const auto stat = stat_;
    const auto status = status_;
    if (!stat)
        return;

    const CombatEffectSystem::CombatResult result = CombatEffectSystem::takeEffect(targetingStats, *this);
    if (stat != stat_)
        return; // the effect's consequences have recycled the unit
    CombatText::emit(result.logs());
    for (const CombatEffectSystem::CombatResultLog& log : result.logs()) {
        if (hasFlag(log.type, ResultType::Hit))
            showHit(hasFlag(log.type, ResultType::IsCriticalDamage));
    }
    // Going through `die` rather than `forceDie` lets a death ban hold back a killing hit.
    if (result.isKilled())
        die();
}

void UnitController::showHit(bool isCritical) {
    if (visual)
        visual->flash();
    // A critical hit plays the critical list instead of the normal one, not in addition to it.
    for (const ActionEventHolder& action : isCritical ? onCriticalDamageActions : onNormalDamageActions)
        doAction(action);
}

void UnitController::applyStatusEffect(const TargetingStats& targetingStats) {
    if (const auto status = status_)
        status->applyEffect(targetingStats);
}

void UnitController::die() {
    if (!isDeathBanned())
        forceDie();
}

// Ignores death bans. The requests are dropped so that a status ending later cannot return the
// unit to an older state, and the collider goes off before the listeners hear of the death. The
// stats stay, and nothing here recycles the unit.
void UnitController::forceDie() {
    requestQueue.clear();
    setEnableCollider(false);
    unitEvents.onUnitDie.invoke();
}

void UnitController::setEnableCollider(bool enable) {
    if (collider)
        collider->setEnabled(enable);
}

// Calls must come in pairs, since the bans are counters: with one death ban from elsewhere,
// reviving raises the count to 2 and its end brings it back to 1, so death stays banned. The
// collider is not counted, and the first `false` turns it on again.
void UnitController::setReviving(bool isReviving) {
    const int change = isReviving ? 1 : -1;
    setEnableCollider(!isReviving);
    stat().banAsCombatTargetCount += change;
    stat().setBanDeathCount(stat().banDeathCount() + change);
}

// Requests for a state

void UnitController::requestStateChange(int requestId, ImposedState state) {
    // The newest request sits at the back, and one id may be queued more than once.
    requestQueue.push_back({requestId, state});
    enterImposedState(state, true);
}

void UnitController::cancelStateChange(int requestId) {
    // The search runs from the back, so of several requests with the same id the newest is
    // removed.
    const auto request = std::find_if(requestQueue.rbegin(), requestQueue.rend(),
                                      [&](const StateChangeRequest& queued) { return queued.id == requestId; });
    if (request == requestQueue.rend())
        return;
    // `base()` of a reverse iterator points one past its element, hence the `std::next`. For ids 7
    // and 9, cancelling 9 finds `rbegin()`, whose own base is `end()`; one step further, the base
    // is the 9 itself.
    requestQueue.erase(std::next(request).base());
    if (!isAlive())
        return;
    // Cancelling an older request leaves the newest in force, and without a restart its state runs
    // on undisturbed. With Debuff and then Sleep queued, cancelling Debuff does not begin Sleep
    // again.
    if (requestQueue.empty())
        startSearchingTarget();
    else
        enterImposedState(requestQueue.back().state, false);
}

// Movement

void UnitController::resetPosition(Vec2 position) {
    rigidBody->setPosition(position);
    updateVisualSortingOrder(position.y);
}

void UnitController::setPositionClamped(Vec2 position) {
    // The parameter is a copy, corrected in place, so that the body and the sorting order both use
    // the clamped position. Without a world there are no bounds to apply.
    if (world)
        world->clampWithinMapBound(position);
    rigidBody->movePosition(position);
    updateVisualSortingOrder(position.y);
}

void UnitController::updateVisualSortingOrder(float y) {
    const int order = sortingOrderAt(y);
    if (visual)
        visual->setSortingOrder(order);
    if (healthBarSettings.followUnitSortingOrder && healthBar)
        healthBar->setSortingLayer(order);
}

void UnitController::moveTowardsPosition(Vec2 targetPosition, float speed, float deltaTime, bool isUpdateFacing) {
    const Vec2 from = position();
    const Vec2 direction = Engine::normalizedOrZero(targetPosition - from);
    const Vec2 step = direction * speed * deltaTime;
    if (isUpdateFacing)
        updateHorizontalFacing(direction.x);
    // Lands on the target instead of stepping past it. At speed 4 and 0.5 seconds the step is 2: a
    // target 1.5 away gives 2.25 < 4 and is reached at once, while one 3 away is approached by 2.
    // Squares save the roots.
    setPositionClamped(squaredDistance(from, targetPosition) < glm::dot(step, step) ? targetPosition : from + step);
}

void UnitController::moveTowardsPosition(Vec2 targetPosition, float deltaTime, bool isUpdateFacing) {
    moveTowardsPosition(targetPosition, moveSpeed(), deltaTime, isUpdateFacing);
}

void UnitController::moveTowardsTarget(const ITarget& target, float deltaTime) {
    moveTowardsPosition(target.targetingPosition(), deltaTime, true);
}

void UnitController::moveTowardsDirection(Vec2 direction, float deltaTime, bool isUpdateFacing) {
    // Normalizing keeps the length of the input from changing the speed; a zero direction moves
    // nothing.
    direction = Engine::normalizedOrZero(direction);
    if (isUpdateFacing)
        updateHorizontalFacing(direction.x);
    setPositionClamped(position() + direction * moveSpeed() * deltaTime);
}

void UnitController::moveTowardsPositionFluid(Vec2 targetPosition, float smoothFactor) {
    // With a frame of 0.02 seconds and a factor of 2, the share is 0.02 * 2 * 5 = 0.2, a fifth of
    // the way. The clamp keeps a long frame from overshooting.
    const float share = Engine::clamp01(context().clock().deltaTime() * smoothFactor * 5);
    setPositionClamped(position() + (targetPosition - position()) * share);
}

bool UnitController::moveTowardsPosition(Vec2 targetPosition, float deltaTime, WorldGrid::Handle& handle,
                                         bool isUpdateFacing) {
    // A cell counts as reached at a squared distance of 0.001, which is about 0.03 units.
    const bool needsCell = !handle.isValid || squaredDistance(position(), handle.worldPosition) <= 0.001f;
    // If no cell is free, the handle comes back invalid: the unit stands still, the answer is
    // still true, and the next call asks again.
    if (needsCell)
        handle = WorldGrid::getAvailablePosition(position(), Engine::normalizedOrZero(targetPosition - position()));
    if (handle.isValid)
        moveTowardsPosition(handle.worldPosition, deltaTime, isUpdateFacing);
    return needsCell;
}

WorldGrid::Handle UnitController::tryGetTargetGridInDistance(Vec2 targetPosition, float distanceFromTarget) const {
    return WorldGrid::getTargetFarthestAvailableGridInDistance(position(), targetPosition, distanceFromTarget);
}

bool UnitController::tryGetNearestTargetGrid(Vec2 targetPosition, WorldGrid::Handle& existingGrid) const {
    constexpr int searchDepth = 10;
    const WorldGrid::Handle candidate =
        WorldGrid::getTargetNearestAvailableGrid(targetPosition, targetPosition - position(), searchDepth);
    const bool isNearer = candidate.isValid && squaredDistance(candidate.worldPosition, targetPosition) <
                                                   squaredDistance(existingGrid.worldPosition, targetPosition);
    // An existing valid cell is kept on a tie, which avoids switching between equally good cells.
    // An invalid one is replaced by whatever the search gave, even by another invalid handle, and
    // the answer is then true.
    if (existingGrid.isValid && !isNearer)
        return false;
    existingGrid = candidate;
    return true;
}

void UnitController::updateHorizontalFacing(HorizontalFacingDirection facingDirection) {
    // Stored even without a visual, since `doAction` derives its flip from it.
    facing = facingDirection;
    if (visual)
        visual->updateHorizontalFacing(facingDirection);
}

void UnitController::updateHorizontalFacing(float directionX) {
    // Movement straight up or down also has an x of 0, and so turns the unit to its default side.
    if (directionX == 0)
        return resetHorizontalFacingDirection();
    updateHorizontalFacing(directionX > 0 ? HorizontalFacingDirection::Right : HorizontalFacingDirection::Left);
}

void UnitController::faceTowardsTarget(const ITarget& target, Vec2 nextPosition) {
    updateHorizontalFacing(target.targetingPosition().x - nextPosition.x);
}

// Targeting

float UnitController::getTargetingSizeInDirection(Vec2 direction) const {
    return CombatUtil::getOvalBoundaryDistance(direction, size_, size_ * colliderSizeRatio);
}

// The direction runs from the target to this unit, because it is the target's extent on the near
// side that counts. An extent of 0.5 and a range of 2 give a reach of 2.5; this unit's own size is
// not added.
float UnitController::reachOf(const ITarget& target, float range) const {
    return target.getTargetingSizeInDirection(position() - target.targetingPosition()) + range;
}

float UnitController::rangeTowards(Vec2 point, float range) const {
    return CombatUtil::getOvalBoundaryDistance(point - position(), range, range * CombatUtil::combatScanYOverXRatio());
}

bool UnitController::isTargetInRange(const ITarget& target, float range) const {
    return CombatUtil::isWithinOvalDistanceOf(position(), target.targetingPosition(), reachOf(target, range));
}

bool UnitController::canCriticalHit(ITarget& target) const {
    return CombatEffectSystem::isAbleToCriticalHit(context().random(), stat(), target.getStat());
}

bool UnitController::canBeCombatTarget(ITarget& target) const {
    const UnitStatComponent* targetStat = target.getStat();
    // The id check keeps a unit from choosing itself when its target layers include its own.
    return targetStat && targetStat->canBeCombatTarget() && target.targetId() != targetId_;
}

ITarget* UnitController::trySearchCombatTargetInRadius(float radius) const {
    return CombatUtil::tryScanTarget(position(), radius, targetLayerMask_,
                                     [this](ITarget& target) { return canBeCombatTarget(target); });
}

ITarget* UnitController::trySearchCombatTargetInWholeWorld() const {
    return trySearchCombatTargetInRadius(CombatUtil::wholeMap);
}

std::vector<UnitController*> UnitController::getTargetUnitsInWorld() const {
    std::vector<UnitController*> units;
    // `canBeCombatTarget` is not applied here, so the unit itself can be among the results if the
    // mask covers its layer.
    for (const auto* found : Engine::Physics::overlapCircle(position(), CombatUtil::wholeMap, targetLayerMask_)) {
        if (auto* unit = found->getComponent<UnitController>())
            units.push_back(unit);
    }
    return units;
}

Engine::Transform* UnitController::getRefTransform(const std::string& refPointName) const {
    // Empty handles are skipped, and of several points with the same name the last one wins.
    const auto point = std::find_if(refPoints.rbegin(), refPoints.rend(),
                                    [&](const auto& each) { return each && each->name() == refPointName; });
    return point == refPoints.rend() ? &transform() : point->get();
}

Vec2 UnitController::getRefPoint(const std::string& refPointName) const {
    return getRefTransform(refPointName)->position();
}

// Passive triggers

void UnitController::assignPassiveEvent(UnitPassiveEventPtr passiveEvent) {
    // The owner is set before an `OnAssign` trigger fires, which happens at once. It stays in the
    // list afterwards unless it has expired.
    passiveEvent->setOwner(this);
    passiveEvents.push_back(passiveEvent);
    if (passiveEvent->type != UnitPassiveEvent::Type::OnAssign)
        return;
    passiveEvent->trigger();
    // Erased by value, since the trigger may have changed the list and invalidated any iterator
    // into it.
    if (passiveEvent->isExpired())
        std::erase(passiveEvents, passiveEvent);
}

void UnitController::triggerPassive(UnitPassiveEvent::Type eventType, UnitPassiveEvent::Param* param) {
    if (!hasPassiveEvent(eventType))
        return;
    // A trigger may add or fire others, or reset the unit.
    const std::vector<UnitPassiveEventPtr> newestFirst(passiveEvents.rbegin(), passiveEvents.rend());
    // Walks a copy, so triggers added meanwhile wait for the next call. Expiry is checked at each
    // turn, because an earlier trigger may have ended a later one.
    for (const UnitPassiveEventPtr& passiveEvent : newestFirst) {
        if (passiveEvent->type == eventType && !passiveEvent->isExpired())
            passiveEvent->trigger(param);
    }
    // Only expired triggers of this type are removed; those of other types stay until their own
    // type fires.
    std::erase_if(passiveEvents, [&](const auto& each) { return each->type == eventType && each->isExpired(); });
}

bool UnitController::hasPassiveEvent(UnitPassiveEvent::Type eventType) const {
    return std::ranges::any_of(passiveEvents, [&](const auto& each) { return each->type == eventType; });
}

// Actions

void UnitController::doAction(const ActionEventHolder& action, const TargetingStatsPtr& targetingStats, ITarget* target,
                              Vec2 fallbackPosition) const {
    // Place, rotation, time scale and facing are read at the moment of the call.
    ActionEventHandler::active().doAction(action, {.ownerPos = position(),
                                                   .ownerRotation = transform().rotation(),
                                                   .targetingStats = targetingStats,
                                                   .target = target,
                                                   .timeScale = DungeonTime::timeScale(),
                                                   .fallbackPos = fallbackPosition,
                                                   .flipOffset = isHorizontalFacingFlipped()});
}

void UnitController::doAction(const ActionEventHolder& action) const {
    doAction(action, TargetingStats::empty(), nullptr);
}

// Needs neither stats nor a world. The list holds pointers, and those from the two damage lists
// point into this unit's own vectors, so they must not outlive it.
ActionEventList UnitController::getActionEvents() const {
    ActionEventList actionEvents;
    ActionEventHolderExtension::appendTo(actionEvents, onNormalDamageActions);
    ActionEventHolderExtension::appendTo(actionEvents, onCriticalDamageActions);
    for (const IActionState* source : getComponents<IActionState>())
        source->getActions(actionEvents);
    return actionEvents;
}

} // namespace Kelvo::Marchfall::Dungeon
