#pragma once

#include "engine/ui/layout_groups.h"
#include "ui/lists/list_binder.h"

#include <memory>
#include <optional>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Engine {
class ScrollRect;
}

namespace ZuRuntime::UI {

/// A list of any length as the content of a scroll view. It has the size of all its items, but holds copies for only
/// two views' worth of them, and moves those that scroll out to the other end.
///
/// Items lie in batches, which are the rows of a vertical list. Changes are laid out in the next frame.
class CanvasInfiniteListBinderBase : public CanvasListBinder,
                                     public Engine::ILayoutElement,
                                     public Engine::ILayoutSelfController {
public:
    CanvasInfiniteListBinderBase();
    ~CanvasInfiniteListBinderBase() override;

    /// Has the window of shown items worked out again.
    void setRecalculate() { recalculate = true; }
    /// Has the list's size and all positions worked out again.
    void setLayoutDirty();

    void onCreated() override;
    void onFrame() override;
    void calculateLayoutInput(int layoutAxis) override;
    Engine::LayoutSizes layoutSizes(int layoutAxis) override;
    void fitSelf(int layoutAxis) override;

    Engine::Handle<Engine::ScrollRect> scrollRect; ///< the nearest one above unless set
    Engine::Axis axis = Engine::Axis::Vertical;
    Engine::Padding padding;

protected:
    /// How the items lie along the axis.
    struct Batches {
        int size = 1; ///< items in each
        float length = 0;
        float spacing = 0;
    };

    /// Works out the geometry for a viewport of that size.
    virtual Batches recalculateViewRect(Engine::Vec2 viewportSize) = 0;
    /// Anchors and sizes a copy, and puts it in the place of an item.
    virtual void place(Engine::RectTransform& rect, int index) const = 0;
    /// `normalizedPos` is 0 at the top or the left. Copies that stay in the window are left alone unless forced.
    virtual void onCalculateContent(float normalizedPos, bool forceRelocateAll);
    virtual int getRequiredSubUICount() const;

    void _initializeSeq() override { setLayoutDirty(); }
    void releaseElements(bool releaseAll) override;
    /// Not supported: entries do not lie at their items' indexes.
    ZuScope& getSubUI(int index) override;
    void handleAdded(int index, const ListItem&) override { handleShift(index); }
    void handleRemove(int index, const ListItem&) override { handleShift(index); }
    void handleUpdate(int index, const ListItem& newValue, const ListItem& oldValue) override;

    /// 0 for horizontal and 1 for vertical.
    int along() const { return static_cast<int>(axis); }
    int across() const { return 1 - along(); }

private:
    Engine::Vec2 viewportSize() const;
    int batchCount() const;
    void ensureSubUICount();
    void recalculateContent();
    void handleShift(int index);
    /// Whether the item has a copy. The window is a ring: item `i` is shown by entry `i % entryCount()`.
    bool isInWindow(int index) const;
    void bindItem(int index);

    Batches batches;
    int visibleBatchCount = 0;
    std::optional<int> windowStart; // the first item that has a copy; none until the copies are placed
    Engine::Vec2 measuredViewport{};
    float measuredBreadth = 0;
    bool layoutDirty = false;
    bool recalculate = false;
    std::unique_ptr<Registration> scrollWatch; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(CanvasListBinder, scrollRect, axis, padding)
};

/// One item to a line, as long as its template. With `reverseSiblingOrder` it runs from the bottom or the right.
class CanvasInfiniteListBinder : public CanvasInfiniteListBinderBase {
public:
    void onCreated() override;

    float spacing = 0;
    bool expandOtherAxis = true;        ///< items fill the list's breadth
    std::optional<float> otherAxisSize; ///< else they have this one, or their template's

protected:
    /// An item's length: its template's, or what the template's aspect fitter makes of the breadth.
    float getSize() const;

    Batches recalculateViewRect(Engine::Vec2 viewportSize) override;
    void place(Engine::RectTransform& rect, int index) const override;
    void onCalculateContent(float normalizedPos, bool forceRelocateAll) override;

    float size = 0; ///< `getSize()` as of the last layout

    ENGINE_FIELDS(CanvasInfiniteListBinderBase, spacing, expandOtherAxis, otherAxisSize)
};

/// As many cells to a batch as fit the viewport, centred in it.
class CanvasInfiniteGridListBinder : public CanvasInfiniteListBinderBase {
public:
    Engine::Vec2 cellSize{100, 100};
    Engine::Vec2 spacing{};
    int maxBatchSize = -1; ///< no limit unless above 0

protected:
    Batches recalculateViewRect(Engine::Vec2 viewportSize) override;
    void place(Engine::RectTransform& rect, int index) const override;

private:
    int batchSize = 1;
    Engine::Vec2 startOffset{}; // of the first cell, from the left and the top

    ENGINE_FIELDS(CanvasInfiniteListBinderBase, cellSize, spacing, maxBatchSize)
};

} // namespace ZuRuntime::UI
