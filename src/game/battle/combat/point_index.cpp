#include "game/battle/combat/point_index.h"

#include <algorithm>
#include <cmath>

namespace Kelvo::Marchfall::Dungeon {

namespace {

/// About two points to a bucket, and about no more buckets a side than this.
constexpr double pointsInBucket = 2;
constexpr double mostBucketsInSide = 64;

} // namespace

void PointIndex::assign(std::span<const Engine::Vec2> points) {
    entries.clear();
    bucketStarts.clear();
    bucketOfEntry.clear();
    columns = rows = 0;

    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY, farthest = 0;
    for (std::size_t index = 0; index < points.size(); ++index) {
        const Engine::Vec2 place = points[index];
        if (!isFinite(place))
            continue;
        entries.push_back({static_cast<std::uint32_t>(index), place});
        left = std::min(left, double{place.x});
        right = std::max(right, double{place.x});
        bottom = std::min(bottom, double{place.y});
        top = std::max(top, double{place.y});
        farthest = std::max({farthest, std::abs(double{place.x}), std::abs(double{place.y})});
    }
    if (entries.empty())
        return;

    const double width = right - left;
    const double height = top - bottom;
    const auto count = static_cast<double>(entries.size());
    // Never so small against the places that their rounding could move a point by a bucket. Doubles hold any
    // float's square.
    bucketSize = std::max({std::sqrt(width * height * pointsInBucket / count),
                           std::max(width, height) / mostBucketsInSide, farthest * 1e-6, 1e-3});
    origin = {static_cast<float>(left), static_cast<float>(bottom)};
    columns = static_cast<std::int64_t>(width / bucketSize) + 1;
    rows = static_cast<std::int64_t>(height / bucketSize) + 1;

    // A counting sort, which keeps the order of the indices within each bucket.
    bucketStarts.assign(static_cast<std::size_t>(columns * rows) + 1, 0);
    for (const Entry& entry : entries) {
        // Within the buckets already; the clamp only guards against rounding.
        const Bucket bucket = bucketOf(entry.place);
        const std::size_t place = static_cast<std::size_t>(std::clamp(bucket.y, std::int64_t{0}, rows - 1) * columns +
                                                           std::clamp(bucket.x, std::int64_t{0}, columns - 1));
        bucketOfEntry.push_back(place);
        ++bucketStarts[place + 1];
    }
    for (std::size_t bucket = 1; bucket < bucketStarts.size(); ++bucket)
        bucketStarts[bucket] += bucketStarts[bucket - 1];
    nextInBucket.assign(bucketStarts.begin(), bucketStarts.end() - 1);
    sorted.resize(entries.size());
    for (std::size_t entry = 0; entry < entries.size(); ++entry)
        sorted[nextInBucket[bucketOfEntry[entry]]++] = entries[entry];
    entries.swap(sorted);
}

PointIndex::Bucket PointIndex::bucketOf(Engine::Vec2 place) const {
    // Clamped in doubles first, so that a far query stays within an int's range.
    const auto along = [this](float coordinate, float start, std::int64_t count) {
        const double bucket = std::floor((double{coordinate} - double{start}) / bucketSize);
        return static_cast<std::int64_t>(std::clamp(bucket, -1e12, static_cast<double>(count) + 1e12));
    };
    return {along(place.x, origin.x, columns), along(place.y, origin.y, rows)};
}

std::span<const PointIndex::Entry> PointIndex::bucketAt(std::int64_t x, std::int64_t y) const {
    const auto bucket = static_cast<std::size_t>(y * columns + x);
    return std::span(entries).subspan(bucketStarts[bucket], bucketStarts[bucket + 1] - bucketStarts[bucket]);
}

} // namespace Kelvo::Marchfall::Dungeon
