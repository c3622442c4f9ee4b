/*
 * Adds behaviour around scroll views: binders that tie them to properties and callbacks, handlers
 * that route or share a drag between nested views, gliding, and components that react to movement.
 * The reactions hang on the view's value-changed event, whose position runs from 0 to 1 on an
 * axis, with 1 as the top vertically. Registrations are held in members, so dropping or replacing
 * one ends the watch. LerpingScrollRect moves its glides on in the late frame, before the base
 * class does its own work there, and dragging or scrolling by the player clears them first.
 */
#include "ui/layout/scroll_views.h"

#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/throw_error.h"
#include "engine/input/event_system.h"
#include "engine/scene/component_class.h"
#include "engine/ui/layout_groups.h"
#include "runtime/scene/scene_helpers.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/binders/targets.h"
#include "ui/layout/components.h"

namespace ZuRuntime::UI {

using namespace Engine;

namespace {

// Starts at the parent, because the component's own object may hold a scroll view, which the
// search would find first.
ScrollRect* enclosingScrollView(const Component& component) {
    const SceneObject* parent = component.sceneObject().parent();
    return parent ? parent->getComponentInParent<ScrollRect>() : nullptr;
}

/// To every handler on the view's object, so that a pager beside it hears too.
template <class Handler>
void forward(const ScrollRect& view, void (Handler::*handle)(PointerEvent&), PointerEvent& event) {
    for (Handler* handler : view.getComponents<Handler>())
        (handler->*handle)(event);
}

/// Moves a grid so that the child with a given index is at its origin.
class CanvasGridScrollBinder final : public CanvasBinder {
    void onCreated() override { findOwn(*this, myGrid); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::scrollValue, [this](int childIndex) { scrollToChild(childIndex); });
    }

    void scrollToChild(int childIndex) {
        // With cells of 100, spacing of 10 and only scrollX set, index 3 gives (330, 0); an axis
        // that is not set stays at 0.
        const Vec2 step = (myGrid->cellSize + myGrid->spacing) * Vec2(scrollX, scrollY);
        rectTransform().setAnchoredPosition(step * float(childIndex));
    }

    Handle<GridLayout> myGrid;
    bool scrollX = false, scrollY = false;

    ENGINE_FIELDS(CanvasBinder, myGrid, scrollX, scrollY)
};

/// Tells a list that grows page by page how many cells make a page, and when the view nears its end.
class CanvasScrollCallbackBinder final : public CanvasBinder {
    void onCreated() override {
        if (!myScrollRect)
            myScrollRect = getComponentInParent<ScrollRect>();
        if (!myGridLayout)
            myGridLayout = getComponentInParent<GridLayout>();
        watch = myScrollRect->onValueChanged().subscribe([this](Vec2 position) { trackScrollValueChange(position); });
    }

    void onFrame() override {
        const Rect viewport = myScrollRect->viewport().rect();
        // The viewport is noted only once the dispatch has succeeded, so a failed one is tried
        // again in the next frame. Another viewport can mean another page size, so the view then
        // goes back to the start.
        if (viewport == viewportRect ||
            !dispatch(BinderProperty::scrollGetItemCountCallback, {calculateItemsPerPage()}))
            return;
        viewportRect = viewport;
        resetScrollPositions();
    }

    /// Back to the start of the content.
    void resetScrollPositions() {
        if (myScrollRect->horizontal)
            myScrollRect->setNormalizedPosition(0, 0);
        if (myScrollRect->vertical)
            myScrollRect->setNormalizedPosition(1, 1);
    }

    int calculateItemsPerPage() const {
        const GridLayout& grid = *myGridLayout;
        // A row of n cells has n - 1 gaps, so one more gap is added to make the division come out:
        // a width of 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps
        // rounding from turning that into 2.
        const Vec2 room = grid.padding.inset(myScrollRect->viewport().rect()).size() + grid.spacing + 0.001f;
        const Vec2 cells = room / glm::max(grid.cellSize + grid.spacing, 1.0f);
        return std::max(floorToInt(cells.x), 1) * std::max(floorToInt(cells.y), 1);
    }

    /// Asks for more as the view, going towards the end of its content, comes within one visible share of it: going
    /// right once it is past that mark, going down once it is on it.
    void trackScrollValueChange(Vec2 position) {
        const Vec2 before = std::exchange(lastScrollPos, position);
        const Vec2 share = myScrollRect->visibleShare();
        // Only crossing the mark counts, not staying past it. With a visible share of 0.25 the
        // mark to the right is 0.75: moving from 0.7 to 0.8 asks once, and going on from 0.8 to
        // 0.9 does not ask again.
        const bool nearsRight = before.x <= 1 - share.x && 1 - share.x < position.x;
        const bool nearsBottom = position.y <= share.y && share.y < before.y;
        for (const bool nears : {myScrollRect->horizontal && nearsRight, myScrollRect->vertical && nearsBottom}) {
            if (nears)
                dispatch(BinderProperty::scrollExpandCallback, {calculateItemsPerPage()});
        }
    }

    Handle<ScrollRect> myScrollRect;
    Handle<GridLayout> myGridLayout;
    Rect viewportRect;
    Vec2 lastScrollPos{0, 1}; // the start of the content: its left and its top
    Registration watch;

    ENGINE_FIELDS(CanvasBinder, myScrollRect, myGridLayout)
};

/// A scroll view inside another, to which it leaves the drags that run across its own direction.
class NestedScrollRect final : public ScrollRect {
    void onPotentialDrag(PointerEvent& event) override {
        // The direction is not known until the drag begins, so both views are told.
        if (ScrollRect* parent = enclosingScrollView(*this))
            parent->onPotentialDrag(event);
        ScrollRect::onPotentialDrag(event);
    }
    void onBeginDrag(PointerEvent& event) override {
        const Vec2 moved = glm::abs(event.delta);
        // A view that scrolls only vertically takes a move of (8, 3) as across and passes it on;
        // (5, 5) stays here, as does any drag when no view encloses this one. The choice holds
        // until the drag ends, so that a drag is not split between views.
        const bool isAcross = (!horizontal && moved.x > moved.y) || (!vertical && moved.x < moved.y);
        routedTo = isAcross ? enclosingScrollView(*this) : nullptr;
        routedTo ? forward(*routedTo, &IBeginDragHandler::onBeginDrag, event) : ScrollRect::onBeginDrag(event);
    }
    void onDrag(PointerEvent& event) override {
        routedTo ? forward(*routedTo, &IDragHandler::onDrag, event) : ScrollRect::onDrag(event);
    }
    void onEndDrag(PointerEvent& event) override {
        routedTo ? forward(*routedTo, &IEndDragHandler::onEndDrag, event) : ScrollRect::onEndDrag(event);
        routedTo = nullptr;
    }

    Handle<ScrollRect> routedTo;
};

/// Shares every drag of its object with the enclosing scroll view.
class ScrollViewMergeWithParentScrollView final : public Component,
                                                  public IBeginDragHandler,
                                                  public IDragHandler,
                                                  public IEndDragHandler {
    void onBeginDrag(PointerEvent& event) override {
        parentScrollView = enclosingScrollView(*this);
        if (parentScrollView)
            parentScrollView->onBeginDrag(event);
    }
    void onDrag(PointerEvent& event) override {
        if (parentScrollView)
            parentScrollView->onDrag(event);
    }
    void onEndDrag(PointerEvent& event) override {
        if (const Handle<ScrollRect> parent = std::exchange(parentScrollView, {}))
            parent->onEndDrag(event);
    }

    Handle<ScrollRect> parentScrollView;
};

/// Has a layout rebuilt whenever a scroll view moves.
class ScrollRectValueLayoutUpdate final : public Component {
    void onEnabled() override {
        findOwn(*this, myScrollRect);
        if (!layout)
            return;
        const auto rebuild = [this](Vec2 = {}) { LayoutSystem::markForRebuild(*layout); };
        watch = myScrollRect->onValueChanged().subscribe(rebuild);
        rebuild();
    }
    void onDisabled() override { watch.unregister(); }

    Handle<ScrollRect> myScrollRect;
    Handle<SceneObject> layout;
    Registration watch;

    ENGINE_FIELDS(Component, myScrollRect, layout)
};

// Drops the selection once, as a drag begins; the drag events after that change nothing.
class ScrollViewDeselectOnDrag final : public Component, public IBeginDragHandler, public IDragHandler {
    void onBeginDrag(PointerEvent&) override { EventSystem::instance().setSelected(nullptr); }
    void onDrag(PointerEvent&) override {}
};

/// Shown while a scroll view is on one side of a position.
class ShowMoreArrow final : public Component {
    void onCreated() override {
        if (!scrollRect)
            return;
        // The watch is held from creation on, not just while enabled, since the handler
        // deactivates its own object and must still hear the movement that shows it again. A value
        // equal to the threshold hides the arrow in both modes.
        watch = scrollRect->onValueChanged().subscribe([this](Vec2 position) {
            const float value = position[int(axis)];
            sceneObject().setActive(disableIfSmaller ? value > threshold : value < threshold);
        });
    }

    Handle<ScrollRect> scrollRect;
    float threshold = 0;
    Axis axis = Axis::Horizontal;
    bool disableIfSmaller = false;
    Registration watch;

    ENGINE_FIELDS(Component, scrollRect, threshold, axis, disableIfSmaller)
};

} // namespace

void CanvasScrollRectBinder::onCreated() {
    findOwn(*this, myScrollRect);
}

void CanvasScrollRectBinder::monitorProperties() {
    CanvasBinder::monitorProperties();
    // A property is monitored only if its flag is set, so that this binder leaves the other
    // settings of the view alone.
    if (canChangeHorizontalPosition)
        monitorProperty(BinderProperty::posX, [this](float x) { changeHorizontalPosition(x); });
    if (canChangeVerticalPosition)
        monitorProperty(BinderProperty::posY, [this](float y) { changeVerticalPosition(y); });
    if (canChangeHorizontalScroll)
        monitorProperty(BinderProperty::scrollHorizontal, [this](bool on) { changeHorizontalScroll(on); });
    if (canChangeVerticalScroll)
        monitorProperty(BinderProperty::scrollVertical, [this](bool on) { changeVerticalScroll(on); });
}

void CanvasScrollRectBinder::changeHorizontalPosition(float x) {
    myScrollRect->setNormalizedPosition(0, x);
}

void CanvasScrollRectBinder::changeVerticalPosition(float y) {
    myScrollRect->setNormalizedPosition(1, y);
}

void CanvasScrollRectBinder::changeHorizontalScroll(bool isOn) {
    myScrollRect->horizontal = isOn;
}

void CanvasScrollRectBinder::changeVerticalScroll(bool isOn) {
    myScrollRect->vertical = isOn;
}

void LerpingScrollRect::lerpTo(const RectTransform& target) {
    const Rect whole = content() ? content()->worldBounds() : Rect();
    const Rect part = target.worldBounds();
    if (whole.isEmpty() || !RectExtension::isWithin(whole, part))
        return LogUtil::logError("[LerpingScrollRect] Attempt to lerp to a target that is not within the content rect");
    // The target's point at the viewport's pivot, as a share of the content. For content from 0 to
    // 1000, a target from 400 to 500 and a pivot of 0.5 it is 0.45; a view 200 long then spans 360
    // to 560, with the point 450 at 45% of its length.
    const Vec2 place = (part.min() + part.size() * viewport().pivot() - whole.min()) / whole.size();
    if (horizontal)
        lerpToNormalizedPosition(place.x, 0);
    if (vertical)
        lerpToNormalizedPosition(place.y, 1);
}

void LerpingScrollRect::lerpToNormalizedPosition(float value, int axis) {
    if (axis != 0 && axis != 1)
        throwError<ArgumentException>("No such axis");
    if (!content())
        return;
    const Rect view = viewport().rect();
    const Rect bounds = contentBounds();
    // How far the content must move from where it is now. With the view from 0 to 200, content
    // from 0 to 1000 and a value of 0.45, this is 0 - 800 * 0.45 - 0 = -360.
    const Vec2 shift = view.min() - (bounds.size() - view.size()) * value - bounds.min();
    lerpContentToPosition((content()->anchoredPosition() + shift)[axis], axis);
}

void LerpingScrollRect::lerpContentToPosition(float newAnchoredPosition, int axis) {
    std::optional<Glide>& glide = glides.at(axis);
    // Cleared even if nothing follows, so a request for the present position ends a running glide.
    glide.reset();
    if (!content() || std::abs(content()->anchoredPosition()[axis] - newAnchoredPosition) <= 0.01f)
        return;
    glide = Glide{content()->anchoredPosition()[axis], newAnchoredPosition, 0};
    // Only this axis loses its velocity, which would work against the glide. stopMovement() would
    // not do here, as it clears the glides of both axes.
    setVelocity(velocity() * Vec2(axis != 0, axis != 1));
}

void LerpingScrollRect::stopMovement() {
    ScrollRect::stopMovement();
    stopLerping();
}

void LerpingScrollRect::onDrag(PointerEvent& event) {
    stopLerping();
    ScrollRect::onDrag(event);
}

void LerpingScrollRect::onScroll(PointerEvent& event) {
    stopLerping();
    ScrollRect::onScroll(event);
}

void LerpingScrollRect::onLateFrame() {
    for (const int axis : {0, 1}) {
        std::optional<Glide>& glide = glides[axis];
        if (!glide || !content())
            continue;
        const Curve& curve = axis == 0 ? horizontalLerpCurve : verticalLerpCurve;
        glide->seconds += frameDelta(useUnscaledTime);
        const bool hasArrived = glide->seconds >= curve.duration();
        // Read anew for each axis, so that the second pass keeps what the first one set.
        Vec2 position = content()->anchoredPosition();
        // On arrival the factor is exactly 1, whatever the curve's last value, and a curve that
        // overshoots is held between 0 and 1.
        position[axis] =
            glm::mix(glide->from, glide->to, hasArrived ? 1 : std::clamp(curve.evaluate(glide->seconds), 0.0f, 1.0f));
        setContentAnchoredPosition(position);
        if (hasArrived)
            glide.reset();
    }
    ScrollRect::onLateFrame();
}

void DisableOnViewRectMasked::subscribe(ScrollRect* view) {
    // Also drops a wait that is still pending, so that subscribing twice in a row leaves one
    // watch. A null view then leaves the object as active or inactive as it was.
    unregister();
    if (!view)
        return;
    sceneObject().setActive(false);
    // The handle is checked after the wait, as the view may be gone by then. The first evaluation
    // is made directly, since no movement of the view may follow to cause one.
    const auto onReady = [this, view = Handle(view)] {
        if (!view)
            return;
        watches += view->onValueChanged().subscribe([this, view](Vec2) { evaluate(*view); });
        evaluate(*view);
    };
    watches += cancelWhenDropped(NextFrame::execute(onReady, 2));
}

void DisableOnViewRectMasked::evaluate(const ScrollRect& view) {
    sceneObject().setActive(RectExtension::isWithin(view.viewport().worldBounds(), rectTransform().worldBounds()));
}

void registerScrollViews(ComponentRegistry& registry) {
    registry.add<CanvasScrollRectBinder, CanvasGridScrollBinder, CanvasScrollCallbackBinder>();
    registry.add<NestedScrollRect, LerpingScrollRect, ScrollViewMergeWithParentScrollView>();
    registry.add<ScrollRectValueLayoutUpdate, ScrollViewDeselectOnDrag, DisableOnViewRectMasked, ShowMoreArrow>();
}

} // namespace ZuRuntime::UI
