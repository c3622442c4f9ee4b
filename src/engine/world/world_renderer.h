#pragma once

#include "engine/render/draw_list.h"
#include "engine/scene/component.h"

#include <boost/describe/enum.hpp>

#include <compare>
#include <optional>

namespace Engine {

class Body;

/// Back to front.
enum class SortingLayer { Background, Ground, Default, Unit, Effect, Overlay };
BOOST_DESCRIBE_ENUM(SortingLayer, Background, Ground, Default, Unit, Effect, Overlay)

/// Something with a place in the world's drawing order: by layer, then by order, then by age.
class Sortable : public Component {
public:
    struct Key {
        SortingLayer layer;
        int order;
        std::uint64_t age;

        auto operator<=>(const Key&) const = default;
    };

    SortingLayer sortingLayer() const { return sortingLayer_; }
    void setSortingLayer(SortingLayer layer) { sortingLayer_ = layer; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    Key sortKey() const;

    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }

private:
    SortingLayer sortingLayer_ = SortingLayer::Default;
    int sortingOrder_ = 0;
    bool ySort = false; ///< adds -10 y to the order, so that what stands lower is in front
    Color color_;

    ENGINE_FIELDS(Component, sortingLayer_, sortingOrder_, ySort, color_)
};

/// Makes the renderers on and below its object sort as one thing, and multiplies their colours by its own. Among
/// themselves they keep their order. Where groups nest, the outermost counts.
class SortingGroup final : public Sortable {
private:
    void onEnabled() override { regroup(); }
    void onDisabled() override { regroup(); }
    void regroup();
};

/// Draws something in the world while it is enabled and visible.
class WorldRenderer : public Sortable {
public:
    /// Those that are enabled, in no order.
    static std::span<WorldRenderer* const> all();

    /// Hiding, unlike disabling, leaves an animation running.
    bool isVisible() const { return visible; }
    void setVisible(bool value) { visible = value; }
    /// Covers the shape with a colour, as far as its alpha says.
    void setFlash(const Color& color) { flash = color; }

    const SortingGroup* group() const { return group_.get(); }
    /// Where it is drawn: as its transform says, except that a moving body is shown between its last two steps.
    Affine drawnTransform() const;
    Paint paint() const;

    /// A rectangle in its own space that holds all it draws; none if it is never to be culled.
    virtual std::optional<Rect> localBounds() const { return std::nullopt; }
    virtual void draw(DrawList& list, const Affine& localToPixels, const Paint& paint) = 0;

    /// Whether what it draws follows from its place, its paint and its `changeCount` alone, so that a picture of it
    /// stays true while these do. One that animates by itself is not still.
    virtual bool isStill() const { return false; }
    /// The rectangle in its own space that it fills with the paint's colour alone, if that is all it draws.
    virtual std::optional<Rect> plainRect() const { return std::nullopt; }
    /// Goes up whenever something else that it draws changes.
    std::uint64_t changeCount() const { return changes; }

protected:
    void noteChange() { ++changes; }
    void onEnabled() override;
    void onDisabled() override;
    void onParentChanged() override { findOwners(); }

private:
    friend class SortingGroup;

    void findOwners();

    bool visible = true;
    bool additive = false;
    Color flash = Color::white().withAlpha(0);
    Handle<SortingGroup> group_;
    Handle<Body> body;
    std::size_t indexInList = 0;
    std::uint64_t changes = 0;

    ENGINE_FIELDS(Sortable, visible, additive, flash)
};

} // namespace Engine
