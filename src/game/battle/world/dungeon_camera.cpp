#include "game/battle/world/dungeon_camera.h"

#include "core/log.h"
#include "core/observable/map.h"
#include "engine/time.h"
#include "engine/world/camera.h"
#include "framework/options/options_controller.h"
#include "game/battle/formation/unit_group.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/battle_presenter.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

FollowTarget::FollowTarget(Engine::Transform* target) : transform(target) {
    if (auto* owner = target ? target->getComponentInParent<UnitController>() : nullptr)
        unit = TargetHandle(owner);
}

Engine::Transform* FollowTarget::get() const {
    const bool isThere = transform && transform->sceneObject().activeInHierarchy() && (!unit || *unit);
    return isThere ? transform.get() : nullptr;
}

void DungeonCamera::setFollowTarget(Engine::Transform* newTarget, bool immediately) {
    target = newTarget;
    if (immediately && newTarget)
        transform().setPosition(newTarget->position() + offset);
}

void DungeonCamera::setOverridingTarget(IFormationUnitGroup* unitGroup) {
    CharacterController* leader = unitGroup ? unitGroup->groupLeader() : nullptr;
    if (!leader)
        return;
    overridingTarget = &leader->transform();
    if (unitGroup == currentUnitGroup_.get())
        return;
    currentUnitGroup_ = unitGroup->shared_from_this();
    leaderChangeReg = unitGroup->onGroupLeaderChangeEvent().subscribe(
        [this](CharacterController* newLeader) { setGroupLeaderTarget(newLeader); });
}

void DungeonCamera::setGroupLeaderTarget(CharacterController* leader) {
    if (leader)
        overridingTarget = &leader->transform();
    else
        forgetGroup();
}

void DungeonCamera::forgetGroup() {
    overridingTarget = {};
    leaderChangeReg = {};
    currentUnitGroup_.reset();
}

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
    camera->setOrthographicSize(std::clamp(camera->orthographicSize() - increment, minZoom, maxZoom));
    if (increment > 0)
        BattleSinks::instance().tutorialEvent("OnZoomIn");
}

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
    const auto readOption = [this] { isAuto = OptionsController::instance().autoCamera(); };
    autoChangeReg = OptionsController::instance().preferences()->monitor(OptionTypes::AUTO_CAMERA, readOption);
    readOption();
}

void DungeonCamera::onFrame() {
    const Engine::Transform* goal = overridingTarget.get();
    if (!goal && isAuto)
        goal = target.get();
    if (!goal || !camera)
        return;

    Vec2 position = smoothDamp(goal->position() + offset, Engine::Time::deltaTime());
    if (const WorldInstance* world = DungeonManager::getWorld())
        world->clampWithinCameraBound(position, camera->orthographicSize() * Vec2(camera->aspect(), 1));
    transform().setPosition(position);
}

/// One step of a critically damped spring, which never overshoots.
Vec2 DungeonCamera::smoothDamp(Vec2 goal, float deltaTime) {
    const float omega = 2 / std::max(followTime_, 0.0001f);
    const float x = omega * deltaTime;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec2 change = transform().position() - goal;
    const Vec2 push = (followVelocity + omega * change) * deltaTime;
    const Vec2 remaining = (change + push) * decay;
    if (glm::dot(change, remaining) < 0) {
        followVelocity = {};
        return goal;
    }
    followVelocity = (followVelocity - omega * push) * decay;
    return goal + remaining;
}

} // namespace Kelvo::Marchfall::Dungeon
