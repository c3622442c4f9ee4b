#pragma once

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/ui/widgets.h"
#include "game/info/namespaces.h"
#include "ui/lists/list_binder.h"

namespace Engine {
class ScrollRect;
}

namespace Kelvo::Marchfall::UI {

/// A pager over a horizontal scroll view that snaps to whole pages and never runs out of them: page numbers go on past
/// either end, and its binder decides what each one shows. Page objects lie side by side, one page width apart, and the
/// page in the reference frame is the selected one.
class GachaUIHorizontalPageScroll final : public Engine::Component {
public:
    enum class AspectMode : std::uint8_t {
        None,
        WidthControlsHeight,
        HeightControlsWidth,
        FitInSelected,
        StretchToSelected
    };
    BOOST_DESCRIBE_NESTED_ENUM(AspectMode, None, WidthControlsHeight, HeightControlsWidth, FitInSelected,
                               StretchToSelected)

    struct AspectFitterData {
        AspectMode mode = AspectMode::FitInSelected;
        float aspectRatio = 2.5f; ///< width over height
    };

    /// With the page numbers before and after.
    SmartEvent<int, int> onSelectedPageChange;

    Engine::Vec2 pageSize() const;
    int currentPage() const { return _currentPage; }
    const std::vector<Engine::Handle<Engine::SceneObject>>& pages() const { return _pages; }
    int lastPageNumber() const { return static_cast<int>(_pages.size()) - 1; }
    int startPageOffsetFromSelected() const { return startPageOffsetFromSelected_; }
    void setStartPageOffsetFromSelected(int offset) { startPageOffsetFromSelected_ = offset; }

    void goToNextPage() { goToPage(_currentPage + 1); }
    void goToPrevPage() { goToPage(_currentPage - 1); }
    /// Scrolls there.
    void goToPage(int pageNumber);
    /// Moves there at once, and reports the change even to the page already selected.
    void jumpToPage(int targetPage);

    Engine::Vec2 getPageLocalAnchoredPosition(int pageNumber) const;
    /// The content's position that puts that page into the reference frame.
    Engine::Vec2 getContentPositionFromPageIfSelected(int pageNumber) const;
    int getPageNumberClosestToSelected() const;
    void setContentLerpTargetFromPage(int pageNumber);

    bool containPage(int index) const { return index >= 0 && index < std::ssize(_pages); }
    /// Throws for an index outside the pages.
    Engine::SceneObject& getPage(int index) const;
    /// Also places the object under the content.
    void addPage(Engine::SceneObject& page, int index);
    void movePage(int from, int to);
    void distributePages();
    void initLayout();

    void onCreated() override;
    void onStarted() override;
    void onEnabled() override;
    void onDisabled() override;
    void onRectSizeChanged() override;
    void onFrame() override;

    Engine::Handle<Engine::RectTransform> selectedPageReferenceRect;
    Engine::Handle<Engine::Button> nextPageButton;
    Engine::Handle<Engine::Button> prevPageButton;
    bool inertia = false;
    AspectFitterData childAspectFitterData;
    float scrollSpeed = 10;          ///< layout units a second of scaled time
    float snapToleranceDistance = 1; ///< nearer than this, the content snaps exactly

private:
    Engine::RectTransform& content() const;
    float pageWidth() const { return pageSize().x; }
    void sizePages();
    void changePage(int newPage);

    int startPageOffsetFromSelected_ = 0;
    Engine::Handle<Engine::ScrollRect> _scrollRect;
    int _currentPage = 0;
    int _targetPage = 0;
    bool _isPageScrolling = false;
    float _distanceScrolled = 0;
    Engine::Vec2 _contentAnchoredPositionLerpTarget{};
    bool _didStart = false;
    std::vector<Engine::Handle<Engine::SceneObject>> _pages;
    Registration nextClick, prevClick;

    ENGINE_FIELDS(Engine::Component, selectedPageReferenceRect, nextPageButton, prevPageButton, inertia,
                  childAspectFitterData, startPageOffsetFromSelected_, scrollSpeed, snapToleranceDistance)
    ENGINE_ACTIONS(Engine::Component, goToNextPage, goToPrevPage)
};
BOOST_DESCRIBE_STRUCT(GachaUIHorizontalPageScroll::AspectFitterData, (), (mode, aspectRatio))

/// Shows a list of any length in the few page objects of a pager, and goes round it without end: the selected page
/// and `visibleCountFromStart` before and `visibleCountFromEnd` after it are live, each bound to the item whose index
/// is its page number modulo the list's length. As the selection moves, objects that fall out at one end are bound
/// anew at the other. A list shorter than the live pages shows each item once: the pages that would repeat one are
/// hidden, those behind the selected page first.
class GachaUIInfinitePageScrollBinder final : public CanvasListBinder {
public:
    int visibleCount() const { return visibleCountFromStart + visibleCountFromEnd + 1; }
    int currentPage() const { return myScroll ? myScroll->currentPage() : 0; }
    /// The item index of the page at `offset` from `selected`; 0 for an empty list.
    int getNormalizedPageFromSelectedOffset(int selected, int offset) const;

    /// Scrolls to that item within the present turn of the list, which is not always the shorter way.
    void goToPage(int normalizedPageNumber);
    void jumpToPage(int normalizedPageNumber);
    void setAllScopeProperties();

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;

    Engine::Handle<GachaUIHorizontalPageScroll> myScroll; ///< the nearest above unless set
    int visibleCountFromStart = 1;
    int visibleCountFromEnd = 1;

protected:
    void monitorProperties() override;
    void _initializeSeq() override;
    /// No list at all shows no page either.
    void onSeqChanged(ItemListPtr seq) override;
    /// The page objects stay for the next list.
    void releaseElements(bool) override {}
    void removeSubUI(int) override {}
    ZuScope& getSubUI(int index) override { return entry(index); }
    ZuScope& createSubUI(int index, const ListItem& content) override;
    void handleAdded(int, const ListItem&) override { _initializeSeq(); }
    void handleUpdate(int, const ListItem&, const ListItem&) override { _initializeSeq(); }
    void handleRemove(int, const ListItem&) override { _initializeSeq(); }

private:
    void onPageChange(int oldPage, int newPage);
    void moveEntry(int from, int to);
    /// Whether the page at that offset from the selected one would show again an item that a nearer page shows, as it
    /// does in a list shorter than the live pages; such a page is hidden.
    bool repeatsNearerPage(int offset) const;

    Registration pageWatch;

    ENGINE_FIELDS(CanvasListBinder, myScroll, visibleCountFromStart, visibleCountFromEnd)
};

} // namespace Kelvo::Marchfall::UI
