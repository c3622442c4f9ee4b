/*
 * Lays the children of a container out in a row of viewport-sized pages and moves the container so
 * that one of them fills the viewport. A rebuild in ResetPage stores one container position per
 * page, and page turns, dragging and the glide all read that list. A turn goes through LerpToPage,
 * which records the page and tells the modules beside the pager; onFrame then carries the
 * container there. Changes of resolution, or of the children of a container that reports them,
 * schedule another rebuild.
 */
#include "ui/layout/page_scroller.h"

#include "core/log.h"
#include "engine/scene/component_class.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/binders/targets.h"
#include "ui/layout/components.h"
#include "ui/layout/screen_fitting.h"

#include <algorithm>
#include <fmt/core.h>

namespace ZuRuntime::UI {

using namespace Engine;

namespace {

/// On a pager's container: tells it when pages come and go.
class ScrollSnapContainer final : public Component {
public:
    SmartEvent<> childrenChanged;

    void onChildrenChanged() override { childrenChanged.fire(); }
};

/// Turns the pages by itself, round and round.
class AutoPageScroller final : public Component, public IPageScrollModule {
    void setup() override {
        constexpr float firstWait = 5;
        // The old timer goes first, so a rebuild restarts the wait and one that leaves fewer than
        // two pages ends the turning.
        turns.unregister();
        if (getComponent<PageScroller>()->pageCount() >= 2)
            turns = cancelWhenDropped(
                FrameTimeScheduler::Shared().addRepeatingTask(firstWait, autoScrollSeconds, [this] { turn(); }));
    }
    void turn() {
        PageScroller& pager = *getComponent<PageScroller>();
        // Wraps from the last page to the first: with 3 pages, page 2 leads to (2 + 1) % 3 = 0.
        // The timer exists only while there are at least two pages, so the divisor is not zero.
        pager.LerpToPage((pager.currentPage() + 1) % pager.pageCount());
    }

    float autoScrollSeconds = 5;
    Registration turns;

    ENGINE_FIELDS(Component, autoScrollSeconds)
};

/// Lets the scroll view beside it drag the pages. A quick swipe turns one; any other drag ends on the nearest.
class ScrollRectPageScroller final : public Component,
                                     public IPageScrollModule,
                                     public IBeginDragHandler,
                                     public IDragHandler,
                                     public IEndDragHandler {
    void onCreated() override {
        findOwn(*this, pager);
        findOwn(*this, scrollRect);
        pager->setContainer(scrollRect->content(), &scrollRect->viewport());
    }
    void setup() override {}
    // Stops the scroll view's own momentum, which would otherwise pull against the glide to the
    // new page.
    void onPageChange(int) override { getComponent<ScrollRect>()->setVelocity({}); }

    void onBeginDrag(PointerEvent&) override {
        // Without this a running glide would go on moving the container under the finger.
        pager->PauseLerp();
        startTime = Time::unscaledTime();
        startPosition = pager->container().anchoredPosition();
    }
    // Moves the indicator alone; currentPage stays as it was until the drag ends, because a swipe
    // counts from it.
    void onDrag(PointerEvent&) override { pager->SetPageSelection(pager->GetNearestPage()); }
    void onEndDrag(PointerEvent&) override {
        const Vec2 moved = pager->container().anchoredPosition() - startPosition;
        // Later pages lie to the right or below, so reaching them moves the container left
        // (negative x) or up (positive y). Either way the result is positive: a container dragged
        // from x = 0 to -150 gives 150.
        const float forwards = pager->axis() == 0 ? -moved.x : moved.y;
        // With the default thresholds and a viewport 800 wide, 150 units in 0.2 seconds is a
        // swipe. The same distance in 0.5 seconds is not, nor is a drag of 800 or more, which may
        // already have passed a page.
        const bool isSwipe = Time::unscaledTime() - startTime < fastSwipeThresholdTime &&
                             std::abs(forwards) > fastSwipeThresholdDistance &&
                             std::abs(forwards) < pager->viewportSize()[pager->axis()];
        // A swipe beyond either end needs no check here, since LerpToPage clamps the index and the
        // pager glides back to the end page.
        pager->LerpToPage(isSwipe ? pager->currentPage() + (forwards > 0 ? 1 : -1) : pager->GetNearestPage());
    }

    float fastSwipeThresholdTime = 0.3f;
    float fastSwipeThresholdDistance = 100;
    Handle<PageScroller> pager;
    Handle<ScrollRect> scrollRect;
    double startTime = 0;
    Vec2 startPosition{};

    ENGINE_FIELDS(Component, fastSwipeThresholdTime, fastSwipeThresholdDistance)
};

// Anchors and pivot share one corner, so the size delta is the whole size and the position is an
// offset from the parent's top left corner.
void pinTopLeft(RectTransform& rect, Vec2 position, Vec2 size) {
    constexpr Vec2 topLeft{0, 1};
    rect.setAnchors(topLeft, topLeft);
    rect.setPivot(topLeft);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(position);
}

} // namespace

void PageScroller::onCreated() {
    if (nextButton)
        watches += nextButton->onClick().subscribe([this] { NextScreen(); });
    if (prevButton)
        watches += prevButton->onClick().subscribe([this] { PreviousScreen(); });
    watches += ZuResolutionManager::instance().onResolutionChange().subscribe([this] { scheduleReset(); });
    watchContainer();
}

Vec2 PageScroller::viewportSize() const {
    return (viewportRect ? *viewportRect : rectTransform()).size();
}

void PageScroller::setContainer(RectTransform* pages, RectTransform* viewport) {
    container_ = pages;
    viewportRect = viewport;
    watchContainer();
    if (isStarted())
        ResetPage();
}

// Drops the watch on the former container first. A container without a ScrollSnapContainer is not
// watched, so changes to its children schedule nothing.
void PageScroller::watchContainer() {
    containerReg.unregister();
    if (auto* snap = container_ ? container_->getComponent<ScrollSnapContainer>() : nullptr)
        containerReg = snap->childrenChanged.subscribe([this] { scheduleReset(); });
}

// Merges a burst of changes into one rebuild: the flag stays set until ResetPage clears it, and
// further calls meanwhile do nothing.
void PageScroller::scheduleReset() {
    if (!std::exchange(scheduledReset, true))
        resetTask = cancelWhenDropped(NextFrame::execute([this] { ResetPage(); }, 2));
}

// The steps depend on their order: SetPage needs the positions, InitPageSelection compares the
// icons with the page count, and SetPageSelection does nothing until that has succeeded. With no
// container or no children the list stays empty and pageCount is 0. Modules are set up last, in
// either case, so that they see the new count.
void PageScroller::ResetPage() {
    scheduledReset = false;
    isLerping = false;
    pagePositions.clear();
    showsPageSelection = false;
    if (container_ && !container_->sceneObject().children().empty()) {
        LayoutSystem::instance().flush(); // a group may size the viewport
        SetPagePositions();
        SetPage(startingPage);
        InitPageSelection();
        SetPageSelection(currentPage_);
    }
    for (IPageScrollModule* module : getComponents<IPageScrollModule>())
        module->setup();
}

// Needs at least one child, which ResetPage checks. Three pages of 800 by 600 side by side make a
// container of 2400 by 600, with pages at x = 0, 800 and 1600 and stored container positions of 0,
// -800 and -1600. Stacked pages go down in steps of -600, so the container positions are y = 0,
// 600 and 1200.
void PageScroller::SetPagePositions() {
    const std::vector<SceneObject*>& pages = container_->sceneObject().children();
    const Vec2 size = viewportSize();
    const Vec2 step = axis() == 0 ? Vec2(size.x, 0) : Vec2(0, -size.y);
    pinTopLeft(*container_, {}, size + glm::abs(step) * float(pages.size() - 1));
    for (SceneObject* page : pages) {
        // The list grows by one each time round, so pageCount is this page's index; that holds
        // because ResetPage has emptied it.
        const Vec2 place = step * float(pageCount());
        pinTopLeft(page->rectTransform(), place, size);
        pagePositions.push_back(-place);
    }
}

// Borrows the clamping and notification of LerpToPage, then cancels the glide and jumps. Without
// pages no glide was started, so the container is left alone. pageLerpEndCallback does not fire
// for a jump.
void PageScroller::SetPage(int index) {
    LerpToPage(index);
    if (std::exchange(isLerping, false))
        container_->setAnchoredPosition(pagePositions[currentPage_]);
}

void PageScroller::LerpToPage(int index) {
    isLerping = pageCount() > 0;
    // With no pages the upper bound of the clamp would be -1, below the lower one, which
    // std::clamp does not allow.
    if (isLerping)
        pageUpdate(std::clamp(index, 0, pageCount() - 1));
}

void PageScroller::pageUpdate(int page) {
    // Set before the modules are told, so one that asks the pager for its current page gets the
    // new one.
    currentPage_ = page;
    for (IPageScrollModule* module : getComponents<IPageScrollModule>())
        module->onPageChange(page);
}

int PageScroller::GetNearestPage() const {
    if (pagePositions.empty())
        return currentPage_;
    const auto distance = [now = container_->anchoredPosition()](Vec2 page) { return glm::distance(page, now); };
    // On a tie the earlier page wins. With positions 0, -800 and -1600 and the container at -500,
    // the distances are 500, 300 and 1100, so the answer is 1.
    return int(std::ranges::min_element(pagePositions, {}, distance) - pagePositions.begin());
}

void PageScroller::onFrame() {
    if (!isLerping)
        return;
    const Vec2 target = pagePositions[currentPage_];
    // The part of the remaining way covered in this frame: 10 * 0.016 = 0.16, so the glide slows
    // as it nears. The limit of 1 keeps a long frame from overshooting.
    const float share = std::clamp(decelerationRate * Time::deltaTime(), 0.0f, 1.0f);
    const Vec2 position = glm::mix(container_->anchoredPosition(), target, share);
    // A share of the remainder would never quite arrive, so within half a unit the glide ends and
    // the container is put exactly on the target.
    isLerping = glm::distance(position, target) >= 0.5f;
    container_->setAnchoredPosition(isLerping ? position : target);
    SetPageSelection(GetNearestPage());
    // Fires after the state is settled, so a listener may start another glide at once.
    if (!isLerping)
        pageLerpEndCallback.fire();
}

void PageScroller::InitPageSelection() {
    if (!unselectedPage || !selectedPage)
        return;
    if (!pageSelectionIcons || std::ssize(pageSelectionIcons->children()) != pageCount())
        return LogUtil::logWarning("Different count of pages and selection icons - will not show page selection");
    showsPageSelection = true;
    // Matches no page, so the next SetPageSelection repaints the icons even if the index is the
    // same as before the rebuild.
    selectedIcon = -1;
    for (const SceneObject* icon : pageSelectionIcons->children()) {
        if (!icon->getComponent<Image>())
            LogUtil::logWarning(
                fmt::format("Page selection icon at position {} is missing Image component", icon->siblingIndex()));
    }
}

void PageScroller::SetPageSelection(int index) {
    // Called on each step of a drag or glide, so it repaints only when the index changes. While
    // the indicator is off, the index is not recorded either.
    if (!showsPageSelection || std::exchange(selectedIcon, index) == index)
        return;
    for (int page = 0; const SceneObject* icon : pageSelectionIcons->children()) {
        const SpritePtr& look = page++ == index ? selectedPage : unselectedPage;
        if (Image* image = icon->getComponent<Image>()) {
            image->setSprite(look);
            image->setNativeSize();
        }
    }
}

void registerPageScrollers(ComponentRegistry& registry) {
    registry.add<PageScroller, ScrollSnapContainer, AutoPageScroller, ScrollRectPageScroller>();
}

} // namespace ZuRuntime::UI
