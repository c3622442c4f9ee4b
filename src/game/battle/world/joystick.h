#pragma once

#include "core/events/smart_event.h"
#include "engine/input/events.h"
#include "engine/scene/component.h"
#include "game/info/namespaces.h"

#include <memory>

namespace Kelvo::Marchfall::Dungeon {

/// An area of the screen on which a drag steers the formation. It writes the direction to `DungeonInput`.
class KvScreenJoyStick final : public Engine::Component,
                               public Engine::IPointerDownHandler,
                               public Engine::IPointerUpHandler,
                               public Engine::IDragHandler {
public:
    /// The length of a drag that means full speed.
    float movementRange() const { return movementRange_; }

    /// With the point of the press, in the parent's space.
    SmartEvent<Engine::Vec2> onPressed;
    /// With the input.
    SmartEvent<Engine::Vec2> onDragged;
    SmartEvent<> onReleased;

    void press(Engine::Vec2 screenPosition);
    void release();

    void onPointerDown(Engine::PointerEvent& event) override { press(event.position); }
    void onPointerUp(Engine::PointerEvent&) override { release(); }
    void onDrag(Engine::PointerEvent& event) override;
    /// The release of a hidden joystick would never arrive.
    void onDisabled() override { release(); }

private:
    Engine::Vec2 toParentSpace(Engine::Vec2 screenPosition) const;

    float movementRange_ = 50;
    Engine::Vec2 axisSnapZone{}; ///< A share of the range, below which an axis counts as 0.
    float deadZone = 0.2f;
    std::optional<Engine::Vec2> pointerDownPos;
    bool isTutorialEventTriggered = false;

    ENGINE_FIELDS(Engine::Component, movementRange_, axisSnapZone, deadZone)
};

/// The picture of a joystick: a base that appears under the finger, and a knob that follows the drag.
class DungeonVirtualJoyStick final : public Engine::Component {
public:
    DungeonVirtualJoyStick();
    ~DungeonVirtualJoyStick() override;

    void onCreated() override;

private:
    void setAutoHide(bool show);
    void placeKnob(Engine::Vec2 input);

    Engine::Handle<KvScreenJoyStick> joyStick;
    Engine::Handle<Engine::RectTransform> knob;
    bool knobClamp = true; ///< Keeps the knob on the rim for any input.
    bool isAutoHide = false;
    std::unique_ptr<RegistrationGroup> regs; // by pointer, so that this header needs only the group's name

    ENGINE_FIELDS(Engine::Component, joyStick, knob, knobClamp, isAutoHide)
};

/// Zooms the battle camera by the wheel, or by two fingers on its area. The joystick rests during a pinch.
class DungeonPinchCamera final : public Engine::Component,
                                 public Engine::IPointerDownHandler,
                                 public Engine::IScrollHandler {
public:
    void onPointerDown(Engine::PointerEvent& event) override;
    void onScroll(Engine::PointerEvent& event) override { onPinchZoom(event.pinchDistance()); }
    void onFrame() override;

private:
    void onPinchStart();
    void onPinchZoom(float distanceDelta) const;
    void onPinchEnd(std::optional<Engine::Vec2> remainingFinger);

    float zoomSpeed = 1;
    Engine::Handle<KvScreenJoyStick> screenJoyStick;
    std::vector<int> fingers; // those that went down on the area
    std::optional<float> pinchSpan;

    ENGINE_FIELDS(Engine::Component, zoomSpeed, screenJoyStick)
};

} // namespace Kelvo::Marchfall::Dungeon
