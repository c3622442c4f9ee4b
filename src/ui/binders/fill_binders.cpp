/*
 * Drives an image's fill from bound properties, either at once or over several frames. The plain
 * binder hands "fillPercent" straight to the image; the two derived ones also take "fillTarget"
 * and approach it in onFrame, one at a rate and the other along a curve. Both report a step
 * through showStep and send the end callback after it. They clear their running state before those
 * calls, so a handler can set a new target from inside them.
 */
#include "engine/math/curve.h"
#include "engine/scene/component_class.h"
#include "engine/ui/graphic.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"
#include "ui/core/binder.h"

namespace ZuRuntime::UI {
namespace {

/// Sets the fill of an image at once.
class CanvasImageFillBinder : public CanvasBinder {
protected:
    void onCreated() override { findOwn(*this, myImage); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::fillPercent, &CanvasImageFillBinder::changeFill);
    }
    virtual void changeFill(float fill) {
        if (checkTarget(*this, myImage, "Image"))
            myImage->setFillAmount(fill);
    }

    // Used by the frame steps of the derived binders. A bound "fillPercent" goes through
    // changeFill instead and sends no update callback.
    void showStep(float fill) {
        myImage->setFillAmount(fill);
        dispatch(BinderProperty::fillUpdateCallback, {fill});
    }

    Engine::Handle<Engine::Image> myImage;

    ENGINE_FIELDS(CanvasBinder, myImage)
};

/// Moves the fill to "fillTarget" at a steady rate.
class CanvasImageFillTweenedBinder final : public CanvasImageFillBinder {
    void monitorProperties() override {
        CanvasImageFillBinder::monitorProperties();
        monitorProperty(BinderProperty::fillTarget, [this](float fill) { target = Engine::clamp01(fill); });
        monitorProperty(BinderProperty::fillRate, [this](float rate) { fillRate = rate; });
    }

    void onFrame() override {
        if (!target)
            return;
        const float from = myImage->fillAmount();
        // With a rate of 0.5 and a frame of 0.1 s the step is 0.05, so a move from 0.2 towards
        // 0.23 lands on 0.23 itself. The exact comparison below depends on that.
        const float fill = Engine::moveTowards(from, *target, fillRate * frameDelta(useUnscaledTime));
        const bool arrives = fill == *target;
        if (arrives)
            target.reset(); // ahead of the callbacks, which may set the next
        // A target equal to the shown fill moves nothing but still gets its end callback.
        if (fill != from)
            showStep(fill);
        if (arrives)
            dispatch(BinderProperty::fillEndCallback);
    }

    float fillRate = 0; ///< per second
    bool useUnscaledTime = false;

    std::optional<float> target;

    ENGINE_FIELDS(CanvasImageFillBinder, fillRate, useUnscaledTime)
};

/// Moves the fill to "fillTarget" along a curve, in a fixed time.
class CanvasSlicedFillImageTweenBinder final : public CanvasImageFillBinder {
    void monitorProperties() override {
        CanvasImageFillBinder::monitorProperties();
        // Without a duration "fillTarget" is not monitored and this acts as the plain binder.
        if (tweenDuration)
            monitorProperty(BinderProperty::fillTarget, &CanvasSlicedFillImageTweenBinder::changeFillTarget);
    }

    // A fill set directly becomes the new start of a running tween, which waits out the delay
    // again and still heads for the same end.
    void changeFill(float fill) override {
        CanvasImageFillBinder::changeFill(fill);
        start = fill;
        timer = 0;
    }

    void changeFillTarget(float fill) {
        start = myImage->fillAmount();
        end = fill;
        timer = 0;
        isFilling = true;
    }

    void onFrame() override {
        if (paused || !isFilling || !tweenDuration)
            return;
        timer += frameDelta(useUnscaledTime);
        if (timer < delay)
            return;
        // With a delay of 0.5 and a duration of 1.5, a timer of 1.25 evaluates the curve at 0.5,
        // and the tween ends from 2.0 on.
        const bool ends = timer >= delay + *tweenDuration;
        isFilling = !ends; // ahead of the callbacks, which may start the next
        // The last step evaluates the curve at exactly 1, however far the timer overshot. The
        // final fill is therefore the curve's own last value, mixed between start and end.
        showStep(
            glm::mix(start, end, Engine::clamp01(lerpCurve.evaluate(ends ? 1 : (timer - delay) / *tweenDuration))));
        if (ends)
            dispatch(BinderProperty::fillEndCallback);
    }

    // A pause does not outlast disabling. The timer and isFilling are kept, so an unfinished tween
    // goes on from where it stood.
    void onDisabled() override { paused = false; }

    std::optional<float> tweenDuration = 1.5f;
    float delay = 0;
    Engine::Curve lerpCurve = Engine::Curve::between(0, 1, Engine::Ease::InOut);
    bool useUnscaledTime = true;
    bool paused = false;

    float start = 0;
    float end = 0;
    float timer = 0;
    bool isFilling = false;

    ENGINE_FIELDS(CanvasImageFillBinder, tweenDuration, delay, lerpCurve, useUnscaledTime, paused)
};

} // namespace

void registerFillBinders(Engine::ComponentRegistry& registry) {
    registry.add<CanvasImageFillBinder, CanvasImageFillTweenedBinder, CanvasSlicedFillImageTweenBinder>();
    registry.addAs<CanvasImageFillBinder>("CanvasSlicedFilledImageBinder");
}

} // namespace ZuRuntime::UI
