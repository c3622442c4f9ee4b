#pragma once

#include "ui/core/element.h"

namespace ZuRuntime::UI {

/// Plays the clips of a `CanvasAnimationBinder`.
class AnimationElement : public UIElement {
public:
    void playAnimation(std::string_view key) { setProperty(BinderProperty::animationPlay, key); }
    /// Leaves the pose as it is.
    void stopAnimation(std::string_view key) { setProperty(BinderProperty::animationStop, key); }
    /// Jumps to the end.
    void skipAnimation(std::string_view key) { setProperty(BinderProperty::animationSkip, key); }
    void setFinishCallback(std::function<void(const std::string& key)> action) {
        setCallback<const std::string&>(BinderProperty::animationEndCallback, std::move(action));
    }
};

/// Drives the state machine of a `CanvasAnimatorBinder`.
class AnimatorElement : public UIElement {
public:
    /// The value of "animatorParam".
    using Parameter = std::pair<std::string, PropertyValue>;

    void setAnimatorState(std::string_view state) { setProperty(BinderProperty::animatorState, state); }
    void setTrigger(std::string_view triggerName) { setProperty(BinderProperty::animatorTrigger, triggerName); }
    void setParameter(std::string name, PropertyValue value) {
        setProperty(BinderProperty::animatorParam, PropertyValue::boxed(Parameter(std::move(name), std::move(value))));
    }
    void setSpeed(float speed) { setProperty(BinderProperty::animatorSpeed, speed); }
    /// Called when the state asked for has been left.
    void setFinishCallback(Action action) { setCallback(BinderProperty::animationEndCallback, std::move(action)); }
};

/// Starts tween binders by their id.
class TweenElement : public UIElement {
public:
    void startTween(std::string_view tweenId) { setProperty(BinderProperty::playTween, tweenId); }
    void resetTween(std::string_view tweenId) { setProperty(BinderProperty::playTweenReset, tweenId); }
    void setTweenFinishCallback(std::function<void(const std::string& tweenId)> action) {
        setCallback<const std::string&>(BinderProperty::tweenEndCallback, std::move(action));
    }
};

/// Starts its tween whenever it is enabled and, with `loop`, whenever that ends.
class AutoPlayTweenElement : public TweenElement {
public:
    AutoPlayTweenElement(std::string tweenID, bool loop) : tweenID(std::move(tweenID)) {
        if (loop)
            setTweenFinishCallback([this](const std::string& finished) { startTween(finished); });
        AutoPlayTweenElement::setEnabled(true);
    }

    void setEnabled(bool value) override {
        TweenElement::setEnabled(value);
        if (value)
            startTween(tweenID);
    }

private:
    std::string tweenID;
};

} // namespace ZuRuntime::UI
