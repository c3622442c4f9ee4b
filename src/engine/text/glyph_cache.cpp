#include "engine/text/glyph_cache.h"

#include "core/singleton.h"
#include "engine/text/font_face.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr int mostPages = 6;
constexpr int margin = 1; // clear pixels round each glyph, so that filtering fades its edge out
constexpr int outlineStepsPerPixel = 4;

std::uint64_t keyOf(const FontFace& face, std::uint32_t index, int pixelSize, long outlineSteps, int shift) {
    return std::uint64_t(face.id()) << 35 | std::uint64_t(index & 0xFFFF) << 19 | std::uint64_t(pixelSize) << 10 |
           std::uint64_t(outlineSteps) << 2 | std::uint64_t(shift);
}

long outlineStepsOf(float outline) {
    return std::clamp(std::lround(outline * outlineStepsPerPixel), 0L, 255L);
}

} // namespace

GlyphCache& GlyphCache::instance() {
    return ZuEngine::Singletons::get<GlyphCache>();
}

const GlyphCache::Glyph& GlyphCache::get(const FontFace& face, std::uint32_t index, int pixelSize, float outline,
                                         int shift) {
    pixelSize = std::clamp(pixelSize, 1, largestPixelSize);
    const long outlineSteps = outlineStepsOf(outline);
    const std::uint64_t key = keyOf(face, index, pixelSize, outlineSteps, shift);
    if (const auto found = glyphs.find(key); found != glyphs.end())
        return found->second;
    return make(key, face, index, pixelSize, outlineSteps, shift);
}

const GlyphCache::Glyph* GlyphCache::findInTime(const FontFace& face, std::uint32_t index, int pixelSize, float outline,
                                                int shift) {
    pixelSize = std::clamp(pixelSize, 1, largestPixelSize);
    const long outlineSteps = outlineStepsOf(outline);
    const std::uint64_t key = keyOf(face, index, pixelSize, outlineSteps, shift);
    if (const auto found = glyphs.find(key); found != glyphs.end())
        return &found->second;
    if (mayBeCoarse && madeThisFrame > 0 && timeSpent >= timePerFrame) {
        ++misses;
        return nullptr;
    }
    return &make(key, face, index, pixelSize, outlineSteps, shift);
}

void GlyphCache::beginFrame(bool coarse) {
    mayBeCoarse = coarse;
    timeSpent = {};
    madeThisFrame = 0;
    misses = 0;
}

const GlyphCache::Glyph& GlyphCache::make(std::uint64_t key, const FontFace& face, std::uint32_t index, int pixelSize,
                                          long outlineSteps, int shift) {
    // The whole of it counts, a new page as well as the rasterising: it is what the frame waits for.
    const auto start = std::chrono::steady_clock::now();
    const auto counted = [&] {
        timeSpent += std::chrono::steady_clock::now() - start;
        ++madeThisFrame;
    };
    const GlyphBitmap bitmap =
        face.rasterise(index, pixelSize, float(outlineSteps) / outlineStepsPerPixel, float(shift) / shifts);
    const int width = bitmap.width + 2 * margin;
    const int height = bitmap.height + 2 * margin;
    if (bitmap.coverage.empty() || width > pageSize || height > pageSize) {
        counted();
        return glyphs[key];
    }

    const PixelRect area = allocate(width, height);
    page->updateCoverage({area.x + margin, area.y + margin, bitmap.width, bitmap.height}, bitmap.coverage.data(),
                         bitmap.width);
    Glyph& glyph = glyphs[key] = {page, area, bitmap.left - margin, bitmap.top + margin};
    counted();
    return glyph;
}

PixelRect GlyphCache::allocate(int width, int height) {
    const int shelfHeight = (height + 7) / 8 * 8;
    auto shelf = std::ranges::find_if(
        shelves, [&](const Shelf& s) { return s.height == shelfHeight && s.used + width <= pageSize; });
    if (shelf == shelves.end()) {
        int y = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
        if (!page || y + shelfHeight > pageSize) {
            startPage();
            y = 0;
        }
        shelf = shelves.insert(shelves.end(), {y, shelfHeight, 0});
    }
    shelf->used += width;
    return {shelf->used - width, shelf->y, width, height};
}

void GlyphCache::startPage() {
    if (++pageCount > mostPages) {
        glyphs.clear();
        pageCount = 1;
    }
    page = Texture::create(pageSize, pageSize);
    shelves.clear();
}

} // namespace Engine
