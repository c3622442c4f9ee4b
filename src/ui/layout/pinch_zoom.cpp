/*
 * Recognises a two-finger pinch and zooms a scroll view's content with it. The detector collects
 * the drags of the first two fingers, marks events that belong to a pinch as used, and reports
 * start, zoom and end to the handlers beside it. The scroll view ignores used drags, turns the
 * change in finger distance or the wheel into a zoom speed, and spends that speed over the
 * following frames. The detector must therefore see a drag event before the scroll view does. A
 * binder connects scale, reset and enabling to bound properties.
 */
#include "ui/layout/pinch_zoom.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "ui/layout/components.h"
#include "ui/layout/scroll_views.h"

#include <algorithm>

namespace ZuRuntime::UI {

using namespace Engine;

namespace {

// Adds its bindings only where the scroll view is a pinchable one; otherwise just those of the
// base class are in force.
class CanvasPinchableScrollRectBinder final : public CanvasScrollRectBinder {
    void monitorProperties() override {
        CanvasScrollRectBinder::monitorProperties();
        const Handle<PinchableScrollRect> view = myScrollRect ? myScrollRect->as<PinchableScrollRect>() : nullptr;
        if (!view)
            return;
        if (canSetScale)
            monitorProperty(BinderProperty::scale, [view](float share) { view->SetNormalizedScale(share); });
        if (canReset) {
            monitorProperty(BinderProperty::scrollReset, [view](bool reset) {
                if (reset)
                    view->ResetContent();
            });
        }
        if (canChangePinchable)
            monitorProperty(BinderProperty::pinchable, [view](bool on) { view->setEnabled(on); });
        // Sends the current scale together with both limits, so the receiver can work out where
        // between them it lies.
        scaleWatch = view->onScaleChanged.subscribe([this, view](Vec2 scale) {
            dispatch(BinderProperty::scaleCallback,
                     {Vec3(scale, 1), Vec3(view->lowerScale, 1), Vec3(view->upperScale, 1)});
        });
    }
    void unmonitorAllProperties() override {
        CanvasScrollRectBinder::unmonitorAllProperties();
        // This is a subscription to the view rather than a monitored property, so it has to be
        // released separately.
        scaleWatch.unregister();
    }

    bool canSetScale = true, canReset = true, canChangePinchable = true;
    Registration scaleWatch;

    ENGINE_FIELDS(CanvasScrollRectBinder, canSetScale, canReset, canChangePinchable)
};

} // namespace

int PinchInputDetector::indexOf(const PointerEvent& event) const {
    const auto found = std::ranges::find(fingers, event.pointerId, &PointerEvent::pointerId);
    return found == fingers.end() ? -1 : int(found - fingers.begin());
}

void PinchInputDetector::tell(void (IPinchHandler::*handler)(const PinchEventData&), const PinchEventData& data) {
    for (IPinchHandler* listener : getComponents<IPinchHandler>())
        (listener->*handler)(data);
}

void PinchInputDetector::onBeginDrag(PointerEvent& event) {
    ++touchCount;
    // Worked out before the finger is added. A third finger fails the test, since two are already
    // pinching, but it is still counted and its event marked used.
    const bool joins = !isPinching() && indexOf(event) < 0;
    if (joins)
        fingers.push_back(event);
    // A lone first finger stays unmarked and scrolls as usual; the second one's drag is taken from
    // the scroll view.
    event.used = isPinching();
    if (joins && isPinching()) {
        const PinchEventData data{fingers[1], fingers[0]};
        onPinchStart.invoke();
        tell(&IPinchHandler::OnPinchStart, data);
    }
}

void PinchInputDetector::onDrag(PointerEvent& event) {
    const int index = indexOf(event);
    event.used = index < 0 || isPinching();
    if (index < 0)
        return;
    // Has to be measured before the finger's new position is stored. If the fingers were 200
    // pixels apart and are now 230, the reported delta is 30.
    const float before = isPinching() ? distance() : 0;
    fingers[index] = event;
    if (isPinching())
        tell(&IPinchHandler::OnPinchZoom, {event, fingers[1 - index], distance() - before});
}

void PinchInputDetector::onEndDrag(PointerEvent& event) {
    if (--touchCount < 0)
        LogUtil::logError("PinchInputDetector - Touch Count Mismatch");
    const int index = indexOf(event);
    if (index >= 0)
        fingers.erase(fingers.begin() + index);
    // Read after the erase: the end is marked used while a tracked finger remains. A finger that
    // was never tracked ends without ending the pinch.
    event.used = !fingers.empty();
    if (index >= 0 && !fingers.empty()) {
        const PinchEventData data{event, fingers[0]};
        onPinchEnd.invoke();
        tell(&IPinchHandler::OnPinchEnd, data);
    }
}

// Records the pose that ResetContent returns to. If there is no content yet, initialized stays
// false and resets do nothing.
void PinchableScrollRect::onStarted() {
    initialized = content() != nullptr;
    if (initialized) {
        initAnchored = content()->anchoredPosition();
        initScale = content()->localScale();
    }
    if (resetOnEnable)
        ResetContent();
}

void PinchableScrollRect::onEnabled() {
    if (resetOnEnable)
        ResetContent();
    // Drops what was left of a zoom when the view was disabled, so that it does not carry on now.
    zoomVelocity = 0;
    ScrollRect::onEnabled();
}

void PinchableScrollRect::ResetContent() {
    // Before onStarted has run, initScale is zero, and applying it would shrink the content to
    // nothing.
    if (!initialized || !content())
        return;
    content()->setAnchoredPosition(initAnchored);
    SetContentLocalScale(initScale);
}

void PinchableScrollRect::SetNormalizedScale(float share) {
    // With limits of 1 and 2, a share of 0.25 gives a scale of 1.25. The content's position is not
    // adjusted.
    SetContentLocalScale(glm::mix(lowerScale, upperScale, std::clamp(share, 0.0f, 1.0f)));
}

// Scale changes in this class all pass through here, so that listeners of onScaleChanged hear of
// them.
void PinchableScrollRect::SetContentLocalScale(Vec2 scale) {
    if (!content())
        return;
    content()->setLocalScale(scale);
    onScaleChanged.fire(scale);
}

// Ends the scroll that the first finger had begun, so that scrolling and zooming do not move the
// content together. The event is copied because the base method takes one it may change.
void PinchableScrollRect::OnPinchStart(const PinchEventData& data) {
    zoomVelocity = 0;
    PointerEvent scrolling = data.unchangedPointerData;
    ScrollRect::onEndDrag(scrolling);
    pinchStartPos = data.midPoint();
}

void PinchableScrollRect::OnPinchZoom(const PinchEventData& data) {
    zoomAt(lockPinchCenter ? pinchStartPos : data.midPoint(), data.distanceDelta * pinchSensitivity);
}

// Hands the content back to the finger that stays down, as a new drag. Its old delta is cleared so
// that earlier movement is not carried into it.
void PinchableScrollRect::OnPinchEnd(const PinchEventData& data) {
    stopMovement();
    PointerEvent remaining = data.unchangedPointerData;
    remaining.delta = {};
    ScrollRect::onBeginDrag(remaining);
}

void PinchableScrollRect::onScroll(PointerEvent& event) {
    stopMovement();
    zoomAt(event.position, event.scrollDelta.y * scrollSensitivity);
}

void PinchableScrollRect::zoomAt(Vec2 screenPoint, float amount) {
    if (!isActiveAndEnabled() || !content())
        return;
    const Vec2 scale = content()->localScale();
    // Room is measured in the direction of the zoom. At the upper scale of 2 with a lower one of
    // 1, zooming in has 0 left and is refused, while zooming out has 1. One axis with room is
    // enough to go on.
    const Vec2 room = amount < 0 ? scale - lowerScale : upperScale - scale;
    if (room.x <= 0 && room.y <= 0)
        return;
    zoomPoint = content()->inverseTransformPoint(screenPoint);
    // Replaces the speed instead of adding to it, so the latest pinch or wheel event decides.
    zoomVelocity = amount;
    isZooming = true;
}

void PinchableScrollRect::onBeginDrag(PointerEvent& event) {
    if (!event.used)
        ScrollRect::onBeginDrag(event);
}

void PinchableScrollRect::onDrag(PointerEvent& event) {
    if (!event.used)
        ScrollRect::onDrag(event);
}

// Spreads a zoom over several frames. A speed of 0.1 with a deceleration of 0.8 adds 0.1, 0.08,
// 0.064 and so on, nearly 0.5 in total unless a limit is met. The maximum bounds the step, not the
// stored speed: 0.3 gives steps of 0.2, 0.2 and 0.192.
void PinchableScrollRect::onFrame() {
    if (std::abs(zoomVelocity) <= 0.001f || !content())
        return;
    HandleZoom(std::clamp(zoomVelocity, -zoomMaxSpeed, zoomMaxSpeed));
    zoomVelocity *= zoomDeceleration;
}

void PinchableScrollRect::HandleZoom(float amount) {
    const Vec2 before = content()->localScale();
    const Vec2 after = glm::max(glm::min(before + amount, upperScale), lowerScale);
    // Keeps the zoomed point still on the screen. A point at x = 100 in the content moves out by
    // 20 when the scale goes from 1 to 1.2, so the content shifts by -20. Using the clamped
    // difference means no drift once a limit is reached.
    setContentAnchoredPosition(content()->anchoredPosition() - zoomPoint * (after - before));
    SetContentLocalScale(after);
}

void PinchableScrollRect::onLateFrame() {
    // In a frame with a new zoom request, the base update is replaced by remembering the
    // positions, unless movement is clamped. The exchange comes first, so the flag is lowered
    // either way.
    if (std::exchange(isZooming, false) && movement != ScrollMovement::Clamped)
        rememberPositions();
    else
        ScrollRect::onLateFrame();
}

void registerPinchZoom(ComponentRegistry& registry) {
    registry.add<PinchInputDetector, PinchableScrollRect, CanvasPinchableScrollRectBinder>();
}

} // namespace ZuRuntime::UI
