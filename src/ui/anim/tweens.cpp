/*
 * Steps values from a start to a target along a curve: alpha, color, position, scale, rect size
 * and the preferred size of a layout element. A kind's start method stores both ends and calls
 * startTween, which shows time 0 at once and enables the component. From then on onFrame passes
 * the clock's time to the kind's doTween until the clock reports the last step, and then disables
 * the component and reports the finish. Both ends must be stored before startTween, because it
 * already reads them.
 */
#include "ui/anim/tweens.h"

#include "engine/scene/component_class.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_groups.h"
#include "ui/binders/components.h"

namespace ZuRuntime::UI {

using Engine::Vec2;

void TweenBehaviour::startTween() {
    // A fresh clock puts the timer back to 0, so starting a running tween begins it again.
    clock = {getDuration()};
    running = true;
    doTween(0);
    setEnabled(true);
    onStartTween();
}

void TweenBehaviour::resetTween() {
    stop();
    onResetTween();
}

void TweenBehaviour::completeTween() {
    stop();
    onCompleteTween();
}

void TweenBehaviour::stop() {
    running = false;
    setEnabled(false);
}

// With a duration of 0.25 and frames of 0.1, it shows 0, 0.1, 0.2 and 0.3, and ends there: a step
// at or past the duration is shown before the end.
void TweenBehaviour::onFrame() {
    if (!running)
        return;
    doTween(clock.timer);
    if (clock.advance(useUnscaledTime))
        return;
    // Stopped first, so that a finish listener can start the tween again without this call
    // switching it off.
    stop();
    onFinished();
}

void AlphaTween::start(float alpha) {
    targetAlpha = alpha;
    startTween();
}

void ColorTween::start(Engine::Color color) {
    startingColor = Engine::Handle(getComponent<Engine::Graphic>())->color();
    targetColor = color;
    startTween();
}

void ColorTween::doTween(float timer) {
    Engine::Handle(getComponent<Engine::Graphic>())->setColor(lerp(startingColor, targetColor, progressAt(timer)));
}

void PositionTween::startBetween(Vec2 from, Vec2 to) {
    startPoint = from;
    destPoint = to;
    startTween();
}

void PositionFromTween::start(Vec2 position) {
    if (!lateInit)
        return startBetween(position, destination());
    pending = position;
    // It must be enabled for the late frame to come; until then onFrame does nothing unless an
    // earlier run is still going.
    setEnabled(true);
}

void PositionFromTween::onLateFrame() {
    // The exchange clears the request, so it starts one tween. The destination is read before
    // startBetween moves the object to the start point.
    if (const std::optional<Vec2> from = std::exchange(pending, std::nullopt))
        startBetween(*from, destination());
}

Vec2 PositionFromTween::destination() const {
    const Engine::SceneObject* parent = moved().sceneObject().parent();
    return useParentAsDest && parent ? parent->transform().position() : moved().position();
}

void ScaleTween::start(Vec2 finalScale) {
    startScale = transform().localScale();
    destScale = finalScale;
    startTween();
}

void ScaleTween::doTween(float timer) {
    transform().setLocalScale(glm::mix(startScale, destScale, progressAt(timer)));
}

void RectSizeDeltaTween::start(Vec2 sizeDelta) {
    startSizeDelta = resized().sizeDelta();
    targetSizeDelta = sizeDelta;
    startTween();
}

void RectSizeDeltaTween::doTween(float timer) {
    resized().setSizeDelta(glm::mix(startSizeDelta, targetSizeDelta, progressAt(timer)));
}

void LayoutElementPreferredSizeTween::onCreated() {
    findOwn(*this, target);
}

const Engine::Curve& LayoutElementPreferredSizeTween::curveOf(int axis) const {
    const Engine::Curve& own = axis == 0 ? widthLerpCurve : heightLerpCurve;
    return own.isEmpty() ? lerpCurve : own;
}

float LayoutElementPreferredSizeTween::getDuration() const {
    // The longer curve decides: with no width curve, the default of 0.25 and a height curve of
    // 0.4, it runs for 0.4.
    return std::max(curveOf(0).duration(), curveOf(1).duration());
}

void LayoutElementPreferredSizeTween::doTween(float timer) {
    const Vec2 progress(curveOf(0).evaluate(timer), curveOf(1).evaluate(timer));
    setPreferredSize(glm::mix(startPreferredSize, targetPreferredSize, glm::clamp(progress, 0.0f, 1.0f)));
}

Vec2 LayoutElementPreferredSizeTween::measure() const {
    const Engine::SceneObject& object = target ? target->sceneObject() : sceneObject();
    return {Engine::LayoutSystem::sizesOf(object, 0).preferred, Engine::LayoutSystem::sizesOf(object, 1).preferred};
}

void LayoutElementPreferredSizeTween::setPreferredSize(Vec2 size) {
    if (tweenWidth)
        target->width = size.x;
    if (tweenHeight)
        target->height = size.y;
    target->setLayoutDirty();
}

void LayoutElementPreferredSizeTween::startBetween(Vec2 from, Vec2 to) {
    startPreferredSize = from;
    targetPreferredSize = to;
    startTween();
}

void LayoutElementCustomPreferredSizeTween::start(Vec2 size) {
    if (target)
        startBetween(measure(), size);
}

void LayoutElementToPreferredSizeTween::start() {
    if (!target)
        return;
    const Vec2 from(target->width, target->height);
    // A size set here would be measured instead of the content, so it is dropped first.
    // startBetween puts the old size back at time 0, within the same call.
    setPreferredSize(Vec2(-1));
    startBetween(from, measure());
}

// Also runs after completeTween, so a forced end releases the size too.
void LayoutElementToPreferredSizeTween::onFinished() {
    LayoutElementPreferredSizeTween::onFinished();
    if (target)
        setPreferredSize(Vec2(-1));
}

namespace {

class CanvasGroupAlphaTween final : public AlphaTween {
    void changeAlpha(float alpha) override {
        findOwn(*this, myCanvasGroup);
        myCanvasGroup->setAlpha(alpha);
    }

    Engine::Handle<Engine::CanvasGroup> myCanvasGroup;

    ENGINE_FIELDS(AlphaTween, myCanvasGroup)
};

class ColorAlphaTween final : public AlphaTween {
    void changeAlpha(float alpha) override {
        findOwn(*this, myGraphic);
        myGraphic->setAlpha(alpha);
    }

    Engine::Handle<Engine::Graphic> myGraphic;

    ENGINE_FIELDS(AlphaTween, myGraphic)
};

} // namespace

void registerTweens(Engine::ComponentRegistry& registry) {
    registry.add<CanvasGroupAlphaTween, ColorAlphaTween, ColorTween, ScaleTween, RectSizeDeltaTween>();
    registry.add<PositionToTween, HorizontalPositionToTween, PositionFromTween>();
    registry.add<LayoutElementCustomPreferredSizeTween, LayoutElementToPreferredSizeTween>();
}

} // namespace ZuRuntime::UI
