/*
 * Keeps one item of a scrolling list at a chosen point of the viewport and reports which one it
 * is. Selecting only records a target offset; onFrame does the moving, in one jump or step by
 * step, and reports the page a frame after arrival. A drag or fling replaces a pending target, and
 * once it has slowed down the nearest item becomes the next target.
 */
#include "game/screens/stages/stage_list_binder.h"

#include "core/numbers/math.h"
#include "engine/scene/component_class.h"
#include "engine/scene/transform.h"
#include "engine/time.h"
#include "engine/ui/scroll_rect.h"
#include "runtime/scheduler/schedulers.h"

#include <algorithm>
#include <cmath>

namespace Kelvo::Marchfall::UI {

void StageSelectUI_StageItemInfiniteListBinder::onCreated() {
    CanvasInfiniteListBinder::onCreated();
    isDirty = true;
}

void StageSelectUI_StageItemInfiniteListBinder::monitorProperties() {
    CanvasInfiniteListBinder::monitorProperties();
    monitorProperty(BinderProperty::page, [this](int page) { selectIndex(page); });
}

float StageSelectUI_StageItemInfiniteListBinder::viewportAxisSize() const {
    if (!scrollRect || (axis != Engine::Axis::Horizontal && axis != Engine::Axis::Vertical))
        return 0;
    return scrollRect->viewport().size()[along()];
}

float StageSelectUI_StageItemInfiniteListBinder::contentPosition() const {
    const Engine::RectTransform* content = scrollRect ? scrollRect->content() : nullptr;
    return content ? content->anchoredPosition()[along()] : -1;
}

void StageSelectUI_StageItemInfiniteListBinder::setContentPosition(float position) {
    if (Engine::RectTransform* content = scrollRect ? scrollRect->content() : nullptr) {
        Engine::Vec2 anchored = content->anchoredPosition();
        anchored[along()] = position;
        content->setAnchoredPosition(anchored);
    }
}

bool StageSelectUI_StageItemInfiniteListBinder::isDragging() const {
    return scrollRect && scrollRect->isDragging();
}

bool StageSelectUI_StageItemInfiniteListBinder::isScrolling() const {
    if (!scrollRect)
        return false;
    const Engine::Vec2 velocity = scrollRect->velocity();
    return velocity.x * velocity.x + velocity.y * velocity.y > 0.01f;
}

bool StageSelectUI_StageItemInfiniteListBinder::requireSnap() const {
    if (!scrollRect)
        return false;
    const Engine::Vec2 velocity = scrollRect->velocity();
    return !isDragging() && velocity.x * velocity.x + velocity.y * velocity.y <
                                scrollStopVelocityThreshold * scrollStopVelocityThreshold;
}

void StageSelectUI_StageItemInfiniteListBinder::selectIndex(int contentIndex) {
    if (isDragging())
        scrollRect->stopMovement();
    currentSelectedIndex_ = contentIndex;
    // Page 1 rests at 0 and later pages at negative offsets: with size 200 and spacing 20, page 3
    // gives 2 * -220 = -440.
    targetPosition = static_cast<float>(contentIndex - 1) * -(size + spacing);
    isSelectionDirty = true;
}

// Inverts the target formula of selectIndex: with a step of 220, position -440 gives page 3. The
// result is not limited to the list: content pulled to +220 gives 0, so the receiver has to check
// the range.
int StageSelectUI_StageItemInfiniteListBinder::getClosestToSelectedIndex() const {
    const float step = size + spacing;
    if (step <= 0)
        return 1;
    return static_cast<int>(std::nearbyint(-contentPosition() / step)) + 1; // the default rounding is to even
}

// Pads both ends so that the first and last items can reach the chosen point too. With a viewport
// of 1000, size 200 and both anchors at 0.5, each side gets 500 - 100 = 400; an item larger than
// the viewport can make the padding negative.
void StageSelectUI_StageItemInfiniteListBinder::recalculateSelectedOffset() {
    size = getSize();
    const float viewport = viewportAxisSize();
    const float before = viewport * selectedRelativeViewportAxisPosition - size * selectedItemAxisAnchor;
    const float after = viewport * (1 - selectedRelativeViewportAxisPosition) - size * (1 - selectedItemAxisAnchor);
    const bool horizontal = axis == Engine::Axis::Horizontal;
    (horizontal ? padding.left : padding.top) = std::trunc(before);
    (horizontal ? padding.right : padding.bottom) = std::trunc(after);
    setLayoutDirty();
}

void StageSelectUI_StageItemInfiniteListBinder::clearTarget() {
    isSelectionDirty = false;
    targetPosition = noTarget;
    hasFirstSelected = true;
}

void StageSelectUI_StageItemInfiniteListBinder::reportPage(int page) {
    dispatch(BinderProperty::pageChangeCallback, {page});
}

void StageSelectUI_StageItemInfiniteListBinder::onFrame() {
    if (isDirty) {
        setLayoutDirty();
        recalculateSelectedOffset();
        // Has to follow recalculateSelectedOffset, which reads the new item size that the target
        // is multiplied from.
        selectIndex(currentSelectedIndex_);
        isDirty = false;
    }
    CanvasInfiniteListBinder::onFrame();

    if (isDragging() || isScrolling()) {
        clearTarget();
        if (selectPageOnScroll) {
            if (const int nearest = getClosestToSelectedIndex(); nearest != currentSelectedIndex_) {
                currentSelectedIndex_ = nearest;
                reportPage(nearest);
            }
        }
        return onScrollRectUpdate();
    }
    if (isSelectionDirty) {
        const bool animate = hasFirstSelected ? animateOnSelected : animateOnFirstSelectedAfterEnabled;
        const float position = contentPosition();
        if (animate && std::abs(targetPosition - position) >= reachSelectedThreshold) {
            // Covers a share of the remaining way: speed 3 and 0.02 s make 6 %, so from 0 towards
            // -440 the first move is -26.4. The clamp keeps a long frame from overshooting.
            const float step = std::clamp(Engine::Time::deltaTime() * animationSpeed, 0.f, 1.f);
            setContentPosition(position + (targetPosition - position) * step);
            return onScrollRectUpdate();
        }
        setContentPosition(targetPosition);
        const int page = currentSelectedIndex_;
        // The callback uses this, so its registration is held in a member and goes with the
        // binder. The page is copied because the index may change before the next frame.
        pageReport = cancelWhenDropped(NextFrame::execute([this, page] { reportPage(page); }));
        clearTarget();
    }
    onScrollRectUpdate();
}

void StageSelectUI_StageItemInfiniteListBinder::onScrollRectUpdate() {
    if (!snapToSelectedOnScrollEnd)
        return;
    const bool snap = requireSnap();
    // Acts once per slowdown: _requireSnap holds the previous answer, and only a change from false
    // to true snaps. A new drag, or speed back at the threshold, arms it again.
    if (snap && !std::exchange(_requireSnap, snap)) {
        scrollRect->setVelocity({});
        selectIndex(getClosestToSelectedIndex());
    }
    _requireSnap = snap;
}

void StageSelectUI_StageItemInfiniteListBinder::onRectSizeChanged() {
    CanvasInfiniteListBinder::onRectSizeChanged();
    if (isActiveAndEnabled())
        isDirty = true;
}

void StageSelectUI_StageItemInfiniteListBinder::onDisabled() {
    CanvasInfiniteListBinder::onDisabled();
    // The first selection after the next enabling then follows animateOnFirstSelectedAfterEnabled
    // again, not animateOnSelected.
    hasFirstSelected = false;
}

void registerStageComponents(Engine::ComponentRegistry& registry) {
    registry.add<StageSelectUI_StageItemInfiniteListBinder>();
}

} // namespace Kelvo::Marchfall::UI
