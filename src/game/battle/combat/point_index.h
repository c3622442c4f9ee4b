#pragma once

#include "engine/math/vector.h"
#include "game/battle/combat/combat_util.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Kelvo::Marchfall::Dungeon {

/// Points sorted into square buckets by place, so that the nearest one that a test accepts is found among those around
/// the query instead of by trying all of them. Ties go to the earliest point: the answer is the one that a walk through
/// every point in order, keeping only a strictly nearer one, would give. Keeps its memory from one filling to the next.
class PointIndex {
public:
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

    /// Replaces the points by a copy of these. One that is not finite is left out: no distance to it is ever the
    /// smallest.
    void assign(std::span<const Engine::Vec2> points);

    /// The index of the point nearest to `from`, by `CombatUtil::squaredDistance`, for which `accept(index)` holds, or
    /// `none`. `accept` is asked only of a point that would be the best so far.
    template <typename Accept>
    std::size_t nearest(Engine::Vec2 from, Accept&& accept) const;

private:
    struct Entry {
        std::uint32_t index;
        Engine::Vec2 place;
    };
    struct Bucket {
        std::int64_t x;
        std::int64_t y;
    };

    static bool isFinite(Engine::Vec2 place) { return std::isfinite(place.x) && std::isfinite(place.y); }
    Bucket bucketOf(Engine::Vec2 place) const;
    std::span<const Entry> bucketAt(std::int64_t x, std::int64_t y) const;

    // Sorted by bucket, row after row, and by index within each.
    std::vector<Entry> entries;
    std::vector<std::uint32_t> bucketStarts;
    // The sort's own, kept for their memory.
    std::vector<std::size_t> bucketOfEntry;
    std::vector<std::uint32_t> nextInBucket;
    std::vector<Entry> sorted;
    Engine::Vec2 origin{};
    double bucketSize = 1;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
};

template <typename Accept>
std::size_t PointIndex::nearest(Engine::Vec2 from, Accept&& accept) const {
    std::size_t best = none;
    float bestDistance = std::numeric_limits<float>::infinity();
    const auto consider = [&](std::span<const Entry> bucket) {
        for (const Entry& entry : bucket) {
            const float distance = CombatUtil::squaredDistance(from, entry.place);
            const bool isBetter =
                distance < bestDistance || (best != none && distance == bestDistance && entry.index < best);
            if (isBetter && accept(static_cast<std::size_t>(entry.index))) {
                best = entry.index;
                bestDistance = distance;
            }
        }
    };
    // From an infinite or undefined place no distance is below infinity.
    if (columns == 0 || !isFinite(from))
        return none;

    // Ring by ring of buckets around the one `from` falls in, which may lie outside them all. A point on ring `ring`
    // is at least `ring - 1` buckets away along one axis; the margin covers the rounding of the places.
    const Bucket centre = bucketOf(from);
    const std::int64_t firstRing =
        std::max({std::int64_t{0}, -centre.x, centre.x - (columns - 1), -centre.y, centre.y - (rows - 1)});
    const std::int64_t lastRing = std::max({centre.x, columns - 1 - centre.x, centre.y, rows - 1 - centre.y});
    for (std::int64_t ring = firstRing; ring <= lastRing; ++ring) {
        const double gap = static_cast<double>(ring - 1) * bucketSize * (1 - 1e-4);
        if (best != none && gap > 0 && gap * gap > bestDistance)
            break;
        const std::int64_t left = std::max(centre.x - ring, std::int64_t{0});
        const std::int64_t right = std::min(centre.x + ring, columns - 1);
        for (const std::int64_t y : {centre.y - ring, centre.y + ring}) {
            if (y >= 0 && y < rows) {
                for (std::int64_t x = left; x <= right; ++x)
                    consider(bucketAt(x, y));
            }
            if (ring == 0)
                break;
        }
        const std::int64_t bottom = std::max(centre.y - ring + 1, std::int64_t{0});
        const std::int64_t top = std::min(centre.y + ring - 1, rows - 1);
        for (const std::int64_t x : {centre.x - ring, centre.x + ring}) {
            if (ring == 0 || x < 0 || x >= columns)
                continue;
            for (std::int64_t y = bottom; y <= top; ++y)
                consider(bucketAt(x, y));
        }
    }
    return best;
}

} // namespace Kelvo::Marchfall::Dungeon
