#include "engine/world/physics.h"

#include "core/singleton.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace Engine {

/// Keeps the enabled colliders in square cells by their centres, so that a query tests only those in the cells that its
/// shape, grown by the largest collider, covers. A collider whose transform may have moved is put back in its cell
/// before the next query; the transform tells it so, also when a parent moved. A query whose shape covers more cells
/// than are taken walks all colliders instead, which answers the same.
struct PhysicsGrid : Singleton<PhysicsGrid> {
    static constexpr float cellSize = 8;
    /// Beyond this many cells from the origin, and for a centre that is not a number, a collider is tested by every
    /// query.
    static constexpr double farthestCell = 1 << 30;

    auto placeOf(const CircleCollider& collider) {
        return std::ranges::lower_bound(colliders, collider.instanceId(), {}, &CircleCollider::instanceId);
    }

    static Vec2 centreOf(const CircleCollider& collider) {
        return collider.sceneObject().transform().localToWorld().apply(collider.offset());
    }

    static float reachOf(const CircleCollider& collider) {
        const Affine& map = collider.sceneObject().transform().localToWorld();
        return collider.radius() * std::sqrt(std::max(map.a * map.a + map.b * map.b, map.c * map.c + map.d * map.d));
    }

    /// Coordinates are counted from the farthest cell, so that no key is `stray`: the cell at (-1, -1) would be.
    static std::uint64_t keyOf(std::int64_t x, std::int64_t y) {
        const auto fromFarthest = [](std::int64_t coordinate) {
            return static_cast<std::uint32_t>(coordinate + static_cast<std::int64_t>(farthestCell));
        };
        return std::uint64_t{fromFarthest(x)} << 32 | fromFarthest(y);
    }

    static std::optional<std::int64_t> cellOf(float coordinate) {
        const double cell = std::floor(static_cast<double>(coordinate) / cellSize);
        return std::abs(cell) < farthestCell ? std::optional(static_cast<std::int64_t>(cell)) : std::nullopt;
    }

    void place(CircleCollider& collider) {
        collider.hasMoved = false;
        link(collider);
        collider.isPlaced = true;
        collider.sceneObject().transform().addWatcher(collider);
    }

    void remove(CircleCollider& collider) {
        unlink(collider);
        collider.isPlaced = false;
        if (std::exchange(collider.hasMoved, false))
            std::erase(moved, &collider);
    }

    void noteMove(CircleCollider& collider) {
        if (collider.isPlaced && !std::exchange(collider.hasMoved, true))
            moved.push_back(&collider);
    }

    /// Puts the colliders that may have moved back in their cells.
    void settle() {
        if (moved.empty())
            return;
        for (CircleCollider* collider : moved) {
            collider->hasMoved = false;
            unlink(*collider);
            link(*collider);
        }
        moved.clear();
    }

    void link(CircleCollider& collider) {
        const Vec2 centre = centreOf(collider);
        largestReach = std::max(largestReach, reachOf(collider));
        const std::optional<std::int64_t> x = cellOf(centre.x), y = cellOf(centre.y);
        collider.cell = x && y ? keyOf(*x, *y) : stray;
        std::vector<CircleCollider*>& held = x && y ? cells[collider.cell] : strays;
        if (held.empty() && collider.cell != stray)
            ++takenCells;
        collider.slot = held.size();
        held.push_back(&collider);
        ++generation;
    }

    /// Empty cells keep their memory until there are no colliders at all. The last of the cell takes the place of the
    /// one that leaves, so that leaving a crowded cell costs no more than leaving an empty one: a query sorts what it
    /// finds in the cells, so their order does not count.
    void unlink(CircleCollider& collider) {
        std::vector<CircleCollider*>& held = collider.cell == stray ? strays : cells.at(collider.cell);
        if (collider.slot < held.size() && held[collider.slot] == &collider) {
            CircleCollider* last = held.back();
            held[collider.slot] = last;
            last->slot = collider.slot;
            held.pop_back();
        } else {
            std::erase(held, &collider);
        }
        if (held.empty() && collider.cell != stray)
            --takenCells;
        if (colliders.empty()) {
            cells.clear();
            takenCells = 0;
            largestReach = 0;
        }
        ++generation;
    }

    /// A box with rounded corners, which covers both shapes of query.
    static bool touches(const CircleCollider& collider, Vec2 center, Vec2 halfSize, float rounding) {
        const Affine& map = collider.sceneObject().transform().localToWorld();
        const Vec2 position = map.apply(collider.offset());
        const float scale = std::sqrt(std::max(map.a * map.a + map.b * map.b, map.c * map.c + map.d * map.d));
        const float reach = rounding + collider.radius() * scale;
        const float dx = std::max(std::abs(position.x - center.x) - halfSize.x, 0.0f);
        const float dy = std::max(std::abs(position.y - center.y) - halfSize.y, 0.0f);
        return reach >= 0 && dx * dx + dy * dy <= reach * reach;
    }

    int overlap(Vec2 center, Vec2 halfSize, float rounding, int layerMask, std::vector<CircleCollider*>& results) {
        results.clear();
        settle();
        const auto search = [&](CircleCollider* collider) {
            if ((layerMask >> collider->sceneObject().layer() & 1) != 0 &&
                touches(*collider, center, halfSize, rounding))
                results.push_back(collider);
        };
        // A little more, for the rounding of the test itself.
        const double margin = (static_cast<double>(rounding) + largestReach) * (1 + 1e-5) +
                              (std::abs(center.x) + std::abs(center.y) + halfSize.x + halfSize.y) * 1e-5 + 1e-3;
        // Cells lie within the farthest; beyond them there are only strays.
        const auto cellBound = [](double coordinate) {
            return std::clamp(std::floor(coordinate / cellSize), -farthestCell, farthestCell);
        };
        const double left = cellBound(center.x - halfSize.x - margin);
        const double right = cellBound(center.x + halfSize.x + margin);
        const double bottom = cellBound(center.y - halfSize.y - margin);
        const double top = cellBound(center.y + halfSize.y + margin);
        // Also when a bound is not a number, which the comparison refuses.
        if (!((right - left + 1) * (top - bottom + 1) <= static_cast<double>(takenCells))) {
            std::ranges::for_each(colliders, search);
            return static_cast<int>(results.size());
        }
        for (auto x = static_cast<std::int64_t>(left); x <= static_cast<std::int64_t>(right); ++x) {
            for (auto y = static_cast<std::int64_t>(bottom); y <= static_cast<std::int64_t>(top); ++y) {
                if (const auto found = cells.find(keyOf(x, y)); found != cells.end())
                    std::ranges::for_each(found->second, search);
            }
        }
        std::ranges::for_each(strays, search);
        std::ranges::sort(results, {}, &CircleCollider::instanceId);
        return static_cast<int>(results.size());
    }

    static constexpr std::uint64_t stray = std::numeric_limits<std::uint64_t>::max();

    std::vector<CircleCollider*> colliders; // oldest first
    std::unordered_map<std::uint64_t, std::vector<CircleCollider*>> cells;
    std::size_t takenCells = 0;
    std::vector<CircleCollider*> strays;
    std::vector<CircleCollider*> moved;
    float largestReach = 0; ///< of all placed since there were none
    std::uint64_t generation = 0;
    bool isFrozen = false;
};

void CircleCollider::setRadius(float radius) {
    radius_ = radius;
    if (PhysicsGrid::hasInstance())
        PhysicsGrid::instance().noteMove(*this);
}

void CircleCollider::setOffset(Vec2 offset) {
    offset_ = offset;
    if (PhysicsGrid::hasInstance())
        PhysicsGrid::instance().noteMove(*this);
}

void CircleCollider::onEnabled() {
    PhysicsGrid& grid = PhysicsGrid::instance();
    grid.colliders.insert(grid.placeOf(*this), this);
    grid.place(*this);
}

void CircleCollider::onDisabled() {
    transform().removeWatcher(*this);
    isPlaced = false;
    if (!PhysicsGrid::hasInstance())
        return;
    PhysicsGrid& grid = PhysicsGrid::instance();
    std::erase(grid.colliders, this);
    grid.remove(*this);
}

void CircleCollider::onTransformInvalidated() {
    if (PhysicsGrid::hasInstance())
        PhysicsGrid::instance().noteMove(*this);
}

Vec2 Body::position() const {
    return transform().position();
}

void Body::setPosition(Vec2 position) {
    stepMovedIn = never;
    transform().setPosition(position);
}

void Body::movePosition(Vec2 destination) {
    if (Physics::isFrozen())
        return;
    if (Time::inFixedStep()) {
        if (std::exchange(stepMovedIn, Time::fixedStepCount()) != Time::fixedStepCount())
            stepMove = {};
        stepMove += destination - position();
    }
    transform().setPosition(destination);
}

Vec2 Body::drawOffset() const {
    return stepMovedIn == Time::fixedStepCount() ? stepMove * (Time::fixedStepFraction() - 1) : Vec2(0);
}

int Physics::overlapCircle(Vec2 center, float radius, int layerMask, std::vector<CircleCollider*>& results) {
    return PhysicsGrid::instance().overlap(center, Vec2(0), radius, layerMask, results);
}

int Physics::overlapBox(Vec2 center, Vec2 size, int layerMask, std::vector<CircleCollider*>& results) {
    return PhysicsGrid::instance().overlap(center, glm::abs(size) / 2.0f, 0, layerMask, results);
}

std::vector<CircleCollider*> Physics::overlapCircle(Vec2 center, float radius, int layerMask) {
    std::vector<CircleCollider*> results;
    overlapCircle(center, radius, layerMask, results);
    return results;
}

std::vector<CircleCollider*> Physics::overlapBox(Vec2 center, Vec2 size, int layerMask) {
    std::vector<CircleCollider*> results;
    overlapBox(center, size, layerMask, results);
    return results;
}

std::uint64_t Physics::generation() {
    PhysicsGrid& grid = PhysicsGrid::instance();
    grid.settle();
    return grid.generation;
}

bool Physics::isFrozen() {
    return PhysicsGrid::instance().isFrozen;
}

void Physics::setFrozen(bool frozen) {
    PhysicsGrid::instance().isFrozen = frozen;
}

} // namespace Engine
