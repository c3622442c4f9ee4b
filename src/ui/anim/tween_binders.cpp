/*
 * Runs tweens that move, scale, rotate, fade or fill a target along curves when an element names
 * their id. The base class keeps the clock and the order of events, while the derived classes
 * supply a duration and apply the look for a given time. A start goes through startTween, which
 * applies time 0 at once, and onFrame then carries on until the clock has run out. A reset stops
 * the tween and applies the look of resetTime. The binder's enabled flag doubles as the sign that
 * a tween is running.
 */
#include "engine/scene/component_class.h"
#include "engine/scene/event_list.h"
#include "engine/ui/text.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/sprite_renderer.h"
#include "ui/anim/tween_clock.h"
#include "ui/binders/components.h"
#include "ui/core/binder.h"

namespace ZuRuntime::UI {
namespace {

using Engine::Curve;
using Engine::Handle;
using Engine::Vec2;

/// A tween that a `TweenElement` starts by its id. It is enabled only while it runs.
class TweenBinder : public CanvasBinder {
public:
    // An id that is not this binder's own is ignored, so several binders can listen to the same
    // property. Starting a running tween puts it back to time 0.
    void startTween(const std::string& id) {
        if (id != tweenId)
            return;
        clock = {getDuration()};
        setEnabled(true);
        // The start has to be captured before doTween(0), which already writes to the target.
        onStartTween();
        doTween(0);
        onTweenStart.invoke();
    }

    void resetTween(const std::string& id) {
        if (id != tweenId)
            return;
        // Switching off here ends a running tween without the finish callback and without
        // onTweenEnd; onTweenReset is what listeners get.
        setEnabled(false);
        doTween(resetTime());
        onTweenReset.invoke();
    }

    void onStarted() override {
        // Comes before the base class's step, so that a tween started in the course of that step
        // would not be switched off again.
        setEnabled(false);
        CanvasBinder::onStarted();
    }

    void onFrame() override {
        doTween(clock.timer);
        // A true result means that the tween goes on. The look is applied before the clock moves,
        // so the first frame shows the time that the clock started with.
        if (clock.advance(useUnscaledTime))
            return;
        // First, because a listener may start the tween again from the callback, as a looping
        // AutoPlayTweenElement does. Switching off afterwards would stop the new run.
        setEnabled(false);
        if (triggerFinishCallback)
            dispatch(BinderProperty::tweenEndCallback, {tweenId});
        // Invoked even if triggerFinishCallback is false, which silences just the dispatch to the
        // element.
        onTweenEnd.invoke();
    }

protected:
    // Read once at each start, so a change of length during a run takes effect at the next one.
    virtual float getDuration() const = 0;
    virtual void doTween(float timer) = 0;
    // Called at a start while the target still has the look it had before the tween.
    virtual void onStartTween() {}
    /// The time whose look a reset shows.
    virtual float resetTime() const { return 0; }

private:
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::playTween, &TweenBinder::startTween);
        monitorProperty(BinderProperty::playTweenReset, &TweenBinder::resetTween);
    }

    std::string tweenId;
    bool triggerFinishCallback = true;
    bool useUnscaledTime = true;
    Engine::EventList onTweenStart;
    Engine::EventList onTweenEnd;
    Engine::EventList onTweenReset;

    TweenClock clock;

    ENGINE_FIELDS(CanvasBinder, tweenId, triggerFinishCallback, useUnscaledTime, onTweenStart, onTweenEnd, onTweenReset)
    ENGINE_ACTIONS(CanvasBinder, startTween, resetTween)
};

// The overloads let one template fade targets of different types. They have to stand above it: the
// argument types belong to Engine, so overloads declared here further down would not be found.
void setAlpha(Engine::Graphic& graphic, float alpha) {
    graphic.setAlpha(alpha);
}
void setAlpha(Engine::CanvasGroup& group, float alpha) {
    group.setAlpha(alpha);
}
void setAlpha(Engine::SpriteRenderer& renderer, float alpha) {
    // Changes the alpha alone and keeps the renderer's current colour, even if that changes during
    // the tween.
    renderer.setColor(renderer.color().withAlpha(alpha));
}
void setAlpha(Engine::ParticleEmitter& emitter, float alpha) {
    emitter.setStartColor(emitter.startColor().withAlpha(alpha));
}

template <class Target>
class AlphaTweenBinder final : public TweenBinder {
    void onCreated() override { findOwn(*this, target); }
    float getDuration() const override { return alphaCurve.duration(); }
    void doTween(float timer) override { setAlpha(*target, alphaCurve.evaluate(timer)); }

    Handle<Target> target;
    Curve alphaCurve;

    ENGINE_FIELDS(TweenBinder, target, alphaCurve)
};

class RectTweenBinder : public TweenBinder {
protected:
    // The transform set in the template, or this object's own when none is set.
    Engine::RectTransform& rect() const { return myRectTransform ? *myRectTransform : rectTransform(); }

private:
    Handle<Engine::RectTransform> myRectTransform;

    ENGINE_FIELDS(TweenBinder, myRectTransform)
};

class AnchoredPositionTweenBinder final : public RectTweenBinder {
    // The longer curve decides. With 0.2 seconds for X and 0.5 for Y the tween takes 0.5, and X is
    // evaluated past its own end for the last 0.3.
    float getDuration() const override { return std::max(posCurveX.duration(), posCurveY.duration()); }
    void doTween(float timer) override {
        rect().setAnchoredPosition({posCurveX.evaluate(timer), posCurveY.evaluate(timer)});
    }

    Curve posCurveX;
    Curve posCurveY;

    ENGINE_FIELDS(RectTweenBinder, posCurveX, posCurveY)
};

/// Runs to a destination. One that starts from wherever it is has no start to go back to, so a reset ends it.
class DestinationTweenBinder : public RectTweenBinder {
protected:
    virtual void captureStart() = 0;
    // Clamped to 0 to 1, so a curve that rises to 1.2 stops at the destination instead of
    // overshooting.
    float progressAt(float timer) const { return Engine::clamp01(lerpCurve.evaluate(timer)); }

private:
    float getDuration() const override { return lerpCurve.duration(); }
    // With a captured start the reset uses the curve's full duration, which is the destination if
    // the curve ends at 1. With a start set in the template it uses time 0.
    float resetTime() const override { return setStartPosOnStartTween ? getDuration() : 0; }
    void onStartTween() override {
        if (setStartPosOnStartTween)
            captureStart();
    }

    Curve lerpCurve;
    // When true, each start overwrites the starting values set in the template with the target's
    // current ones.
    bool setStartPosOnStartTween = true;

    ENGINE_FIELDS(RectTweenBinder, lerpCurve, setStartPosOnStartTween)
};

class AnchoredDestPositionTweenBinder final : public DestinationTweenBinder {
    void captureStart() override { startingPos = rect().anchoredPosition(); }
    void doTween(float timer) override {
        // At progress 0.25 between x = 0 and x = 100 the position is 25.
        rect().setAnchoredPosition(glm::mix(startingPos, destination, progressAt(timer)));
    }

    Vec2 startingPos{};
    Vec2 destination{};

    ENGINE_FIELDS(DestinationTweenBinder, startingPos, destination)
};

class AnchorMinMaxTweenBinder final : public DestinationTweenBinder {
    // Both corners are captured together, since doTween writes both in one call.
    void captureStart() override {
        minStartingPos = rect().anchorMin();
        maxStartingPos = rect().anchorMax();
    }
    void doTween(float timer) override {
        const float progress = progressAt(timer);
        rect().setAnchors(glm::mix(minStartingPos, minDestination, progress),
                          glm::mix(maxStartingPos, maxDestination, progress));
    }

    Vec2 minStartingPos{0};
    Vec2 maxStartingPos{1};
    Vec2 minDestination{0};
    Vec2 maxDestination{1};

    ENGINE_FIELDS(DestinationTweenBinder, minStartingPos, maxStartingPos, minDestination, maxDestination)
};

class RotationTweenBinder final : public TweenBinder {
    float getDuration() const override { return rotationCurveZ.duration(); }
    // The curve gives the rotation itself and not a change to it, so the object's rotation before
    // the start does not count.
    void doTween(float timer) override { transform().setRotation(rotationCurveZ.evaluate(timer)); }

    Curve rotationCurveZ;

    ENGINE_FIELDS(TweenBinder, rotationCurveZ)
};

class ScaleTweenBinder final : public TweenBinder {
    float getDuration() const override { return std::max(scaleCurveX.duration(), scaleCurveY.duration()); }
    void doTween(float timer) override {
        transform().setLocalScale({scaleCurveX.evaluate(timer), scaleCurveY.evaluate(timer)});
    }

    // Both axes are written together, so an axis without a curve of its own needs a constant 1 to
    // keep it from being scaled.
    Curve scaleCurveX = Curve::constant(1);
    Curve scaleCurveY = Curve::constant(1);

    ENGINE_FIELDS(TweenBinder, scaleCurveX, scaleCurveY)
};

class UniformScaleTweenBinder final : public TweenBinder {
    float getDuration() const override { return scaleCurve.duration(); }
    // Vec2 of a single number sets both axes to it.
    void doTween(float timer) override { transform().setLocalScale(Vec2(scaleCurve.evaluate(timer))); }

    Curve scaleCurve;

    ENGINE_FIELDS(TweenBinder, scaleCurve)
};

class CanvasImageFillTweenBinder final : public TweenBinder {
    void onCreated() override { findOwn(*this, myImage); }
    float getDuration() const override { return fillCurve.duration(); }
    void doTween(float timer) override { myImage->setFillAmount(fillCurve.evaluate(timer)); }

    Handle<Engine::Image> myImage;
    Curve fillCurve;

    ENGINE_FIELDS(TweenBinder, myImage, fillCurve)
};

} // namespace

void registerTweenBinders(Engine::ComponentRegistry& registry) {
    // A further target type needs a setAlpha overload above the template and a line with its own
    // name here.
    registry.addAs<AlphaTweenBinder<Engine::Graphic>>("CanvasAlphaTweenBinder");
    registry.addAs<AlphaTweenBinder<Engine::Text>>("CanvasTextAlphaTweenBinder");
    registry.addAs<AlphaTweenBinder<Engine::CanvasGroup>>("CanvasCanvasGroupAlphaTweenBinder");
    registry.addAs<AlphaTweenBinder<Engine::SpriteRenderer>>("SpriteRendererAlphaTweenBinder");
    registry.addAs<AlphaTweenBinder<Engine::ParticleEmitter>>("ParticleMaxAlphaTweenBinder");
    registry.add<AnchoredPositionTweenBinder, AnchoredDestPositionTweenBinder, AnchorMinMaxTweenBinder,
                 RotationTweenBinder, ScaleTweenBinder, UniformScaleTweenBinder, CanvasImageFillTweenBinder>();
}

} // namespace ZuRuntime::UI
