/*
 * Measures and arranges the children of rows, columns and grids, and sizes objects by their
 * content or a ratio. Groups work on one axis at a time: calculateLayoutInput collects the
 * children and stores the sizes to ask for, then arrangeChildren divides the size the object has
 * by then and goes through placeChild. A linear group holds slots for one axis only, so that axis
 * must be arranged before the other is measured.
 */
#include "engine/ui/layout_groups.h"

#include "core/numbers/math.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <bit>

namespace Engine {
namespace {

/// Lets a row or column tell the size that a child was given from the one that the layout set. It stays on the child,
/// and is copied with it.
class GivenSize final : public Component {
public:
    /// Zero when the child has none.
    float along(int axis) {
        const RectTransform& rect = rectTransform();
        // A stretched child has no size of its own. Otherwise, a size that differs from the one
        // laid out last came from elsewhere and counts as given. A child given 50 and laid out at
        // 80 matches laidOut next time, so its 50 is kept.
        if (rect.anchorMin()[axis] != rect.anchorMax()[axis])
            given[axis] = 0;
        else if (rect.sizeDelta()[axis] != laidOut[axis])
            given[axis] = std::max(rect.sizeDelta()[axis], 0.0f);
        return given[axis];
    }

    Vec2 given{};
    Vec2 laidOut{};

    ENGINE_FIELDS(Component, given, laidOut)
};

bool isLaidOut(const SceneObject& child) {
    const LayoutElement* element = child.getComponent<LayoutElement>();
    return child.activeSelf() && !(element && element->enabled() && element->ignore);
}

int divideRoundingUp(int count, int perLine) {
    // Seven in lines of three give 6 / 3 + 1 = 3. perLine must not be zero.
    return count <= 0 ? 0 : (count - 1) / perLine + 1;
}

} // namespace

LayoutSizes LayoutElement::layoutSizes(int axis) {
    return axis == 0 ? LayoutSizes{minWidth, width, flexWidth} : LayoutSizes{minHeight, height, flexHeight};
}

void LayoutGroup::calculateLayoutInput(int) {
    children.clear();
    for (SceneObject* child : sceneObject().children()) {
        if (isLaidOut(*child))
            children.push_back(&child->rectTransform());
    }
}

void LayoutGroup::onEnabled() {
    LayoutComponent::onEnabled();
    // The flag stays set until keepWatching finds the group disabled, so switching it off and on
    // in between does not register it twice.
    if (!std::exchange(watched, true))
        LayoutSystem::instance().groups.emplace_back(this);
}

bool LayoutGroup::keepWatching() {
    watched = isActiveAndEnabled();
    if (!watched)
        return false;
    // The rotation makes the hash depend on order, so swapping two different children marks the
    // layout too.
    std::uint64_t hash = 0;
    for (const SceneObject* child : sceneObject().children()) {
        if (!child->activeSelf())
            continue;
        const RectTransform& rect = child->rectTransform();
        const Vec2 scale = followsChildScale() ? rect.localScale() : Vec2(1);
        for (const std::uint64_t part :
             {child->instanceId(), std::bit_cast<std::uint64_t>(rect.sizeDelta()), std::bit_cast<std::uint64_t>(scale)})
            hash = std::rotl(hash ^ part, 23) * 0x9E3779B97F4A7C15;
    }
    if (std::exchange(childrenHash, hash) != hash)
        setLayoutDirty();
    return true;
}

float LayoutGroup::startOffset(int axis, float contentSize) const {
    // With a size of 200, padding of 10 on both sides and content of 100, 80 is spare; a share of
    // 0.5 starts the content at 10 + 40 = 50. Content that is too large makes the spare room
    // negative.
    const float spare = rectTransform().size()[axis] - padding.total(axis) - contentSize;
    return padding.leading(axis) + spare * alignmentShare(align)[axis];
}

void LayoutGroup::placeChild(RectTransform& child, int axis, float offset, float size, float scale) {
    // Only this axis is anchored now: the other one may not have been measured yet.
    Vec2 anchorMin = child.anchorMin();
    Vec2 anchorMax = child.anchorMax();
    Vec2 sizeDelta = child.sizeDelta();
    Vec2 position = child.anchoredPosition();
    // Anchor 0 is the left edge, anchor 1 the top. As y points up, offset 10, size 100, scale 1
    // and a centred pivot give x = 60 or y = -60.
    anchorMin[axis] = anchorMax[axis] = float(axis);
    sizeDelta[axis] = size;
    position[axis] =
        axis == 0 ? offset + size * scale * child.pivot().x : -offset - size * scale * (1 - child.pivot().y);
    child.setAnchors(anchorMin, anchorMax);
    child.setSizeDelta(sizeDelta);
    child.setAnchoredPosition(position);
}

void LinearLayout::calculateLayoutInput(int axis) {
    LayoutGroup::calculateLayoutInput(axis);
    slots.clear();
    for (RectTransform* child : layoutChildren()) {
        SceneObject& object = child->sceneObject();
        const float given = object.getOrAddComponent<GivenSize>().along(axis);
        const LayoutSizes sizes =
            given > 0 ? LayoutSystem::sizesOf(object, axis, given) : LayoutSystem::sizesOf(object, axis);
        const LayoutElement* element = object.getComponent<LayoutElement>();
        const bool hasOverride = element && element->enabled() && (axis == 0 ? element->width : element->height) >= 0;
        slots.push_back({child, sizes, useChildScale ? child->localScale()[axis] : 1, given > 0 || hasOverride});
    }
    if (reverse)
        std::ranges::reverse(slots);

    // Sizes add up along the line; across it the largest counts. Minimums of 10, 20 and 30 with
    // spacing 5 and no padding ask for 70 along and 30 across.
    const auto combine = [&](float& total, float size) {
        total = axis == lineAxis ? total + size : std::max(total, size);
    };
    LayoutSizes total{0, 0, 0};
    for (const Slot& slot : slots) {
        combine(total.min, slot.sizes.min * slot.scale);
        combine(total.preferred, slot.sizes.preferred * slot.scale);
        combine(total.flexible, slot.sizes.flexible);
    }
    const float fixed = padding.total(axis) + (axis == lineAxis ? totalSpacing() : 0);
    setLayoutInput(axis, {total.min + fixed, total.preferred + fixed, total.flexible});
}

float LinearLayout::totalSpacing() const {
    // Without the check, size() - 1 would wrap around for an empty group.
    return slots.empty() ? 0 : spacing * float(slots.size() - 1);
}

void LinearLayout::arrangeChildren(int axis) {
    if (axis == lineAxis)
        arrangeAlong();
    else
        arrangeAcross(axis);
}

void LinearLayout::arrangeAlong() {
    LayoutSizes total{0, 0, 0};
    for (Slot& slot : slots) {
        // Only the weight is left to decide, so the totals are summed again below. If one
        // inflexible child prefers 100 of 300, two others of weight 1 get 100 each.
        if (expand && !slot.hasOwnSize)
            slot.sizes = {0, 0, std::max(slot.sizes.flexible, 1.0f)};
        total.min += slot.sizes.min * slot.scale;
        total.preferred += slot.sizes.preferred * slot.scale;
        total.flexible += slot.sizes.flexible * slot.scale;
    }
    const float room = rectTransform().size()[lineAxis] - padding.total(lineAxis) - totalSpacing();
    // Between the two totals, children share one fraction of the way from minimum to preferred:
    // totals of 100 and 200 in 150 of room give 0.5. Room beyond the preferred total is split by
    // weight.
    const float towardsPreferred = inverseLerp(total.min, total.preferred, room);
    const float perWeight = total.flexible > 0 ? std::max(room - total.preferred, 0.0f) / total.flexible : 0;
    const auto sizeOf = [&](const LayoutSizes& sizes) {
        return glm::mix(sizes.min, sizes.preferred, towardsPreferred) + sizes.flexible * perWeight;
    };

    // sizeOf is linear, so the scaled totals yield the sum of the scaled children.
    float offset = startOffset(lineAxis, sizeOf(total) + totalSpacing());
    for (const Slot& slot : slots) {
        const float size = sizeOf(slot.sizes);
        place(slot, lineAxis, offset, size);
        offset += size * slot.scale + spacing;
    }
}

void LinearLayout::arrangeAcross(int axis) {
    const float room = rectTransform().size()[axis] - padding.total(axis);
    for (const Slot& slot : slots) {
        const bool fills = slot.sizes.flexible > 0 || (stretch && !slot.hasOwnSize);
        // The minimum wins over the room: in 100 of room, a preferred 150 shrinks to 100, but a
        // minimum of 120 overflows.
        const float size = std::max(slot.sizes.min, fills ? room : std::min(room, slot.sizes.preferred));
        place(slot, axis, startOffset(axis, size * slot.scale), size);
    }
}

void LinearLayout::place(const Slot& slot, int axis, float offset, float size) {
    // Lets GivenSize::along recognise this size as the layout's own, so it must equal the
    // sizeDelta that placeChild writes. The component exists because measuring added it.
    slot.child->getComponent<GivenSize>()->laidOut[axis] = size;
    placeChild(*slot.child, axis, offset + extraOffset(*slot.child, axis), size, slot.scale);
}

Vec2i GridLayout::usedCells(Vec2 cell) const {
    const int count = std::max(int(layoutChildren().size()), 1);
    const int axis = columns > 0 ? 0 : rows > 0 ? 1 : int(startAxis);
    int perLine = axis == 0 ? columns : rows;
    if (perLine <= 0) {
        // A line of n cells has n - 1 gaps, hence the extra spacing: 320 with cells of 100 and
        // gaps of 10 gives 330 / 110 = 3. The small addition absorbs rounding just below a whole
        // number.
        const float room = rectTransform().size()[axis] - padding.total(axis) + spacing[axis] + 0.001f;
        const float step = cell[axis] + spacing[axis];
        perLine = step > 0 ? floorToInt(room / step) : count;
    }
    Vec2i cells;
    cells[axis] = std::clamp(perLine, 1, count);
    cells[1 - axis] = divideRoundingUp(count, cells[axis]);
    return cells;
}

void GridLayout::calculateLayoutInput(int axis) {
    LayoutGroup::calculateLayoutInput(axis);
    const auto extentOf = [&](int cells) {
        return padding.total(axis) + (cells > 0 ? (cellSize[axis] + spacing[axis]) * float(cells) - spacing[axis] : 0);
    };
    const int count = int(layoutChildren().size());
    if (columns <= 0 && rows <= 0 && axis == int(startAxis)) {
        // Free to wrap: it can do with one cell, and would like all in one line.
        setLayoutInput(axis, {extentOf(std::min(count, 1)), extentOf(count)});
    } else {
        // usedCells reports at least one cell, so an empty grid is handled here. When free to
        // wrap, the line count depends on the object's present size along the start axis.
        const float extent = extentOf(count == 0 ? 0 : usedCells(cellSize)[axis]);
        setLayoutInput(axis, {extent, extent});
    }
}

void GridLayout::arrangeChildren(int axis) {
    const Vec2i cells = usedCells(cellSize);
    const int along = int(startAxis);
    // In the values of Corner, bit 0 means right and bit 1 means lower.
    const bool mirrored = int(startCorner) >> axis & 1;
    const float step = cellSize[axis] + spacing[axis];
    const float start = startOffset(axis, step * float(cells[axis]) - spacing[axis]);
    const int count = int(std::ssize(layoutChildren()));
    // Eight children in lines of three: the last line starts at 7 / 3 * 3 = 6, holds two, and is
    // shifted by (3 - 2) / 2 = 0.5 cells.
    const int lastLineStart = (count - 1) / cells[along] * cells[along];
    // Half the room that the missing cells of a short last line leave, in cells.
    const float lastLineShift = centerLastLine && axis == along ? float(cells[along] - (count - lastLineStart)) / 2 : 0;
    for (int i = 0; i < count; ++i) {
        const int cell = axis == along ? i % cells[along] : i / cells[along];
        const float shift = i >= lastLineStart ? lastLineShift : 0;
        const float offset =
            start + step * (float(mirrored ? cells[axis] - 1 - cell : cell) + (mirrored ? -shift : shift));
        placeChild(*layoutChildren()[i], axis, offset, cellSize[axis]);
    }
}

void ContentFitter::fitSelf(int axis) {
    const Fit fit = axis == 0 ? horizontal : vertical;
    if (fit == Fit::None)
        return;
    const LayoutSizes sizes = LayoutSystem::sizesOf(sceneObject(), axis);
    rectTransform().setSize(axis, fit == Fit::Min ? sizes.min : sizes.preferred);
}

void AspectFitter::setRatio(float value) {
    ratio = value;
    setLayoutDirty();
}

void AspectFitter::fitSelf(int axis) {
    RectTransform& rect = rectTransform();
    const SceneObject* parent = sceneObject().parent();
    // Written this way, the test also rejects NaN.
    if (!(ratio > 0))
        return;
    if (mode == AspectMode::WidthControlsHeight && axis == 1) {
        rect.setSize(1, rect.size().x / ratio);
    } else if (mode == AspectMode::HeightControlsWidth) {
        rect.setSize(0, rect.size().y * ratio);
    } else if ((mode == AspectMode::FitInParent || mode == AspectMode::EnvelopeParent) && parent) {
        // Stretched anchors make every change of the parent's size arrive as a change of this one.
        const Vec2 room = parent->rectTransform().size();
        // In a parent of 200 by 100 with ratio 1, fitting takes min(100, 200) and gives 100 by
        // 100; enveloping gives 200 by 200.
        const float height =
            mode == AspectMode::FitInParent ? std::min(room.y, room.x / ratio) : std::max(room.y, room.x / ratio);
        rect.setAnchors({0, 0}, {1, 1});
        rect.setAnchoredPosition({});
        rect.setSize({height * ratio, height});
    }
}

} // namespace Engine
