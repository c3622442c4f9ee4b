/*
 * Scrolls a content rectangle by changing its anchored position. Drag and wheel input move it at
 * once, while onLateFrame lets it coast or spring back, then compares it with the previous frame
 * to update the scrollbars and fire the event. Positions set as a share of the content wait in
 * wantedPosition until the layout has run, and input that moves the content settles them first.
 * The limits at the edges come from correction, which relies on contentBounds being at least as
 * large as the view.
 */
#include "engine/ui/scroll_rect.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float restingSpeed = 4; // canvas units a second
constexpr float restingDistance = 0.1f;
constexpr float tapSpeed = 300;      // a press on faster content only stops it
constexpr float speedSmoothing = 15; // per second
constexpr float smallestHandle = 0.06f;

/// How far content follows a pull past its end: ever less, and never a whole view.
float rubberBand(float pull, float viewSize) {
    // A pull of 100 in a view of 500 gives 500 - 500 / 1.11, about 49.5. The result takes the sign
    // of the pull.
    return viewSize > 0 ? std::copysign(viewSize - viewSize / (std::abs(pull) * 0.55f / viewSize + 1), pull) : 0;
}

/// One step of a critically damped spring towards zero.
void spring(float& distance, float& velocity, float settleSeconds, float seconds) {
    // The exact solution rather than an approximation, so the motion does not depend on the frame
    // rate. With 0.1 seconds to settle, the frequency is 20, and a distance of 100 at rest shrinks
    // to 300 * exp(-2), about 41, in 0.1 seconds.
    const float frequency = 2 / std::max(settleSeconds, 0.001f);
    const float decay = std::exp(-frequency * seconds);
    const float drive = (velocity + frequency * distance) * seconds;
    distance = (distance + drive) * decay;
    velocity = (velocity - frequency * drive) * decay;
}

} // namespace

const Event<Vec2>& ScrollRect::onValueChanged() const {
    return scrolled.event();
}

RectTransform& ScrollRect::viewport() const {
    return viewport_ ? *viewport_ : rectTransform();
}

RectTransform* ScrollRect::content() const {
    if (content_)
        return content_.get();
    const std::vector<SceneObject*>& children = viewport().sceneObject().children();
    return children.empty() ? nullptr : &children.front()->rectTransform();
}

Rect ScrollRect::contentBounds() const {
    const RectTransform& view = viewport();
    const RectTransform* inner = content();
    if (!inner)
        return view.rect();
    // Not by way of the world, which loses precision and collapses while a popup is scaled to nothing.
    Affine toView;
    // Each parent's transform goes on the left, so the content's own applies first. If the
    // viewport is not among the ancestors, the walk ends at the root.
    for (const SceneObject* object = &inner->sceneObject(); object && object != &view.sceneObject();
         object = object->parent())
        toView = object->transform().localToParent() * toView;
    const Rect bounds = toView.bounds(inner->rect());

    // Short content rests by its pivot; with the pivot in its middle, by an anchor on the left or top edge.
    const Vec2 pivot = inner->pivot();
    const Vec2 rest(pivot.x == 0.5f && inner->anchorMax().x == 0 ? 0 : pivot.x,
                    pivot.y == 0.5f && inner->anchorMin().y == 1 ? 1 : pivot.y);
    // Content of 100 in a view of 300 misses 200. With a rest of 1 on y, all of it is added below,
    // so the content counts as in place when it touches the top.
    const Vec2 missing = glm::max(view.size() - bounds.size(), 0.0f);
    return Rect::fromMinMax(bounds.min() - missing * rest, bounds.max() + missing * (1.0f - rest));
}

Vec2 ScrollRect::normalizedPosition() const {
    const Rect view = viewport().rect();
    const Rect bounds = contentBounds();
    const Vec2 hidden = bounds.size() - view.size();
    const Vec2 before = view.min() - bounds.min();
    // With content of 1000 and a view of 400, 600 is hidden; 150 of it before the view's lower
    // edge gives 0.25. When next to nothing is hidden, the fallbacks avoid the division and mean
    // left and top.
    return {wantedPosition[0].value_or(hidden.x > restingDistance ? before.x / hidden.x : 0),
            wantedPosition[1].value_or(hidden.y > restingDistance ? before.y / hidden.y : 1)};
}

ScrollRect::ScrollRect() : scrollbarWatches(std::make_unique<RegistrationGroup>()) {}

// Defined here because the header only declares RegistrationGroup, and deleting it needs the whole
// type.
ScrollRect::~ScrollRect() = default;

void ScrollRect::setNormalizedPosition(Vec2 value) {
    setNormalizedPosition(0, value.x);
    setNormalizedPosition(1, value.y);
}

void ScrollRect::setNormalizedPosition(int axis, float value) {
    if (axis < 0 || axis > 1 || !std::isfinite(value))
        return;
    velocity_[axis] = 0;
    // One callback serves both axes, so a second value set before it runs only replaces or joins
    // the first. The handle covers the object being destroyed in the meantime.
    const bool waiting = wantedPosition[0] || wantedPosition[1];
    wantedPosition[axis] = value;
    if (!waiting) {
        LayoutSystem::instance().whenLaidOut([self = Handle(this)] {
            if (self)
                self->applyWantedPositions();
        });
    }
}

void ScrollRect::applyWantedPositions() {
    for (const int axis : {0, 1}) {
        // Taken out even without content, so a value cannot linger and apply later.
        const std::optional<float> value = std::exchange(wantedPosition[axis], std::nullopt);
        RectTransform* inner = content();
        if (!value || !inner)
            continue;
        const Rect view = viewport().rect();
        const Rect bounds = contentBounds();
        Vec2 position = inner->anchoredPosition();
        // Brings the view's lower edge to that share of the hidden part: 0.25 of 600 leaves the
        // content's edge 150 before it. This writes to the content directly, so it also works on
        // an axis that does not scroll.
        position[axis] += (view.min() - *value * (bounds.size() - view.size()) - bounds.min())[axis];
        inner->setAnchoredPosition(position); // the speed was stopped when it was set, and may have been given since
    }
}

// Otherwise a position still waiting would overwrite the movement that the input is about to make.
void ScrollRect::settle() {
    if (!wantedPosition[0] && !wantedPosition[1])
        return;
    LayoutSystem::instance().flush();
    applyWantedPositions(); // if the layout was running already, and has yet to get there
}

Vec2 ScrollRect::visibleShare() const {
    return glm::max(viewport().size(), 1.0f) / glm::max(contentBounds().size(), 1.0f);
}

void ScrollRect::setContentAnchoredPosition(Vec2 position) {
    if (RectTransform* inner = content()) {
        const Vec2 now = inner->anchoredPosition();
        inner->setAnchoredPosition({horizontal ? position.x : now.x, vertical ? position.y : now.y});
    }
}

Vec2 ScrollRect::correction(Vec2 shift) const {
    if (movement == ScrollMovement::Unrestricted)
        return {};
    const Rect view = viewport().rect();
    const Rect bounds = contentBounds();
    // As the bounds are no smaller than the view, at most one term differs from zero on an axis.
    // With a view of 0 to 400 and bounds of 0 to 1000, a shift of 30 opens a gap at the start and
    // yields -30.
    const Vec2 move =
        glm::min(view.min() - bounds.min() - shift, 0.0f) + glm::max(view.max() - bounds.max() - shift, 0.0f);
    const auto significant = [](float distance) { return std::abs(distance) > 0.01f ? distance : 0; };
    return {horizontal ? significant(move.x) : 0, vertical ? significant(move.y) : 0};
}

bool ScrollRect::isHit(Vec2 point) const {
    return rectTransform().rect().contains(point);
}

void ScrollRect::onPotentialDrag(PointerEvent& event) {
    // Has to look at the speed before it is cleared below.
    if (glm::length(velocity_) > tapSpeed)
        event.eligibleForClick = false;
    velocity_ = {};
}

void ScrollRect::onBeginDrag(PointerEvent& event) {
    if (!isActiveAndEnabled() || !content())
        return;
    settle();
    draggingPointer = event.pointerId;
    // The point before this event's movement, so that the first drag includes it. Settling comes
    // earlier because it may move the content.
    dragStartPoint = viewport().inverseTransformPoint(event.position - event.delta);
    dragStartPosition = content()->anchoredPosition();
}

void ScrollRect::onDrag(PointerEvent& event) {
    if (draggingPointer != event.pointerId || !content())
        return;
    // Worked out from the start of the drag, not from the last position, so the rubber band does
    // not build up from event to event.
    Vec2 position = dragStartPosition + viewport().inverseTransformPoint(event.position) - dragStartPoint;
    const Vec2 back = correction(position - content()->anchoredPosition());
    position += back;
    // The content is at the edge now, and goes back past it by the softened pull: 100 too far in a
    // view of 500 becomes about 49.5.
    if (movement == ScrollMovement::Elastic)
        position -= Vec2(rubberBand(back.x, viewport().size().x), rubberBand(back.y, viewport().size().y));
    setContentAnchoredPosition(position);
}

void ScrollRect::onEndDrag(PointerEvent& event) {
    if (draggingPointer == event.pointerId)
        draggingPointer.reset();
}

void ScrollRect::onScroll(PointerEvent& event) {
    if (!content() || isDragging())
        return;
    settle();
    Vec2 shift = -event.scrollDelta * scrollSensitivity;
    // Lets a vertical wheel scroll content that moves only sideways; the y part is dropped by
    // setContentAnchoredPosition.
    if (horizontal && !vertical)
        shift.x -= shift.y;
    velocity_ = {};
    setContentAnchoredPosition(content()->anchoredPosition() + shift + correction(shift));
}

void ScrollRect::onEnabled() {
    CanvasSystem::noteChange(); // a hit area of its own, which hit tests learn of so
    for (const int axis : {0, 1}) {
        // The subscriptions capture this object and last until onDisabled. A bar assigned while
        // enabled is not subscribed to before the next enabling.
        if (Scrollbar* bar = (axis == 0 ? horizontalScrollbar : verticalScrollbar).get())
            *scrollbarWatches +=
                bar->onValueChanged().subscribe([this, axis](float v) { setNormalizedPosition(axis, v); });
    }
}

void ScrollRect::onDisabled() {
    CanvasSystem::noteChange();
    scrollbarWatches->unregister();
    draggingPointer.reset();
    velocity_ = {};
}

void ScrollRect::coast(float seconds) {
    const Vec2 back = correction();
    if (back == Vec2(0) && velocity_ == Vec2(0))
        return;
    Vec2 shift{};
    for (const int axis : {0, 1}) {
        float& speed = velocity_[axis];
        if (movement == ScrollMovement::Elastic && back[axis] != 0) {
            // How far the content is past the edge. If it is 100 and the spring leaves 41, the
            // shift is -100 + 41 = -59.
            float distance = -back[axis];
            spring(distance, speed, elasticity, seconds);
            if (std::abs(distance) < restingDistance && std::abs(speed) < restingSpeed)
                distance = speed = 0;
            shift[axis] = back[axis] + distance;
        } else {
            // The power makes the slowdown independent of the frame rate: at 0.135, a speed of
            // 1000 falls to 135 after a second.
            speed = inertia && std::abs(speed) > restingSpeed ? speed * std::pow(decelerationRate, seconds) : 0;
            shift[axis] = speed * seconds;
        }
    }
    if (movement == ScrollMovement::Clamped) {
        const Vec2 stop = correction(shift);
        shift += stop;
        // Stops only the axis that ran into an edge.
        velocity_ *= Vec2(stop.x == 0, stop.y == 0);
    }
    setContentAnchoredPosition(content()->anchoredPosition() + shift);
}

void ScrollRect::onLateFrame() {
    if (!content())
        return;
    const float seconds = std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime);
    if (!isDragging()) {
        coast(seconds);
    } else if (inertia && seconds > 0) {
        const Vec2 speed = (content()->anchoredPosition() - previousPosition) / seconds;
        // Smooths the speed that is left for coasting after the drag. A frame of 1/60 second moves
        // it a quarter of the way to the newest value.
        velocity_ = glm::mix(velocity_, speed, std::min(seconds * speedSmoothing, 1.0f));
    }

    const Rect bounds = contentBounds();
    const bool changed = bounds != previousBounds || viewport().rect() != previousView;
    if (content()->size() != previousContentSize)
        LayoutSystem::markForRebuild(sceneObject()); // something may size the view by its content
    // Comes after the comparisons, which need the old values, and before the event, so that a
    // listener moving the content is noticed in the next frame.
    rememberPositions();
    if (changed) {
        updateScrollbars();
        scrolled.fire(normalizedPosition());
    }
}

void ScrollRect::rememberPositions() {
    previousPosition = content() ? content()->anchoredPosition() : Vec2();
    previousContentSize = content() ? content()->size() : Vec2();
    previousView = viewport().rect();
    previousBounds = contentBounds();
}

void ScrollRect::updateScrollbars() {
    for (const int axis : {0, 1}) {
        if (Scrollbar* bar = (axis == 0 ? horizontalScrollbar : verticalScrollbar).get()) {
            const float share = visibleShare()[axis];
            bar->setSize(std::max(share, smallestHandle));
            // Notifying would come back through setNormalizedPosition and stop the content's
            // speed.
            bar->setValueWithoutNotify(normalizedPosition()[axis]);
            bar->sceneObject().setActive(share < 0.999f);
        }
    }
}

} // namespace Engine
