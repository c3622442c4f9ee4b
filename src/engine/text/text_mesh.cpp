/*
 * Turns an arranged layout into quads, grouped into parts by layer and by texture or sprite.
 * `build` adds shadow, outline and letters in that order, and `draw` goes through the parts in the
 * same order, so the letters come last. Parts are reused between builds, and only the first
 * `partCount` are in use.
 */
#include "engine/text/text_mesh.h"

#include "core/numbers/math.h"
#include "engine/text/glyph_cache.h"

#include <algorithm>

namespace Engine {
namespace {

/// Above this many pixels to the em, letters are spaced evenly enough on whole pixels.
constexpr int largestShiftedSize = 28;

} // namespace

void TextMesh::build(const TextLayout& layout, const TextPaint& paint) {
    partCount = 0;
    bounds_ = {};
    complete = true;
    if (paint.style && paint.style->shadow != Vec2(0))
        addLayer(Layer::Shadow, layout, paint);
    if (paint.style && paint.style->outline > 0)
        addLayer(Layer::Outline, layout, paint);
    addLayer(Layer::Letters, layout, paint);
    if (!complete) {
        // Half a word would show for a frame; none of it shows instead, until every glyph is there.
        partCount = 0;
        bounds_ = {};
    }
    // Parts left over stay for a later build but let go of their pages, which they would otherwise
    // keep alive.
    for (std::size_t i = partCount; i < parts.size(); ++i)
        parts[i].page = nullptr;
}

void TextMesh::addLayer(Layer layer, const TextLayout& layout, const TextPaint& paint) {
    const float em = layout.size();
    const float wantedSize = em * paint.pixelsPerUnit;
    // Written this way round, the test also stops a size that is not a number.
    if (!(wantedSize >= 1))
        return;
    // At 2 pixels per unit, an em of 36 gives 72 pixels and a pixel of 0.5 units; an em of 300
    // wants 600, gets 256, and a pixel becomes 300 / 256, about 1.17 units.
    const int pixelSize = std::min(roundToInt(wantedSize), GlyphCache::largestPixelSize);
    // Only a glyph too large for the cache is stretched; any other is drawn pixel for pixel.
    const float pixel = pixelSize == GlyphCache::largestPixelSize ? em / float(pixelSize) : 1 / paint.pixelsPerUnit;
    const int shifts = pixelSize <= largestShiftedSize ? GlyphCache::shifts : 1;
    // The shadow is rasterised with the outline's width too, so it has the shape of the outlined
    // letter. `build` adds these two layers only when there is a style to read.
    const float outline = layer == Layer::Letters ? 0 : paint.style->outline * float(pixelSize);
    const Vec2 offset = layer == Layer::Shadow ? glm::round(paint.style->shadow * float(pixelSize)) : Vec2(0);

    for (const TextLayout::Item& item : layout.items()) {
        const int character = item.glyph.character;
        const float alpha = paint.color.a * (character < std::ssize(paint.alphas) ? paint.alphas[character] : 1);
        if (character >= paint.visibleCharacters || alpha <= 0)
            continue;
        const Vec2 pen = item.pen + Vec2(item.glyph.offsetX, item.glyph.offsetY) * em;

        if (item.sprite && layer == Layer::Letters) {
            const Vec2 size = item.sprite->size() * (TextLayout::spriteHeight * em / item.sprite->size().y);
            const Rect rect{pen.x, pen.y + (layout.capHeight() * em - size.y) / 2, size.x, size.y};
            addQuad(meshFor(layer, nullptr, item.sprite), rect, Color::white().withAlpha(alpha), {0, 0}, {1, 1});
        }
        if (!item.face)
            continue;

        // At small sizes x snaps to thirds of a pixel: 10.4 becomes 31 / 3 = 10.33, which is drawn
        // from pixel 10 with shift 1. The remainder keeps the shift below `shifts`, as the cache
        // asks.
        const float x = std::round(pen.x / pixel * float(shifts)) / float(shifts);
        const int shift = roundToInt((x - std::floor(x)) * float(shifts)) % shifts;
        GlyphCache& cache = GlyphCache::instance();
        const GlyphCache::Glyph* found = paint.mayLackGlyphs
                                             ? cache.findInTime(*item.face, item.glyph.index, pixelSize, outline, shift)
                                             : &cache.get(*item.face, item.glyph.index, pixelSize, outline, shift);
        if (!found) {
            // The loop goes on, so that the glyphs after this one are asked for, and ordered if
            // need be, in the same frame.
            complete = false;
            continue;
        }
        const GlyphCache::Glyph& glyph = *found;
        if (!glyph.page)
            continue;

        // The paint's alpha is already in `alpha`, so only a tag's own comes in here: 0.5 from
        // each gives 0.25.
        const Color letterColor = layout.colorOf(character).value_or(paint.color.withAlpha(1));
        Color color = layer == Layer::Letters   ? letterColor.withAlpha(1)
                      : layer == Layer::Outline ? paint.style->outlineColor
                                                : paint.style->shadowColor;
        color.a *= alpha * letterColor.a;
        const Vec2 size(glyph.area.width, glyph.area.height);
        // With y pointing up, the lower edge is the glyph's top less its height: a top of 20 and a
        // height of 24 put it 4 pixels below the baseline.
        const Vec2 corner = offset + Vec2(std::floor(x) + float(glyph.left),
                                          std::round(pen.y / pixel) + float(glyph.top - glyph.area.height));
        const Vec2 uv(glyph.area.x, glyph.area.y);
        addQuad(meshFor(layer, glyph.page, nullptr), Rect::fromMinMax(corner * pixel, (corner + size) * pixel), color,
                uv / float(GlyphCache::pageSize), (uv + size) / float(GlyphCache::pageSize));
    }
}

// The reference is for immediate use, as a later call may grow `parts` and move them.
Mesh& TextMesh::meshFor(Layer layer, const std::shared_ptr<Texture>& page, const SpritePtr& sprite) {
    for (Part& part : std::span(parts).first(partCount)) {
        if (part.layer == layer && part.page == page && part.sprite == sprite)
            return part.mesh;
    }
    if (partCount == parts.size())
        parts.emplace_back();
    Part& part = parts[partCount++];
    part.layer = layer;
    part.page = page;
    part.sprite = sprite;
    part.mesh.clear();
    return part.mesh;
}

void TextMesh::addQuad(Mesh& mesh, const Rect& rect, const Color& color, Vec2 uvTopLeft, Vec2 uvBottomRight) {
    mesh.addQuad(rect, color.toBytes(), uvTopLeft, uvBottomRight);
    bounds_ = bounds_.isEmpty() ? rect : bounds_.united(rect);
}

void TextMesh::modifyLetters(const std::function<void(Mesh&)>& modify) {
    for (Part& part : std::span(parts).first(partCount)) {
        // Pictures have no page, so they are passed over, as shadow and outline are.
        if (part.layer == Layer::Letters && part.page)
            modify(part.mesh);
    }
}

void TextMesh::draw(DrawList& list, const Affine& toPixels, const Paint& paint) const {
    for (const Part& part : std::span(parts).first(partCount)) {
        if (part.sprite)
            list.draw(part.mesh, *part.sprite, toPixels, paint);
        else
            list.draw(part.mesh, part.page, toPixels, paint);
    }
}

} // namespace Engine
