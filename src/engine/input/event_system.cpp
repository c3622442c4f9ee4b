/*
 * Turns the host events of each frame into calls on the components of scene objects. A press,
 * release or wheel event first passes through move(), which hit-tests the position, updates the
 * hover chain and may drag; keys and text go to the selected object instead. The open press, the
 * hover chain and the click target outlive a single event in one Pointer per pointer id. They are
 * held as handles, since a handler may destroy objects along the way. A pause change or a lost
 * focus ends open presses through cancel().
 */
#include "engine/input/event_system.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "engine/ui/canvas_system.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr double multiClickSeconds = 0.3;

// The handles are gathered before anyone is called, so a handler may add or remove components
// without upsetting the loop over components(). A null object gives an empty list, which lets
// callers send to nobody without a check.
template <class Handler>
std::vector<Handle<Component>> handlersOn(SceneObject* object) {
    std::vector<Handle<Component>> handlers;
    if (object) {
        for (const auto& component : object->components()) {
            if (component->isActiveAndEnabled() && component->as<Handler>())
                handlers.emplace_back(component.get());
        }
    }
    return handlers;
}

// Climbs through the parents to the first object with an active, enabled handler; null when there
// is none up to the root.
template <class Handler>
SceneObject* receiverFrom(SceneObject* object) {
    while (object && handlersOn<Handler>(object).empty())
        object = object->parent();
    return object;
}

/// All who listened when the event arrived hear it, even if an earlier one switches the object off.
template <class Handler>
void forEachHandler(SceneObject* object, auto call) {
    for (const Handle<Component>& component : handlersOn<Handler>(object)) {
        // The handle is empty if an earlier handler destroyed this component.
        if (component)
            LogUtil::logFailures([&] { call(*component->as<Handler>()); });
    }
}

template <class Handler>
void send(SceneObject* object, void (Handler::*callback)(PointerEvent&), PointerEvent& event) {
    // Cleared once per object, so that a mark set on one receiver does not reach the next.
    event.used = false;
    forEachHandler<Handler>(object, [&](Handler& handler) { (handler.*callback)(event); });
}

template <class Handler>
void send(SceneObject* object, void (Handler::*callback)()) {
    forEachHandler<Handler>(object, [&](Handler& handler) { (handler.*callback)(); });
}

} // namespace

EventSystem::EventSystem() : watches(std::make_unique<RegistrationGroup>()) {
    Input::instance(); // handlers may poll it, so it goes first in the frame
    Application& application = Application::instance();
    *watches += application.addSystem(Phase::Input, [this, &application] {
        for (const HostEvent& event : application.inputEvents())
            dispatch(event);
    });
    *watches += application.onPause().subscribe([this](bool) { cancelAll(); });
    *watches += application.onFocus().subscribe([this](bool hasFocus) {
        if (!hasFocus)
            cancelAll();
    });
}

EventSystem::~EventSystem() = default;

SceneObject* EventSystem::hitTest(Vec2 screenPoint) const {
    const std::vector<SceneObject*> hits = hitTestAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<SceneObject*> EventSystem::hitTestAll(Vec2 screenPoint) const {
    return CanvasSystem::instance().objectsAt(screenPoint);
}

// Tries nine points, the centre first, then others at 10% and 90% of the sides. For a rect from
// (0, 0) to (200, 100) they begin with the local points (100, 50), (20, 50) and (180, 50). A hit
// on a descendant counts as well.
std::optional<Vec2> EventSystem::reachablePoint(const SceneObject& object) const {
    const Rect rect = object.rectTransform().rect();
    for (const float y : {0.5f, 0.9f, 0.1f}) {
        for (const float x : {0.5f, 0.1f, 0.9f}) {
            const Vec2 point = object.transform().transformPoint(rect.min() + rect.size() * Vec2(x, y));
            if (const SceneObject* hit = hitTest(point); hit && hit->isWithin(object))
                return point;
        }
    }
    return std::nullopt;
}

void EventSystem::setSelected(SceneObject* object) {
    if (selected() == object)
        return;
    // The new selection is stored before the old one hears of it, so onDeselect already sees the
    // new state. If that handler selects something else, the nested call has done its own sending,
    // and the check below skips the outdated onSelect.
    send(std::exchange(selected_, object).get(), &IDeselectHandler::onDeselect);
    if (selected() == object)
        send(object, &ISelectHandler::onSelect);
}

void EventSystem::dispatch(const HostEvent& event) {
    using enum HostEvent::Kind;
    if (event.kind == KeyDown || event.kind == Text)
        return dispatchKeyboard(event);

    Pointer& pointer = pointers[event.pointerId];
    pointer.event.pointerId = event.pointerId;
    switch (event.kind) {
    case PointerMove: return move(pointer, event.position);
    case PointerLeave: return hover(pointer, nullptr);
    case PointerDown:
        // A press whose release never came is ended first, because press() overwrites who was
        // pressed and dragged. move() must follow, as it restores the hit that cancel() clears and
        // press() reads.
        cancel(pointer);
        move(pointer, event.position);
        return press(pointer);
    case PointerUp:
        move(pointer, event.position);
        release(pointer);
        if (event.pointerId != 0) // only the mouse hovers
            hover(pointer, nullptr);
        return;
    case Wheel:
        move(pointer, event.position);
        pointer.event.scrollDelta = event.wheel;
        send(receiverFrom<IScrollHandler>(pointer.event.hit.get()), &IScrollHandler::onScroll, pointer.event);
        // Reset so that later events of this pointer do not carry the wheel's movement.
        pointer.event.scrollDelta = {};
        return;
    default: return;
    }
}

void EventSystem::dispatchKeyboard(const HostEvent& event) {
    // The keys must not work a widget that a popup has covered since it was selected.
    if (selected() && !reachablePoint(*selected()))
        setSelected(nullptr);

    bool taken = false;
    // The call stands before the `||`, so each handler hears the event even after one has taken
    // it.
    forEachHandler<IKeyboardHandler>(selected(), [&](IKeyboardHandler& h) { taken = h.onKeyboard(event) || taken; });
    if (taken || event.kind != HostEvent::Kind::KeyDown || event.isRepeat)
        return;
    if (event.key == Key::Enter)
        send(selected(), &ISubmitHandler::onSubmit);
    else if (event.key == Key::Escape)
        send(selected(), &ICancelHandler::onCancel);
}

void EventSystem::move(Pointer& pointer, Vec2 position) {
    PointerEvent& event = pointer.event;
    event.delta = position - std::exchange(event.position, position);
    hover(pointer, hitTest(position));
    if (pointer.isDown && event.delta != Vec2(0))
        drag(pointer);
}

// Compares the old and new chains of ancestors and tells only the difference, exits before enters.
// Going from a button to the bare panel around it sends an exit to the button and nothing to the
// panel. A null hit leaves the whole chain.
void EventSystem::hover(Pointer& pointer, SceneObject* hit) {
    pointer.event.hit = hit;
    std::vector<Handle<SceneObject>> now;
    for (SceneObject* object = hit; object; object = object->parent())
        now.emplace_back(object);
    const std::vector<Handle<SceneObject>> before = std::exchange(pointer.hovered, now);

    for (const Handle<SceneObject>& object : before) {
        if (std::ranges::count(now, object) == 0)
            send(object.get(), &IPointerExitHandler::onPointerExit, pointer.event);
    }
    for (const Handle<SceneObject>& object : now) {
        if (std::ranges::count(before, object) == 0)
            send(object.get(), &IPointerEnterHandler::onPointerEnter, pointer.event);
    }
}

void EventSystem::press(Pointer& pointer) {
    PointerEvent& event = pointer.event;
    SceneObject* hit = event.hit.get();
    // A press only drops the selection here, when it lands outside the selected object; selecting
    // is left to callers of setSelected().
    if (receiverFrom<ISelectHandler>(hit) != selected())
        setSelected(nullptr);

    SceneObject* clickTarget = receiverFrom<IPointerClickHandler>(hit);
    // Measured from press to press on the same target: presses at 1.0, 1.2 and 1.6 seconds count
    // 1, 2 and 1, as the last gap is 0.4.
    const bool followsClick = clickTarget && pointer.clickTarget == clickTarget &&
                              Time::unscaledTime() - pointer.pressTime < multiClickSeconds;
    pointer.clickTarget = clickTarget;
    pointer.pressTime = Time::unscaledTime();
    pointer.isDown = true;

    SceneObject* downTarget = receiverFrom<IPointerDownHandler>(hit);
    // Rebuilding the event clears what the last press left, including a drag threshold that a
    // handler switched off. The old click count is read before the assignment. Without a down
    // handler, the click target gets the up event.
    event = {.pointerId = event.pointerId,
             .position = event.position,
             .pressPosition = event.position,
             .clickCount = followsClick ? event.clickCount + 1 : 1,
             .hit = hit,
             .pressed = downTarget ? downTarget : clickTarget,
             .dragged = receiverFrom<IDragHandler>(hit),
             .eligibleForClick = true};
    send(downTarget, &IPointerDownHandler::onPointerDown, event);
    send(event.dragged.get(), &IPotentialDragHandler::onPotentialDrag, event);
}

void EventSystem::drag(Pointer& pointer) {
    PointerEvent& event = pointer.event;
    if (!event.dragged)
        return;
    if (!event.dragging) {
        const Vec2 travelled = event.position - event.pressPosition;
        if (event.useDragThreshold && glm::length(travelled) < dragThreshold_)
            return;
        // The first drag reports the whole way since the press, so the distance held back by the
        // threshold is not lost. With a threshold of 10, a press at (100, 100) waits at (106, 106)
        // and begins at (108, 108) with a delta of (8, 8).
        event.delta = travelled;
        event.dragging = true;
        event.eligibleForClick = false;
        send(event.dragged.get(), &IBeginDragHandler::onBeginDrag, event);
        // Emptying `pressed` keeps release() from sending a second up event.
        if (event.pressed != event.dragged)
            send(std::exchange(event.pressed, {}).get(), &IPointerUpHandler::onPointerUp, event);
    }
    send(event.dragged.get(), &IDragHandler::onDrag, event);
}

void EventSystem::release(Pointer& pointer) {
    // Makes a release without an open press do nothing, which cancel() relies on for idle
    // pointers.
    if (!std::exchange(pointer.isDown, false))
        return;
    PointerEvent& event = pointer.event;
    send(event.pressed.get(), &IPointerUpHandler::onPointerUp, event);
    // The click needs the pointer to be over the same target again, not merely the same object:
    // another child of the button will do.
    if (event.eligibleForClick && pointer.clickTarget == receiverFrom<IPointerClickHandler>(event.hit.get()))
        send(pointer.clickTarget.get(), &IPointerClickHandler::onPointerClick, event);
    if (event.dragging) {
        send(receiverFrom<IDropHandler>(event.hit.get()), &IDropHandler::onDrop, event);
        send(event.dragged.get(), &IEndDragHandler::onEndDrag, event);
    }
    event.pressed = event.dragged = nullptr;
    event.dragging = event.eligibleForClick = false;
}

/// Ends a press whose release will never arrive, with neither click nor drop.
void EventSystem::cancel(Pointer& pointer) {
    // Without eligibility there is no click, and without a hit no receiver for a drop; release()
    // still sends the up and end-drag events, so handlers can finish.
    pointer.event.eligibleForClick = false;
    pointer.event.hit = nullptr;
    release(pointer);
}

void EventSystem::cancelAll() {
    for (auto& [id, pointer] : pointers)
        cancel(pointer);
}

ZU_SINGLETON_ACCESSORS(EventSystem)

} // namespace Engine
