#pragma once

#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/transform.h"

namespace Engine {

/// A circle that queries find while it is enabled. It is on its object's layer, and grows with its object's scale.
class CircleCollider final : public Component, TransformWatcher {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);

    /// The component that those who find the collider deal with, kept here so that they need not look it up. Whoever
    /// sets it knows its class. Null until set, and again once that component is destroyed, which may be before the
    /// collider is.
    Component* owner() const { return owner_.get(); }
    void setOwner(Component* owner) { owner_ = owner; }

private:
    friend struct PhysicsGrid;

    void onEnabled() override;
    void onDisabled() override;
    void onTransformInvalidated() override;
    void onLayerChanged() override;

    float radius_ = 0.5f;
    Vec2 offset_{};
    Handle<Component> owner_;
    // Where the index holds it, while it is enabled: the cell's key and list, its place in that list, and the centre,
    // reach and layer it was placed with, which hold until it is noted as moved.
    std::uint64_t cell = 0;
    std::uint32_t cellList = 0;
    std::uint32_t slot = 0;
    Vec2 placedCentre{};
    float placedReach = 0;
    int placedLayer = 0;
    bool isPlaced = false;
    bool hasMoved = false;

    ENGINE_FIELDS(Component, radius_, offset_)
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

/// Finds colliders. Results come in the order the colliders were created, and reflect every move made so far.
/// A layer mask has the bit of each layer to search. A query looks only at the colliders near its shape, so its cost
/// follows what it covers rather than how many colliders there are.
namespace Physics {

/// Those that touch the circle. These two refill `results`, which keeps its memory, and answer their number.
int overlapCircle(Vec2 center, float radius, int layerMask, std::vector<CircleCollider*>& results);
/// Those that touch the axis-aligned box.
int overlapBox(Vec2 center, Vec2 size, int layerMask, std::vector<CircleCollider*>& results);

std::vector<CircleCollider*> overlapCircle(Vec2 center, float radius, int layerMask);
std::vector<CircleCollider*> overlapBox(Vec2 center, Vec2 size, int layerMask);

/// Changes whenever a collider is enabled, disabled, moved or resized, or its object changes layer, so that an answer
/// kept with it holds while it stays the same.
std::uint64_t generation();

/// While frozen, `Body::movePosition` does nothing. Queries still work.
bool isFrozen();
void setFrozen(bool frozen);

} // namespace Physics

} // namespace Engine
