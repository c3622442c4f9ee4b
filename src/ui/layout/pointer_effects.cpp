/*
 * Shows two kinds of pointer feedback: named tooltips and short effects at the point of a press.
 * Creating a tooltip controller makes it the shared instance that callers reach; it shows one
 * tooltip at a time and watches for input that dismisses it. Touch effects come from a pool, count
 * down their own time and go back to it.
 */
#include "ui/layout/pointer_effects.h"

#include "core/singleton.h"
#include "engine/input/input.h"
#include "engine/scene/component_class.h"
#include "engine/ui/canvas.h"
#include "runtime/pooling/component_pool.h"
#include "ui/binders/targets.h"
#include "ui/core/element.h"
#include "ui/layout/components.h"

namespace ZuRuntime::UI {

using namespace Engine;

namespace {

struct LatestTooltips : Singleton<LatestTooltips> {
    Handle<TooltipController> controller;
};

/// Returns to its pool when its time is up.
class TouchEffect final : public Component, public IRecyclable {
public:
    // Refills the time, so that a reused effect lasts its full duration again.
    void start() override { remaining = duration; }
    void clear() override {}

private:
    void onFrame() override {
        if (remaining > 0)
            remaining -= Time::unscaledDeltaTime();
        else
            recycle();
    }

    float duration = 1;
    float remaining = 0;

    ENGINE_FIELDS(Component, duration)
};

/// Shows an effect wherever the player presses.
class TouchEffectController final : public Component {
    void onCreated() override { pool.preload(5); }
    void onFrame() override {
        if (!Input::instance().wasPointerPressed())
            return;
        SceneObject& spawned = pool.pop().sceneObject();
        // Parenting keeps the local values, so scale and position are set afterwards, and
        // activation comes last, once the effect is in place.
        spawned.setParent(&sceneObject(), Keep::Local);
        spawned.transform().setLocalScale({1, 1});
        spawned.transform().setPosition(Input::instance().pointerPosition());
        spawned.setActive(true);
    }

    Handle<TouchEffect> effect;
    ComponentPool<TouchEffect> pool{[this]() -> TouchEffect& { return instantiate(*effect, &sceneObject()); }};

    ENGINE_FIELDS(Component, effect)
};

} // namespace

TooltipController* TooltipController::instance() {
    return LatestTooltips::instance().controller.get();
}

void TooltipController::onCreated() {
    LatestTooltips::instance().controller = this;
    hideAll();
}

void TooltipController::showTooltip(std::string_view displayStyle, const UIElement& uiElement,
                                    const Component& triggerOrigin) {
    const auto found = std::ranges::find_if(tooltips, [&](const auto& scope) { return scope->name() == displayStyle; });
    // Leaves before hideAll, so a request that cannot be met does not disturb a tooltip already
    // showing.
    if (found == tooltips.end() || !triggerOrigin.getComponentInParent<Canvas>())
        return;
    hideAll();
    ZuScope& tooltip = **found;
    tooltip.transform().setPosition(triggerOrigin.transform().position());
    tooltip.setProperty(uiElement.map());
    tooltip.sceneObject().setActive(true);
    sceneObject().setActive(true);
    // Lets onFrame ignore the press that opened the tooltip, which would otherwise close it within
    // the same frame.
    shownInFrame = Time::frameCount();
}

void TooltipController::hideTooltip() {
    hideAll();
    // Switches off the controller's own object too; showTooltip switches it on again.
    sceneObject().setActive(false);
}

void TooltipController::hideAll() {
    for (const Handle<ZuScope>& tooltip : tooltips)
        tooltip->sceneObject().setActive(false);
}

void TooltipController::onFrame() {
    const Input& input = Input::instance();
    if (Time::frameCount() != shownInFrame && (input.wasPointerPressed() || input.wasKeyPressed(Key::Escape)))
        hideTooltip();
}

void registerPointerEffects(ComponentRegistry& registry) {
    registry.add<TooltipController, TouchEffect, TouchEffectController>();
}

} // namespace ZuRuntime::UI
