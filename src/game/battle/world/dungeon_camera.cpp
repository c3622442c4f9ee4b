/*
 * Moves and sizes the battle camera. In each frame it fits the view to the screen, picks a goal
 * and eases towards it within the world's bounds: the overriding target comes first, then, in
 * automatic mode, the fight around the followed formation. Without a goal the camera stays where
 * drags have left it. Drags and pinches act at once, through the same clamping and fitting. The
 * overriding target is tied to a unit group, whose change of leader re-aims it.
 */
#include "game/battle/world/dungeon_camera.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/world/camera.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/formation/unit_group.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/battle_sinks.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

namespace {

bool isOverInterface(Vec2 screenPoint) {
    return Engine::EventSystem::instance().hitTest(screenPoint) != nullptr;
}

/// Beyond this squared movement in pixels a drag counts as a move of the view.
constexpr float noticeableMove = 0.1f;

} // namespace

FollowTarget::FollowTarget(Engine::Transform* target) : transform(target) {
    // The target may be a part of a unit, so the owner is sought among its parents; a target
    // without one is judged by its transform alone.
    if (auto* owner = target ? target->getComponentInParent<UnitController>() : nullptr)
        unit = TargetHandle(owner);
}

Engine::Transform* FollowTarget::get() const {
    const bool isThere = transform && transform->sceneObject().activeInHierarchy() && (!unit || *unit);
    return isThere ? transform.get() : nullptr;
}

DungeonCamera::DungeonCamera() = default;
DungeonCamera::~DungeonCamera() = default;

void DungeonCamera::setFollowTarget(Engine::Transform* newTarget, bool immediately) {
    target = newTarget;
    if (immediately && newTarget)
        transform().setPosition(newTarget->position() + offset);
}

// A missing group or one without a leader leaves the present override as it is.
void DungeonCamera::setOverridingTarget(IFormationUnitGroup* unitGroup) {
    CharacterController* leader = unitGroup ? unitGroup->groupLeader() : nullptr;
    if (!leader)
        return;
    overridingTarget = &leader->transform();
    // The same group is already subscribed to; only the aim at its leader, set above, had to be
    // renewed.
    if (unitGroup == currentUnitGroup_.get())
        return;
    currentUnitGroup_ = unitGroup->shared_from_this();
    leaderChangeReg = std::make_unique<Registration>(unitGroup->onGroupLeaderChangeEvent().subscribe(
        [this](CharacterController* newLeader) { setGroupLeaderTarget(newLeader); }));
}

void DungeonCamera::setGroupLeaderTarget(CharacterController* leader) {
    if (leader)
        overridingTarget = &leader->transform();
    else
        forgetGroup();
}

void DungeonCamera::forgetGroup() {
    overridingTarget = {};
    leaderChangeReg.reset();
    currentUnitGroup_.reset();
}

// Falls back to the leader of the remembered group. The override is emptied first because
// `setOverridingTarget` returns early without a leader and would otherwise leave the old target in
// place.
void DungeonCamera::clearOverridingTarget() {
    overridingTarget = {};
    setOverridingTarget(currentUnitGroup_.get());
}

Engine::Transform* DungeonCamera::getFormationTarget() const {
    const CharacterController* leader = currentUnitGroup_ ? currentUnitGroup_->groupLeader() : nullptr;
    return leader ? &leader->transform() : target.get();
}

void DungeonCamera::setCameraEnable(bool enable) {
    camera->setEnabled(enable);
}

void DungeonCamera::zoom(float increment) {
    zoomLevel = std::clamp(zoomLevel - increment, minZoom, maxZoom);
    fitScreen();
    if (increment > 0)
        DungeonManager::context().sinks().tutorialEvent("OnZoomIn");
}

// The subscription to the options stays, so `isAuto` keeps following the player's choice after
// this.
void DungeonCamera::clear() {
    target = {};
    forgetGroup();
}

void DungeonCamera::onCreated() {
    camera = getComponentInChildren<Engine::Camera>();
    if (!camera) {
        LogUtil::logError("DungeonCamera requires a Camera component in its children.");
        return sceneObject().setActive(false);
    }
    // Read before `fitScreen` first writes the size; a size already widened for a narrow screen
    // would otherwise be taken for the zoom level and widened again.
    zoomLevel = camera->orthographicSize();
    followChoices(DungeonManager::context().options());
}

void DungeonCamera::followChoices(const BattleOptions& options) {
    // The callback keeps a pointer to the options, so they must outlive this subscription.
    const auto readOption = [this, options = &options] { isAuto = options->autoCamera(); };
    autoChangeReg = std::make_unique<Registration>(options.onChanged().subscribe(readOption));
    // `onChanged` reports only later changes, so the present value is read once here.
    readOption();
}

void DungeonCamera::onFrame() {
    if (!camera)
        return;
    fitScreen();
    // World units in view: an orthographic size of 5 at an aspect of 0.5 shows 5 wide and 10 high.
    // `fitScreen` must run first, as it sets that size.
    const Vec2 shown = 2 * camera->orthographicSize() * Vec2(camera->aspect(), 1);
    std::optional<Vec2> goal;
    if (const Engine::Transform* overriding = overridingTarget.get()) {
        goal = overriding->position();
    } else if (const Engine::Transform* formation = target.get(); formation && isAuto) {
        // A fight taller than the framed area keeps its top in sight, where the boss stands.
        const Engine::Rect fight = fightAround(formation->position());
        // With a framed height of 0.6 and 10 units shown, 3 lie above the centre. A fight from y 0
        // to 8 has its centre at 4, but the goal rises to 8 - 3 = 5.
        const float roomAbove = framedArea.height * shown.y / 2;
        goal = fight.center();
        goal->y = std::max(goal->y, fight.yMax() - roomAbove);
    }
    if (!goal)
        return;

    // The camera stands off the centre of the framed area by as much as that area stands off the screen's centre.
    const Vec2 framing = (framedArea.center() - Vec2(0.5f)) * shown;
    Vec2 position = smoothDamp(*goal + offset - framing, DungeonManager::context().clock().deltaTime());
    clampToWorld(position);
    transform().setPosition(position);
}

void DungeonCamera::clampToWorld(Vec2& position) const {
    const float halfHeight = camera->orthographicSize();
    // The half extents keep the edges of the view, not just its centre, in bounds; without a world
    // the position is left alone.
    if (const WorldInstance* world = DungeonManager::getWorld())
        world->clampWithinCameraBound(position, Vec2(halfHeight * camera->aspect(), halfHeight));
}

// Tells whether the view was moved noticeably. A smaller movement is still applied: 0.3 pixels
// give 0.09, below the limit of 0.1, while 0.4 give 0.16.
bool DungeonCamera::tryMoveManual() {
    if (!camera)
        return false;
    const Engine::Input& input = Engine::Input::instance();
    const std::vector<Engine::Touch>& touches = input.touches();
    if (input.touchSupported() && touches.size() == 1) {
        const Engine::Touch& touch = touches.front();
        // Only the start of a touch is tested against the interface, so a drag begun there stays
        // ignored after the finger slides off it.
        if (!isStartPointOnUI && touch.phase == Engine::TouchPhase::Began) {
            isStartPointOnUI = isOverInterface(touch.position);
            if (isStartPointOnUI)
                return false;
        } else if (touch.phase == Engine::TouchPhase::Ended) {
            isStartPointOnUI = false;
        } else if (isStartPointOnUI) {
            return false;
        }
        drag(touch.position - touch.delta, touch.position);
        return glm::dot(touch.delta, touch.delta) > noticeableMove;
    }

    const Vec2 pointer = input.pointerPosition();
    if (!isStartPointOnUI && input.wasPointerPressed()) {
        isStartPointOnUI = isOverInterface(pointer);
        // Anchors the drag at the press, so that it does not jump from where the previous one
        // ended.
        lastMousePos = pointer;
    }
    if (input.wasPointerReleased())
        isStartPointOnUI = false;
    else if (isStartPointOnUI)
        return false;
    if (!input.isPointerHeld())
        return false;
    // Taken before `std::exchange` below overwrites the last position.
    const Vec2 movement = pointer - lastMousePos;
    drag(std::exchange(lastMousePos, pointer), pointer);
    return glm::dot(movement, movement) > noticeableMove;
}

void DungeonCamera::drag(Vec2 from, Vec2 to) {
    // The camera moves against the pointer, which keeps the grabbed point under it: a drag 2 world
    // units to the right moves the camera 2 to the left.
    Vec2 position = transform().position() + camera->screenToWorldPoint(from) - camera->screenToWorldPoint(to);
    clampToWorld(position);
    transform().setPosition(position);
}

void DungeonCamera::handleZoom() {
    const std::vector<Engine::Touch>& touches = Engine::Input::instance().touches();
    if (!camera || touches.size() < 2 || isOverInterface(Engine::Input::instance().pointerPosition()))
        return;
    const Engine::Touch& first = touches[0];
    const Engine::Touch& second = touches[1];
    const float previous = glm::distance(first.position - first.delta, second.position - second.delta);
    const float current = glm::distance(first.position, second.position);
    // Fingers going from 100 to 120 pixels apart give an increment of 20 * `zoomSpeed`, which
    // `zoom` subtracts from the level.
    zoom((current - previous) * zoomSpeed);
}

Engine::Rect DungeonCamera::fightAround(Vec2 leader) const {
    // Starting from the leader's own point keeps the rectangle valid when no unit qualifies.
    Vec2 low = leader, high = leader;
    const auto frame = [&](const UnitController& unit) {
        if (!unit.isAlive() || glm::distance(unit.position(), leader) > fightRadius)
            return;
        // Both ends of the unit count, so that its head is framed as well as its position.
        for (const Vec2 point : {unit.position(), unit.getRefPoint("Head") + Vec2(0, headroom)}) {
            low = glm::min(low, point);
            high = glm::max(high, point);
        }
    };
    for (const CharacterController* character : DungeonManager::getFormationCharacters())
        frame(*character);
    const WorldInstance* world = DungeonManager::getWorld();
    if (const BossCamp* camp = world ? world->bossCamp() : nullptr; camp && camp->isActive()) {
        for (const BossController* boss : camp->bosses())
            frame(*boss);
    }
    return Engine::Rect::fromMinMax(low, high);
}

void DungeonCamera::fitScreen() {
    constexpr float standardAspect =
        Engine::CanvasScaler::standardResolution.x / Engine::CanvasScaler::standardResolution.y;
    const float aspect = camera->aspect();
    // On a screen narrower than the standard the size grows to keep the same world width in view:
    // at half the standard aspect, a level of 5 becomes 10. A zero aspect is kept out of the
    // division.
    camera->setOrthographicSize(aspect > 0 && aspect < standardAspect ? zoomLevel * standardAspect / aspect
                                                                      : zoomLevel);
}

/// One step of a critically damped spring, which never overshoots.
Vec2 DungeonCamera::smoothDamp(Vec2 goal, float deltaTime) {
    const float omega = 2 / std::max(followTime_, 0.0001f);
    const float x = omega * deltaTime;
    // A cheap approximation of exp(-x): for x = 1 it gives 1 / 2.715, about 0.368. A time step of
    // zero gives 1, so the camera holds still while the clock stands.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec2 change = transform().position() - goal;
    const Vec2 push = (followVelocity + omega * change) * deltaTime;
    const Vec2 remaining = (change + push) * decay;
    // Opposite directions mean that the step has passed the goal, so it ends there and the
    // velocity is dropped.
    if (glm::dot(change, remaining) < 0) {
        followVelocity = {};
        return goal;
    }
    followVelocity = (followVelocity - omega * push) * decay;
    return goal + remaining;
}

} // namespace Kelvo::Marchfall::Dungeon
