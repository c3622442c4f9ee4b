/*
 * Shows a long list through a small ring of copies that are placed and bound again as the view
 * scrolls. A layout pass measures the viewport, works out the batches and sizes the list; the next
 * frame update then adjusts the number of copies and places them all. After that, scrolling moves
 * only the copies whose items left the window. Changes to items rebind the copies they affect at
 * once, while size and positions wait for the layout. The derived classes supply the geometry, as
 * a single line of items or as a grid.
 */
#include "ui/lists/infinite_lists.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/throw_error.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>

namespace ZuRuntime::UI {

using Engine::RectTransform;
using Engine::Vec2;

namespace {

/// How many steps of that length the room holds. A step counts as at least one unit, so that the answer is finite.
float stepsIn(float room, float step) {
    return room / std::max(step, 1.0f);
}

float lengthOf(int count, float each, float spacing) {
    // Three items of 100 with a spacing of 10 take 320, as no spacing follows the last.
    return count > 0 ? each * static_cast<float>(count) + spacing * static_cast<float>(count - 1) : 0;
}

} // namespace

CanvasInfiniteListBinderBase::CanvasInfiniteListBinderBase() : scrollWatch(std::make_unique<Registration>()) {}

CanvasInfiniteListBinderBase::~CanvasInfiniteListBinderBase() = default;

void CanvasInfiniteListBinderBase::onCreated() {
    CanvasListBinder::onCreated();
    if (!scrollRect)
        scrollRect = getComponentInParent<Engine::ScrollRect>();
    if (!scrollRect) {
        setEnabled(false);
        return LogUtil::logError("The list is in no scroll view: " + description());
    }
    *scrollWatch = scrollRect->onValueChanged().subscribe([this](Vec2) { recalculateContent(); });
}

void CanvasInfiniteListBinderBase::setLayoutDirty() {
    // Only the first call marks the object; later ones do nothing until fitSelf() clears the flag.
    if (!std::exchange(layoutDirty, true))
        Engine::LayoutSystem::markForRebuild(sceneObject());
}

void CanvasInfiniteListBinderBase::onFrame() {
    // Comparing with the sizes of the last layout catches a resized viewport or list, which calls
    // nothing here.
    if (viewportSize() != measuredViewport || rectTransform().size()[across()] != measuredBreadth)
        setLayoutDirty();
    // A layout still due is done here, so that the flag is clear by the time recalculateContent()
    // checks it.
    if (layoutDirty) {
        calculateLayoutInput(along());
        fitSelf(along());
    }
    if (std::exchange(recalculate, false)) {
        // The number of copies must be settled first, since it is the modulus that assigns items
        // to entries. Without a window start, every copy is then placed anew.
        ensureSubUICount();
        windowStart.reset();
        recalculateContent();
    }
}

Vec2 CanvasInfiniteListBinderBase::viewportSize() const {
    return scrollRect ? scrollRect->viewport().size() : Vec2();
}

int CanvasInfiniteListBinderBase::batchCount() const {
    return ZuMath::roundUpDivide(itemCount(), batches.size);
}

void CanvasInfiniteListBinderBase::calculateLayoutInput(int layoutAxis) {
    if (layoutAxis != along())
        return;
    measuredViewport = viewportSize();
    measuredBreadth = rectTransform().size()[across()];
    batches = recalculateViewRect(measuredViewport);
    // A viewport of 450 with items of 100 and a spacing of 10 gives 4.09 steps, so 5 batches count
    // as visible.
    visibleBatchCount = std::max(ceilToInt(stepsIn(measuredViewport[along()], batches.length + batches.spacing)), 1);
    recalculate = true;
}

Engine::LayoutSizes CanvasInfiniteListBinderBase::layoutSizes(int layoutAxis) {
    if (layoutAxis != along())
        return {};
    const float preferred = padding.total(along()) + lengthOf(batchCount(), batches.length, batches.spacing);
    return {padding.total(along()), preferred, preferred};
}

void CanvasInfiniteListBinderBase::fitSelf(int layoutAxis) {
    if (layoutAxis != along())
        return;
    layoutDirty = false;
    const Engine::SceneObject* parent = sceneObject().parent();
    // Under a layout group the list leaves its size to the parent, and otherwise sets its own.
    if (!parent || !parent->getComponent<Engine::ILayoutGroup>())
        rectTransform().setSize(along(), layoutSizes(along()).preferred);
}

int CanvasInfiniteListBinderBase::getRequiredSubUICount() const {
    // With 5 visible batches of 4 this is 40 copies, or the number of items if that is smaller.
    // The multiplication saturates, so a huge viewport cannot overflow it.
    return std::min(saturatingMultiply(saturatingMultiply(visibleBatchCount, 2), batches.size), itemCount());
}

void CanvasInfiniteListBinderBase::ensureSubUICount() {
    const int required = pendingInit ? 0 : getRequiredSubUICount();
    removeEntriesFrom(required);
    while (entryCount() < required)
        createSubUI(entryCount(), itemAt(entryCount()));
}

void CanvasInfiniteListBinderBase::releaseElements(bool releaseAll) {
    windowStart.reset();
    CanvasListBinder::releaseElements(releaseAll);
    setLayoutDirty();
}

ZuScope& CanvasInfiniteListBinderBase::getSubUI(int) {
    throwError<NotSupportedException>("A virtualized list has no entry for each item");
}

void CanvasInfiniteListBinderBase::recalculateContent() {
    // Until the pending work is done, the copies and the geometry may not fit together. onFrame()
    // clears both flags and then calls this again. Having no entries would also mean a modulus of
    // zero.
    if (entryCount() == 0 || layoutDirty || recalculate)
        return;
    const float position = scrollRect->normalizedPosition()[along()];
    onCalculateContent(Engine::clamp01(axis == Engine::Axis::Vertical ? 1 - position : position), !windowStart);
}

void CanvasInfiniteListBinderBase::onCalculateContent(float normalizedPos, bool forceRelocateAll) {
    // With 100 single-item batches, 5 of them visible and 10 copies, position 0.5 gives 48 as the
    // first in view. The margin of 2 moves the start back to 46, so copies lie on both sides of
    // the view. The start may not pass 90, where the last copy shows the last item, nor fall below
    // 0 when everything fits. Multiplying by the batch size keeps the window at the start of a
    // batch.
    const int firstInView = ceilToInt(normalizedPos * static_cast<float>(batchCount() - visibleBatchCount));
    const int margin = std::max(visibleBatchCount / 2, 1);
    const int lastStart = batchCount() - ZuMath::roundUpDivide(entryCount(), batches.size);
    const int start = std::max(std::min(firstInView - margin, lastStart), 0) * batches.size;

    const std::optional<int> oldStart = std::exchange(windowStart, start);
    for (int index = start; index < start + entryCount(); ++index) {
        // An item in both windows has the same entry in both. When the start moves from 46 to 48
        // with 10 copies, only items 56 and 57 are placed, in entries 6 and 7, which showed 46 and
        // 47.
        if (!forceRelocateAll && oldStart && index >= *oldStart && index < *oldStart + entryCount())
            continue;
        place(entry(index % entryCount()).rectTransform(), index);
        bindItem(index);
    }
}

bool CanvasInfiniteListBinderBase::isInWindow(int index) const {
    return windowStart && index >= *windowStart && index < *windowStart + entryCount();
}

void CanvasInfiniteListBinderBase::bindItem(int index) {
    ZuScope& scope = entry(index % entryCount());
    // The window can reach past the last item when the last batch is not full: with 41 items in
    // batches of 4 and 40 copies, it may start at 4 and end at 43. Copies without an item are
    // hidden.
    const PropertyMapPtr map = index < itemCount() ? itemAt(index).map : nullptr;
    // A copy that already shows this map keeps the active state it has.
    if (!map || map != scope.getMap())
        scope.sceneObject().setActive(map != nullptr);
    scope.setProperty(map);
}

void CanvasInfiniteListBinderBase::handleShift(int index) {
    setLayoutDirty();
    // Adding or removing moves every later item by one index, so all copies from there to the
    // window's end are bound again. A change before the window begins at its start, and without a
    // window nothing is bound.
    for (int shifted = std::max(index, windowStart.value_or(0)); isInWindow(shifted); ++shifted)
        bindItem(shifted);
}

void CanvasInfiniteListBinderBase::handleUpdate(int index, const ListItem&, const ListItem&) {
    if (isInWindow(index))
        bindItem(index);
}

void CanvasInfiniteListBinder::onCreated() {
    CanvasInfiniteListBinderBase::onCreated();
    size = getSize();
}

float CanvasInfiniteListBinder::getSize() const {
    using Engine::AspectMode;
    const auto* fitter = subUITemplate->getComponent<Engine::AspectFitter>();
    // Expanding items take the whole breadth of the list into their proportion, its padding included.
    const std::optional<float> breadth = expandOtherAxis ? rectTransform().size()[across()] : otherAxisSize;
    // In a vertical list, a breadth of 200 and a ratio of 2 make items 100 long; in a horizontal
    // one, 400.
    if (fitter && breadth && fitter->ratio > 0) {
        if (axis == Engine::Axis::Vertical && fitter->mode == AspectMode::WidthControlsHeight)
            return *breadth / fitter->ratio;
        if (axis == Engine::Axis::Horizontal && fitter->mode == AspectMode::HeightControlsWidth)
            return *breadth * fitter->ratio;
    }
    return subUITemplate->rectTransform().size()[along()];
}

CanvasInfiniteListBinderBase::Batches CanvasInfiniteListBinder::recalculateViewRect(Vec2) {
    size = getSize();
    return {1, size, spacing};
}

void CanvasInfiniteListBinder::place(RectTransform& rect, int index) const {
    const Vec2 lowPadding(padding.left, padding.bottom);
    const Vec2 highPadding(padding.right, padding.top);
    // Vertical lists start at the top and horizontal ones at the left, which is the low end;
    // reversing swaps this.
    const bool startsHigh = (axis == Engine::Axis::Vertical) != reverseSiblingOrder;
    // With a padding of 20, a size of 100 and a spacing of 10, item 3 lies 350 from the starting
    // edge.
    const float distance =
        (startsHigh ? highPadding : lowPadding)[along()] + (size + spacing) * static_cast<float>(index);

    Vec2 anchorMin = rect.anchorMin(), anchorMax = rect.anchorMax(), pivot = rect.pivot(), sizeDelta = rect.sizeDelta();
    anchorMin[along()] = anchorMax[along()] = pivot[along()] = startsHigh ? 1 : 0;
    sizeDelta[along()] = size;
    if (expandOtherAxis) {
        anchorMin[across()] = 0;
        anchorMax[across()] = 1;
        // Between stretched anchors the delta is added to the parent's breadth, so a negative one
        // leaves room for the padding.
        sizeDelta[across()] = -padding.total(across());
    } else if (otherAxisSize) {
        anchorMin[across()] = anchorMax[across()] = pivot[across()];
        sizeDelta[across()] = *otherAxisSize;
    }
    Vec2 position;
    position[along()] = startsHigh ? -distance : distance;
    // At pivot 0 this is the low padding and at pivot 1 the high one negated. Paddings of 10 and
    // 30 with a centred pivot give -10.
    position[across()] = lowPadding[across()] - padding.total(across()) * pivot[across()];

    rect.setAnchors(anchorMin, anchorMax);
    rect.setPivot(pivot);
    rect.setSizeDelta(sizeDelta);
    rect.setAnchoredPosition(position);
}

void CanvasInfiniteListBinder::onCalculateContent(float normalizedPos, bool forceRelocateAll) {
    // The base counts from the first item, which in a reversed list lies at the other end of the
    // scroll range.
    CanvasInfiniteListBinderBase::onCalculateContent(reverseSiblingOrder ? 1 - normalizedPos : normalizedPos,
                                                     forceRelocateAll);
}

CanvasInfiniteListBinderBase::Batches CanvasInfiniteGridListBinder::recalculateViewRect(Vec2 viewportSize) {
    const float room = viewportSize[across()] - padding.total(across());
    // A room of 500 with cells of 100 and a spacing of 10 holds 4 to a batch. The 60 left over is
    // split, so the first cell starts 30 further in.
    batchSize = std::max(floorToInt(stepsIn(room, cellSize[across()] + spacing[across()])), 1);
    if (maxBatchSize > 0)
        batchSize = std::min(batchSize, maxBatchSize);
    startOffset = {padding.left, padding.top};
    // A row is centred as if each cell brought its spacing after it, the last one too.
    startOffset[across()] += (room - (cellSize[across()] + spacing[across()]) * static_cast<float>(batchSize)) / 2;
    return {batchSize, cellSize[along()], spacing[along()]};
}

void CanvasInfiniteGridListBinder::place(RectTransform& rect, int index) const {
    constexpr Vec2 topLeft(0, 1);
    Vec2 cell;
    // With 4 cells to a batch, index 9 is the second cell of the third batch.
    cell[along()] = static_cast<float>(index / batchSize); // NOLINT(bugprone-integer-division): a whole row
    cell[across()] = static_cast<float>(index % batchSize);
    // The item keeps its own pivot, about which its clips scale it.
    const Vec2 corner = (startOffset + cell * (cellSize + spacing)) * Vec2(1, -1);
    rect.setAnchors(topLeft, topLeft);
    rect.setSizeDelta(cellSize);
    // Moves from the cell's top left corner to the pivot: for a centred pivot and cells of 100, by
    // 50 right and 50 down.
    rect.setAnchoredPosition(corner + (rect.pivot() - topLeft) * cellSize);
}

} // namespace ZuRuntime::UI
