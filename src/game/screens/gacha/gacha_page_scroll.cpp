/*
 * Makes an endless row of pages out of a few objects. The pager scrolls its content, snaps it to a
 * page and fires `onSelectedPageChange`; its page numbers have no limits and may be negative. The
 * binder listens to that event, maps page numbers to list items by remainder, and moves and
 * rebinds its slots around the current page. Slot `i` of the binder belongs to page object `i` of
 * the pager, so the two lists have to be reordered together. A slot's place is its index plus the
 * start offset, which has to be set before the pages are distributed.
 */
#include "game/screens/gacha/gacha_page_scroll.h"

#include "core/numbers/math.h"
#include "core/throw_error.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/scroll_rect.h"
#include "ui/lists/ui_resource_manager.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::UI {

using namespace Engine;

namespace {

// Translates the mode of a page's own fitter, with the selected frame in the parent's role.
// Enveloping has no counterpart, so it leaves the switch and throws, as a value outside the enum
// would.
GachaUIHorizontalPageScroll::AspectMode modeOf(Engine::AspectMode mode) {
    using Mode = GachaUIHorizontalPageScroll::AspectMode;
    switch (mode) {
    case Engine::AspectMode::None: return Mode::None;
    case Engine::AspectMode::WidthControlsHeight: return Mode::WidthControlsHeight;
    case Engine::AspectMode::HeightControlsWidth: return Mode::HeightControlsWidth;
    case Engine::AspectMode::FitInParent: return Mode::FitInSelected;
    case Engine::AspectMode::EnvelopeParent: break;
    }
    throwError<NotSupportedException>("A page cannot envelope the selected frame");
}

} // namespace

// Zero without a reference frame; `onFrame` and `getPageNumberClosestToSelected` both check the
// width before they divide by it.
Vec2 GachaUIHorizontalPageScroll::pageSize() const {
    return selectedPageReferenceRect ? selectedPageReferenceRect->size() : Vec2{};
}

RectTransform& GachaUIHorizontalPageScroll::content() const {
    RectTransform* pagesParent = _scrollRect ? _scrollRect->content() : nullptr;
    if (!pagesParent)
        throwError<InvalidOperationException>("The pager has no content: " + description());
    return *pagesParent;
}

void GachaUIHorizontalPageScroll::onCreated() {
    _scrollRect = getComponent<ScrollRect>();
}

void GachaUIHorizontalPageScroll::onStarted() {
    if (!selectedPageReferenceRect)
        throwError<ArgumentNullException>("Selected Reference Rect cannot be null");
    if (!_scrollRect)
        throwError<InvalidOperationException>("The pager needs a scroll view: " + description());
    // Page numbers have no end, so the content has to be free to move beyond its own bounds.
    _scrollRect->movement = ScrollMovement::Unrestricted;
    _scrollRect->horizontal = true;
    _scrollRect->vertical = false;
    _scrollRect->inertia = inertia;
    // From here the children of the content are the list. Whatever was entered earlier is dropped,
    // so that a page already under the content is not listed twice.
    _pages.clear();
    for (SceneObject* child : content().sceneObject().children())
        _pages.emplace_back(child);
    _didStart = true;
    initLayout();
}

void GachaUIHorizontalPageScroll::onEnabled() {
    if (nextPageButton)
        nextClick = nextPageButton->onClick().subscribe([this] { goToNextPage(); });
    if (prevPageButton)
        prevClick = prevPageButton->onClick().subscribe([this] { goToPrevPage(); });
}

void GachaUIHorizontalPageScroll::onDisabled() {
    nextClick = {};
    prevClick = {};
}

void GachaUIHorizontalPageScroll::onRectSizeChanged() {
    // A size change can come before `onStarted` has checked the reference frame, which
    // `initLayout` uses without a check.
    if (_didStart)
        initLayout();
}

Vec2 GachaUIHorizontalPageScroll::getPageLocalAnchoredPosition(int pageNumber) const {
    return {pageWidth() * static_cast<float>(pageNumber), _scrollRect ? content().anchoredPosition().y : 0.f};
}

// The content moves against the pages: with pages 100 wide, page 3 lies at 300 and is in the frame
// when the content is at -300. The y stays as it is.
Vec2 GachaUIHorizontalPageScroll::getContentPositionFromPageIfSelected(int pageNumber) const {
    return {-pageWidth() * static_cast<float>(pageNumber), content().anchoredPosition().y};
}

int GachaUIHorizontalPageScroll::getPageNumberClosestToSelected() const {
    const float width = pageWidth();
    if (width == 0)
        return _currentPage;
    // With pages 100 wide and the content at -260, this is 2.6, so page 3. The result is not held
    // to the number of page objects.
    return roundToInt(content().anchoredPosition().x / -width);
}

void GachaUIHorizontalPageScroll::setContentLerpTargetFromPage(int pageNumber) {
    _contentAnchoredPositionLerpTarget = getContentPositionFromPageIfSelected(pageNumber);
}

// Only sets the goal; `onFrame` does the moving. The flag keeps `onFrame` from replacing the goal
// with the closest page, and it stays set through a drag, so the scroll goes on after the release.
void GachaUIHorizontalPageScroll::goToPage(int pageNumber) {
    _targetPage = pageNumber;
    _isPageScrolling = true;
}

// Fires even when the page stays the same, unlike `changePage`, so listeners refresh after each
// jump. The content is moved before that, and they find the pager in its new place.
void GachaUIHorizontalPageScroll::jumpToPage(int targetPage) {
    const int old = _currentPage;
    _isPageScrolling = false;
    _currentPage = targetPage;
    _targetPage = targetPage;
    if (_scrollRect) {
        content().setAnchoredPosition(getContentPositionFromPageIfSelected(targetPage));
        _scrollRect->stopMovement();
    }
    onSelectedPageChange.fire(old, targetPage);
}

SceneObject& GachaUIHorizontalPageScroll::getPage(int index) const {
    if (!containPage(index))
        throwError<ArgumentOutOfRangeException>(fmt::format("page index invalid: {}", index));
    return *_pages[index];
}

// An index out of range is brought to the nearest end: 7 in a list of 3 appends. The page gets no
// position here; the caller has to lay the pages out afterwards, as `createSubUI` does.
void GachaUIHorizontalPageScroll::addPage(SceneObject& page, int index) {
    index = std::clamp(index, 0, static_cast<int>(_pages.size()));
    _pages.emplace(_pages.begin() + index, &page);
    if (_scrollRect)
        ZuRuntime::UI::UIResourceManager::placeUnder(page, content().sceneObject());
}

void GachaUIHorizontalPageScroll::movePage(int from, int to) {
    if (!containPage(from))
        throwError<ArgumentOutOfRangeException>(fmt::format("from page index invalid: {}", from));
    if (!containPage(to))
        throwError<ArgumentOutOfRangeException>(fmt::format("to page index invalid: {}", to));
    if (from == to)
        return;
    const Handle<SceneObject> moved = _pages[from];
    _pages.erase(_pages.begin() + from);
    // `to` is the index after the removal: moving 0 to 3 in A, B, C, D gives B, C, D, A. Positions
    // on the screen change only with `distributePages`.
    _pages.insert(_pages.begin() + to, moved);
}

void GachaUIHorizontalPageScroll::distributePages() {
    for (int i = 0; i < std::ssize(_pages); ++i) {
        // An inactive page still uses up its index, so the pages after it do not close the gap. It
        // also keeps its old position, which is why pages are switched on before this is called.
        if (_pages[i] && _pages[i]->activeSelf())
            _pages[i]->getOrAddComponent<RectTransform>().setAnchoredPosition(
                getPageLocalAnchoredPosition(i + startPageOffsetFromSelected_));
    }
}

// Puts the content back at the current page, even in the middle of a scroll. The goal of a running
// `goToPage` is left alone, so `onFrame` goes on towards it from there.
void GachaUIHorizontalPageScroll::initLayout() {
    RectTransform& pagesParent = content();
    const Vec2 size = pageSize();
    // The x is set again below, but `getContentPositionFromPageIfSelected` carries the y over, so
    // this is what takes it back to 0.
    pagesParent.setAnchoredPosition({0, 0});
    pagesParent.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    pagesParent.setSizeDelta(size);
    if (SceneObject* parent = pagesParent.sceneObject().parent()) {
        const Vec2 parentSize = parent->getOrAddComponent<RectTransform>().size();
        const Vec2 reference = selectedPageReferenceRect->anchoredPosition();
        // Turns the reference frame's offset into an anchor, so that content position 0 means that
        // frame: an offset of -200 in a parent 1000 wide gives 0.5 - 0.2 = 0.3. A parent without
        // size leaves the anchor at the middle.
        const Vec2 anchor{0.5f + (parentSize.x != 0 ? reference.x / std::abs(parentSize.x) : 0.f),
                          0.5f + (parentSize.y != 0 ? reference.y / std::abs(parentSize.y) : 0.f)};
        pagesParent.setAnchors(anchor, anchor);
    }
    pagesParent.setAnchoredPosition(getContentPositionFromPageIfSelected(_currentPage));
    sizePages();
    distributePages();
}

void GachaUIHorizontalPageScroll::sizePages() {
    if (childAspectFitterData.mode == AspectMode::None)
        return;
    AspectMode mode = childAspectFitterData.mode;
    float ratio = childAspectFitterData.aspectRatio;
    const Vec2 frame = pageSize();
    for (const Handle<SceneObject>& page : _pages) {
        if (!page)
            continue;
        auto* rect = page->getComponent<RectTransform>();
        if (!rect)
            continue;
        if (auto* fitter = page->getComponent<AspectFitter>()) {
            mode = modeOf(fitter->mode);
            ratio = fitter->ratio;
            // Its mode and ratio have been read; left enabled, it could set the size as well as
            // the pager.
            fitter->setEnabled(false);
        }
        rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        if (ratio <= 0)
            continue;
        switch (mode) {
        case AspectMode::None: return;
        case AspectMode::WidthControlsHeight:
        case AspectMode::StretchToSelected: rect->setSizeDelta({frame.x, frame.x / ratio}); break;
        case AspectMode::HeightControlsWidth: rect->setSizeDelta({frame.y * ratio, frame.y}); break;
        case AspectMode::FitInSelected:
            // Takes the largest size of that ratio within the frame. In a frame of 300 by 200,
            // ratio 1 is below 1.5 and gives 200 by 200, while ratio 2 gives 300 by 150. The
            // height is checked first because it is the divisor.
            if (frame.y > 0 && ratio <= frame.x / frame.y)
                rect->setSizeDelta({frame.y * ratio, frame.y});
            else
                rect->setSizeDelta({frame.x, frame.x / ratio});
            break;
        }
    }
}

void GachaUIHorizontalPageScroll::changePage(int newPage) {
    // The new page is stored before the event, so listeners that ask the pager already get it.
    const int old = std::exchange(_currentPage, newPage);
    if (old != newPage)
        onSelectedPageChange.fire(old, newPage);
}

void GachaUIHorizontalPageScroll::onFrame() {
    if (!_didStart || !_scrollRect)
        return;
    const float width = pageWidth();
    if (width <= 0)
        return;
    RectTransform& pagesParent = content();

    // How far the content is from its place at the current page, negative when it has moved
    // towards later pages.
    _distanceScrolled = width * static_cast<float>(_currentPage) + pagesParent.anchoredPosition().x;
    if (std::abs(_distanceScrolled) > width) {
        // With pages 100 wide, current page 2 and the content at -310, the distance is -110, so
        // `k` is -1 and the page becomes 3. This runs during a drag too, so the slots follow a
        // long one before it is released.
        const int k = checkedCast<int>(_distanceScrolled / width);
        changePage(_currentPage - k);
    }
    if (_scrollRect->isDragging())
        return;

    // Chosen again each frame after a release, so inertia that carries the content on also moves
    // the goal.
    if (!_isPageScrolling)
        _targetPage = getPageNumberClosestToSelected();
    setContentLerpTargetFromPage(_targetPage);
    const Vec2 position = pagesParent.anchoredPosition();
    const Vec2 toTarget = _contentAnchoredPositionLerpTarget - position;
    const float distanceSquared = toTarget.x * toTarget.x + toTarget.y * toTarget.y;
    if (distanceSquared > snapToleranceDistance * snapToleranceDistance) {
        const float distance = std::sqrt(distanceSquared);
        const float step = scrollSpeed * Time::deltaTime();
        // A step of 16 covers a tenth of a distance of 160; with 10 left it lands on the goal
        // instead of passing it. The next frame then finds the distance within the tolerance and
        // settles the page.
        pagesParent.setAnchoredPosition(step >= distance ? _contentAnchoredPositionLerpTarget
                                                         : position + toTarget * (step / distance));
        return;
    }
    pagesParent.setAnchoredPosition(_contentAnchoredPositionLerpTarget);
    // Speed left over from a drag would carry the content off the page again.
    _scrollRect->setVelocity({});
    _isPageScrolling = false;
    changePage(_targetPage);
}

int GachaUIInfinitePageScrollBinder::getNormalizedPageFromSelectedOffset(int selected, int offset) const {
    const int count = itemCount();
    if (count < 1)
        return 0;
    // The sum is made in 64 bits so that it cannot overflow. The remainder of a negative number is
    // negative in C++, hence the second step: page -1 in a list of 5 gives -1, then item 4.
    return ZuMath::ensurePositiveMod(static_cast<int>((static_cast<long long>(selected) + offset) % count), count);
}

void GachaUIInfinitePageScrollBinder::onCreated() {
    CanvasListBinder::onCreated();
    // A pager set beforehand is kept; otherwise one is looked for among the parents, inactive ones
    // included.
    if (!myScroll)
        myScroll = getComponentInParent<GachaUIHorizontalPageScroll>(Search::IncludeInactive);
    if (!myScroll)
        throwError<InvalidOperationException>("The endless pages need a pager: " + description());
}

void GachaUIInfinitePageScrollBinder::onEnabled() {
    CanvasListBinder::onEnabled();
    if (myScroll)
        pageWatch = myScroll->onSelectedPageChange.subscribe(
            [this](int oldPage, int newPage) { onPageChange(oldPage, newPage); });
}

void GachaUIInfinitePageScrollBinder::onDisabled() {
    pageWatch = {};
    CanvasListBinder::onDisabled();
}

void GachaUIInfinitePageScrollBinder::monitorProperties() {
    CanvasListBinder::monitorProperties();
    monitorProperty(BinderProperty::page, &GachaUIInfinitePageScrollBinder::goToPage);
    monitorProperty(BinderProperty::jumpToPage, &GachaUIInfinitePageScrollBinder::jumpToPage);
}

// Stays within the present round of the list: from page 7 of 5 items, which is item 2, item 4 is
// page 9 and item 0 is page 5. It does not look for a shorter way round, so going from item 4 to
// item 0 scrolls back four pages.
void GachaUIInfinitePageScrollBinder::goToPage(int normalizedPageNumber) {
    const int current = currentPage();
    myScroll->goToPage(current + (normalizedPageNumber - getNormalizedPageFromSelectedOffset(current, 0)));
}

void GachaUIInfinitePageScrollBinder::jumpToPage(int normalizedPageNumber) {
    // The item's index becomes the page number itself, so the rounds scrolled so far are
    // forgotten.
    myScroll->jumpToPage(normalizedPageNumber);
    setAllScopeProperties();
}

// Sets up the page objects that the pager already has: those beyond the visible count are hidden,
// the others shown. `setAllScopeProperties` comes last, as it may hide some of them again when the
// list is short.
void GachaUIInfinitePageScrollBinder::_initializeSeq() {
    myScroll->setStartPageOffsetFromSelected(currentPage() - visibleCountFromStart);
    const auto& pages = myScroll->pages();
    const bool isEmpty = itemCount() == 0;
    for (int i = 0; i < std::ssize(pages); ++i) {
        if (!pages[i])
            continue;
        if (i >= visibleCount()) {
            pages[i]->setActive(false);
        } else if (isEmpty) {
            // An empty list binds no slot, and shows none of the old banners.
            if (i < entryCount())
                entry(i).unsetProperty();
            pages[i]->setActive(false);
        } else {
            pages[i]->setActive(true);
        }
    }
    setAllScopeProperties();
}

void GachaUIInfinitePageScrollBinder::onSeqChanged(ItemListPtr seq) {
    // The base takes the list first, since the set-up after it reads the items through `itemCount`
    // and `itemAt`.
    CanvasListBinder::onSeqChanged(std::move(seq));
    if (!contentSeq)
        _initializeSeq();
}

ZuScope& GachaUIInfinitePageScrollBinder::createSubUI(int index, const ListItem&) {
    SceneObject& instance = getTemplateInstance(index, {});
    instance.transform().setLocalPosition({});
    instance.transform().setLocalRotation(0);
    instance.transform().setLocalScale({1, 1});
    // Page and scope go in at the same index, which keeps the two lists parallel. The layout comes
    // after both, to give the new page its size and place; binding the item is left to the caller.
    myScroll->addPage(instance, index);
    ZuScope& scope = insertEntry(index, instance);
    myScroll->initLayout();
    return scope;
}

// Binds each visible slot to the item at its offset from the current page and creates the slots
// that do not exist yet. With 2 slots before the selected one, 5 items and current page 0, slot 0
// has offset -2 and shows item 3.
void GachaUIInfinitePageScrollBinder::setAllScopeProperties() {
    if (itemCount() < 1)
        return;
    for (int i = 0; i < visibleCount(); ++i) {
        const int offset = i - visibleCountFromStart;
        const ListItem item = itemAt(getNormalizedPageFromSelectedOffset(currentPage(), offset));
        ZuScope& scope = i < entryCount() ? getSubUI(i) : createSubUI(i, item);
        scope.sceneObject().setActive(!repeatsNearerPage(offset));
        scope.setProperty(item.map);
    }
    // Needed after the loop, because slots that it switched on may still be where they were when
    // they were hidden.
    myScroll->distributePages();
}

bool GachaUIInfinitePageScrollBinder::repeatsNearerPage(int offset) const {
    // Nearer means closer to the selected page, and after it before before it at the same distance, so that a list
    // of two shows its other item once, ahead.
    const int count = itemCount();
    const int distance = std::abs(offset);
    // Slots count in the order 0, 1, -1, 2, -2. With 3 items, offset -1 has two pages nearer and
    // is shown, while offset 2 has three and would repeat an item.
    const int nearer = offset > 0 ? 2 * distance - 1 : 2 * distance; // how many pages come nearer
    return count > 0 && nearer >= count;
}

void GachaUIInfinitePageScrollBinder::moveEntry(int from, int to) {
    // Goes first because it throws on a bad index, which leaves both lists in their old order.
    myScroll->movePage(from, to);
    const Handle<ZuScope> scope = subUIScope.at(from);
    subUIScope.erase(subUIScope.begin() + from);
    subUIScope.insert(subUIScope.begin() + to, scope);
}

void GachaUIInfinitePageScrollBinder::onPageChange(int oldPage, int newPage) {
    const int count = itemCount();
    if (count < 1)
        return;
    const long long d = static_cast<long long>(newPage) - oldPage;
    // Puts the slot at index `visibleCountFromStart` on the new page. With 2 slots before it and
    // new page 6, the offset is 4 and slot 2 lies at page 6.
    myScroll->setStartPageOffsetFromSelected(newPage - visibleCountFromStart);

    if (std::abs(d) >= count) {
        subUIScope.clear();
        for (const Handle<SceneObject>& page : myScroll->pages())
            subUIScope.emplace_back(&page->getOrAddComponent<ZuScope>());
    }
    // Only `visibleCount` objects exist, so a longer jump has nothing to recycle in order: every slot is bound below.
    const int slots = std::min(entryCount(), static_cast<int>(myScroll->pages().size()));
    // For a single step forward, the first slot goes to the end and takes the item that comes into
    // view, while the other slots keep their objects. A jump to the same page moves nothing and is
    // only bound again below.
    if (std::abs(d) < visibleCount() && slots > 0) {
        if (d > 0) {
            for (int k = 0; k < d; ++k) {
                entry(k).unsetProperty();
                moveEntry(k, slots - 1);
                entry(slots - 1).setProperty(
                    itemAt(getNormalizedPageFromSelectedOffset(newPage, k + visibleCountFromEnd)).map);
            }
        } else {
            for (int k = 0; k < -d; ++k) {
                const int last = slots - 1 - k;
                entry(last).unsetProperty();
                moveEntry(last, 0);
                entry(0).setProperty(
                    itemAt(getNormalizedPageFromSelectedOffset(newPage, -(visibleCountFromEnd - k))).map);
            }
        }
    }
    myScroll->distributePages();
    setAllScopeProperties();
    // Comes last, so that whoever handles it finds the slots placed and bound. It gets the item's
    // index, not the unlimited page number.
    dispatch(BinderProperty::pageChangeCallback, {getNormalizedPageFromSelectedOffset(newPage, 0)});
}

} // namespace Kelvo::Marchfall::UI
