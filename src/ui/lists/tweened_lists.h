#pragma once

#include "engine/scene/scene_object.h"
#include "ui/anim/tweens.h"
#include "ui/lists/staggered_lists.h"

// Lists whose items come in by a tween on their root. An item without one just appears.

namespace ZuRuntime::UI {

/// Fades its items in.
class CanvasAlphaTweenedListBinder : public CanvasActivationListBinder {
    void deactivate(ZuScope& scope) override {
        if (auto* tween = scope.getComponent<AlphaTween>())
            tween->resetTween();
    }
    void start(ZuScope& scope, bool) override {
        if (auto* tween = scope.getComponent<AlphaTween>())
            tween->start(targetAlpha);
    }
    void reset(ZuScope& scope) override {
        if (auto* tween = scope.getComponent<AlphaTween>())
            tween->completeTween();
    }

    float targetAlpha = 1;

    ENGINE_FIELDS(CanvasActivationListBinder, targetAlpha)
};

/// Moves its items in from, or to, the place of another object. What the tween moves is hidden while it waits.
class CanvasPositionTweenedListBinder : public CanvasActivationListBinder {
    void deactivate(ZuScope& scope) override {
        if (auto* tween = scope.getComponent<PositionTween>())
            tween->moved().sceneObject().setActive(false);
    }
    void start(ZuScope& scope, bool activate) override {
        auto* tween = scope.getComponent<PositionTween>();
        if (!tween)
            return;
        if (activate)
            tween->moved().sceneObject().setActive(true);
        tween->start(tweenPosition->position());
    }
    void reset(ZuScope& scope) override {
        if (auto* tween = scope.getComponent<PositionTween>()) {
            tween->completeTween();
            tween->moved().sceneObject().setActive(true);
        }
    }

    Engine::Handle<Engine::Transform> tweenPosition;

    ENGINE_FIELDS(CanvasActivationListBinder, tweenPosition)
};

} // namespace ZuRuntime::UI
