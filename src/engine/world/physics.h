#pragma once

#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/transform.h"

#include <cstdint>
#include <vector>

namespace Engine {

/// A shape that queries find while it is enabled. It is on its object's layer, and moves, turns and grows with its
/// object.
class Collider : public Component, TransformWatcher {
public:
    /// The component that those who find the collider deal with, kept here so that they need not look it up. Whoever
    /// sets it knows its class. Null until set, and again once that component is destroyed, which may be before the
    /// collider is.
    Component* owner() const { return owner_.get(); }
    void setOwner(Component* owner) { owner_ = owner; }

protected:
    enum class Shape : std::uint8_t { Circle, Outline };

    explicit Collider(Shape shape) : shape(shape) {}
    /// Tells the queries that the shape has changed.
    void noteReshaped();

private:
    friend struct PhysicsGrid;

    /// Where the shape lies in the world, in order round it: for every shape but the circle.
    virtual void outline(std::vector<Vec2>& /*points*/) const {}

    void onEnabled() override;
    void onDisabled() override;
    void onTransformInvalidated() override;
    void onLayerChanged() override;

    Handle<Component> owner_;
    // Where the index holds it, while it is enabled: the cell's key and list, its place in that list, and the centre,
    // reach and layer it was placed with, which hold until it is noted as moved; for a shape other than a circle also
    // its outline then, which the reach from the centre encloses.
    std::uint64_t cell = 0;
    std::uint32_t cellList = 0;
    std::uint32_t slot = 0;
    Vec2 placedCentre{};
    float placedReach = 0;
    int placedLayer = 0;
    std::vector<Vec2> placedOutline;
    Shape shape;
    bool isPlaced = false;
    bool hasMoved = false;
};

/// A circle.
class CircleCollider final : public Collider {
public:
    CircleCollider() : Collider(Shape::Circle) {}

    float radius() const { return radius_; }
    void setRadius(float radius);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);

private:
    float radius_ = 0.5f;
    Vec2 offset_{};

    ENGINE_FIELDS(Collider, radius_, offset_)
};

/// A rectangle, upright in its object's space, centred on the offset from its object's position.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Shape::Outline) {}

    Vec2 size() const { return size_; }
    void setSize(Vec2 size);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);

private:
    void outline(std::vector<Vec2>& points) const override;

    Vec2 size_{1, 1};
    Vec2 offset_{};

    ENGINE_FIELDS(Collider, size_, offset_)
};

/// A polygon through its points, in its object's space. It may be concave: its inside is what the even-odd rule gives.
/// One or two points make a point or a segment, and none a shape that nothing touches.
class PolygonCollider final : public Collider {
public:
    PolygonCollider() : Collider(Shape::Outline) {}

    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);

private:
    void outline(std::vector<Vec2>& points) const override;

    std::vector<Vec2> points_;

    ENGINE_FIELDS(Collider, points_)
};

/// Moves its object in fixed steps. Its position is its transform's; what is drawn on and below it glides from one
/// step's position to the next. Nothing pushes it, and it pushes nothing.
class Body final : public Component {
public:
    Vec2 position() const;
    /// Jumps there, even while physics is frozen.
    void setPosition(Vec2 position);
    /// Takes effect at once, unless physics is frozen.
    void movePosition(Vec2 position);

    /// From its position to where it is drawn in this frame.
    Vec2 drawOffset() const;

private:
    static constexpr std::int64_t never = -1;

    void onDisabled() override { stepMovedIn = never; }

    std::int64_t stepMovedIn = never;
    Vec2 stepMove{};
};

/// Finds colliders of every shape. Results come in the order the colliders were created, and reflect every move made
/// so far.
/// A layer mask has the bit of each layer to search. A query looks only at the colliders near its shape, so its cost
/// follows what it covers rather than how many colliders there are.
namespace Physics {

/// Those that touch the circle. These two refill `results`, which keeps its memory, and answer their number.
int overlapCircle(Vec2 center, float radius, int layerMask, std::vector<Collider*>& results);
/// Those that touch the axis-aligned box.
int overlapBox(Vec2 center, Vec2 size, int layerMask, std::vector<Collider*>& results);

std::vector<Collider*> overlapCircle(Vec2 center, float radius, int layerMask);
std::vector<Collider*> overlapBox(Vec2 center, Vec2 size, int layerMask);

/// Changes whenever a collider is enabled, disabled, moved or resized, or its object changes layer, so that an answer
/// kept with it holds while it stays the same.
std::uint64_t generation();

/// While frozen, `Body::movePosition` does nothing. Queries still work.
bool isFrozen();
void setFrozen(bool frozen);

} // namespace Physics

} // namespace Engine
