#pragma once

#include "engine/math/alignment.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

#include <array>

// The fields here are public. After changing one from code, call `setLayoutDirty()`.

namespace Engine {

/// Overrules what its object asks of the group above it. A negative size leaves that wish alone.
class LayoutElement : public LayoutComponent, public ILayoutElement {
public:
    float minWidth = -1, minHeight = -1;
    float width = -1, height = -1; ///< preferred
    float flexWidth = -1, flexHeight = -1;
    /// Leaves the object out of the group: it keeps its own anchors.
    bool ignore = false;

    LayoutSizes layoutSizes(int axis) override;
    int layoutPriority() const override { return 1; }

    ENGINE_FIELDS(LayoutComponent, minWidth, minHeight, width, height, flexWidth, flexHeight, ignore)
};

/// Places the active children of its object, and asks for the room that they need.
class LayoutGroup : public LayoutComponent, public ILayoutElement, public ILayoutGroup {
public:
    Padding padding;
    Alignment align = Alignment::TopLeft;

    /// Collects the children. An override calls it first and ends with `setLayoutInput`.
    void calculateLayoutInput(int axis) override;
    LayoutSizes layoutSizes(int axis) override { return totals.at(axis); }

    void onEnabled() override;

protected:
    /// Those that are laid out, as of the last measuring; good until the end of that rebuild.
    const std::vector<RectTransform*>& layoutChildren() const { return children; }
    void setLayoutInput(int axis, const LayoutSizes& sizes) { totals.at(axis) = sizes; }
    /// Where content of that size begins, from the left or the top, given the padding and the alignment.
    float startOffset(int axis, float contentSize) const;
    /// Anchors the child at the top left and puts its leading edge at `offset`. `scale` is the scale it is taken to be
    /// drawn at.
    static void placeChild(RectTransform& child, int axis, float offset, float size, float scale = 1);
    /// Whether a change of a child's scale needs a rebuild.
    virtual bool followsChildScale() const { return false; }

private:
    friend class LayoutSystem;

    /// Marks the layout if the children changed since the last call. False once the group is disabled.
    bool keepWatching();

    std::vector<RectTransform*> children;
    std::array<LayoutSizes, 2> totals;
    std::uint64_t childrenHash = 0;
    bool watched = false;

    ENGINE_FIELDS(LayoutComponent, padding, align)
};

/// Puts children one after another. On each axis, a child that was given a size keeps it, and one without (zero, or
/// stretched by its anchors) gets what its content asks for.
class LinearLayout : public LayoutGroup {
public:
    float spacing = 0;
    /// Children without a size across the line fill it.
    bool stretch;
    /// Children without a size along the line share it equally.
    bool expand = false;
    bool reverse = false;
    /// Children take up their scaled size.
    bool useChildScale = false;

    void calculateLayoutInput(int axis) override;
    void arrangeChildren(int axis) override;

protected:
    explicit LinearLayout(int lineAxis) : stretch(lineAxis == 1), lineAxis(lineAxis) {}

    /// Added to a child's offset from the left or the top.
    virtual float extraOffset(const RectTransform& /*child*/, int /*axis*/) const { return 0; }

private:
    struct Slot {
        RectTransform* child;
        LayoutSizes sizes;
        float scale;
        bool hasOwnSize;
    };

    bool followsChildScale() const override { return useChildScale; }
    float totalSpacing() const;
    void arrangeAlong();
    void arrangeAcross(int axis);
    void place(const Slot& slot, int axis, float offset, float size);

    int lineAxis;
    std::vector<Slot> slots; // for the axis measured last

    ENGINE_FIELDS(LayoutGroup, spacing, stretch, expand, reverse, useChildScale)
};

/// From left to right.
class RowLayout : public LinearLayout {
public:
    RowLayout() : LinearLayout(0) { align = Alignment::Center; }
};

/// From top to bottom.
class ColumnLayout : public LinearLayout {
public:
    ColumnLayout() : LinearLayout(1) { align = Alignment::Top; }
};

enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
BOOST_DESCRIBE_ENUM(Corner, UpperLeft, UpperRight, LowerLeft, LowerRight)

enum class Axis { Horizontal, Vertical };
BOOST_DESCRIBE_ENUM(Axis, Horizontal, Vertical)

/// Puts children into cells of one size.
class GridLayout : public LayoutGroup {
public:
    GridLayout() { align = Alignment::Top; }

    Vec2 cellSize{100, 100};
    Vec2 spacing{};
    /// Fix at most one of them. With neither, as many fit as there is room for.
    int columns = 0, rows = 0;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    /// A last line with fewer children than the others sits in the middle of the line rather than at its start.
    bool centerLastLine = false;

    void calculateLayoutInput(int axis) override;
    void arrangeChildren(int axis) override;

protected:
    /// The columns and rows that the children take up with cells of that size; at least one of each.
    Vec2i usedCells(Vec2 cell) const;

    ENGINE_FIELDS(LayoutGroup, cellSize, spacing, columns, rows, startCorner, startAxis, centerLastLine)
};

enum class Fit { None, Min, Preferred };
BOOST_DESCRIBE_ENUM(Fit, None, Min, Preferred)

/// Gives its object the size that its content asks for.
class ContentFitter : public LayoutComponent, public ILayoutSelfController {
public:
    Fit horizontal = Fit::None;
    Fit vertical = Fit::None;

    void fitSelf(int axis) override;

    ENGINE_FIELDS(LayoutComponent, horizontal, vertical)
};

enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
BOOST_DESCRIBE_ENUM(AspectMode, None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent)

/// Keeps the proportions of its object.
class AspectFitter : public LayoutComponent, public ILayoutSelfController {
public:
    AspectMode mode = AspectMode::FitInParent;
    float ratio = 1; ///< width over height

    void setRatio(float value);
    void fitSelf(int axis) override;

    ENGINE_FIELDS(LayoutComponent, mode, ratio)
};

} // namespace Engine
