/*
 * Draws a list's triangles on the processor into a bitmap, which becomes either the screen's
 * picture or a render texture's. Corners are snapped to a fixed grid, whole-number edge functions
 * decide which pixels a triangle covers, and each of those blends a filtered texel, tinted by the
 * vertex colours, over what is there. `draw` starts from a fresh background, while `drawOver`
 * repaints parts of a texture that `drawnInto` records as filled by an earlier `draw`, and falls
 * back to `draw` otherwise.
 */
#include "engine/render/software_device.h"

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {
namespace {

/// Four channels, from 0 to 255, that the compiler keeps in one register.
using Channels = float __attribute__((vector_size(16)));

constexpr std::int64_t subpixels = 256;
// At most 2.56e8 grid steps from zero, so two corners differ by up to 5.12e8 and an edge value
// stays near 5.2e17, well below the 9.2e18 that fits.
constexpr float farthestPixel = 1e6f; // keeps the edge products within 64 bits

Channels channelsOf(Rgba8 color) {
    return Channels{float(color.r), float(color.g), float(color.b), float(color.a)};
}

// Adding a half before the cut rounds to nearest, so 127.5 gives 128. The clamp catches sums
// beyond 255, which blending yields where a colour exceeds its alpha.
Rgba8 colorOf(Channels channels) {
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(std::clamp(channels[i] + 0.5f, 0.0f, 255.0f)); };
    return {byte(0), byte(1), byte(2), byte(3)};
}

// Bilinear, with texel centres at halves: at width 4, u = 0.5 gives x = 1.5, an even mix of texels
// 1 and 2. Coordinates beyond the border repeat the edge texel.
Channels sample(const Bitmap& texture, float u, float v) {
    const float x = std::clamp(u * float(texture.width()) - 0.5f, 0.0f, float(texture.width() - 1));
    const float y = std::clamp(v * float(texture.height()) - 0.5f, 0.0f, float(texture.height() - 1));
    const int left = int(x);
    const int top = int(y);
    const int right = std::min(left + 1, texture.width() - 1);
    const auto row = [&](int line) {
        const Channels first = channelsOf(texture.at(left, line));
        return first + (channelsOf(texture.at(right, line)) - first) * (x - float(left));
    };
    const Channels upper = row(top);
    return upper + (row(std::min(top + 1, texture.height() - 1)) - upper) * (y - float(top));
}

struct Point {
    std::int64_t x, y;
};

// Triangles that share a corner get the same grid point, so their common edge matches exactly.
// `fmax` comes first because it turns a NaN into a number, which `llrint` needs.
Point snap(const DrawVertex& vertex) {
    const auto fix = [](float value) {
        return std::llrint(std::fmin(std::fmax(value, -farthestPixel), farthestPixel) * subpixels);
    };
    return {fix(vertex.x), fix(vertex.y)};
}

/// A triangle's side, as a function that is positive on the inner side and grows with the distance.
struct Edge {
    Edge(Point from, Point to) : from(from), dx(to.x - from.x), dy(to.y - from.y) {}

    std::int64_t at(Point point) const { return dx * (point.y - from.y) - dy * (point.x - from.x); }
    std::int64_t atPixel(int x, int y) const {
        return at({x * subpixels + subpixels / 2, y * subpixels + subpixels / 2});
    }
    // Moving one pixel right adds 256 to x alone, which changes `at` by this constant.
    std::int64_t stepRight() const { return -dy * subpixels; }
    /// Pixels exactly on a top or left edge are inside; those on the other edges belong to the neighbour.
    std::int64_t leastInside() const { return dy < 0 || (dy == 0 && dx > 0) ? 0 : 1; }

    Point from;
    std::int64_t dx, dy;
};

// The 2 makes up for both cut fractions: from 10.9 to 13.8 the difference cuts to 2, and a width
// of 4 reaches pixel 13, whose centre at 13.5 may be covered.
PixelRect pixelsAround(const std::array<Point, 3>& points) {
    const auto [left, right] = std::minmax({points[0].x, points[1].x, points[2].x});
    const auto [top, bottom] = std::minmax({points[0].y, points[1].y, points[2].y});
    return {int(left / subpixels), int(top / subpixels), int((right - left) / subpixels) + 2,
            int((bottom - top) / subpixels) + 2};
}

void fillTriangle(Bitmap& target, PixelRect clip, const Bitmap& texture, std::array<DrawVertex, 3> corners) {
    // Either winding is accepted: swapping two corners makes the inner side positive for all three
    // edges.
    if (Edge(snap(corners[0]), snap(corners[1])).at(snap(corners[2])) < 0)
        std::swap(corners[1], corners[2]);
    const std::array points{snap(corners[0]), snap(corners[1]), snap(corners[2])};
    const std::array opposite{Edge(points[1], points[2]), Edge(points[2], points[0]), Edge(points[0], points[1])};
    // Twice the triangle's area in grid units. The three weights of a pixel add up to it, so
    // weight 1 divided by it is the share of corner b, and weight 2 that of c.
    const std::int64_t area = opposite[0].at(points[0]);
    if (area == 0)
        return;

    const DrawVertex& a = corners[0];
    const DrawVertex& b = corners[1];
    const DrawVertex& c = corners[2];
    const Channels tint = channelsOf(a.color) / 255.0f;
    const Channels tintToB = channelsOf(b.color) / 255.0f - tint;
    const Channels tintToC = channelsOf(c.color) / 255.0f - tint;
    const float perArea = 1 / float(area);
    const auto shade = [&](Rgba8& pixel, float toB, float toC) {
        const float u = a.u + (b.u - a.u) * toB + (c.u - a.u) * toC;
        const float v = a.v + (b.v - a.v) * toB + (c.v - a.v) * toC;
        const Channels source = sample(texture, u, v) * (tint + tintToB * toB + tintToC * toC);
        // Colours count as already multiplied by their alpha: a source of (128, 0, 0, 128) over
        // opaque white leaves 127 of the white, giving (255, 127, 127, 255).
        pixel = colorOf(source + channelsOf(pixel) * (1 - source[3] / 255));
    };

    const PixelRect box = intersection(pixelsAround(points), clip);
    const std::array least{opposite[0].leastInside(), opposite[1].leastInside(), opposite[2].leastInside()};
    for (int y = box.y; y < box.y + box.height; ++y) {
        std::array weights{opposite[0].atPixel(box.x, y), opposite[1].atPixel(box.x, y), opposite[2].atPixel(box.x, y)};
        for (int x = box.x; x < box.x + box.width; ++x) {
            if (weights[0] >= least[0] && weights[1] >= least[1] && weights[2] >= least[2])
                shade(target.at(x, y), float(weights[1]) * perArea, float(weights[2]) * perArea);
            // Steps for uncovered pixels too, since the weights are computed afresh only at the
            // start of a row.
            weights = {weights[0] + opposite[0].stepRight(), weights[1] + opposite[1].stepRight(),
                       weights[2] + opposite[2].stepRight()};
        }
    }
}

} // namespace

void SoftwareDevice::draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) {
    // Drawn apart from the target, so a list that samples the target's own texture still reads its
    // former pixels.
    Bitmap picture(int(list.size().x), int(list.size().y), background);
    fill(picture, list);
    if (!target) {
        screen_ = std::move(picture);
        return;
    }
    target->bitmap() = std::move(picture);
    std::erase_if(drawnInto, [](const std::weak_ptr<Texture>& each) { return each.expired(); });
    if (!holds(*target))
        drawnInto.push_back(target);
}

// The target must not be null. Only the regions are cleared but the whole list is drawn, so its
// triangles must keep within them, or translucent ones would blend again onto their earlier
// result.
void SoftwareDevice::drawOver(const DrawList& list, const std::shared_ptr<Texture>& target,
                              std::span<const PixelRect> regions, Rgba8 background) {
    Bitmap& picture = target->bitmap();
    if (!holds(*target) || picture.width() != int(list.size().x) || picture.height() != int(list.size().y))
        return draw(list, target, background);
    for (const PixelRect& region : regions) {
        const PixelRect area = intersection(region, picture.bounds());
        for (int y = area.y; y < area.y + area.height; ++y)
            std::fill_n(&picture.at(area.x, y), area.width, background);
    }
    fill(picture, list);
}

bool SoftwareDevice::holds(const Texture& target) const {
    // An expired entry locks to null and so never matches, even if a new texture has taken the old
    // one's address.
    return std::ranges::any_of(drawnInto,
                               [&](const std::weak_ptr<Texture>& each) { return each.lock().get() == &target; });
}

void SoftwareDevice::fill(Bitmap& picture, const DrawList& list) {
    // A batch without a texture is filled in its vertex colours alone, as from plain white.
    static const Bitmap white(1, 1, Rgba8{255, 255, 255, 255});
    // In list order, as later triangles blend over earlier ones. Indices count from their batch's
    // first vertex.
    for (const DrawBatch& batch : list.batches()) {
        const auto vertices = list.vertices().subspan(batch.firstVertex, batch.vertexCount);
        const auto indices = list.indices().subspan(batch.firstIndex, batch.indexCount);
        const Bitmap& texture = batch.texture ? batch.texture->bitmap() : white;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
            fillTriangle(picture, batch.clip, texture,
                         {vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]});
    }
}

} // namespace Engine
