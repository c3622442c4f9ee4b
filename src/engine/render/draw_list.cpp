#include "engine/render/draw_list.h"

#include "engine/render/sprite_cache.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace Engine {
namespace {

constexpr std::array quadIndices{0, 1, 2, 2, 3, 0};
constexpr float faintest = 1.0f / 512;
/// The most pixels that a frame stretched along one axis is rasterised at along it: what the sprite pages take.
constexpr int largestStretch = 1022;
/// A plain fill over at least this share of the target is drawn from no texture.
constexpr std::int64_t largeFillShare = 8;

// Covers that hide less than this many pixels are not worth cutting around, nor triangles that fill fewer.
constexpr std::size_t mostCovers = 4;
constexpr int leastCoverArea = 64 * 64;
constexpr int leastCutArea = 32 * 32;
/// Each cut run of triangles becomes up to four batches, which a device draws one by one: a run is cut only where it
/// spares what a few of those cost, taken to be this share of the target's pixels. What a run spares is counted over
/// its triangles' bounds, those of each half of a quad holding all of it.
constexpr int mostCutRuns = 16;
constexpr std::int64_t targetPixelsPerRunSpared = 32;
/// How far a device may move a corner when it rounds it to a fraction of a pixel.
constexpr float slack = 1.0f / 128;

int areaOf(const PixelRect& rect) {
    return rect.isEmpty() ? 0 : rect.width * rect.height;
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

/// Whether they share a pixel; as `intersection` would say, without building it.
bool overlaps(const PixelRect& a, const PixelRect& b) {
    return std::max(a.x, b.x) < std::min(a.x + a.width, b.x + b.width) &&
           std::max(a.y, b.y) < std::min(a.y + a.height, b.y + b.height);
}

/// What is left of `part` without the pixels of `hole`, where that is one rectangle or none: the hole reaches across
/// the whole part on one axis and over one of its ends on the other. Otherwise the part as it is.
PixelRect withoutEnd(const PixelRect& part, const PixelRect& hole) {
    if (part.isEmpty() || !overlaps(part, hole))
        return part;
    if (contains(hole, part))
        return {part.x, part.y, 0, 0};
    const int partEnd = part.x + part.width;
    const int partBottom = part.y + part.height;
    const int holeEnd = hole.x + hole.width;
    const int holeBottom = hole.y + hole.height;
    if (hole.x <= part.x && holeEnd >= partEnd) {
        if (hole.y <= part.y)
            return {part.x, holeBottom, part.width, partBottom - holeBottom};
        if (holeBottom >= partBottom)
            return {part.x, part.y, part.width, hole.y - part.y};
    }
    if (hole.y <= part.y && holeBottom >= partBottom) {
        if (hole.x <= part.x)
            return {holeEnd, part.y, partEnd - holeEnd, part.height};
        if (holeEnd >= partEnd)
            return {part.x, part.y, hole.x - part.x, part.height};
    }
    return part;
}

float onTarget(float value) {
    return std::clamp(value, -2.0f, 1e6f);
}

/// The pixels whose middles lie inside the edges, however a device rounds them.
PixelRect pixelsWithin(float left, float top, float right, float bottom) {
    const auto first = [](float edge) { return static_cast<int>(std::floor(onTarget(edge + slack) - 0.5f)) + 1; };
    const auto end = [](float edge) { return static_cast<int>(std::ceil(onTarget(edge - slack) - 0.5f)); };
    return {first(left), first(top), end(right) - first(left), end(bottom) - first(top)};
}

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// How many units of the mesh one art pixel covers.
float unitsPerArtPixel(const Mesh& mesh, const Sprite& sprite) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        const float area = std::abs(cross(b.position - a.position, c.position - a.position));
        const float artArea = std::abs(cross(b.uv - a.uv, c.uv - a.uv)) * sprite.size().x * sprite.size().y;
        if (area > 0 && artArea > 0)
            return std::sqrt(area / artArea);
    }
    return 1;
}

/// Where a sprite is drawn upright, whole, over a whole number of pixels from a whole pixel along an axis that it
/// stretches evenly along, so that a raster of as many pixels along it would meet the target one for one: those
/// numbers, with the pixels to the art pixel along the other axis where that is left to the sprite's levels. A
/// picture without a border counts where that holds along both axes, as a portrait drawn between two of its sizes;
/// a frame where it holds along the one axis that its border leaves to stretch, as a backdrop's gradient. None where
/// it is drawn otherwise, or more finely than its detail allows.
std::optional<std::pair<Vec2i, float>> stretchOf(const Mesh& mesh, const Sprite& sprite, const Affine& toPixels,
                                                 int targetHeight) {
    if (toPixels.b != 0 || toPixels.c != 0)
        return std::nullopt;
    const Border& border = sprite.border();
    const std::array isEven{border.left == 0 && border.right == 0, border.top == 0 && border.bottom == 0};
    if (sprite.hasBorder() && isEven[0] == isEven[1])
        return std::nullopt;
    constexpr float closeness = 1e-3f;
    const auto isWhole = [](float value) { return std::abs(value - std::round(value)) < closeness; };
    Vec2 least = toPixels.apply(mesh.vertices.front().position), most = least;
    Vec2 leastUv = mesh.vertices.front().uv, mostUv = leastUv;
    for (const Vertex& vertex : mesh.vertices) {
        const Vec2 position = toPixels.apply(vertex.position);
        least = glm::min(least, position);
        most = glm::max(most, position);
        leastUv = glm::min(leastUv, vertex.uv);
        mostUv = glm::max(mostUv, vertex.uv);
    }
    // From the target's top left, as a device counts its pixels.
    const Vec2 start(least.x, float(targetHeight) - most.y);
    const float detail = sprite.definition().detail;
    Vec2i stretch(0);
    for (const int axis : {0, 1}) {
        const float length = most[axis] - least[axis];
        if (isEven[axis] && leastUv[axis] == 0 && mostUv[axis] == 1 && length >= 1 && length <= float(largestStretch) &&
            isWhole(length) && isWhole(start[axis]) && (detail <= 0 || length <= detail * sprite.size()[axis]))
            stretch[axis] = static_cast<int>(std::round(length));
    }
    if (!sprite.hasBorder())
        return stretch.x > 0 && stretch.y > 0 ? std::optional(std::pair(stretch, 0.0f)) : std::nullopt;
    const int axis = isEven[0] ? 0 : 1;
    const int other = 1 - axis;
    if (stretch[axis] == 0)
        return std::nullopt;
    // Along the other axis, the first triangle's pixels to its art pixels, as for any mesh.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::array corners{&mesh.vertices[std::size_t(mesh.indices[i])],
                                 &mesh.vertices[std::size_t(mesh.indices[i + 1])],
                                 &mesh.vertices[std::size_t(mesh.indices[i + 2])]};
        float low = corners[0]->position[other], high = low, lowUv = corners[0]->uv[other], highUv = lowUv;
        for (const Vertex* corner : corners) {
            low = std::min(low, corner->position[other]);
            high = std::max(high, corner->position[other]);
            lowUv = std::min(lowUv, corner->uv[other]);
            highUv = std::max(highUv, corner->uv[other]);
        }
        const float scale = std::abs(other == 0 ? toPixels.a : toPixels.d);
        if (high > low && highUv > lowUv) {
            stretch[other] = 0;
            return std::pair(stretch, scale * (high - low) / ((highUv - lowUv) * sprite.size()[other]));
        }
    }
    return std::nullopt;
}

float scaleOf(const Affine& map) {
    return std::sqrt(std::abs(map.determinant()));
}

Rgba8 shade(Color32 color, const Color& tint, BlendMode blend) {
    const float alpha = clamp01(tint.a) * color.a;
    const auto channel = [alpha](float value, float factor) {
        return static_cast<std::uint8_t>(value * clamp01(factor) * alpha * (1.0f / 255) + 0.5f);
    };
    return {channel(color.r, tint.r), channel(color.g, tint.g), channel(color.b, tint.b),
            blend == BlendMode::Additive ? std::uint8_t{0} : static_cast<std::uint8_t>(alpha + 0.5f)};
}

} // namespace

template <typename Raster>
DrawList::Uniform DrawList::partsOnPage(const Raster& raster) {
    const auto onPage = [&](const PixelRect& part) {
        return part.isEmpty() ? PixelRect{}
                              : PixelRect{raster.area.x + part.x, raster.area.y + part.y, part.width, part.height};
    };
    return {onPage(raster.uniform), raster.uniformColor, onPage(raster.opaque), onPage(raster.alikeRows),
            onPage(raster.alikeColumns)};
}

PixelRect pixelsAround(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
    const auto [left, right] = std::minmax({a.x, b.x, c.x});
    const auto [top, bottom] = std::minmax({a.y, b.y, c.y});
    const auto first = [](float edge) { return static_cast<int>(std::ceil(onTarget(edge - slack) - 0.5f)); };
    const auto end = [](float edge) { return static_cast<int>(std::floor(onTarget(edge + slack) - 0.5f)) + 1; };
    return {first(left), first(top), end(right) - first(left), end(bottom) - first(top)};
}

struct DrawList::Shape {
    std::span<const Vertex> vertices;
    std::span<const int> indices;
    const Affine& toPixels;
};

void DrawList::reset(int newWidth, int newHeight) {
    // The last cut is kept for a list drawn again as it was, which one of another size never is; and its batches hold
    // the textures that they drew from, which would otherwise stay for as long as the list lasts: a list drawn once
    // and then put aside, as one drawn unseen is, would keep a sprite page that has since been repacked, with the
    // device's copy of it.
    if (newWidth != width || newHeight != height) {
        cutFrom = {};
        cutBatches.clear();
        isCut = false;
    }
    width = newWidth;
    height = newHeight;
    clips.assign(1, {0, 0, width, height});
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    firstShown = 0;
    shownFrom_ = {};
    drawingOpaque = false;
    findingCovers = false;
    drawingFading = false;
    covers.clear();
    spritesTaken.clear();
    coversFound.clear();
    uniformRuns_.clear();
    stretches_.clear();
    isCut = false;
}

void DrawList::pushClip(const Rect& rect) {
    const auto pixel = [](float value, int limit) {
        return static_cast<int>(std::fmin(std::fmax(value, 0.0f), float(limit)) + 0.5f);
    };
    const int left = pixel(rect.x, width);
    const int top = pixel(float(height) - rect.yMax(), height);
    const PixelRect area{left, top, pixel(rect.xMax(), width) - left, pixel(float(height) - rect.y, height) - top};
    clips.push_back(intersection(clips.back(), area));
}

void DrawList::popClip() {
    if (clips.size() > 1)
        clips.pop_back();
}

bool DrawList::isVisible(const Rect& rect) const {
    const PixelRect& clip = clips.back();
    return !clip.isEmpty() &&
           rect.overlaps({float(clip.x), float(height - clip.y - clip.height), float(clip.width), float(clip.height)});
}

void DrawList::draw(const Sprite& sprite, const Affine& toPixels, const Paint& paint) {
    const Rect rect = sprite.bounds();
    const std::array<Vertex, 4> corners{{{rect.min(), {}, {0, 1}},
                                         {{rect.x, rect.yMax()}, {}, {0, 0}},
                                         {rect.max(), {}, {1, 0}},
                                         {{rect.xMax(), rect.y}, {}, {1, 1}}}};
    drawSprite({corners, quadIndices, toPixels}, sprite, scaleOf(toPixels), paint);
}

void DrawList::draw(const Mesh& mesh, const Sprite& sprite, const Affine& toPixels, const Paint& paint) {
    if (mesh.isEmpty())
        return;
    const float density = scaleOf(toPixels) * unitsPerArtPixel(mesh, sprite);
    if (const auto stretched = stretchOf(mesh, sprite, toPixels, height))
        drawSprite({mesh.vertices, mesh.indices, toPixels}, sprite, stretched->second > 0 ? stretched->second : density,
                   paint, stretched->first);
    else
        drawSprite({mesh.vertices, mesh.indices, toPixels}, sprite, density, paint);
}

void DrawList::draw(const Mesh& mesh, const std::shared_ptr<Texture>& texture, const Affine& toPixels,
                    const Paint& paint) {
    if (texture)
        append({mesh.vertices, mesh.indices, toPixels}, texture, Vec2(0), Vec2(1), paint.tint, paint.blend);
}

void DrawList::drawSolid(const Mesh& mesh, const Affine& toPixels, const Paint& paint) {
    if (mesh.vertices.empty())
        return;
    // A plain fill over much of the target, such as a dim behind a popup, is drawn without a texture, so that the
    // driver does not sample the white patch of a page over all of it. Small ones stay with the sprites, in the batch
    // around them.
    Vec2 low = toPixels.apply(mesh.vertices.front().position);
    Vec2 high = low;
    for (const Vertex& vertex : mesh.vertices) {
        const Vec2 position = toPixels.apply(vertex.position);
        low = glm::min(low, position);
        high = glm::max(high, position);
    }
    const PixelRect covered =
        intersection(pixelsWithin(low.x, float(height) - high.y, high.x, float(height) - low.y), clips.back());
    if (areaOf(covered) * largeFillShare >= std::int64_t{width} * height) {
        append({mesh.vertices, mesh.indices, toPixels}, nullptr, Vec2(0), Vec2(0), paint.tint, paint.blend);
        return;
    }
    const SpriteCache::Raster& white = sprites->solid();
    noteSpriteTaken(true, sprites->standInsThisFrame());
    const Uniform uniform = partsOnPage(white);
    append({mesh.vertices, mesh.indices, toPixels}, white.texture, white.uvOrigin, white.uvSize, paint.tint,
           paint.blend, &uniform);
}

void DrawList::drawSprite(const Shape& shape, const Sprite& sprite, float density, const Paint& paint, Vec2i stretch) {
    if (!(density > 0 && paint.tint.a > faintest))
        return;
    const int standIns = sprites->standInsThisFrame();
    const auto* raster =
        sprites->findInTime(sprite, density, paint.isGrey ? SpriteLook::Grey : SpriteLook::Normal, stretch);
    noteSpriteTaken(raster != nullptr, standIns);
    if (!raster)
        return;
    const Mark before = mark();
    const Uniform uniform = partsOnPage(*raster);
    // A picture fading hides nothing, and the corners of its quad that show nothing are left out; any other keeps its
    // quad, as it was drawn.
    const bool isTrimmed = drawingFading && paint.tint.a < 1 && trimCorners(shape, *raster, raster->clearCorners);
    const bool mayCover = findingCovers && !drawingOpaque && !raster->opaque.isEmpty();
    append(isTrimmed ? Shape{trimmedVertices, trimmedIndices, shape.toPixels} : shape, raster->texture,
           raster->uvOrigin, raster->uvSize, paint.tint, paint.blend, &uniform);
    // What a caller has said is opaque throughout it covers itself.
    if (mayCover)
        hideUnderOpaqueTexels(before, {raster->area.x + raster->opaque.x, raster->area.y + raster->opaque.y,
                                       raster->opaque.width, raster->opaque.height});

    if (paint.flash.a > faintest) {
        const int flashStandIns = sprites->standInsThisFrame();
        const auto* cover = sprites->findInTime(sprite, density, SpriteLook::Silhouette, stretch);
        noteSpriteTaken(cover != nullptr, flashStandIns);
        if (cover)
            append(shape, cover->texture, cover->uvOrigin, cover->uvSize,
                   paint.flash.withAlpha(paint.flash.a * paint.tint.a), paint.blend);
    }
}

template <typename Raster>
bool DrawList::trimCorners(const Shape& shape, const Raster& raster, const std::array<int, 4>& clear) {
    if (shape.vertices.size() != 4 || shape.indices.size() != 6 ||
        std::ranges::all_of(clear, [](int n) { return n < 2; }))
        return false;
    // Its corners by their texture coordinates, top left, top right, bottom right and bottom left, all of one colour.
    std::array<const Vertex*, 4> corner{};
    for (const Vertex& vertex : shape.vertices) {
        const auto isEnd = [](float value) { return value == 0 || value == 1; };
        if (!isEnd(vertex.uv.x) || !isEnd(vertex.uv.y) || vertex.color != shape.vertices.front().color)
            return false;
        const std::size_t at = vertex.uv.y == 0 ? (vertex.uv.x == 0 ? 0 : 1) : (vertex.uv.x == 0 ? 3 : 2);
        if (corner[at])
            return false;
        corner[at] = &vertex;
    }
    // A parallelogram, so that the texture runs along its sides evenly and any place on it is found from three corners.
    const Vec2 origin = corner[0]->position;
    const Vec2 alongU = corner[1]->position - origin;
    const Vec2 alongV = corner[3]->position - origin;
    const Vec2 fourth = origin + alongU + alongV - corner[2]->position;
    const float size = std::max(glm::length(alongU), glm::length(alongV));
    if (!(size > 0) || glm::length(fourth) > size * 1e-4f)
        return false;

    // In the raster's pixels, margin included, from its top left: where its texture coordinates run from and to.
    const Vec2 texels(float(raster.texture->width()), float(raster.texture->height()));
    const Vec2 areaOrigin(float(raster.area.x), float(raster.area.y));
    const Vec2 from = raster.uvOrigin * texels - areaOrigin;
    const Vec2 to = (raster.uvOrigin + raster.uvSize) * texels - areaOrigin;
    const Vec2 areaSize(float(raster.area.width), float(raster.area.height));
    if (!(to.x > from.x && to.y > from.y))
        return false;
    // A pixel filtered at a place blends the texels within half a texel of it along each axis, so a place whose two
    // distances from a corner add up to less than the corner's count less one reaches only texels nearer it than that
    // count, all transparent: such a pixel draws nothing. A little is kept back for a device that works places out
    // less exactly.
    constexpr float slack = 1.0f / 32;
    using Point = Vec2;
    std::array<Point, 8> polygon{Point(from.x, from.y), Point(to.x, from.y), Point(to.x, to.y), Point(from.x, to.y)};
    std::array<Point, 8> clipped{};
    int count = 4;
    for (std::size_t at = 0; at < 4; ++at) {
        if (clear[at] < 2)
            continue;
        const float limit = float(clear[at]) - 1 - slack;
        // How far a place lies on the shown side of the corner's line.
        const auto inside = [&](Point p) {
            const float across = at == 0 || at == 3 ? p.x : areaSize.x - p.x;
            const float down = at < 2 ? p.y : areaSize.y - p.y;
            return across + down - limit;
        };
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const Point a = polygon[std::size_t(i)];
            const Point b = polygon[std::size_t((i + 1) % count)];
            const float inA = inside(a);
            const float inB = inside(b);
            if (inA >= 0)
                clipped[std::size_t(kept++)] = a;
            if ((inA >= 0) != (inB >= 0))
                clipped[std::size_t(kept++)] = a + (b - a) * (inA / (inA - inB));
        }
        polygon = clipped;
        count = kept;
        if (count < 3)
            return false; // nothing shows; drawn as it is, which shows nothing either
    }
    // Worth it only where it leaves out a fair number of pixels: each corner is a triangle more.
    float twice = 0;
    for (int i = 0; i < count; ++i)
        twice += cross(polygon[std::size_t(i)], polygon[std::size_t((i + 1) % count)]);
    const float shownShare = std::abs(twice) / 2 / ((to.x - from.x) * (to.y - from.y));
    const float pixels = std::abs(cross(alongU, alongV) * shape.toPixels.determinant());
    constexpr float leastPixelsLeftOut = 256;
    if (count <= 4 || (1 - shownShare) * pixels < leastPixelsLeftOut)
        return false;

    trimmedVertices.clear();
    trimmedIndices.clear();
    for (int i = 0; i < count; ++i) {
        const Point p = polygon[std::size_t(i)];
        const Vec2 uv((p.x - from.x) / (to.x - from.x), (p.y - from.y) / (to.y - from.y));
        trimmedVertices.push_back({origin + alongU * uv.x + alongV * uv.y, corner[0]->color, uv});
        if (i >= 2)
            trimmedIndices.insert(trimmedIndices.end(), {0, i - 1, i});
    }
    return true;
}

void DrawList::append(const Shape& shape, const std::shared_ptr<Texture>& texture, Vec2 uvOrigin, Vec2 uvSize,
                      const Color& tint, BlendMode blend, const Uniform* uniform) {
    if (shape.indices.empty() || clips.back().isEmpty() || !(tint.a > faintest))
        return;
    if (uniform && texture && appendSplit(shape, texture, uvOrigin, uvSize, tint, blend, *uniform))
        return;
    DrawBatch& batch = batchFor(texture, clips.back(), drawingOpaque);
    // Grown once and written in place: this is the innermost loop of every frame.
    const std::size_t firstIndex = indices_.size();
    indices_.resize(firstIndex + shape.indices.size());
    std::ranges::transform(shape.indices, indices_.begin() + std::ptrdiff_t(firstIndex),
                           [offset = batch.vertexCount](int index) { return offset + index; });

    const std::size_t firstVertex = vertices_.size();
    vertices_.resize(firstVertex + shape.vertices.size());
    DrawVertex* out = vertices_.data() + firstVertex;
    Color32 color = shape.vertices.front().color;
    Rgba8 shaded = shade(color, tint, blend);
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (const Vertex& vertex : shape.vertices) {
        if (vertex.color != color) {
            color = vertex.color;
            shaded = shade(color, tint, blend);
        }
        const Vec2 position = shape.toPixels.apply(vertex.position);
        const Vec2 place(position.x, float(height) - position.y);
        low = glm::min(low, place);
        high = glm::max(high, place);
        *out++ = {place.x, place.y, shaded, uvOrigin.x + clamp01(vertex.uv.x) * uvSize.x,
                  uvOrigin.y + clamp01(vertex.uv.y) * uvSize.y};
    }
    batch.vertexCount += static_cast<int>(shape.vertices.size());
    batch.indexCount += static_cast<int>(shape.indices.size());
    noteStretch(static_cast<int>(firstIndex), low, high);
}

void DrawList::noteStretch(int firstIndex, Vec2 low, Vec2 high) {
    const int end = static_cast<int>(indices_.size());
    if (end <= firstIndex)
        return;
    const DrawVertex least{.x = low.x, .y = low.y};
    const DrawVertex most{.x = high.x, .y = high.y};
    stretches_.push_back({firstIndex, end, pixelsAround(least, most, most)});
}

void DrawList::noteStretchesCopied(std::vector<Stretch>& stretches, std::span<const Stretch> from, int firstIndex,
                                   int endIndex, int to) {
    const auto first =
        std::ranges::partition_point(from, [&](const Stretch& each) { return each.endIndex <= firstIndex; });
    for (auto each = first; each != from.end() && each->firstIndex < endIndex; ++each) {
        const int begin = std::max(each->firstIndex, firstIndex);
        const int end = std::min(each->endIndex, endIndex);
        if (begin < end)
            stretches.push_back({to + begin - firstIndex, to + end - firstIndex, each->pixels});
    }
}

bool DrawList::appendSplit(const Shape& shape, const std::shared_ptr<Texture>& texture, Vec2 uvOrigin, Vec2 uvSize,
                           const Color& tint, BlendMode blend, const Uniform& uniform) {
    enum Kind : std::uint8_t { Plain, Alike, AlikeOpaque, Unseen };
    const Vec2 texels(float(texture->width()), float(texture->height()));
    const auto texelOf = [&](const Vertex& vertex) {
        return (uvOrigin + Vec2(clamp01(vertex.uv.x), clamp01(vertex.uv.y)) * uvSize) * texels;
    };
    // A pixel filtered at a position of so many texels blends, on each axis, the texel half a texel before it and the
    // next one; a little more is allowed for a device that works positions out less exactly.
    constexpr float reach = 0.5f + 1.0f / 32;
    // How far from a whole number of texels a pixel's corner may lie and still meet its texel pixel for pixel, as the
    // window's device judges whole batches.
    constexpr float closeness = 1e-3f;
    const PixelRect& alike = uniform.texels;
    const bool isTransparent = uniform.color == Rgba8{};
    const bool mayBeOpaque = blend == BlendMode::Normal && tint.a >= 1;
    const auto spans = [](const PixelRect& rect, float least, float most, bool isAcross) {
        const int start = isAcross ? rect.x : rect.y;
        const int end = start + (isAcross ? rect.width : rect.height);
        return !rect.isEmpty() && std::floor(least) >= float(start) && std::floor(most) < float(end);
    };
    const auto within = [&](const PixelRect& rect, Vec2 least, Vec2 most) {
        return spans(rect, least.x, most.x, true) && spans(rect, least.y, most.y, false);
    };
    triangleKinds.clear();
    bool isAnyAlike = false;
    for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
        const Vertex& a = shape.vertices[std::size_t(shape.indices[i])];
        const Vertex& b = shape.vertices[std::size_t(shape.indices[i + 1])];
        const Vertex& c = shape.vertices[std::size_t(shape.indices[i + 2])];
        const Vec2 ta = texelOf(a), tb = texelOf(b), tc = texelOf(c);
        const Vec2 least = glm::min(ta, glm::min(tb, tc)) - reach;
        const Vec2 most = glm::max(ta, glm::max(tb, tc)) + reach;
        // On the target, from its top left, as the texels are from the page's.
        const auto toTarget = [&](const Vertex& vertex) {
            const Vec2 position = shape.toPixels.apply(vertex.position);
            return Vec2(position.x, float(height) - position.y);
        };
        const Vec2 pa = toTarget(a), pb = toTarget(b), pc = toTarget(c);
        // Along an axis, each pixel's middle falls on a texel's middle where the texels lie a whole number of them
        // from the pixels at each corner, the same number at all three.
        const auto meets = [&](int axis) {
            const float offset = std::round(ta[axis] - pa[axis]);
            return std::abs(ta[axis] - pa[axis] - offset) < closeness &&
                   std::abs(tb[axis] - pb[axis] - offset) < closeness &&
                   std::abs(tc[axis] - pc[axis] - offset) < closeness;
        };
        const bool isUniform = within(alike, least, most);
        const bool isNearestAlike = isUniform || ((meets(0) || spans(uniform.alikeColumns, least.x, most.x, true)) &&
                                                  (meets(1) || spans(uniform.alikeRows, least.y, most.y, false)));
        Kind kind = Plain;
        if (isUniform && isTransparent) {
            kind = Unseen;
        } else if (isNearestAlike) {
            const bool isOpaqueTexels = isUniform ? uniform.color.a == 255 : within(uniform.opaque, least, most);
            kind = mayBeOpaque && isOpaqueTexels && a.color.a == 255 && b.color.a == 255 && c.color.a == 255
                       ? AlikeOpaque
                       : Alike;
        }
        isAnyAlike |= kind != Plain;
        triangleKinds.push_back(kind);
    }
    if (!isAnyAlike)
        return false;
    // All the vertices, as for any shape, and the triangles but those that draw nothing, in their order; stretches of
    // uniform ones are noted for the device.
    DrawBatch& batch = batchFor(texture, clips.back(), drawingOpaque);
    const int offset = batch.vertexCount;
    const int firstIndex = static_cast<int>(indices_.size());
    for (std::size_t t = 0; t < triangleKinds.size(); ++t) {
        const auto kind = Kind(triangleKinds[t]);
        if (kind == Unseen)
            continue;
        const int at = static_cast<int>(indices_.size());
        for (std::size_t corner = 3 * t; corner < 3 * t + 3; ++corner)
            indices_.push_back(shape.indices[corner] + offset);
        batch.indexCount += 3;
        if (kind != Plain)
            noteUniform(uniformRuns_, {at, 3, drawingOpaque || kind == AlikeOpaque});
    }
    vertices_.reserve(vertices_.size() + shape.vertices.size());
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (const Vertex& vertex : shape.vertices) {
        const Vec2 position = shape.toPixels.apply(vertex.position);
        const Vec2 place(position.x, float(height) - position.y);
        low = glm::min(low, place);
        high = glm::max(high, place);
        vertices_.push_back({place.x, place.y, shade(vertex.color, tint, blend),
                             uvOrigin.x + clamp01(vertex.uv.x) * uvSize.x,
                             uvOrigin.y + clamp01(vertex.uv.y) * uvSize.y});
    }
    batch.vertexCount += static_cast<int>(shape.vertices.size());
    noteStretch(firstIndex, low, high);
    return true;
}

void DrawList::noteUniform(std::vector<UniformRun>& runs, const UniformRun& run) {
    if (!runs.empty() && runs.back().firstIndex + runs.back().indexCount == run.firstIndex &&
        runs.back().isOpaque == run.isOpaque) {
        runs.back().indexCount += run.indexCount;
        return;
    }
    runs.push_back(run);
}

void DrawList::noteUniformCopied(std::vector<UniformRun>& runs, std::span<const UniformRun> from, int firstIndex,
                                 int endIndex, int to) {
    const auto first = std::ranges::upper_bound(from, firstIndex, {},
                                                [](const UniformRun& run) { return run.firstIndex + run.indexCount; });
    for (auto run = first; run != from.end() && run->firstIndex < endIndex; ++run) {
        const int begin = std::max(run->firstIndex, firstIndex);
        const int end = std::min(run->firstIndex + run->indexCount, endIndex);
        if (begin < end)
            noteUniform(runs, {to + begin - firstIndex, end - begin, run->isOpaque});
    }
}

std::span<const DrawList::UniformRun> DrawList::uniformRuns() const {
    if (covers.empty())
        return uniformRuns_;
    cut();
    return cutUniformRuns;
}

void DrawList::hideBefore(Mark from) {
    if (from.indices <= shownFrom_.indices)
        return;
    // The batch that the mark falls in is split there. Its indices count from its first vertex, and those of each
    // mesh only reach its own vertices, so the second part's count from the mark's.
    auto batch = std::ranges::find_if(
        batches_, [&](const DrawBatch& each) { return each.firstIndex + each.indexCount > from.indices; });
    if (batch != batches_.end() && batch->firstIndex < from.indices) {
        DrawBatch rest = *batch;
        const int shift = from.vertices - batch->firstVertex;
        batch->vertexCount = shift;
        batch->indexCount = from.indices - batch->firstIndex;
        rest.firstVertex = from.vertices;
        rest.vertexCount -= shift;
        rest.firstIndex = from.indices;
        rest.indexCount -= batch->indexCount;
        std::ranges::for_each(indices_.begin() + from.indices, indices_.begin() + rest.firstIndex + rest.indexCount,
                              [shift](int& index) { index -= shift; });
        batch = batches_.insert(batch + 1, rest);
    }
    firstShown = static_cast<std::size_t>(batch - batches_.begin());
    shownFrom_ = from;
    std::erase_if(covers, [&](const Cover& cover) { return cover.index <= from.indices; });
    isCut = false;
}

void DrawList::hideUnder(Mark from, const Rect& rect, bool isPlain) {
    // Found even where nothing shown lies before it, for a copy of it that follows something.
    if (from.indices < shownFrom_.indices || from.indices + 3 > static_cast<int>(indices_.size()))
        return;
    float margin = 0;
    if (!isPlain) {
        // A picture's pixels are filtered from its texels, so as far as a texel reaches from its edges they may let
        // a little of what is under them through.
        const auto batch = std::ranges::find_if(
            batches_, [&](const DrawBatch& each) { return each.firstIndex + each.indexCount > from.indices; });
        if (batch == batches_.end() || !batch->texture)
            return;
        // Its first triangle spans a quad that is not stretched, as a slice's corner is not.
        const DrawVertex* const first = vertices_.data() + batch->firstVertex;
        const std::array corner{first + indices_[from.indices], first + indices_[from.indices + 1],
                                first + indices_[from.indices + 2]};
        const auto [leftmost, rightmost] = std::ranges::minmax(corner, {}, &DrawVertex::x);
        const auto [topmost, lowest] = std::ranges::minmax(corner, {}, &DrawVertex::y);
        const auto [leastU, mostU] = std::ranges::minmax(corner, {}, &DrawVertex::u);
        const auto [leastV, mostV] = std::ranges::minmax(corner, {}, &DrawVertex::v);
        const float texelsAcross = (mostU->u - leastU->u) * float(batch->texture->width());
        const float texelsDown = (mostV->v - leastV->v) * float(batch->texture->height());
        if (!(texelsAcross > 0 && texelsDown > 0))
            return;
        margin =
            1 + std::ceil(std::max((rightmost->x - leftmost->x) / texelsAcross, (lowest->y - topmost->y) / texelsDown));
    }
    const float top = float(height) - rect.yMax();
    const float bottom = float(height) - rect.y;
    const PixelRect hole =
        intersection(pixelsWithin(rect.x + margin, top + margin, rect.xMax() - margin, bottom - margin), clips.back());
    if (areaOf(hole) >= leastCoverArea)
        coverFound(from.indices, {from.indices, hole});
}

void DrawList::hideUnderOpaqueTexels(Mark from, const PixelRect& opaque) {
    const int end = static_cast<int>(indices_.size());
    if (from.indices < shownFrom_.indices || end - from.indices < 6 || batches_.empty())
        return;
    const DrawBatch& batch = batches_.back(); // what was just drawn went into it
    if (!batch.texture || batch.firstIndex > from.indices)
        return;
    // A pixel sampled at a position of so many texels blends, on each axis, the texel at half a texel less and the
    // next one: it is opaque where all of those are. A little is kept back for a device that works positions out less
    // exactly.
    constexpr float inward = 1.0f / 64;
    const Vec2 texels(float(batch.texture->width()), float(batch.texture->height()));
    const Vec2 least = (Vec2(float(opaque.x), float(opaque.y)) + (0.5f + inward)) / texels;
    const Vec2 most =
        (Vec2(float(opaque.x + opaque.width), float(opaque.y + opaque.height)) - (0.5f + inward)) / texels;
    if (!(least.x < most.x && least.y < most.y))
        return;
    const DrawVertex* const vertices = vertices_.data() + batch.firstVertex;
    for (int i = from.indices; i + 6 <= end; i += 6) {
        const int first = indices_[i];
        if (!std::ranges::equal(std::span(indices_).subspan(std::size_t(i), 6),
                                std::array{first, first + 1, first + 2, first + 2, first + 3, first}))
            continue;
        const std::span<const DrawVertex, 4> corners(vertices + first, 4);
        // Within the bounds of its corners, with a pixel to spare on each side: a smaller quad covers too little.
        const auto reach = [](float from, float to) { return std::abs(to - from) + 2; };
        if (reach(corners[0].x, corners[2].x) * reach(corners[0].y, corners[2].y) < float(leastCoverArea))
            continue;
        // An upright quad whose texture runs along its sides: u along x and v along y.
        const auto isAligned = [&](const DrawVertex& a, const DrawVertex& b) {
            return (a.x != b.x || a.u == b.u) && (a.y != b.y || a.v == b.v) && (a.x == b.x) != (a.y == b.y) &&
                   a.color.a == 255;
        };
        if (!isAligned(corners[0], corners[1]) || !isAligned(corners[1], corners[2]) ||
            !isAligned(corners[2], corners[3]) || !isAligned(corners[3], corners[0]))
            continue;
        const DrawVertex& a = corners[0];
        const DrawVertex& c = corners[2];
        // Where along an axis the texture coordinate reaches a value.
        const auto at = [](float from, float to, float value, float fromValue, float toValue) {
            return from + (to - from) * (value - fromValue) / (toValue - fromValue);
        };
        if (a.u == c.u || a.v == c.v)
            continue;
        const auto [left, right] =
            std::minmax({std::clamp(at(a.x, c.x, least.x, a.u, c.u), std::min(a.x, c.x), std::max(a.x, c.x)),
                         std::clamp(at(a.x, c.x, most.x, a.u, c.u), std::min(a.x, c.x), std::max(a.x, c.x))});
        const auto [top, bottom] =
            std::minmax({std::clamp(at(a.y, c.y, least.y, a.v, c.v), std::min(a.y, c.y), std::max(a.y, c.y)),
                         std::clamp(at(a.y, c.y, most.y, a.v, c.v), std::min(a.y, c.y), std::max(a.y, c.y))});
        const PixelRect hole = intersection(pixelsWithin(left, top, right, bottom), clips.back());
        if (areaOf(hole) >= leastCoverArea)
            coverFound(from.indices, {i, hole});
    }
}

void DrawList::coverFound(int from, const Cover& cover) {
    coversFound.push_back({from, cover});
    if (from > shownFrom_.indices)
        addCover(cover);
}

void DrawList::noteSpriteTaken(bool isFound, int standInsBefore) {
    const SpriteCache::Use& use = sprites->lastFound();
    spritesTaken.push_back({.cache = sprites,
                            .key = isFound ? use.key : 0,
                            .level = isFound ? use.level : 0,
                            .places = sprites->placesVersion(),
                            .isWhole = isFound && sprites->standInsThisFrame() == standInsBefore});
}

void DrawList::addCover(const Cover& cover) {
    isCut = false;
    if (covers.size() < mostCovers)
        return covers.push_back(cover);
    const auto smallest = std::ranges::min_element(covers, {}, [](const Cover& each) { return areaOf(each.hole); });
    if (areaOf(smallest->hole) < areaOf(cover.hole))
        *smallest = cover;
}

std::span<const int> DrawList::indices() const {
    if (covers.empty())
        return indices_;
    cut();
    return cutIndices;
}

std::span<const DrawList::Stretch> DrawList::stretches() const {
    if (covers.empty())
        return stretches_;
    cut();
    return cutStretches;
}

PixelRect DrawList::trianglesWithin(const DrawBatch& batch, PixelRect area, std::vector<int>& into) const {
    into.clear();
    const std::span<const int> shown = indices();
    const DrawVertex* const vertices = vertices_.data() + batch.firstVertex;
    PixelRect bounds;
    const auto take = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            into.push_back(shown[std::size_t(i)] + batch.firstVertex);
    };
    const auto walk = [&](int from, int to) {
        for (int i = from; i + 2 < to; i += 3) {
            const PixelRect pixels =
                intersection(pixelsAround(vertices[shown[std::size_t(i)]], vertices[shown[std::size_t(i) + 1]],
                                          vertices[shown[std::size_t(i) + 2]]),
                             area);
            if (pixels.isEmpty())
                continue;
            bounds = boundsOf(bounds, pixels);
            take(i, i + 3);
        }
    };
    // A stretch whose pixels lie elsewhere is passed over, and one that lies within the area is taken whole: its
    // triangles fill none but its pixels. Only those that reach across the area's edge are gone through.
    forStretches(batch, [&](int from, int to, const PixelRect* pixels) {
        if (!pixels)
            return walk(from, to);
        if (const PixelRect within = intersection(*pixels, area); within == *pixels) {
            bounds = boundsOf(bounds, within);
            take(from, to);
        } else if (!within.isEmpty()) {
            walk(from, to);
        }
    });
    return bounds;
}

PixelRect DrawList::boundsWithin(const DrawBatch& batch, PixelRect area) const {
    const std::span<const int> shown = indices();
    const DrawVertex* const vertices = vertices_.data() + batch.firstVertex;
    PixelRect bounds;
    forStretches(batch, [&](int from, int to, const PixelRect* pixels) {
        if (pixels)
            bounds = boundsOf(bounds, intersection(*pixels, area));
        for (int i = from; !pixels && i + 2 < to; i += 3)
            bounds = boundsOf(
                bounds, intersection(pixelsAround(vertices[shown[std::size_t(i)]], vertices[shown[std::size_t(i) + 1]],
                                                  vertices[shown[std::size_t(i) + 2]]),
                                     area));
    });
    return bounds;
}

template <typename Each>
void DrawList::forStretches(const DrawBatch& batch, const Each& each) const {
    const std::span<const Stretch> all = stretches();
    const int end = batch.firstIndex + batch.indexCount;
    int at = batch.firstIndex;
    for (auto stretch = std::ranges::partition_point(all, [&](const Stretch& one) { return one.endIndex <= at; });
         at < end && stretch != all.end() && stretch->firstIndex < end; ++stretch) {
        const int from = std::max(stretch->firstIndex, at);
        if (from > at)
            each(at, from, nullptr);
        at = std::min(stretch->endIndex, end);
        each(from, at, &stretch->pixels);
    }
    if (at < end)
        each(at, end, nullptr);
}

std::span<const DrawBatch> DrawList::batches() const {
    if (covers.empty())
        return std::span(batches_).subspan(firstShown);
    cut();
    return cutBatches;
}

bool DrawList::liesWithin(const DrawList& other, float pixels) const {
    if (width != other.width || height != other.height || vertices_.size() != other.vertices_.size())
        return false;
    const std::span<const DrawBatch> mine = batches();
    const std::span<const DrawBatch> theirs = other.batches();
    const auto sameBatch = [](const DrawBatch& a, const DrawBatch& b) {
        return a.texture == b.texture && a.clip == b.clip && a.firstVertex == b.firstVertex &&
               a.vertexCount == b.vertexCount && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount &&
               a.isOpaque == b.isOpaque;
    };
    if (!std::ranges::equal(mine, theirs, sameBatch) || !std::ranges::equal(indices(), other.indices()))
        return false;
    return std::ranges::equal(vertices_, other.vertices_, [pixels](const DrawVertex& a, const DrawVertex& b) {
        return a.color == b.color && a.u == b.u && a.v == b.v && std::abs(a.x - b.x) <= pixels &&
               std::abs(a.y - b.y) <= pixels;
    });
}

bool DrawList::isCutAsBefore() const {
    const auto sameBatch = [](const DrawBatch& a, const DrawBatch& b) {
        return a.texture == b.texture && a.clip == b.clip && a.firstVertex == b.firstVertex &&
               a.vertexCount == b.vertexCount && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount &&
               a.isOpaque == b.isOpaque;
    };
    // In the order they were kept, as the first of two that cut alike is taken.
    const auto sameCover = [](const Cover& a, const Cover& b) { return a.index == b.index && a.hole == b.hole; };
    const auto samePlace = [](const DrawVertex& vertex, Vec2 place) {
        return vertex.x == place.x && vertex.y == place.y;
    };
    return cutFrom.isKept && cutFrom.width == width && cutFrom.height == height &&
           cutFrom.shownFrom == shownFrom_.indices && std::ranges::equal(covers, cutFrom.covers, sameCover) &&
           std::ranges::equal(std::span(batches_).subspan(firstShown), cutFrom.batches, sameBatch) &&
           std::ranges::equal(indices_, cutFrom.indices) && std::ranges::equal(vertices_, cutFrom.places, samePlace);
}

void DrawList::cut() const {
    if (isCut)
        return;
    isCut = true;
    if (isCutAsBefore()) {
        mapUniformRuns(); // which may differ, though the triangles are where they were
        return;
    }
    cutIndices.assign(indices_.begin(), indices_.begin() + shownFrom_.indices);
    cutBatches.clear();
    cutSegments.clear();
    const int lastCover = std::ranges::max(covers, {}, &Cover::index).index;
    const auto firstCut = batches_.begin() + std::ptrdiff_t(firstShown);
    const auto lastCut = std::ranges::find_if(firstCut, batches_.end(),
                                              [&](const DrawBatch& batch) { return batch.firstIndex >= lastCover; });

    // Triangles wholly under a cover are left out. Consecutive ones partly under the same cover form a run, which is
    // drawn with clips around its hole: those clips do not overlap, so the triangles in each keep their order. As each
    // run cut becomes up to four batches, only the runs that spare the most pixels are cut; the others are drawn whole.
    // Runs end with their batch: a batch drawn as in the last cut, under the same covers, keeps its triangles and runs.
    triangles.clear();
    runs.clear();
    // A batch may have moved in the list, as what was drawn before it grew or shrank: it is cut as before if the covers
    // are the same but for where they were drawn, and each lies before, within or after it as it did.
    const bool sameCovers =
        cutFrom.isKept && cutFrom.width == width && cutFrom.height == height &&
        std::ranges::equal(covers, cutFrom.covers, [](const Cover& a, const Cover& b) { return a.hole == b.hole; });
    /// How far the batch's indices lie from those of the one at its place in the last cut, if that was drawn as it is.
    const auto keptShift = [&](std::size_t at, const DrawBatch& batch) -> std::optional<int> {
        if (!sameCovers || at >= cutFrom.batches.size() || at >= cutFrom.batchCuts.size())
            return std::nullopt;
        const DrawBatch& kept = cutFrom.batches[at];
        if (kept.clip != batch.clip || kept.vertexCount != batch.vertexCount || kept.indexCount != batch.indexCount)
            return std::nullopt;
        const auto placeIn = [&](int index, int first) { return std::clamp(index - first, 0, batch.indexCount); };
        for (std::size_t each = 0; each < covers.size(); ++each) {
            if (placeIn(covers[each].index, batch.firstIndex) != placeIn(cutFrom.covers[each].index, kept.firstIndex))
                return std::nullopt;
        }
        if (kept.firstVertex + kept.vertexCount > std::ssize(cutFrom.places) ||
            kept.firstIndex + kept.indexCount > std::ssize(cutFrom.indices))
            return std::nullopt;
        // Its indices count from its first vertex, and so are the same wherever it lies.
        const bool isSame =
            std::equal(indices_.begin() + batch.firstIndex, indices_.begin() + batch.firstIndex + batch.indexCount,
                       cutFrom.indices.begin() + kept.firstIndex) &&
            std::equal(vertices_.begin() + batch.firstVertex, vertices_.begin() + batch.firstVertex + batch.vertexCount,
                       cutFrom.places.begin() + kept.firstVertex,
                       [](const DrawVertex& vertex, Vec2 place) { return vertex.x == place.x && vertex.y == place.y; });
        return isSame ? std::optional(batch.firstIndex - kept.firstIndex) : std::nullopt;
    };
    std::vector<BatchCut> batchCuts;
    for (auto batch = firstCut; batch != lastCut; ++batch) {
        const auto at = static_cast<std::size_t>(batch - firstCut);
        BatchCut& made = batchCuts.emplace_back(
            BatchCut{.firstTriangle = static_cast<int>(triangles.size()), .firstRun = static_cast<int>(runs.size())});
        if (const std::optional<int> shift = keptShift(at, *batch)) {
            const BatchCut& kept = cutFrom.batchCuts[at];
            for (int each = kept.firstRun; each != kept.endRun; ++each) {
                const CutFrom::KeptRun& run = cutFrom.runs[std::size_t(each)];
                runs.push_back(
                    {.cover = run.cover < 0 ? nullptr : &covers[std::size_t(run.cover)], .spared = run.spared});
            }
            for (int each = kept.firstTriangle; each != kept.endTriangle; ++each) {
                Triangle& triangle = triangles.emplace_back(cutFrom.triangles[std::size_t(each)]);
                triangle.index += *shift;
                triangle.run += made.firstRun - kept.firstRun;
            }
            made.endTriangle = static_cast<int>(triangles.size());
            made.endRun = static_cast<int>(runs.size());
            continue;
        }
        const DrawVertex* vertices = vertices_.data() + batch->firstVertex;
        const Cover* runCover = nullptr;
        bool hasRun = false;
        const int batchEnd = batch->firstIndex + batch->indexCount;
        auto stretch = std::ranges::partition_point(
            stretches_, [&](const Stretch& each) { return each.endIndex <= batch->firstIndex; });
        for (int i = batch->firstIndex; i + 2 < batchEnd; i += 3) {
            // Where a stretch begins, its triangles are passed over together where its pixels lie outside the clip,
            // and kept together where they lie within it, no cover drawn after its first triangle reaches them and no
            // run goes on around one: each would be drawn whole in any case.
            while (stretch != stretches_.end() && stretch->endIndex <= i)
                ++stretch;
            if (stretch != stretches_.end() && std::max(stretch->firstIndex, batch->firstIndex) == i) {
                const int end = std::min(stretch->endIndex, batchEnd);
                const PixelRect pixels = intersection(stretch->pixels, batch->clip);
                if (pixels.isEmpty()) {
                    i = end - 3;
                    continue;
                }
                const bool isReached = std::ranges::any_of(
                    covers, [&](const Cover& cover) { return cover.index > i && overlaps(cover.hole, pixels); });
                if (pixels == stretch->pixels && !isReached && !(hasRun && runCover && runCover->index > i)) {
                    if (!hasRun || runCover) {
                        runs.push_back({.cover = nullptr});
                        runCover = nullptr;
                        hasRun = true;
                    }
                    triangles.push_back({.index = i,
                                         .pixels = pixels,
                                         .run = static_cast<int>(runs.size()) - 1,
                                         .indexCount = end - i});
                    i = end - 3;
                    continue;
                }
            }
            const PixelRect pixels = intersection(
                pixelsAround(vertices[indices_[i]], vertices[indices_[i + 1]], vertices[indices_[i + 2]]), batch->clip);
            // The run's cover goes on cutting for as long as it is drawn later and cuts enough; otherwise the one that
            // cuts most. Most triangles lie under no cover, and are passed over at the cost of a comparison a cover.
            const Cover* cutBy = nullptr;
            int cutArea = 0;
            bool isHidden = pixels.isEmpty();
            for (const Cover& cover : covers) {
                if (cover.index <= i || isHidden || !overlaps(cover.hole, pixels))
                    continue;
                isHidden = contains(cover.hole, pixels);
                const int area = areaOf(intersection(cover.hole, pixels));
                if (area >= leastCutArea && (!cutBy || (cutBy != runCover && (&cover == runCover || area > cutArea)))) {
                    cutBy = &cover;
                    cutArea = area;
                }
            }
            if (isHidden)
                continue;
            // Those that do not reach under the run's cover are drawn whole in the clips around it.
            const bool goesOn = hasRun && runCover && runCover->index > i && (!cutBy || cutBy == runCover);
            if (!hasRun || (!goesOn && cutBy != runCover)) {
                runs.push_back({.cover = cutBy});
                runCover = cutBy;
                hasRun = true;
            }
            if (cutBy)
                runs.back().spared += cutArea;
            triangles.push_back({.index = i, .pixels = pixels, .run = static_cast<int>(runs.size()) - 1});
        }
        made.endTriangle = static_cast<int>(triangles.size());
        made.endRun = static_cast<int>(runs.size());
    }
    // What this cut was made from, for the next.
    cutFrom.isKept = true;
    cutFrom.width = width;
    cutFrom.height = height;
    cutFrom.shownFrom = shownFrom_.indices;
    cutFrom.indices.assign(indices_.begin(), indices_.end());
    cutFrom.places.resize(vertices_.size());
    std::ranges::transform(vertices_, cutFrom.places.begin(),
                           [](const DrawVertex& vertex) { return Vec2(vertex.x, vertex.y); });
    cutFrom.batches.assign(firstCut, batches_.end());
    cutFrom.covers.assign(covers.begin(), covers.end());
    cutFrom.batchCuts = std::move(batchCuts);
    cutFrom.triangles.assign(triangles.begin(), triangles.end());
    cutFrom.runs.clear();
    for (const Run& run : runs)
        cutFrom.runs.push_back(
            {.cover = run.cover ? static_cast<int>(run.cover - covers.data()) : -1, .spared = run.spared});

    std::vector<Run*> byWorth;
    for (Run& each : runs) {
        if (each.cover && each.spared >= std::int64_t{width} * height / targetPixelsPerRunSpared)
            byWorth.push_back(&each);
    }
    const auto cutCount = std::min<std::ptrdiff_t>(mostCutRuns, std::ssize(byWorth));
    std::ranges::partial_sort(byWorth, byWorth.begin() + cutCount, std::greater(), &Run::spared);
    std::for_each(byWorth.begin(), byWorth.begin() + cutCount, [](Run* each) { each->isCut = true; });

    auto triangle = triangles.begin();
    for (auto batch = firstCut; batch != lastCut; ++batch) {
        const std::size_t batchesBefore = cutBatches.size();
        const auto batchEnd = std::ranges::find_if(triangle, triangles.end(), [&](const Triangle& each) {
            return each.index >= batch->firstIndex + batch->indexCount;
        });
        // Each group of triangles is either a run that is cut or a stretch of those that are drawn whole.
        while (triangle != batchEnd) {
            const Run& first = runs[std::size_t(triangle->run)];
            const auto groupEnd = std::find_if(triangle, batchEnd, [&](const Triangle& each) {
                const Run& other = runs[std::size_t(each.run)];
                return first.isCut ? each.run != triangle->run : other.isCut;
            });
            // A triangle's pixels lie within its batch's clip, so a stretch drawn whole keeps them all; of the others,
            // those that reach into the clip. Consecutive triangles kept are copied together, and a clip that is the
            // one before again, as the part of a cut run beside a bar is where the bar narrows the next stretch too,
            // goes on with that batch.
            const auto add = [&](const PixelRect& clip, bool isWhole) {
                const auto start = static_cast<int>(cutIndices.size());
                const auto isKept = [&](const Triangle& each) { return isWhole || overlaps(each.pixels, clip); };
                for (auto each = triangle; each != groupEnd;) {
                    if (!isKept(*each)) {
                        ++each;
                        continue;
                    }
                    const int from = each->index;
                    int to = from + each->indexCount;
                    for (++each; each != groupEnd && each->index == to && isKept(*each); ++each)
                        to += each->indexCount;
                    cutSegments.push_back({from, to, static_cast<int>(cutIndices.size())});
                    cutIndices.insert(cutIndices.end(), indices_.begin() + from, indices_.begin() + to);
                }
                const int count = static_cast<int>(cutIndices.size()) - start;
                if (count == 0)
                    return;
                if (cutBatches.size() > batchesBefore) {
                    DrawBatch& last = cutBatches.back();
                    if (last.clip == clip && last.firstVertex == batch->firstVertex &&
                        last.firstIndex + last.indexCount == start) {
                        last.indexCount += count;
                        return;
                    }
                }
                cutBatches.push_back({.texture = batch->texture,
                                      .clip = clip,
                                      .firstVertex = batch->firstVertex,
                                      .vertexCount = batch->vertexCount,
                                      .firstIndex = start,
                                      .indexCount = count,
                                      .isOpaque = batch->isOpaque});
            };
            // Each clip is narrowed further by the other covers drawn after all of the group that it reaches under
            // across its whole width or height, from one of its ends: what they hide is left out of it, and it stays
            // one clip, so that the device is given no more batches for it. One bar may reach across the clip only
            // once another has narrowed it, as a row of tabs under a bar at the top does, whatever the order in which
            // the covers are kept: they are gone through again until none narrows it.
            const int lastIndex = std::prev(groupEnd)->index + std::prev(groupEnd)->indexCount - 3;
            const auto narrowed = [&](PixelRect part, const Cover* cutBy) {
                for (PixelRect before; part != before && !part.isEmpty();) {
                    before = part;
                    for (const Cover& cover : covers) {
                        if (&cover != cutBy && cover.index > lastIndex)
                            part = withoutEnd(part, cover.hole);
                    }
                }
                return part;
            };
            const PixelRect& clip = batch->clip;
            if (!first.isCut) {
                const PixelRect part = narrowed(clip, nullptr);
                if (!part.isEmpty())
                    add(part, part == clip);
            } else {
                const PixelRect& hole = first.cover->hole;
                const int holeEnd = hole.x + hole.width;
                const int holeBottom = hole.y + hole.height;
                for (const PixelRect& around :
                     {PixelRect{clip.x, clip.y, clip.width, hole.y - clip.y},
                      PixelRect{clip.x, holeBottom, clip.width, clip.y + clip.height - holeBottom},
                      PixelRect{clip.x, hole.y, hole.x - clip.x, hole.height},
                      PixelRect{holeEnd, hole.y, clip.x + clip.width - holeEnd, hole.height}}) {
                    if (const PixelRect part = narrowed(intersection(around, clip), first.cover); !part.isEmpty())
                        add(part, false);
                }
            }
            triangle = groupEnd;
        }
    }
    for (auto batch = lastCut; batch != batches_.end(); ++batch) {
        DrawBatch& copy = cutBatches.emplace_back(*batch);
        copy.firstIndex = static_cast<int>(cutIndices.size());
        cutSegments.push_back({batch->firstIndex, batch->firstIndex + batch->indexCount, copy.firstIndex});
        cutIndices.insert(cutIndices.end(), indices_.begin() + batch->firstIndex,
                          indices_.begin() + batch->firstIndex + batch->indexCount);
    }
    mapUniformRuns();
}

void DrawList::mapUniformRuns() const {
    cutUniformRuns.clear();
    cutStretches.clear();
    for (const CutSegment& segment : cutSegments) {
        if (!uniformRuns_.empty())
            noteUniformCopied(cutUniformRuns, uniformRuns_, segment.from, segment.to, segment.at);
        noteStretchesCopied(cutStretches, stretches_, segment.from, segment.to, segment.at);
    }
    // Segments are copied in the order of the cut, which keeps that of the triangles but for the runs cut around a
    // hole, whose parts follow each other.
    std::ranges::sort(cutUniformRuns, {}, &UniformRun::firstIndex);
    std::ranges::sort(cutStretches, {}, &Stretch::firstIndex);
}

void DrawList::replay(const DrawList& source, Mark from, Mark to) {
    const Mark start = mark();
    replayHiding(source, from, to);
    // The covers found among the triangles replayed hide what is under them here too: all that were found, in the
    // order found, as drawing them again finds them. Those that the source kept are not enough, as it kept the few
    // largest of its own, and one that larger ones elsewhere in it put aside may be among the largest here.
    const int shift = start.indices - from.indices;
    for (const CoverFound& found :
         std::span(source.coversFound).subspan(std::size_t(from.covers), std::size_t(to.covers - from.covers))) {
        if (found.from + shift > shownFrom_.indices)
            addCover({found.cover.index + shift, found.cover.hole});
    }
    takeNotes(source, from, to, start);
}

DrawList::SpritesDrawn DrawList::spritesDrawn(Mark from, Mark to) const {
    if (!sprites || from.sprites < 0 || from.sprites > to.sprites || to.sprites > std::ssize(spritesTaken))
        return {};
    const auto taken =
        std::span(spritesTaken).subspan(std::size_t(from.sprites), std::size_t(to.sprites - from.sprites));
    // Rasters that moved while it drew, as when a page packed afresh is finished at once to take a new one, leave the
    // triangles drawn before the move pointing where they no longer are: such a drawing is not whole.
    const std::uint64_t places = taken.empty() ? sprites->placesVersion() : taken.front().places;
    return {.cache = sprites, .places = places, .isWhole = std::ranges::all_of(taken, [&](const SpriteTaken& each) {
                                                    return each.isWhole && each.cache == sprites &&
                                                           each.places == places;
                                                })};
}

std::span<const DrawList::SpriteTaken> DrawList::spritesTakenWithin(Mark from, Mark to) const {
    if (from.sprites < 0 || from.sprites > to.sprites || to.sprites > std::ssize(spritesTaken))
        return {};
    return std::span(spritesTaken).subspan(std::size_t(from.sprites), std::size_t(to.sprites - from.sprites));
}

bool DrawList::SpritesDrawn::isAsNew() const {
    return cache && isWhole && cache->placesVersion() == places;
}

bool DrawList::copy(const DrawList& source, Mark from, Mark to) {
    // Marks of that list alone, in order.
    const auto isWithin = [](int first, int end, std::size_t size) {
        return 0 <= first && first <= end && end <= static_cast<int>(size);
    };
    if (!isWithin(from.vertices, to.vertices, source.vertices_.size()) ||
        !isWithin(from.indices, to.indices, source.indices_.size()) ||
        !isWithin(from.sprites, to.sprites, source.spritesTaken.size()) ||
        !isWithin(from.covers, to.covers, source.coversFound.size()) || !sprites)
        return false;
    const auto taken =
        std::span(source.spritesTaken).subspan(std::size_t(from.sprites), std::size_t(to.sprites - from.sprites));
    const bool isAsNew =
        source.width == width && source.height == height && std::ranges::all_of(taken, [&](const SpriteTaken& each) {
            return each.isWhole && each.cache == sprites && each.places == sprites->placesVersion();
        });
    if (!isAsNew)
        return false;
    const Mark start = mark();
    replayPart(source, from, to, drawingOpaque);
    for (const SpriteTaken& each : taken) {
        sprites->markUsed({each.key, each.level});
        spritesTaken.push_back(each);
    }
    // Found as they were, where what they were found in follows what is shown here as it did there.
    for (const CoverFound& found :
         std::span(source.coversFound).subspan(std::size_t(from.covers), std::size_t(to.covers - from.covers))) {
        const int shift = start.indices - from.indices;
        if (found.from + shift > shownFrom_.indices)
            coverFound(found.from + shift, {found.cover.index + shift, found.cover.hole});
    }
    return true;
}

void DrawList::takeNotes(const DrawList& source, Mark from, Mark to, Mark start) {
    spritesTaken.insert(spritesTaken.end(), source.spritesTaken.begin() + from.sprites,
                        source.spritesTaken.begin() + to.sprites);
    const int shift = start.indices - from.indices;
    for (auto found = source.coversFound.begin() + from.covers; found != source.coversFound.begin() + to.covers;
         ++found)
        coversFound.push_back({found->from + shift, {found->cover.index + shift, found->cover.hole}});
}

void DrawList::replayHiding(const DrawList& source, Mark from, Mark to) {
    const Mark hidden = source.shownFrom_;
    if (hidden.indices > from.indices && hidden.indices < to.indices) {
        replayPart(source, from, hidden);
        const Mark here = mark();
        replayPart(source, hidden, to);
        hideBefore(here);
    } else {
        const Mark here = mark();
        replayPart(source, from, to);
        if (hidden.indices == from.indices && hidden.indices > 0 && to.indices > from.indices)
            hideBefore(here);
    }
}

void DrawList::replayPart(const DrawList& source, Mark from, Mark to, std::optional<bool> isOpaque) {
    // The batches lie in the order of their indices, so only those that reach between the marks are looked at: a
    // drawing copied cell by cell copies many small parts of a list of many batches.
    const auto reached = std::ranges::partition_point(
        source.batches_, [&](const DrawBatch& each) { return each.firstIndex + each.indexCount <= from.indices; });
    for (auto each = reached; each != source.batches_.end() && each->firstIndex < to.indices; ++each) {
        const DrawBatch& batch = *each;
        // The part of the batch between the marks. Its indices only reach its own vertices: those of one mesh each.
        const int firstIndex = std::max(batch.firstIndex, from.indices);
        const int endIndex = std::min(batch.firstIndex + batch.indexCount, to.indices);
        if (firstIndex >= endIndex)
            continue;
        const int firstVertex = std::max(batch.firstVertex, from.vertices);
        const int endVertex = std::min(batch.firstVertex + batch.vertexCount, to.vertices);

        DrawBatch& into = batchFor(batch.texture, batch.clip, isOpaque.value_or(batch.isOpaque));
        const int shift = into.vertexCount - (firstVertex - batch.firstVertex);
        const std::size_t at = indices_.size();
        noteUniformCopied(uniformRuns_, source.uniformRuns_, firstIndex, endIndex, static_cast<int>(at));
        noteStretchesCopied(stretches_, source.stretches_, firstIndex, endIndex, static_cast<int>(at));
        indices_.resize(at + static_cast<std::size_t>(endIndex - firstIndex));
        std::ranges::transform(source.indices_.begin() + firstIndex, source.indices_.begin() + endIndex,
                               indices_.begin() + std::ptrdiff_t(at), [shift](int index) { return index + shift; });
        vertices_.insert(vertices_.end(), source.vertices_.begin() + firstVertex, source.vertices_.begin() + endVertex);
        into.vertexCount += endVertex - firstVertex;
        into.indexCount += endIndex - firstIndex;
    }
}

DrawBatch& DrawList::batchFor(const std::shared_ptr<Texture>& texture, const PixelRect& clip, bool isOpaque) {
    isCut = false;
    // What follows a mark that hid the rest starts a batch of its own.
    if (batches_.size() == firstShown || batches_.back().texture != texture || batches_.back().clip != clip) {
        batches_.push_back({.texture = texture,
                            .clip = clip,
                            .firstVertex = static_cast<int>(vertices_.size()),
                            .firstIndex = static_cast<int>(indices_.size()),
                            .isOpaque = isOpaque});
    } else {
        batches_.back().isOpaque = batches_.back().isOpaque && isOpaque;
    }
    return batches_.back();
}

} // namespace Engine
