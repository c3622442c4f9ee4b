/*
 * Unrolls two draw lists into single triangles, each with the state it is drawn in, and compares
 * them in pairs from the last one backwards. That way, triangles which only one list has at its
 * start don't shift all the other pairs. The first real difference ends the comparison, while a
 * pair in which only the copy's clip is larger is counted and passed over. The numbers of
 * triangles matter only once all pairs have agreed.
 */
#include "playtest/drawing_comparison.h"

#include "engine/render/texture.h"

#include <algorithm>
#include <fmt/core.h>

namespace Playtest {
namespace {

bool isSameCorner(const Engine::DrawVertex& a, const Engine::DrawVertex& b) {
    // Exact, without tolerance: a copy should repeat the very same numbers.
    return a.x == b.x && a.y == b.y && a.color == b.color && a.u == b.u && a.v == b.v;
}

std::string textOf(const Engine::DrawVertex& v) {
    return fmt::format("({}, {}) rgba ({}, {}, {}, {}) uv ({}, {})", v.x, v.y, v.color.r, v.color.g, v.color.b,
                       v.color.a, v.u, v.v);
}

std::string textOf(const Engine::PixelRect& rect) {
    return fmt::format("[{}, {} {}x{}]", rect.x, rect.y, rect.width, rect.height);
}

std::string textOf(Sampling sampling) {
    switch (sampling) {
    case Sampling::Filtered: return "filtered";
    case Sampling::Nearest: return "nearest";
    case Sampling::NearestOpaque: return "nearest and unblended";
    }
    return "?";
}

std::string textOf(const Engine::Texture* texture) {
    return texture ? fmt::format("texture {} ({}x{})", static_cast<const void*>(texture), texture->width(),
                                 texture->height())
                   : std::string("no texture");
}

bool contains(const Engine::PixelRect& outer, const Engine::PixelRect& inner) {
    // Edges may touch, and a rectangle contains itself: [0, 0 10x10] contains [2, 2 8x8], as 2 + 8
    // <= 10.
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

/// What differs between two triangles at the same place from the ends, if anything but a clip cut less in the copy.
std::optional<std::string> differenceOf(const ShownTriangle& copied, const ShownTriangle& afresh) {
    // Textures are the same only if they are the same object. The checks run in this order and the
    // first to fail gives the reason, so a triangle that differs in several ways is described by
    // one of them.
    if (copied.texture != afresh.texture)
        return fmt::format("a triangle copied from {} and drawn from {}", textOf(copied.texture),
                           textOf(afresh.texture));
    // Copied within [0, 0 100x50] and drawn within [0, 0 100x30] passes here and is counted by
    // compareDrawings; the other way round is a difference, since the copy would lack pixels.
    if (copied.clip != afresh.clip && !contains(copied.clip, afresh.clip))
        return fmt::format("a triangle copied within {} and drawn within {}", textOf(copied.clip), textOf(afresh.clip));
    if (copied.isOpaque != afresh.isOpaque)
        return fmt::format("a triangle copied as {} and drawn as {}", copied.isOpaque ? "opaque" : "blended",
                           afresh.isOpaque ? "opaque" : "blended");
    if (copied.sampling != afresh.sampling)
        return fmt::format("a triangle whose texels are taken {} as copied and {} as drawn", textOf(copied.sampling),
                           textOf(afresh.sampling));
    // Corners are paired by position, so the same triangle begun at another corner counts as
    // different.
    for (std::size_t corner = 0; corner < 3; ++corner) {
        if (!isSameCorner(copied.corners[corner], afresh.corners[corner]))
            return fmt::format("a vertex copied as {} and drawn as {}", textOf(copied.corners[corner]),
                               textOf(afresh.corners[corner]));
    }
    return std::nullopt;
}

} // namespace

// The triangles hold plain pointers to the batches' textures, so the textures must live as long as
// the answer is used.
std::vector<ShownTriangle> shownTriangles(const Engine::DrawList& list) {
    const std::span<const Engine::DrawVertex> vertices = list.vertices();
    const std::span<const int> indices = list.indices();
    const std::span<const Engine::DrawList::UniformRun> runs = list.uniformRuns();
    std::vector<ShownTriangle> triangles;
    auto run = runs.begin(); // the runs are in order, as the batches are
    for (const Engine::DrawBatch& batch : list.batches()) {
        // Its indices count from its first vertex.
        const auto drawn = vertices.subspan(std::size_t(batch.firstVertex), std::size_t(batch.vertexCount));
        // Indices left over at the end of a batch make no triangle: of 7, the first 6 are taken.
        for (int i = batch.firstIndex; i + 2 < batch.firstIndex + batch.indexCount; i += 3) {
            // Passes the runs that end at or before this index. `run` never goes back, not even
            // for a new batch, so the batches' indices must rise as well. A run of 6 indices from
            // 6 is left at 12.
            while (run != runs.end() && run->firstIndex + run->indexCount <= i)
                ++run;
            // The next run may still lie ahead: at index 3, a run from 6 doesn't apply and the
            // triangle is filtered. The first index decides for the whole triangle.
            const bool isInRun = run != runs.end() && run->firstIndex <= i;
            // Indices are relative to the batch, while `vertex` is a place in the whole list:
            // index 2 in a batch from vertex 100 gives 102.
            ShownTriangle& triangle = triangles.emplace_back(ShownTriangle{
                .texture = batch.texture.get(),
                .clip = batch.clip,
                .isOpaque = batch.isOpaque,
                .sampling = !isInRun        ? Sampling::Filtered
                            : run->isOpaque ? Sampling::NearestOpaque
                                            : Sampling::Nearest,
                .vertex = batch.firstVertex + indices[std::size_t(i)],
            });
            for (std::size_t corner = 0; corner < 3; ++corner)
                triangle.corners[corner] = drawn[std::size_t(indices[std::size_t(i) + corner])];
        }
    }
    return triangles;
}

DrawingComparison compareDrawings(const Engine::DrawList& copied, const Engine::DrawList& afresh) {
    const std::vector<ShownTriangle> a = shownTriangles(copied);
    const std::vector<ShownTriangle> b = shownTriangles(afresh);
    const std::size_t common = std::min(a.size(), b.size());
    DrawingComparison comparison;
    // Counts from 1, so that size - fromEnd starts at the last triangle and stays in range.
    for (std::size_t fromEnd = 1; fromEnd <= common; ++fromEnd) {
        const ShownTriangle& mine = a[a.size() - fromEnd];
        const ShownTriangle& theirs = b[b.size() - fromEnd];
        if (std::optional<std::string> what = differenceOf(mine, theirs)) {
            const auto isPicture = [](const Engine::Texture* texture) { return texture && texture->isRenderTarget(); };
            comparison.difference = DrawingDifference{theirs.vertex, std::move(*what),
                                                      isPicture(mine.texture) || isPicture(theirs.texture)};
            return comparison;
        }
        // differenceOf has let this pair pass, so unequal clips can only mean that the copy's
        // contains the other.
        if (mine.clip != theirs.clip) {
            ++comparison.cutLess;
            if (!comparison.firstCutLess)
                comparison.firstCutLess = theirs.vertex;
        }
    }
    if (a.size() == b.size())
        return comparison;
    // With 3 copied and 5 drawn, the last three agreed and b[5 - 3 - 1] = b[1] is named, the
    // unpaired triangle next to them. With more copied, it is the first one drawn, or none if
    // nothing was.
    const std::string what = fmt::format("{} triangles copied, {} drawn", a.size(), b.size());
    // Where the copy has more, they lie before all that the drawing from scratch has.
    if (b.size() > common)
        comparison.difference = DrawingDifference{.vertex = b[b.size() - common - 1].vertex, .what = what};
    else
        comparison.difference =
            DrawingDifference{.vertex = b.empty() ? std::nullopt : std::optional(b.front().vertex), .what = what};
    return comparison;
}

} // namespace Playtest
