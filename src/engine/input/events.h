#pragma once

#include "engine/math/vector.h"
#include "engine/scene/handle.h"

namespace Engine {

class SceneObject;
struct HostEvent;

enum class PointerButton { Left, Right, Middle };

/// One finger or the mouse, from press to release. Positions are screen pixels from the bottom left, which is also
/// the world space of a canvas: `transform().inverseTransformPoint(event.position)` is the local point.
struct PointerEvent {
    int pointerId = 0;
    PointerButton button = PointerButton::Left;
    Vec2 position{};
    Vec2 delta{}; ///< since this pointer's previous event; when a drag begins, since the press
    Vec2 pressPosition{};
    Vec2 scrollDelta{}; ///< wheel notches; y is positive away from the player
    int clickCount = 0;

    Handle<SceneObject> hit;     ///< the topmost object under the pointer
    Handle<SceneObject> pressed; ///< gets the up event
    Handle<SceneObject> dragged; ///< gets the drag events

    bool eligibleForClick = false; ///< a handler may clear it to cancel the click
    bool useDragThreshold = true;  ///< a potential-drag handler may clear it
    bool dragging = false;
    bool used = false; ///< set by a handler to tell later handlers on its object to leave this event alone

    /// The wheel as a pinch: how many pixels two fingers would have spread.
    float pinchDistance() const { return scrollDelta.y * 40; }
};

// A component receives an event by deriving from its interface. The event goes to the first object, from the one hit
// upwards, with an enabled handler, and there to all handlers in order.
#define ENGINE_HANDLER(Name, signature)                                                                                \
    struct Name {                                                                                                      \
        virtual signature = 0;                                                                                         \
                                                                                                                       \
    protected:                                                                                                         \
        ~Name() = default;                                                                                             \
    }

/// Enter and exit reach every object from the one hit upwards.
ENGINE_HANDLER(IPointerEnterHandler, void onPointerEnter(PointerEvent& event));
ENGINE_HANDLER(IPointerExitHandler, void onPointerExit(PointerEvent& event));
ENGINE_HANDLER(IPointerDownHandler, void onPointerDown(PointerEvent& event));
/// To the pressed object, wherever the pointer is; already when another object's drag takes the pointer over.
ENGINE_HANDLER(IPointerUpHandler, void onPointerUp(PointerEvent& event));
ENGINE_HANDLER(IPointerClickHandler, void onPointerClick(PointerEvent& event));
/// Potential drag, begin and end go to the object that has the `IDragHandler`.
ENGINE_HANDLER(IPotentialDragHandler, void onPotentialDrag(PointerEvent& event));
ENGINE_HANDLER(IBeginDragHandler, void onBeginDrag(PointerEvent& event));
ENGINE_HANDLER(IDragHandler, void onDrag(PointerEvent& event));
/// To what lies under the pointer when a drag is released, before the end.
ENGINE_HANDLER(IDropHandler, void onDrop(PointerEvent& event));
ENGINE_HANDLER(IEndDragHandler, void onEndDrag(PointerEvent& event));
ENGINE_HANDLER(IScrollHandler, void onScroll(PointerEvent& event));

// These go to the selected object.
ENGINE_HANDLER(ISelectHandler, void onSelect());
ENGINE_HANDLER(IDeselectHandler, void onDeselect());
ENGINE_HANDLER(ISubmitHandler, void onSubmit());
ENGINE_HANDLER(ICancelHandler, void onCancel());
/// A key press or typed text. Answering true keeps Enter from submitting and Escape from cancelling.
ENGINE_HANDLER(IKeyboardHandler, bool onKeyboard(const HostEvent& event));

#undef ENGINE_HANDLER

} // namespace Engine
