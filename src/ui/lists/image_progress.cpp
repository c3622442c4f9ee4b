/*
 * Keeps as many pooled copies of a template as the maximum asks for, and gives each the active or
 * the inactive sprite. A new maximum adjusts the row before the sprites are set, because fresh
 * copies have none of their own from here; a new current value only sets sprites. Enabling fills
 * the row again, and also drops a release that is still waiting from the last disabling.
 */
#include "ui/lists/image_progress.h"

#include "core/events/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "runtime/scene/scene_helpers.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/lists/ui_resource_manager.h"

namespace ZuRuntime::UI {

using Binder = CanvasActiveInactiveImageProgressBinder;

Binder::CanvasActiveInactiveImageProgressBinder() : scheduledRelease(std::make_unique<Registration>()) {}

Binder::~CanvasActiveInactiveImageProgressBinder() = default;

void Binder::onCreated() {
    UIResourceManager::instance().subscribe(template_.get(), *this);
    // With three children already there, the first pip gets sibling index 3, behind them.
    startingIndex = startInFront ? 0 : static_cast<int>(sceneObject().children().size());
}

void Binder::onEnabled() {
    *scheduledRelease = {};
    setPipCount(max);
    showCurrent();
}

void Binder::onDisabled() {
    // Waiting a frame lets a quick re-enable keep its pips, as onEnabled() drops the token and so
    // cancels the call.
    if (releaseOnDisable)
        *scheduledRelease = cancelWhenDropped(NextFrame::execute([this] { setPipCount(0); }));
}

void Binder::onDestroyed() {
    *scheduledRelease = {};
    CanvasBinder::onDestroyed();
    UIResourceManager::unregister(template_, *this);
}

void Binder::monitorProperties() {
    CanvasBinder::monitorProperties();
    monitorProperty(BinderProperty::max, &Binder::changeMax);
    monitorProperty(BinderProperty::current, &Binder::changeCurrent);
}

void Binder::changeCurrent(std::int64_t value) {
    current = value;
    showCurrent();
}

void Binder::changeMax(std::int64_t value) {
    max = value;
    setPipCount(max);
    showCurrent();
}

void Binder::setPipCount(std::int64_t count) {
    UIResourceManager& pools = UIResourceManager::instance();
    // The check for empty matters when the count is negative: the size never gets below that.
    while (!content.empty() && std::ssize(content) > count) {
        const Content pip = content.back();
        content.pop_back();
        if (pip.image) {
            // Undoes what showCurrent() set, so that the copy goes back enabled and without a
            // sprite.
            pip.image->setEnabled(true);
            pip.image->setSprite(nullptr);
        }
        pools.returnInstance(*template_, pip.root.get());
    }
    while (std::ssize(content) < count) {
        Engine::SceneObject& pip = pools.takeInstance(*template_);
        UIResourceManager::placeUnder(pip, sceneObject());
        pip.setActive(true);
        // In reverse, each new pip goes in at the starting index and pushes the earlier ones back.
        // `content` stays in order of creation either way.
        pip.setSiblingIndex(startingIndex + (reverse ? 0 : static_cast<int>(content.size())));
        content.push_back({&pip, pip.getComponentInChildren<Engine::Image>(Engine::Search::IncludeInactive)});
    }
}

void Binder::showCurrent() {
    for (std::int64_t i = 0; i < std::ssize(content); ++i) {
        const Engine::SpritePtr& sprite = i < current ? active : inactive;
        if (Engine::Image* image = content[i].image.get()) {
            image->setEnabled(sprite != nullptr);
            image->setSprite(sprite);
        }
    }
    if (!indicator)
        return;
    // Of 5 pips with 3 lit, the indicator lies over `content[2]`. These bounds also keep that
    // index valid.
    const bool isUnderWay = current > 0 && current < std::ssize(content);
    indicator->sceneObject().setActive(isUnderWay);
    if (isUnderWay) {
        Engine::LayoutSystem::rebuildNow(sceneObject()); // new pips have no place yet
        TransformExtension::fitRectTransform(*indicator, &content[current - 1].root->rectTransform());
    }
}

} // namespace ZuRuntime::UI
