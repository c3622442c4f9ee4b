#include "engine/world/physics.h"

#include "core/singleton.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace Engine {
namespace {

/// How far, squared, the point lies outside the upright box.
float squaredDistanceToBox(Vec2 point, Vec2 center, Vec2 halfSize) {
    const Vec2 outside = glm::max(glm::abs(point - center) - halfSize, Vec2(0));
    return glm::dot(outside, outside);
}

float squaredDistanceToSegment(Vec2 point, Vec2 start, Vec2 end) {
    const Vec2 along = end - start;
    const float squaredLength = glm::dot(along, along);
    const float share = squaredLength > 0 ? std::clamp(glm::dot(point - start, along) / squaredLength, 0.0f, 1.0f) : 0;
    const Vec2 away = point - (start + along * share);
    return glm::dot(away, away);
}

/// Whether the segment meets the upright box, its edges included: what is left of it after cutting off what lies
/// beyond each side.
bool meetsBox(Vec2 start, Vec2 end, Vec2 center, Vec2 halfSize) {
    float enter = 0, leave = 1;
    for (const int axis : {0, 1}) {
        const float from = start[axis] - center[axis];
        const float move = end[axis] - start[axis];
        if (move == 0) {
            if (!(std::abs(from) <= halfSize[axis]))
                return false;
            continue;
        }
        const float a = (-halfSize[axis] - from) / move, b = (halfSize[axis] - from) / move;
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
        if (!(enter <= leave))
            return false;
    }
    return true;
}

/// By the even-odd rule: whether a ray from the point crosses the outline an odd number of times.
bool encloses(const std::vector<Vec2>& outline, Vec2 point) {
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 a = outline[i], b = outline[j];
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

/// Whether the outline comes within `rounding` of the upright box: inside the outline, or near one of its edges. Two
/// shapes apart are nearest at a corner of one of them, so an edge that misses the box is near it only at one of its
/// ends or at one of the box's corners.
bool outlineTouches(const std::vector<Vec2>& outline, Vec2 center, Vec2 halfSize, float rounding) {
    if (outline.empty() || !(rounding >= 0))
        return false;
    if (outline.size() >= 3 && encloses(outline, center))
        return true;
    const float squaredReach = rounding * rounding;
    const std::array<Vec2, 4> corners{center - halfSize, center + Vec2(halfSize.x, -halfSize.y), center + halfSize,
                                      center + Vec2(-halfSize.x, halfSize.y)};
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 start = outline[j], end = outline[i];
        if (meetsBox(start, end, center, halfSize) || squaredDistanceToBox(end, center, halfSize) <= squaredReach)
            return true;
        for (const Vec2 corner : corners) {
            if (squaredDistanceToSegment(corner, start, end) <= squaredReach)
                return true;
        }
    }
    return false;
}

} // namespace

/// Keeps the enabled colliders in square cells by their centres, so that a query tests only those in the cells that its
/// shape, grown by the largest collider, covers. A collider whose transform may have moved is put back in its cell
/// before the next query; the transform tells it so, also when a parent moved. A query whose shape covers more cells
/// than are taken walks all colliders instead, which answers the same.
///
/// A cell's list holds each collider's centre, reach and layer beside it, as they were when it was placed, so that a
/// query tests the layers and the shape from one contiguous list and reaches a collider itself only for one it finds.
/// A shape other than a circle is filed by the circle around its outline, and tested against that outline once the
/// circle is found.
struct PhysicsGrid : Singleton<PhysicsGrid> {
    static constexpr float cellSize = 8;
    /// Beyond this many cells from the origin, and for a centre that is not a number, a collider is tested by every
    /// query.
    static constexpr double farthestCell = 1 << 30;
    /// The list of the strays, among those of the cells.
    static constexpr std::uint32_t strayList = 0;

    struct Placed {
        Vec2 centre;
        float reach;
        std::int16_t layer; // layers are bits of a mask: this many is plenty
        bool isRound;
        Collider* collider;
    };

    /// Which list holds each taken key: open addressing with linear probing, each key beside its list so that a probe
    /// reads one place. Keys are only ever added, until there are no colliders at all.
    class CellTable {
    public:
        static constexpr std::uint32_t none = 0;

        std::uint32_t find(std::uint64_t key) const {
            if (places.empty())
                return none;
            for (std::size_t place = homeOf(key);; place = (place + 1) & mask()) {
                if (places[place].list == none || places[place].key == key)
                    return places[place].list;
            }
        }

        void add(std::uint64_t key, std::uint32_t list) {
            if ((count + 1) * 2 > places.size())
                grow();
            std::size_t place = homeOf(key);
            while (places[place].list != none)
                place = (place + 1) & mask();
            places[place] = {key, list};
            ++count;
        }

        void clear() {
            places.clear();
            count = 0;
        }

    private:
        struct Place {
            std::uint64_t key = 0;
            std::uint32_t list = none;
        };

        std::size_t mask() const { return places.size() - 1; }
        /// Neighbouring cells differ in few bits: a multiplication spreads them before the top bits are taken.
        std::size_t homeOf(std::uint64_t key) const {
            return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask();
        }

        void grow() {
            const std::vector<Place> old = std::exchange(places, {});
            places.resize(std::max<std::size_t>(64, old.size() * 2));
            count = 0;
            for (const Place& place : old) {
                if (place.list != none)
                    add(place.key, place.list);
            }
        }

        std::vector<Place> places;
        std::size_t count = 0;
    };

    auto placeOf(const Collider& collider) {
        return std::ranges::lower_bound(colliders, collider.instanceId(), {}, &Collider::instanceId);
    }

    static Vec2 centreOf(const CircleCollider& collider) {
        return collider.sceneObject().transform().localToWorld().apply(collider.offset());
    }

    static float reachOf(const CircleCollider& collider) {
        const Affine& map = collider.sceneObject().transform().localToWorld();
        return collider.radius() * std::sqrt(std::max(map.a * map.a + map.b * map.b, map.c * map.c + map.d * map.d));
    }

    /// Takes the collider's outline in the world as it is now, and answers the circle around it.
    static std::pair<Vec2, float> encircle(Collider& collider) {
        std::vector<Vec2>& outline = collider.placedOutline;
        outline.clear();
        collider.outline(outline);
        if (outline.empty())
            return {collider.sceneObject().transform().position(), 0.0f};
        Vec2 low = outline.front(), high = outline.front();
        for (const Vec2 point : outline) {
            low = glm::min(low, point);
            high = glm::max(high, point);
        }
        const Vec2 centre = (low + high) / 2.0f;
        float reach = 0;
        for (const Vec2 point : outline)
            reach = std::max(reach, glm::distance(point, centre));
        // What the rounding of the distances may have left out.
        return {centre, reach * (1 + 1e-6f)};
    }

    static bool finds(const Collider& collider, bool isRound, Vec2 center, Vec2 halfSize, float rounding) {
        return isRound || outlineTouches(collider.placedOutline, center, halfSize, rounding);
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

    void place(Collider& collider) {
        collider.hasMoved = false;
        // Whatever list it was in before may be another cell's by now.
        collider.cell = stray;
        link(collider);
        collider.isPlaced = true;
        collider.sceneObject().transform().addWatcher(collider);
    }

    void remove(Collider& collider) {
        unlink(collider);
        collider.isPlaced = false;
        if (std::exchange(collider.hasMoved, false))
            std::erase(moved, &collider);
    }

    void noteMove(Collider& collider) {
        if (collider.isPlaced && !std::exchange(collider.hasMoved, true))
            moved.push_back(&collider);
    }

    /// Puts the colliders that may have moved back in their cells.
    void settle() {
        if (moved.empty())
            return;
        for (Collider* collider : moved) {
            collider->hasMoved = false;
            unlink(*collider);
            link(*collider);
        }
        moved.clear();
    }

    /// The list of the cell with that key, made if there is none yet.
    std::uint32_t listOf(std::uint64_t key) {
        std::uint32_t list = cellTable.find(key);
        if (list == CellTable::none) {
            list = static_cast<std::uint32_t>(lists.size());
            lists.emplace_back();
            cellTable.add(key, list);
        }
        return list;
    }

    void link(Collider& collider) {
        const bool isRound = collider.shape == Collider::Shape::Circle;
        const auto [centre, reach] = isRound ? std::pair(centreOf(static_cast<const CircleCollider&>(collider)),
                                                         reachOf(static_cast<const CircleCollider&>(collider)))
                                             : encircle(collider);
        largestReach = std::max(largestReach, reach);
        const std::optional<std::int64_t> x = cellOf(centre.x), y = cellOf(centre.y);
        const std::uint64_t key = x && y ? keyOf(*x, *y) : stray;
        // Most moves stay within the cell: its list is known then.
        if (key == stray)
            collider.cellList = strayList;
        else if (key != collider.cell)
            collider.cellList = listOf(key);
        collider.cell = key;
        collider.placedCentre = centre;
        collider.placedReach = reach;
        collider.placedLayer = collider.sceneObject().layer();
        std::vector<Placed>& held = lists.at(collider.cellList);
        if (held.empty() && key != stray)
            ++takenCells;
        collider.slot = static_cast<std::uint32_t>(held.size());
        held.push_back({centre, reach, static_cast<std::int16_t>(collider.placedLayer), isRound, &collider});
        ++generation;
    }

    /// Empty cells keep their memory until there are no colliders at all. The last of the cell takes the place of the
    /// one that leaves, so that leaving a crowded cell costs no more than leaving an empty one: a query sorts what it
    /// finds in the cells, so their order does not count.
    void unlink(Collider& collider) {
        std::vector<Placed>& held = lists.at(collider.cellList);
        if (collider.slot < held.size() && held[collider.slot].collider == &collider) {
            const Placed last = held.back();
            held[collider.slot] = last;
            last.collider->slot = collider.slot;
            held.pop_back();
        } else {
            std::erase_if(held, [&](const Placed& placed) { return placed.collider == &collider; });
        }
        if (held.empty() && collider.cell != stray)
            --takenCells;
        if (colliders.empty()) {
            lists.resize(1);
            lists.front().clear();
            cellTable.clear();
            takenCells = 0;
            largestReach = 0;
        }
        ++generation;
    }

    /// A box with rounded corners, which covers both shapes of query.
    static bool touches(Vec2 position, float colliderReach, Vec2 center, Vec2 halfSize, float rounding) {
        const float reach = rounding + colliderReach;
        const float dx = std::max(std::abs(position.x - center.x) - halfSize.x, 0.0f);
        const float dy = std::max(std::abs(position.y - center.y) - halfSize.y, 0.0f);
        return reach >= 0 && dx * dx + dy * dy <= reach * reach;
    }

    int overlap(Vec2 center, Vec2 halfSize, float rounding, int layerMask, std::vector<Collider*>& results) {
        results.clear();
        settle();
        const auto isOnLayers = [&](int layer) { return (layerMask >> layer & 1) != 0; };
        const auto search = [&](const std::vector<Placed>& held) {
            for (const Placed& placed : held) {
                if (isOnLayers(placed.layer) && touches(placed.centre, placed.reach, center, halfSize, rounding) &&
                    finds(*placed.collider, placed.isRound, center, halfSize, rounding))
                    results.push_back(placed.collider);
            }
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
            for (Collider* collider : colliders) {
                if (isOnLayers(collider->placedLayer) &&
                    touches(collider->placedCentre, collider->placedReach, center, halfSize, rounding) &&
                    finds(*collider, collider->shape == Collider::Shape::Circle, center, halfSize, rounding))
                    results.push_back(collider);
            }
            return static_cast<int>(results.size());
        }
        for (auto x = static_cast<std::int64_t>(left); x <= static_cast<std::int64_t>(right); ++x) {
            for (auto y = static_cast<std::int64_t>(bottom); y <= static_cast<std::int64_t>(top); ++y) {
                if (const std::uint32_t list = cellTable.find(keyOf(x, y)); list != CellTable::none)
                    search(lists[list]);
            }
        }
        search(lists[strayList]);
        std::ranges::sort(results, {}, &Collider::instanceId);
        return static_cast<int>(results.size());
    }

    static constexpr std::uint64_t stray = std::numeric_limits<std::uint64_t>::max();

    std::vector<Collider*> colliders; // oldest first
    CellTable cellTable;
    /// The strays first, then a list for each cell that has held a collider.
    std::vector<std::vector<Placed>> lists = std::vector<std::vector<Placed>>(1);
    std::size_t takenCells = 0;
    std::vector<Collider*> moved;
    float largestReach = 0; ///< of all placed since there were none
    std::uint64_t generation = 0;
    bool isFrozen = false;
};

void Collider::noteReshaped() {
    if (PhysicsGrid::hasInstance())
        PhysicsGrid::instance().noteMove(*this);
}

void Collider::onEnabled() {
    PhysicsGrid& grid = PhysicsGrid::instance();
    grid.colliders.insert(grid.placeOf(*this), this);
    grid.place(*this);
}

void Collider::onDisabled() {
    transform().removeWatcher(*this);
    isPlaced = false;
    if (!PhysicsGrid::hasInstance())
        return;
    PhysicsGrid& grid = PhysicsGrid::instance();
    std::erase(grid.colliders, this);
    grid.remove(*this);
}

void Collider::onTransformInvalidated() {
    noteReshaped();
}

void Collider::onLayerChanged() {
    noteReshaped();
}

void CircleCollider::setRadius(float radius) {
    radius_ = radius;
    noteReshaped();
}

void CircleCollider::setOffset(Vec2 offset) {
    offset_ = offset;
    noteReshaped();
}

void BoxCollider::setSize(Vec2 size) {
    size_ = size;
    noteReshaped();
}

void BoxCollider::setOffset(Vec2 offset) {
    offset_ = offset;
    noteReshaped();
}

void BoxCollider::outline(std::vector<Vec2>& points) const {
    const Affine& map = transform().localToWorld();
    const Vec2 half = size_ / 2.0f;
    for (const Vec2 corner : {-half, Vec2(half.x, -half.y), half, Vec2(-half.x, half.y)})
        points.push_back(map.apply(offset_ + corner));
}

void PolygonCollider::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    noteReshaped();
}

void PolygonCollider::outline(std::vector<Vec2>& points) const {
    const Affine& map = transform().localToWorld();
    for (const Vec2 point : points_)
        points.push_back(map.apply(point));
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

int Physics::overlapCircle(Vec2 center, float radius, int layerMask, std::vector<Collider*>& results) {
    return PhysicsGrid::instance().overlap(center, Vec2(0), radius, layerMask, results);
}

int Physics::overlapBox(Vec2 center, Vec2 size, int layerMask, std::vector<Collider*>& results) {
    return PhysicsGrid::instance().overlap(center, glm::abs(size) / 2.0f, 0, layerMask, results);
}

std::vector<Collider*> Physics::overlapCircle(Vec2 center, float radius, int layerMask) {
    std::vector<Collider*> results;
    overlapCircle(center, radius, layerMask, results);
    return results;
}

std::vector<Collider*> Physics::overlapBox(Vec2 center, Vec2 size, int layerMask) {
    std::vector<Collider*> results;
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
