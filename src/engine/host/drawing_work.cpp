/*
 * Works out how many pixels a draw list's triangles cover, without drawing them, and adds the
 * figures to a `DeviceWork`. Both counting functions walk the batches, find each triangle's
 * corners through the batch's first index and first vertex, and have `areaWithin` cut it to a
 * rectangle and measure what is left. Areas are summed triangle by triangle, so pixels under
 * overlapping triangles count once for each. The sums stay fractional over the whole list and are
 * rounded once at the end, so that triangles smaller than half a pixel still add up.
 */
#include "engine/host/drawing_work.h"

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

struct Point {
    float x, y;
};

/// A triangle cut to a rectangle has at most seven corners.
using Polygon = std::array<Point, 8>;

/// Keeps the part of the polygon on the inner side of one edge of the clip; `inside` tells how far in a point is.
template <typename Inside>
int clipTo(const Polygon& from, int count, Polygon& to, Inside inside) {
    // Walks the edges in order: an inner corner is kept, and an edge that crosses the clip's line
    // adds the crossing. `to` must be another array than `from`, which is still being read. A
    // count of 0 skips the loop, and with it the remainder by zero.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const Point& a = from[i];
        const Point& b = from[(i + 1) % count];
        const float inA = inside(a);
        const float inB = inside(b);
        if (inA >= 0)
            to[kept++] = a;
        if ((inA >= 0) != (inB >= 0)) {
            // The signs differ here, so the divisor is not zero. With `a` 3 inside and `b` 1
            // outside, the crossing lies 3 / (3 + 1) = 0.75 of the way to `b`.
            const float along = inA / (inA - inB);
            to[kept++] = {a.x + (b.x - a.x) * along, a.y + (b.y - a.y) * along};
        }
    }
    return kept;
}

// Sums the cross products of neighbouring corners, which gives twice the area, negative for one
// winding; hence `std::abs`. For (0,0), (4,0), (0,2) the sum is 8 and the area 4.
float areaOf(const Polygon& polygon, int count) {
    float twice = 0;
    for (int i = 0; i < count; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % count];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

/// The area of the triangle within the clip.
float areaWithin(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const PixelRect& clip) {
    const auto left = static_cast<float>(clip.x);
    const auto top = static_cast<float>(clip.y);
    const auto right = static_cast<float>(clip.x + clip.width);
    const auto bottom = static_cast<float>(clip.y + clip.height);
    Polygon polygon{Point{a.x, a.y}, Point{b.x, b.y}, Point{c.x, c.y}};
    const auto [lowX, highX] = std::minmax({a.x, b.x, c.x});
    const auto [lowY, highY] = std::minmax({a.y, b.y, c.y});
    // A triangle wholly within the clip needs none of the four cuts.
    if (lowX >= left && highX <= right && lowY >= top && highY <= bottom)
        return areaOf(polygon, 3);
    // The cuts alternate between the two arrays, each reading what the last wrote; after an even
    // number of them the result is back in `polygon`.
    Polygon other;
    int count = clipTo(polygon, 3, other, [&](Point p) { return p.x - left; });
    count = clipTo(other, count, polygon, [&](Point p) { return right - p.x; });
    count = clipTo(polygon, count, other, [&](Point p) { return p.y - top; });
    count = clipTo(other, count, polygon, [&](Point p) { return bottom - p.y; });
    return count < 3 ? 0 : areaOf(polygon, count);
}

/// Whether a texture's pixels meet the target's one for one, neither stretched nor turned.
bool isUnscaled(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, float width, float height) {
    const float x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
    const float u1 = (b.u - a.u) * width, v1 = (b.v - a.v) * height;
    const float u2 = (c.u - a.u) * width, v2 = (c.v - a.v) * height;
    // Twice the triangle's signed area. At zero the triangle covers nothing and the divisions
    // below have no answer, so it counts as unscaled.
    const float determinant = x1 * y2 - x2 * y1;
    if (determinant == 0)
        return true;
    // The texels per pixel along x and along y.
    const float uByX = (u1 * y2 - u2 * y1) / determinant;
    const float uByY = (u2 * x1 - u1 * x2) / determinant;
    const float vByX = (v1 * y2 - v2 * y1) / determinant;
    const float vByY = (v2 * x1 - v1 * x2) / determinant;
    // Strict enough that the error stays below one texel over 1000 pixels. A picture 100 texels
    // wide drawn over 50 pixels gives `uByX` = 2, and a mirrored one gives -1; both fail.
    constexpr float tolerance = 1e-3f;
    return std::abs(uByX - 1) < tolerance && std::abs(vByY - 1) < tolerance && std::abs(uByY) < tolerance &&
           std::abs(vByX) < tolerance;
}

} // namespace

void countRedrawing(const DrawList& list, std::span<const PixelRect> regions, DeviceWork& work,
                    std::size_t fromTriangle) {
    const auto vertices = list.vertices();
    const auto indices = list.indices();
    double redrawn = 0;
    for (const PixelRect& region : regions) {
        // Starts again for each region, as the batches are gone through anew. Where regions
        // overlap, their common part counts for each.
        std::size_t batchStart = 0; // of the batch's first triangle, among all of them
        for (const DrawBatch& batch : list.batches()) {
            // `start` takes the number of this batch's first triangle while `batchStart` moves on
            // to the next batch's. This comes before the `continue`, so that skipped batches are
            // still counted.
            const std::size_t start =
                std::exchange(batchStart, batchStart + std::size_t(std::max(batch.indexCount, 0) / 3));
            const PixelRect clip = intersection(batch.clip, region);
            if (clip.isEmpty() || batchStart <= fromTriangle)
                continue;
            // With batches of 10 and 6 triangles and `fromTriangle` 12, the first batch ends at 10
            // and is skipped; the second starts at 10, so `i` begins at 3 * 2 = 6. Indices left
            // over at the end that make no whole triangle are ignored.
            for (int i = 3 * int(fromTriangle > start ? fromTriangle - start : 0); i + 2 < batch.indexCount; i += 3) {
                redrawn += areaWithin(vertices[batch.firstVertex + indices[batch.firstIndex + i]],
                                      vertices[batch.firstVertex + indices[batch.firstIndex + i + 1]],
                                      vertices[batch.firstVertex + indices[batch.firstIndex + i + 2]], clip);
            }
        }
    }
    work.redrawnPixels += std::llround(redrawn);
}

void countDrawing(const DrawList& list, DeviceWork& work) {
    const auto vertices = list.vertices();
    const auto indices = list.indices();
    double filled = 0, scaled = 0, faded = 0;
    for (const DrawBatch& batch : list.batches()) {
        ++work.batches;
        work.vertices += batch.vertexCount;
        const auto width = static_cast<float>(batch.texture ? batch.texture->width() : 0);
        const auto height = static_cast<float>(batch.texture ? batch.texture->height() : 0);
        for (int i = 0; i + 2 < batch.indexCount; i += 3) {
            const DrawVertex& a = vertices[batch.firstVertex + indices[batch.firstIndex + i]];
            const DrawVertex& b = vertices[batch.firstVertex + indices[batch.firstIndex + i + 1]];
            const DrawVertex& c = vertices[batch.firstVertex + indices[batch.firstIndex + i + 2]];
            const float area = areaWithin(a, b, c, batch.clip);
            filled += area;
            // The zero size of a batch without a texture is never used, as the texture is tested
            // first.
            if (batch.texture && !isUnscaled(a, b, c, width, height))
                scaled += area;
            // One corner that is not opaque makes the whole triangle count. The same triangle may
            // count as scaled too, so the two figures can overlap and must not be added together.
            if (std::min({a.color.a, b.color.a, c.color.a}) < 255)
                faded += area;
        }
    }
    work.filledPixels += std::llround(filled);
    work.scaledPixels += std::llround(scaled);
    work.fadedPixels += std::llround(faded);
}

} // namespace Engine
