/*
 * Layout groups, fitters and small helpers that compute sizes and places for rectangles. The
 * groups and fitters extend engine classes and work one axis at a time, 0 for horizontal and 1 for
 * vertical, with the horizontal pass first; some adjust fields or positions round the call to the
 * base class. The two scroll view classes share scrolledContent to measure what is scrolled. The
 * update helpers do no layout themselves: they wait some frames and then mark their object for a
 * rebuild.
 */
#include "engine/scene/component_class.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/scroll_rect.h"
#include "ui/binders/targets.h"
#include "ui/layout/adjust_by_rect.h"
#include "ui/layout/components.h"

#include <algorithm>
#include <numbers>

namespace ZuRuntime::UI {

using namespace Engine;

namespace {

Vec2 withAxis(Vec2 vector, int axis, float value) {
    vector[axis] = value;
    return vector;
}

/// A grid whose children are scaled as a whole, and whose last, incomplete line can be aligned by itself.
class ZuGridLayoutGroup : public GridLayout {
public:
    void calculateLayoutInput(int axis) override {
        // The base class measures with the scaled cell, then the original is put back. Left in
        // place, a childScale of 0.5 would take a cell of 100 to 50, then to 25, and so on with
        // further passes.
        const Vec2 unscaled = std::exchange(cellSize, cellSize * childScale);
        GridLayout::calculateLayoutInput(axis);
        cellSize = unscaled;
    }

    void arrangeChildren(int axis) override {
        const Vec2i cells = usedCells(cellSize * childScale);
        const int count = int(layoutChildren().size());
        const int perLine = cells[int(startAxis)];
        const bool isAlongLine = axis == int(startAxis);
        // Bit 0 of the corner mirrors the horizontal axis, bit 1 the vertical one.
        const bool mirrored = int(startCorner) >> axis & 1;
        const float step = cellSize[axis] * childScale[axis] + spacing[axis];
        for (int i = 0; i < count; ++i) {
            // With 7 children and 3 per line the remainder is 1, so only child 6 is in the short
            // line and is aligned over a span of 1. With 6 children the remainder is 0 and no
            // index qualifies, so the span is never 0.
            const bool isInShortLine = alignFinalRow && isAlongLine && i >= count - count % perLine;
            const int span = isInShortLine ? count % perLine : cells[axis];
            const int cell = isAlongLine ? i % perLine : i / perLine;
            // The last gap is taken off: three cells of 50 with gaps of 10 give a step of 60 and a
            // length of 170.
            const float start = startOffset(axis, step * float(span) - spacing[axis]);
            RectTransform& child = *layoutChildren()[i];
            child.setPivot(childPivot);
            child.setLocalScale(childScale);
            placeChild(child, axis, start + step * float(mirrored ? span - 1 - cell : cell), cellSize[axis],
                       childScale[axis]);
        }
    }

private:
    Vec2 childScale{1, 1};
    Vec2 childPivot{0.5f, 0.5f};
    bool alignFinalRow = false;

    ENGINE_FIELDS(GridLayout, childScale, childPivot, alignFinalRow)
};

/// Scales its cells and gaps alike, so that its fixed columns or rows exactly fill the outermost layout round it.
class AdaptiveGridLayoutGroup final : public ZuGridLayoutGroup {
    void calculateLayoutInput(int axis) override {
        // Done in the horizontal pass alone, so that both axes are laid out with the same sizes.
        // Columns win over rows if both are set.
        if (axis == 0 && (columns > 0 || rows > 0))
            rescale(columns > 0 ? 0 : 1, float(columns > 0 ? columns : rows));
        ZuGridLayoutGroup::calculateLayoutInput(axis);
    }

    void rescale(int axis, float cells) {
        const float room = root().size()[axis] - padding.total(axis);
        const float taken = cellSize[axis] * cells + spacing[axis] * (cells - 1);
        // The fields themselves change, and the next pass finds taken equal to room and leaves
        // them. Four cells of 100 with gaps of 10 take 430; a room of 860 doubles both. An empty
        // room is skipped, because a factor of 0 would make taken 0, from which the cells could
        // never grow back.
        if (room > 0 && taken > 0 && std::abs(room - taken) > 0.01f) {
            cellSize *= room / taken;
            spacing *= room / taken;
        }
    }

    const RectTransform& root() const {
        const auto isLayingOut = [](const SceneObject* object) {
            const LayoutGroup* group = object ? object->getComponent<LayoutGroup>() : nullptr;
            return group && group->isActiveAndEnabled();
        };
        const SceneObject* top = sceneObject().parent();
        // Climbs while the next object up also has an active layout group, so the search ends at
        // the first gap. The direct parent is used even if it has no layout.
        while (isLayingOut(top) && isLayingOut(top->parent()))
            top = top->parent();
        return top ? top->rectTransform() : rectTransform();
    }
};

/// A column that leans.
class SkewedVerticalLayoutGroup final : public ColumnLayout {
    void arrangeChildren(int axis) override {
        ColumnLayout::arrangeChildren(axis);
        if (axis == 0)
            return;
        // Only now are the heights known. The horizontal pass has just set every x afresh.
        const float base = ignoreParentAnchor ? 0 : rectTransform().anchoredPosition().y;
        // The shift grows with the height: at 45 degrees a child at -100 moves 100 to the left. If
        // the column itself sits at 50 and that is counted in, the child moves only 50.
        for (RectTransform* child : layoutChildren()) {
            const Vec2 place = child->anchoredPosition();
            child->setAnchoredPosition(
                {place.x + (place.y + base) * std::tan(degree * std::numbers::pi_v<float> / 180), place.y});
        }
    }

    float degree = 0;
    bool ignoreParentAnchor = false;

    ENGINE_FIELDS(ColumnLayout, degree, ignoreParentAnchor)
};

/// An aspect fitter that also asks its group for the size that it will take.
class AspectRatioLayoutElement final : public AspectFitter, public ILayoutElement {
    LayoutSizes layoutSizes(int axis) override {
        // Only the two modes that derive one side from the other ask for room: a height of 50 with
        // ratio 2 prefers a width of 100. Other modes prefer 0, as does a ratio that could not be
        // divided by.
        const Vec2 size = rectTransform().size();
        Vec2 preferred{};
        if (mode == AspectMode::HeightControlsWidth)
            preferred = {size.y * ratio, size.y};
        else if (mode == AspectMode::WidthControlsHeight && ratio > 0)
            preferred = {size.x, size.x / ratio};
        return {0, preferred[axis]};
    }
    int layoutPriority() const override { return 1; }
};

/// A content fitter whose size delta stays within bounds.
class ClampDeltaContentSizeFitter : public ContentFitter {
public:
    void fitSelf(int axis) override {
        if ((axis == 0 ? horizontal : vertical) != Fit::Preferred)
            return ContentFitter::fitSelf(axis);
        RectTransform& rect = rectTransform();
        // sizeDelta minus size is the negative of what the anchors provide, so adding the
        // preferred size gives the delta that reaches it: with 300 from the anchors and 250
        // preferred, delta is -50.
        float delta = (rect.sizeDelta() - rect.size())[axis] + LayoutSystem::sizesOf(content(), axis).preferred;
        // The upper bound wins if the two cross. The inset is added afterwards and is not bounded.
        if (minDeltaSize)
            delta = std::max(delta, (*minDeltaSize)[axis]);
        if (maxDeltaSize)
            delta = std::min(delta, (*maxDeltaSize)[axis]);
        rect.setSizeDelta(withAxis(rect.sizeDelta(), axis, delta + inset(axis)));
    }

protected:
    virtual const SceneObject& content() const { return sceneObject(); }
    virtual float inset(int /*axis*/) const { return 0; }

private:
    std::optional<Vec2> minDeltaSize, maxDeltaSize;

    ENGINE_FIELDS(ContentFitter, minDeltaSize, maxDeltaSize)
};

const SceneObject* scrolledContent(const Component& component) {
    const ScrollRect* view = component.getComponent<ScrollRect>();
    return view && view->content() ? &view->content()->sceneObject() : nullptr;
}

/// Grows a scroll view with its content, within bounds.
class ScrollRectContentSizeFitter final : public ClampDeltaContentSizeFitter {
    const SceneObject& content() const override {
        const SceneObject* scrolled = scrolledContent(*this);
        return scrolled ? *scrolled : sceneObject();
    }
    // A viewport stretched over its view but 20 smaller has a size delta of -20, so 20 is added
    // for the border. A viewport that is the view itself needs none.
    float inset(int axis) const override {
        const ScrollRect* view = getComponent<ScrollRect>();
        return view && &view->viewport() != &rectTransform() ? -view->viewport().sizeDelta()[axis] : 0;
    }
};

/// Asks the group round a scroll view for as much room as its content needs, up to a limit.
class ScrollRectLayoutElement final : public LayoutComponent, public ILayoutElement {
    LayoutSizes layoutSizes(int axis) override {
        const SceneObject* content = scrolledContent(*this);
        const LayoutSizes needed = content ? LayoutSystem::sizesOf(*content, axis) : LayoutSizes{0, 0, 0};
        // What the anchors provide is the limit when no preferred size is set. With a limit of
        // 400, content of 250 prefers 250 and content of 900 gets 400.
        const float anchored = (rectTransform().size() - rectTransform().sizeDelta())[axis];
        const float limit = (axis == 0 ? preferredWidth : preferredHeight).value_or(anchored);
        return {forwardMinSize ? needed.min : 0, std::min(limit, needed.preferred),
                axis == 0 ? flexibleWidth : flexibleHeight};
    }
    int layoutPriority() const override { return layoutPriority_; }

    bool forwardMinSize = true;
    std::optional<float> preferredWidth, preferredHeight;
    float flexibleWidth = 0, flexibleHeight = 0;
    int layoutPriority_ = 1;

    ENGINE_FIELDS(LayoutComponent, forwardMinSize, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight,
                  layoutPriority_)
};

/// Thins the borders of an image that is smaller than it was drawn for.
class AdjustImagePixelMultiplierByRect : public AdjustByRect {
    void adjust(Axis along) override {
        // Half the reference size gives a share of 0.5 and so twice the multiplier. Larger images
        // stop at a share of 1, and a size of 0 is skipped, as it would divide by zero.
        const float share = std::min(sizeAlong(along) / referenceSize, 1.0f);
        if (Image* image = getComponent<Image>(); image && share > 0)
            image->setPixelsPerUnitMultiplier(referenceMultiplier / share);
    }

    float referenceSize = 100;
    float referenceMultiplier = 1;

    ENGINE_FIELDS(AdjustByRect, referenceSize, referenceMultiplier)
};

// Scales both axes by the size along one: 150 against a reference of 100 gives 1.5.
class AdjustUniformScaleByRect final : public AdjustByRect {
    void adjust(Axis along) override { transform().setLocalScale(Vec2(sizeAlong(along) / referenceSize)); }

    float referenceSize = 100;

    ENGINE_FIELDS(AdjustByRect, referenceSize)
};

/// Has its layout rebuilt some frames after it is enabled.
class DelayedLayoutUpdate final : public Component {
    // The counter has to fall below 0, so a frame of 1 rebuilds on the second onFrame after
    // enabling and 0 on the first. It then rests at -1 until enabled again.
    void onEnabled() override { counter = frame; }
    void onFrame() override {
        if (counter >= 0 && --counter < 0)
            LayoutSystem::markForRebuild(sceneObject());
    }

    int frame = 1;
    int counter = 0;

    ENGINE_FIELDS(Component, frame)
};

/// Has its layout rebuilt in the frame after its size has changed.
class TransformSizeUpdate final : public Component {
    void onCreated() override { setEnabled(false); }
    // Relies on size changes being reported while disabled. Several changes before the next frame
    // end in one rebuild.
    void onRectSizeChanged() override { setEnabled(true); }
    void onFrame() override {
        LayoutSystem::markForRebuild(sceneObject());
        setEnabled(false);
    }
};

/// Has its layout rebuilt in the frame after its children have changed.
class TransformSizeChildUpdate final : public Component {
    void onCreated() override { setEnabled(false); }
    void onChildrenChanged() override {
        delay = true;
        setEnabled(true);
    }
    void onLateFrame() override {
        // The first late frame after a change only clears the flag, and the next one rebuilds. A
        // further change in between sets it again and puts the rebuild off.
        if (std::exchange(delay, false))
            return;
        LayoutSystem::markForRebuild(sceneObject());
        setEnabled(false);
    }

    bool delay = false;
};

/// Lets an event list move or size a rectangle along one axis.
class RectTransformSetter final : public Component {
public:
    void setAnchoredPositionX(float x) { move(0, x); }
    void setAnchoredPositionY(float y) { move(1, y); }
    void setSizeDeltaWidth(float width) { resize(0, width); }
    void setSizeDeltaHeight(float height) { resize(1, height); }

private:
    void move(int axis, float to) {
        rectTransform().setAnchoredPosition(withAxis(rectTransform().anchoredPosition(), axis, to));
    }
    void resize(int axis, float to) { rectTransform().setSizeDelta(withAxis(rectTransform().sizeDelta(), axis, to)); }

    ENGINE_ACTIONS(Component, setAnchoredPositionX, setAnchoredPositionY, setSizeDeltaWidth, setSizeDeltaHeight)
};

/// Lets a clip unfold a rectangle to the height of another: `value` goes from 0 to 1.
class SortingWidgetExpandVerticalSizeDeltaExposer final : public Component {
    void onFieldsChanged() override {
        // This is the delta, which equals the height only if the vertical anchors coincide. A clip
        // that overshoots is held at the ends: 1.2 gives the full height, as 1 does.
        if (target)
            rectTransform().setSizeDelta(
                {rectTransform().sizeDelta().x, target->size().y * std::clamp(value, 0.f, 1.f)});
    }

    float value = 0;
    Handle<RectTransform> target;

    ENGINE_FIELDS(Component, value, target)
};

} // namespace

void registerLayouts(ComponentRegistry& registry) {
    registry.add<ZuGridLayoutGroup, AdaptiveGridLayoutGroup, SkewedVerticalLayoutGroup>();
    registry.add<AspectRatioLayoutElement, ClampDeltaContentSizeFitter, ScrollRectContentSizeFitter,
                 ScrollRectLayoutElement>();
    registry.add<AdjustImagePixelMultiplierByRect, AdjustUniformScaleByRect>();
    registry.add<DelayedLayoutUpdate, TransformSizeUpdate, TransformSizeChildUpdate>();
    registry.add<RectTransformSetter, SortingWidgetExpandVerticalSizeDeltaExposer>();
}

} // namespace ZuRuntime::UI
