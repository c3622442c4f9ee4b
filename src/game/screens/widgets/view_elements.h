#pragma once

#include "game/info/namespaces.h"
#include "ui/core/sequence.h"
#include "ui/elements/interactive.h"

// Elements that only pass a request on to one of the view's binders.

namespace Kelvo::Marchfall::UI {

/// Plays the sound that its view names.
class AudioElement : public UIElement {
public:
    void play() { setProperty(BinderProperty::playAudio, ""); }
};

/// Switches a canvas, whose objects stay active and keep animating.
class CanvasElement : public UIElement {
public:
    bool enabled() const override {
        const PropertyValue flag = getProperty(BinderProperty::canvasEnable);
        return flag.isNull() || flag.as<bool>();
    }
    void setEnabled(bool value) override { setProperty(BinderProperty::canvasEnable, value); }
    void setCanvasState(std::string_view state) { setProperty(BinderProperty::canvasState, state); }
};

class GridLayoutGroupElement : public UIElement {
public:
    void setConstraintCount(int count) { setProperty(BinderProperty::constraintCount, count); }
};

/// A list whose items play clips.
template <class T>
class AnimatedItemSequence : public UISequence<T> {
public:
    using UISequence<T>::UISequence;

    void setAnimation(std::string_view name) { this->setProperty(BinderProperty::playAnimation, name); }
    void setShowAnimationKey(std::string_view name) { this->setProperty("showAnimationKey", name); }
    void setPause(bool isPause) { this->setProperty(BinderProperty::setPause, isPause); }
    /// Called with the clip's name once it has ended on every item.
    void setAniFinishCallback(std::function<void(const std::string&)> action) {
        this->template setCallback<const std::string&>(BinderProperty::allListItemAnimationEndCallback,
                                                       std::move(action));
    }
};

/// Names the figure that a view shows, by the path of its template.
template <class Element>
class WithModel : public Element {
public:
    using Element::Element;

    void setModel(std::string_view modelPath) { this->setProperty(BinderProperty::animatedModel, modelPath); }
    void clearModel() { this->setProperty(BinderProperty::animatedModel, nullptr); }
};

/// Also steers the figure's animator.
template <class Element>
class WithAnimatedModel : public WithModel<Element> {
public:
    using WithModel<Element>::WithModel;

    void setTrigger(std::string_view name) { this->setProperty(BinderProperty::animatorTrigger, name); }
    void setAnimatorController(std::string_view name) { this->setProperty(BinderProperty::animatorController, name); }
};

using ModelElement = WithModel<UIElement>;
using ModelButtonElement = WithModel<ButtonElement>;
using AnimatedModelElement = WithAnimatedModel<UIElement>;
using AnimatedModelButtonElement = WithAnimatedModel<ButtonElement>;

} // namespace Kelvo::Marchfall::UI
