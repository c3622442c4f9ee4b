#pragma once

#include "core/events/smart_event.h"
#include "engine/scene/event_list.h"
#include "engine/ui/scroll_rect.h"
#include "ui/namespaces.h"

namespace ZuRuntime::UI {

struct PinchEventData {
    Engine::PointerEvent targetPointerData; ///< the finger that caused the event
    Engine::PointerEvent unchangedPointerData;
    float distanceDelta = 0; ///< how many pixels the fingers have spread since the last event

    Engine::Vec2 midPoint() const { return (targetPointerData.position + unchangedPointerData.position) / 2.0f; }
};

/// A component beside a `PinchInputDetector` that wants to hear of pinches.
struct IPinchHandler {
    virtual void OnPinchStart(const PinchEventData&) {}
    virtual void OnPinchZoom(const PinchEventData&) {}
    virtual void OnPinchEnd(const PinchEventData&) {}

protected:
    ~IPinchHandler() = default;
};

/// Takes the drags of two fingers for a pinch, and marks them used. It goes ahead of its object's other drag handlers.
class PinchInputDetector final : public Engine::Component,
                                 public Engine::IBeginDragHandler,
                                 public Engine::IDragHandler,
                                 public Engine::IEndDragHandler {
public:
    void onBeginDrag(Engine::PointerEvent& event) override;
    void onDrag(Engine::PointerEvent& event) override;
    void onEndDrag(Engine::PointerEvent& event) override;
    void onDisabled() override {
        fingers.clear();
        touchCount = 0;
    }

private:
    bool isPinching() const { return fingers.size() == 2; }
    /// Its place among `fingers`, or -1.
    int indexOf(const Engine::PointerEvent& event) const;
    float distance() const { return glm::distance(fingers[0].position, fingers[1].position); }
    void tell(void (IPinchHandler::*handler)(const PinchEventData&), const PinchEventData& data);

    Engine::EventList onPinchStart, onPinchEnd;
    std::vector<Engine::PointerEvent> fingers; // the first two
    int touchCount = 0;                        // every finger dragging on the object, a third one too

    ENGINE_FIELDS(Engine::Component, onPinchStart, onPinchEnd)
};

/// A scroll view whose content is zoomed, round the point between the fingers, by a pinch or the wheel.
class PinchableScrollRect : public Engine::ScrollRect, public IPinchHandler {
public:
    PinchableScrollRect() { scrollSensitivity = 0.1f; } // of scale, to a notch

    Engine::Vec2 lowerScale{1, 1};
    Engine::Vec2 upperScale{2, 2};
    SmartEvent<Engine::Vec2> onScaleChanged;

    /// From 0 for the lower scale to 1 for the upper.
    void SetNormalizedScale(float share);
    /// Back to the place and scale that the content had at the start.
    void ResetContent();

    void OnPinchStart(const PinchEventData& data) override;
    void OnPinchZoom(const PinchEventData& data) override;
    void OnPinchEnd(const PinchEventData& data) override;
    void onScroll(Engine::PointerEvent& event) override;
    void onBeginDrag(Engine::PointerEvent& event) override;
    void onDrag(Engine::PointerEvent& event) override;
    void onStarted() override;
    void onEnabled() override;
    void onFrame() override;
    void onLateFrame() override;

private:
    void zoomAt(Engine::Vec2 screenPoint, float amount);
    void HandleZoom(float amount);
    void SetContentLocalScale(Engine::Vec2 scale);

    bool resetOnEnable = true;
    bool lockPinchCenter = true;
    float pinchSensitivity = 0.01f;
    float zoomMaxSpeed = 0.2f;
    float zoomDeceleration = 0.8f;

    bool initialized = false;
    Engine::Vec2 initAnchored{}, initScale{};
    Engine::Vec2 pinchStartPos{};
    Engine::Vec2 zoomPoint{}; // in the content's own space
    float zoomVelocity = 0;   // scale per frame
    bool isZooming = false;

    ENGINE_FIELDS(Engine::ScrollRect, lowerScale, upperScale, resetOnEnable, lockPinchCenter, pinchSensitivity,
                  zoomMaxSpeed, zoomDeceleration)
};

} // namespace ZuRuntime::UI
