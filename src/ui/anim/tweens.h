#pragma once

#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/scene/event_list.h"
#include "ui/anim/tween_clock.h"

namespace Engine {
class LayoutElement;
}

// Tweens that code starts directly. Each moves from a start to a target as its curve goes from 0 to 1, and lasts as
// long as that curve.

namespace ZuRuntime::UI {

/// The base of them all. It is enabled only while it runs.
class TweenBehaviour : public Engine::Component {
public:
    void startTween();
    /// Stops, with the look of the start.
    void resetTween();
    /// Stops, with the look it has, and reports the end.
    void completeTween();
    bool isRunning() const { return running; }

    virtual float getDuration() const { return lerpCurve.duration(); }
    virtual void doTween(float timer) = 0;
    virtual void onStartTween() { onTweenStartEvent.invoke(); }
    virtual void onResetTween() { doTween(0); }
    virtual void onCompleteTween() { onFinished(); }

    void onStarted() override { setEnabled(running); }
    void onFrame() override;

protected:
    /// At the end, whether reached or forced.
    virtual void onFinished() { onTweenFinishEvent.invoke(); }
    float progressAt(float timer) const { return Engine::clamp01(lerpCurve.evaluate(timer)); }

    Engine::Curve lerpCurve = Engine::Curve({{0, 0}, {0.25f, 1, Engine::Ease::Out}});

private:
    void stop();

    bool useUnscaledTime = true;
    Engine::EventList onTweenStartEvent;
    Engine::EventList onTweenFinishEvent;

    TweenClock clock;
    bool running = false;

    ENGINE_FIELDS(Engine::Component, lerpCurve, useUnscaledTime, onTweenStartEvent, onTweenFinishEvent)
    ENGINE_ACTIONS(Engine::Component, startTween, resetTween, completeTween)
};

/// Always starts from `startAlpha`. The kinds are `CanvasGroupAlphaTween` and `ColorAlphaTween`.
class AlphaTween : public TweenBehaviour {
public:
    void start(float alpha);
    void doTween(float timer) override { changeAlpha(glm::mix(startAlpha, targetAlpha, progressAt(timer))); }

protected:
    virtual void changeAlpha(float alpha) = 0;

private:
    float startAlpha = 0;
    float targetAlpha = 1;

    ENGINE_FIELDS(TweenBehaviour, startAlpha, targetAlpha)
};

/// Of the graphic beside it.
class ColorTween : public TweenBehaviour {
public:
    void start(Engine::Color color);
    void doTween(float timer) override;

private:
    Engine::Color startingColor;
    Engine::Color targetColor;

    ENGINE_FIELDS(TweenBehaviour, startingColor, targetColor)
};

/// Moves in world space. The kinds are `PositionToTween`, `HorizontalPositionToTween` and `PositionFromTween`.
class PositionTween : public TweenBehaviour {
public:
    virtual void start(Engine::Vec2 position) = 0;
    void doTween(float timer) override { moved().setPosition(glm::mix(startPoint, destPoint, progressAt(timer))); }
    Engine::Transform& moved() const { return target ? *target : transform(); }

protected:
    void startBetween(Engine::Vec2 from, Engine::Vec2 to);

private:
    Engine::Handle<Engine::Transform> target;
    Engine::Vec2 startPoint{};
    Engine::Vec2 destPoint{};

    ENGINE_FIELDS(TweenBehaviour, target, startPoint, destPoint)
};

class PositionToTween : public PositionTween {
public:
    void start(Engine::Vec2 position) override { startBetween(moved().position(), position); }
};

/// Jumps to the height at once.
class HorizontalPositionToTween : public PositionTween {
public:
    void start(Engine::Vec2 position) override { startBetween({moved().position().x, position.y}, position); }
};

/// Flies in from a point to where it is; with `lateInit`, to where this frame's layout puts it.
class PositionFromTween : public PositionTween {
public:
    void start(Engine::Vec2 position) override;

    void onStarted() override { setEnabled(isRunning() || pending); }
    void onLateFrame() override;

private:
    Engine::Vec2 destination() const;

    bool useParentAsDest = false;
    bool lateInit = false;
    std::optional<Engine::Vec2> pending;

    ENGINE_FIELDS(PositionTween, useParentAsDest, lateInit)
};

class ScaleTween : public TweenBehaviour {
public:
    void start(Engine::Vec2 finalScale);
    void doTween(float timer) override;

private:
    Engine::Vec2 startScale{1};
    Engine::Vec2 destScale{1};

    ENGINE_FIELDS(TweenBehaviour, startScale, destScale)
};

class RectSizeDeltaTween : public TweenBehaviour {
public:
    virtual void start(Engine::Vec2 sizeDelta);
    void doTween(float timer) override;

protected:
    Engine::RectTransform& resized() const { return target ? *target : rectTransform(); }

    Engine::Vec2 startSizeDelta{};
    Engine::Vec2 targetSizeDelta{};

private:
    Engine::Handle<Engine::RectTransform> target;

    ENGINE_FIELDS(TweenBehaviour, target, startSizeDelta, targetSizeDelta)
};

/// Of the size that a layout element asks for. An axis without a curve of its own follows `lerpCurve`.
class LayoutElementPreferredSizeTween : public TweenBehaviour {
public:
    float getDuration() const override;
    void doTween(float timer) override;
    void onCreated() override;

protected:
    /// What the layout would give the target now.
    Engine::Vec2 measure() const;
    /// On the axes that are tweened.
    void setPreferredSize(Engine::Vec2 size);
    void startBetween(Engine::Vec2 from, Engine::Vec2 to);

    Engine::Handle<Engine::LayoutElement> target;

private:
    const Engine::Curve& curveOf(int axis) const;

    Engine::Vec2 startPreferredSize{};
    Engine::Vec2 targetPreferredSize{};
    bool tweenWidth = true;
    bool tweenHeight = true;
    Engine::Curve widthLerpCurve;
    Engine::Curve heightLerpCurve;

    ENGINE_FIELDS(TweenBehaviour, target, startPreferredSize, targetPreferredSize, tweenWidth, tweenHeight,
                  widthLerpCurve, heightLerpCurve)
};

class LayoutElementCustomPreferredSizeTween : public LayoutElementPreferredSizeTween {
public:
    void start(Engine::Vec2 size);
    void startWidth(float width) { start({width, measure().y}); }
    void startHeight(float height) { start({measure().x, height}); }
};

/// Grows or shrinks to the size of the content, and then leaves the size to the layout.
class LayoutElementToPreferredSizeTween : public LayoutElementPreferredSizeTween {
public:
    void start();

protected:
    void onFinished() override;
};

} // namespace ZuRuntime::UI
