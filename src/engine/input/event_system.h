#pragma once

#include "engine/input/events.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ZuEngine {
class RegistrationGroup;
} // namespace ZuEngine

namespace Engine {

/// Turns the host's raw input into the events of events.h, and keeps the selection. It starts with the first canvas.
class EventSystem {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static EventSystem& instance();
    static bool hasInstance();

    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    EventSystem();
    ~EventSystem();

    /// The topmost object that a press at this screen point would hit, or null.
    SceneObject* hitTest(Vec2 screenPoint) const;
    /// Everything hit at the point, topmost first.
    std::vector<SceneObject*> hitTestAll(Vec2 screenPoint) const;
    /// A screen point at which a press would hit `object` or something inside it; none when it is hidden or covered.
    std::optional<Vec2> reachablePoint(const SceneObject& object) const;

    SceneObject* selected() const { return selected_.get(); }
    void setSelected(SceneObject* object);

    /// How many pixels a pointer may stray before a drag begins.
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }

private:
    struct Pointer {
        PointerEvent event;
        std::vector<Handle<SceneObject>> hovered; // innermost first
        Handle<SceneObject> clickTarget;
        double pressTime = 0;
        bool isDown = false;
    };

    void dispatch(const HostEvent& event);
    void dispatchKeyboard(const HostEvent& event);
    void move(Pointer& pointer, Vec2 position);
    void hover(Pointer& pointer, SceneObject* hit);
    void press(Pointer& pointer);
    void drag(Pointer& pointer);
    void release(Pointer& pointer);
    void cancel(Pointer& pointer);
    void cancelAll();

    std::map<int, Pointer> pointers;
    Handle<SceneObject> selected_;
    float dragThreshold_ = 10;
    /// Held by pointer, so that the sources that include this header need only the token's name.
    std::unique_ptr<RegistrationGroup> watches;
};

} // namespace Engine
