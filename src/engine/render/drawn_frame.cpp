#include "engine/render/drawn_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Engine {
namespace {

/// Whether two vertices draw alike. A value that is not a number is unlike itself, which costs a redraw and never a
/// wrong pixel.
bool isSameVertex(const DrawVertex& a, const DrawVertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color == b.color;
}

std::int64_t areaOf(const PixelRect& rect) {
    return rect.isEmpty() ? 0 : std::int64_t{rect.width} * rect.height;
}

/// Whether the rectangle around two fills at most an eighth more than they do.
bool isWorthJoining(const PixelRect& a, const PixelRect& b) {
    const std::int64_t apart = areaOf(a) + areaOf(b);
    return areaOf(Engine::boundsOf(a, b)) * 8 <= apart * 9;
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

} // namespace

std::vector<PixelRect> DrawnFrame::changesFor(const DrawList& list, std::span<const Source> sources, Rgba8 background,
                                              std::span<const Change> textureChanges) {
    std::swap(before, now);
    changed.assign(textureChanges.begin(), textureChanges.end());
    const bool wasKept = isKept;
    isKept = sources.size() == list.batches().size();
    if (isKept)
        keep(list, sources, background);
    const PixelRect whole{0, 0, static_cast<int>(list.size().x), static_cast<int>(list.size().y)};
    if (!isKept || !wasKept || before.width != now.width || before.height != now.height ||
        before.background != now.background) {
        sameStart_ = 0;
        alikeStart_ = 0;
        differing.clear();
        return {whole};
    }
    regions.clear();
    const std::vector<Batch>& old = before.batches;
    const std::vector<Batch>& fresh = now.batches;
    // Batches that draw alike at the start and at the end are compared triangle by triangle; between them, those
    // at the same place are too, while there are as many before as now.
    std::size_t front = 0;
    while (front < old.size() && front < fresh.size() && drawsLike(old[front], fresh[front]))
        ++front;
    std::size_t back = 0;
    while (back < old.size() - front && back < fresh.size() - front &&
           drawsLike(old[old.size() - 1 - back], fresh[fresh.size() - 1 - back]))
        ++back;
    // The starts are counted over the same pairs of triangles as those batches are compared, for as long as the
    // batches hold as many triangles before as now: each pair is looked at once for both.
    differing.clear();
    StartCount start;
    std::size_t paired = 0;
    for (; paired < front && old[paired].indexCount == fresh[paired].indexCount; ++paired) {
        for (int triangle = 0; triangle < old[paired].indexCount / 3; ++triangle) {
            if (isSameTriangle(old[paired], fresh[paired], triangle, triangle)) {
                if (start.isCounting)
                    ++start.alike;
                continue;
            }
            const PixelRect was = triangleBounds(before, old[paired], triangle);
            const PixelRect is = triangleBounds(now, fresh[paired], triangle);
            add(was);
            add(is);
            if (start.isCounting)
                countDiffering(start, was, is);
        }
    }
    if (start.isCounting)
        countStartsFrom(start, paired);
    alikeStart_ = start.alike;
    sameStart_ = differing.empty() ? start.alike : differing.front().triangle;
    for (std::size_t i = paired; i < front; ++i)
        compare(old[i], fresh[i]);
    for (std::size_t i = 1; i <= back; ++i)
        compare(old[old.size() - i], fresh[fresh.size() - i]);
    compareBetween({old.begin() + std::ptrdiff_t(front), old.end() - std::ptrdiff_t(back)},
                   {fresh.begin() + std::ptrdiff_t(front), fresh.end() - std::ptrdiff_t(back)});
    for (PixelRect& region : regions)
        region = intersection(region, whole);
    std::erase_if(regions, &PixelRect::isEmpty);
    return regions;
}

void DrawnFrame::keep(const DrawList& list, std::span<const Source> sources, Rgba8 background) {
    now.width = static_cast<int>(list.size().x);
    now.height = static_cast<int>(list.size().y);
    now.background = background;
    now.vertices.assign(list.vertices().begin(), list.vertices().end());
    now.indices.assign(list.indices().begin(), list.indices().end());
    now.batches.clear();
    const auto batches = list.batches();
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const DrawBatch& batch = batches[i];
        Batch& kept = now.batches.emplace_back(Batch{.source = sources[i],
                                                     .clip = batch.clip,
                                                     .isOpaque = batch.isOpaque,
                                                     .firstVertex = batch.firstVertex,
                                                     .firstIndex = batch.firstIndex,
                                                     .indexCount = batch.indexCount - batch.indexCount % 3});
        if (batch.vertexCount <= 0 || kept.indexCount == 0)
            continue;
        // Around all of its vertices, which its triangles lie within.
        DrawVertex low{.x = std::numeric_limits<float>::max(), .y = std::numeric_limits<float>::max()};
        DrawVertex high{.x = std::numeric_limits<float>::lowest(), .y = std::numeric_limits<float>::lowest()};
        for (const DrawVertex& vertex : list.vertices().subspan(batch.firstVertex, batch.vertexCount)) {
            low.x = std::min(low.x, vertex.x);
            low.y = std::min(low.y, vertex.y);
            high.x = std::max(high.x, vertex.x);
            high.y = std::max(high.y, vertex.y);
        }
        kept.bounds = intersection(pixelsAround(low, high, high), batch.clip);
    }
}

void DrawnFrame::countStartsFrom(StartCount& start, std::size_t batch) {
    // Both lists are walked triangle by triangle, as a batch may end elsewhere in one than in the other.
    std::size_t oldBatch = batch, freshBatch = batch;
    int oldTriangle = 0, freshTriangle = 0;
    const auto next = [](const std::vector<Batch>& batches, std::size_t& batch, int& triangle) {
        while (batch < batches.size() && triangle >= batches[batch].indexCount / 3) {
            ++batch;
            triangle = 0;
        }
        return batch < batches.size();
    };
    while (start.isCounting && next(before.batches, oldBatch, oldTriangle) &&
           next(now.batches, freshBatch, freshTriangle)) {
        const Batch& old = before.batches[oldBatch];
        const Batch& fresh = now.batches[freshBatch];
        if (!drawsLike(old, fresh))
            break;
        if (isSameTriangle(old, fresh, oldTriangle, freshTriangle))
            ++start.alike;
        else
            countDiffering(start, triangleBounds(before, old, oldTriangle), triangleBounds(now, fresh, freshTriangle));
        ++oldTriangle;
        ++freshTriangle;
    }
}

void DrawnFrame::countDiffering(StartCount& start, const PixelRect& was, const PixelRect& is) {
    // What it covers, where it was and is, counted once: the second triangle of a quad that moved has the bounds of
    // the first and adds nothing, so a card that dips as it is tapped counts about the area of its layers rather than
    // four times it, and the list under the popup that it opens stays alike.
    const bool isCounted =
        !differing.empty() && differing[differing.size() - 2].bounds == was && differing.back().bounds == is;
    if (!isCounted)
        start.differs += areaOf(was) + areaOf(is) - areaOf(intersection(was, is));
    if (start.differs > std::int64_t{now.width} * now.height / 4) {
        start.isCounting = false;
        return;
    }
    differing.push_back({start.alike, was});
    differing.push_back({start.alike, is});
    ++start.alike;
}

std::size_t DrawnFrame::likelyStart() const {
    if (!isKept || before.width != now.width || before.height != now.height || before.background != now.background)
        return 0;
    const std::size_t common = std::min(before.vertices.size(), now.vertices.size());
    const auto differs =
        std::ranges::mismatch(before.vertices.begin(), before.vertices.begin() + std::ptrdiff_t(common),
                              now.vertices.begin(), now.vertices.begin() + std::ptrdiff_t(common), isSameVertex);
    const std::ptrdiff_t same = differs.in2 - now.vertices.begin();
    std::size_t triangles = 0;
    for (const Batch& batch : now.batches) {
        const auto corners =
            std::span(now.indices).subspan(std::size_t(batch.firstIndex), std::size_t(batch.indexCount));
        for (std::size_t corner = 0; corner + 2 < corners.size(); corner += 3, ++triangles) {
            for (std::size_t i = corner; i < corner + 3; ++i) {
                const std::ptrdiff_t vertex = std::ptrdiff_t{batch.firstVertex} + corners[i];
                if (vertex < 0 || vertex >= same)
                    return triangles;
            }
        }
    }
    return triangles;
}

std::vector<PixelRect> DrawnFrame::startChanges(std::size_t triangles) const {
    std::vector<PixelRect> changes;
    const PixelRect whole{0, 0, now.width, now.height};
    for (const Differing& each : differing) {
        if (each.triangle >= triangles)
            break;
        addTo(changes, intersection(each.bounds, whole));
    }
    return changes;
}

std::vector<PixelRect> DrawnFrame::startRedrawnWithin(std::span<const PixelRect> changes, std::size_t triangles) const {
    const PixelRect whole{0, 0, now.width, now.height};
    if (triangles > alikeStart_)
        return {whole};
    std::vector<PixelRect> redrawn;
    for (const PixelRect& change : changes)
        addTo(redrawn, intersection(change, whole));
    for (const PixelRect& change : startChanges(triangles))
        addTo(redrawn, change);
    return redrawn;
}

std::vector<PixelRect> DrawnFrame::pastStartBefore(std::size_t triangles) const {
    // Triangle by triangle, as one batch may draw bars at the top and at the foot of the picture.
    const PixelRect whole{0, 0, before.width, before.height};
    std::vector<PixelRect> past;
    std::size_t first = 0;
    for (const Batch& batch : before.batches) {
        const std::size_t count = std::size_t(batch.indexCount / 3);
        for (std::size_t triangle = first < triangles ? triangles - first : 0; triangle < count; ++triangle)
            addTo(past, intersection(triangleBounds(before, batch, int(triangle)), whole));
        first += count;
    }
    return past;
}

void DrawnFrame::compareBetween(std::span<const Batch> old, std::span<const Batch> fresh) {
    // Batches that come or go between others, as when a picture from another page shows up among the figures, leave
    // those around them as they were: the longest run of batches that draw alike, in order, is compared pair by pair,
    // and only the rest counts whole. Whatever lies outside all that is added is filled by the same triangles, in the
    // same order, in both lists.
    const std::size_t rows = old.size();
    const std::size_t columns = fresh.size();
    if (rows * columns > mostPairsAligned) {
        for (const Batch& batch : old)
            add(batch.bounds);
        for (const Batch& batch : fresh)
            add(batch.bounds);
        return;
    }
    // How many pairs can be kept of the batches from each place on.
    const std::size_t stride = columns + 1;
    pairsFrom.assign((rows + 1) * stride, 0);
    for (std::size_t i = rows; i-- > 0;) {
        for (std::size_t j = columns; j-- > 0;) {
            pairsFrom[i * stride + j] = drawsLike(old[i], fresh[j])
                                            ? std::uint16_t(pairsFrom[(i + 1) * stride + j + 1] + 1)
                                            : std::max(pairsFrom[(i + 1) * stride + j], pairsFrom[i * stride + j + 1]);
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < rows || j < columns) {
        if (i < rows && j < columns && drawsLike(old[i], fresh[j]) &&
            pairsFrom[i * stride + j] == pairsFrom[(i + 1) * stride + j + 1] + 1) {
            compare(old[i++], fresh[j++]);
        } else if (j == columns || (i < rows && pairsFrom[(i + 1) * stride + j] >= pairsFrom[i * stride + j + 1])) {
            add(old[i++].bounds);
        } else {
            add(fresh[j++].bounds);
        }
    }
}

void DrawnFrame::compare(const Batch& old, const Batch& fresh) {
    const int oldCount = old.indexCount / 3;
    const int freshCount = fresh.indexCount / 3;
    if (oldCount == freshCount) {
        for (int triangle = 0; triangle < oldCount; ++triangle) {
            if (!isSameTriangle(old, fresh, triangle, triangle)) {
                addTriangle(before, old, triangle);
                addTriangle(now, fresh, triangle);
            }
        }
        return;
    }
    // Triangles were added or taken away: those after them are the same ones, moved along.
    int first = 0;
    while (first < oldCount && first < freshCount && isSameTriangle(old, fresh, first, first))
        ++first;
    int last = 0;
    while (last < oldCount - first && last < freshCount - first &&
           isSameTriangle(old, fresh, oldCount - 1 - last, freshCount - 1 - last))
        ++last;
    for (int triangle = first; triangle < oldCount - last; ++triangle)
        addTriangle(before, old, triangle);
    for (int triangle = first; triangle < freshCount - last; ++triangle)
        addTriangle(now, fresh, triangle);
}

bool DrawnFrame::drawsLike(const Batch& old, const Batch& fresh) const {
    if (old.clip != fresh.clip || old.isOpaque != fresh.isOpaque || old.source.texture != fresh.source.texture)
        return false;
    return old.source.content == fresh.source.content || changeOf(old, fresh) != nullptr;
}

const DrawnFrame::Change* DrawnFrame::changeOf(const Batch& old, const Batch& fresh) const {
    const auto found = std::ranges::find_if(changed, [&](const Change& change) {
        return change.texture == fresh.source.texture && change.from == old.source.content &&
               change.to == fresh.source.content;
    });
    return found == changed.end() ? nullptr : &*found;
}

bool DrawnFrame::isSameTriangle(const Batch& old, const Batch& fresh, int oldTriangle, int freshTriangle) const {
    const DrawVertex* corners[3] = {};
    for (int corner = 0; corner < 3; ++corner) {
        const DrawVertex& a =
            before.vertices[old.firstVertex + before.indices[old.firstIndex + oldTriangle * 3 + corner]];
        const DrawVertex& b =
            now.vertices[fresh.firstVertex + now.indices[fresh.firstIndex + freshTriangle * 3 + corner]];
        if (!isSameVertex(a, b))
            return false;
        corners[corner] = &b;
    }
    if (old.source.content == fresh.source.content)
        return true;
    // Drawn from a texture that changed in places: the same where it reaches none of them. Filtering reads the
    // texels around those that the corners name, so a texel more is counted on each side.
    const Change* change = changeOf(old, fresh);
    if (change == nullptr)
        return false;
    float lowU = corners[0]->u, highU = lowU, lowV = corners[0]->v, highV = lowV;
    for (const DrawVertex* corner : corners) {
        lowU = std::min(lowU, corner->u);
        highU = std::max(highU, corner->u);
        lowV = std::min(lowV, corner->v);
        highV = std::max(highV, corner->v);
    }
    const float width = static_cast<float>(change->width);
    const float height = static_cast<float>(change->height);
    // Clamped before they are turned into whole texels, so that no coordinate, however far out, overflows one.
    const auto texel = [](float place, float size) { return std::clamp(place * size, -2.0f, size + 2); };
    const int left = static_cast<int>(std::floor(texel(lowU, width))) - 1;
    const int top = static_cast<int>(std::floor(texel(lowV, height))) - 1;
    const int right = static_cast<int>(std::ceil(texel(highU, width))) + 1;
    const int bottom = static_cast<int>(std::ceil(texel(highV, height))) + 1;
    const PixelRect reached{left, top, right - left, bottom - top};
    return std::ranges::none_of(change->areas,
                                [&](const PixelRect& area) { return !intersection(area, reached).isEmpty(); });
}

PixelRect DrawnFrame::triangleBounds(const Kept& list, const Batch& batch, int triangle) const {
    const int* corners = &list.indices[batch.firstIndex + triangle * 3];
    const DrawVertex* vertices = &list.vertices[batch.firstVertex];
    return intersection(pixelsAround(vertices[corners[0]], vertices[corners[1]], vertices[corners[2]]), batch.clip);
}

void DrawnFrame::addTriangle(const Kept& list, const Batch& batch, int triangle) {
    add(triangleBounds(list, batch, triangle));
}

void DrawnFrame::addTo(std::vector<PixelRect>& into, PixelRect rect) {
    if (rect.isEmpty())
        return;
    if (std::ranges::any_of(into, [&](const PixelRect& region) { return contains(region, rect); }))
        return;
    // Regions that overlap become one, so that no pixel is drawn twice, and so do those whose bounds take in little
    // more than they do; a region only ever grows, which keeps it right.
    for (auto region = into.begin(); region != into.end();) {
        if (!intersection(*region, rect).isEmpty() || isWorthJoining(*region, rect)) {
            rect = Engine::boundsOf(*region, rect);
            into.erase(region);
            region = into.begin();
        } else {
            ++region;
        }
    }
    if (into.size() < mostRegions) {
        into.push_back(rect);
        return;
    }
    // Too many: the one that grows least takes it in, and then those it has come to overlap.
    const auto growth = [&](const PixelRect& region) {
        return areaOf(Engine::boundsOf(region, rect)) - areaOf(region);
    };
    const auto nearest = std::ranges::min_element(into, {}, growth);
    const PixelRect grown = Engine::boundsOf(*nearest, rect);
    into.erase(nearest);
    addTo(into, grown);
}

} // namespace Engine
