/*
 * Puts the picture of a status on a unit and takes it away again. attachVisualToPoint() finds the
 * point on the target, takes an instance from the pool of that template, and setParam() places,
 * turns and activates it. The pools must exist by then, which is what preloadAllVisual() prepares.
 */
#include "game/battle/feedback/status_visual.h"

#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "engine/ui/animation.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/effects/preload_list.h"
#include "game/info/status_effect_info.h"
#include "runtime/pooling/not_initialized_exception.h"

namespace Kelvo::Marchfall::Dungeon {

StatusVisual::StatusVisual() : stopWatch(std::make_unique<Registration>()) {}

StatusVisual::~StatusVisual() = default;

// The pose is reset because a pooled instance keeps that of its last use, including a mirrored
// scale. The target and the scale must both be set before lookAtTarget(), which reads them, and
// the object is activated last, once it is in place. The attach point must not be null.
void StatusVisual::setParam(const Param& param) {
    sceneObject().setParent(&param.attachPoint->sceneObject(), Engine::Keep::Local);
    transform().setLocalPosition(param.localPosition);
    transform().setLocalRotation(0);
    transform().setLocalScale({1, 1});
    followTarget = param.followTarget;
    lookAtTarget();
    sceneObject().setActive(true);
}

void StatusVisual::lookAtTarget() {
    if (targetFlipFollowOption == LookAtTargetOpt::Disabled)
        return;
    const ITarget* target = followTarget.get();
    const bool mirrored = target && target->currentHorizontalFacingDirection() == HorizontalFacingDirection::Right;
    // The world scale decides, since the parent may be mirrored itself: under a parent with scale
    // -1, a local 1 already looks mirrored, and a target facing left needs a local -1 to undo
    // that. Without a target the picture is unmirrored.
    if (mirrored != (transform().worldScale().x < 0))
        transform().setLocalScale({-transform().localScale().x, 1});
}

void StatusVisual::clear() {
    followTarget.reset();
}

void StatusVisual::onCreated() {
    for (auto* animation : getComponentsInChildren<Engine::Animation>())
        animation->speed = timeScale;
    *stopWatch = DungeonTime::onDungeonStop([this] { recycle(); });
}

void StatusVisual::onFrame() {
    // With other options than Continuous, the direction taken in setParam() stays.
    if (targetFlipFollowOption == LookAtTargetOpt::Continuous)
        lookAtTarget();
}

PooledRef<StatusVisual> StatusVisualManager::attachVisualToPoint(ITarget* target, const std::string& templatePath,
                                                                 const std::string& refPoint) {
    Engine::Transform* attachPoint = target && !templatePath.empty() ? target->getRefTransform(refPoint) : nullptr;
    if (!attachPoint)
        return {};
    try {
        auto& visual = TemplatePoolManager::instance().getTemplateInstance<StatusVisual>(templatePath);
        visual.setParam({.attachPoint = attachPoint, .followTarget = target});
        return &visual;
    } catch (const NotInitializedException&) {
        // A template without a pool costs the picture and not the battle: the error is logged and
        // the caller gets an empty reference, as for a missing target.
        LogUtil::logException(currentError());
        return {};
    }
}

void StatusVisualManager::preloadAllVisual(PreloadList& futures) {
    TemplatePoolManager& pools = TemplatePoolManager::instance();
    for (const StatusEffectInfo& info : StatusEffectInfo::manager().values()) {
        // Statuses may share a template, and pools may be left from an earlier preload, so a path
        // that already has one is passed over.
        if (!isBlank(info.templatePath) && !pools.tryGetPool(info.templatePath))
            futures.addPool<StatusVisual>(pools, info.templatePath, 3, false);
    }
}

} // namespace Kelvo::Marchfall::Dungeon
