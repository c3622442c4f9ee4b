#include "engine/render/sprite_cache.h"

#include "core/log.h"
#include "engine/namespaces.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr int smallestPage = 2048;
constexpr int largestPage = 4096;
constexpr int largestSharedArea = 640 * 640;
constexpr float longestSide = 2400;
constexpr float tolerance = 1.08f;
constexpr float leastDensity = 1.0f / 16;
constexpr int framesKeptWhenFull = 120;
constexpr int framesBetweenSweeps = 1800;

int levelFor(const Sprite& sprite, float density) {
    const float detail = sprite.definition().detail;
    // Enlarging by a few percent is invisible, and spares a second raster for a sprite that breathes.
    const float wanted = std::fmax(detail > 0 ? std::fmin(density, detail) : density, leastDensity) / tolerance;
    const float limit = longestSide / std::max(sprite.size().x, sprite.size().y) / 1.42f;
    const float capped = std::fmin(wanted, std::fmax(limit, 1 / tolerance));
    return std::ilogb(capped * capped) + 1;
}

void applyLook(Bitmap& bitmap, SpriteLook look) {
    if (look == SpriteLook::Normal)
        return;
    for (Rgba8& pixel : bitmap.pixels()) {
        const auto grey = static_cast<std::uint8_t>((77 * pixel.r + 150 * pixel.g + 29 * pixel.b) >> 8);
        pixel.r = pixel.g = pixel.b = look == SpriteLook::Grey ? grey : pixel.a;
    }
}

/// Repeats the outermost pixels once, so that filtering at the edge never reaches a neighbour.
Bitmap withMargin(const Bitmap& bitmap) {
    const int width = bitmap.width();
    const int height = bitmap.height();
    Bitmap result(width + 2, height + 2);
    result.copy(bitmap, bitmap.bounds(), 1, 1);
    result.copy(result, {1, 1, 1, height}, 0, 1);
    result.copy(result, {width, 1, 1, height}, width + 1, 1);
    result.copy(result, {0, 1, width + 2, 1}, 0, 0);
    result.copy(result, {0, height, width + 2, 1}, 0, height + 1);
    return result;
}

bool isShared(PixelRect area) {
    return area.width * area.height <= largestSharedArea && std::max(area.width, area.height) <= smallestPage / 2;
}

/// The smallest page that rasters of that many pixels would fill half of at most.
Vec2i pageSizeFor(std::int64_t pixels) {
    for (const Vec2i size : {Vec2i(smallestPage), Vec2i(largestPage, smallestPage)}) {
        if (2 * pixels <= std::int64_t{size.x} * size.y)
            return size;
    }
    return Vec2i(largestPage);
}

} // namespace

PixelRect SpriteCache::Page::reserve(int width, int height) {
    for (Shelf& shelf : shelves) {
        if (height <= shelf.height && shelf.height <= height * 3 / 2 + 8 && shelf.filled + width <= texture->width())
            return {std::exchange(shelf.filled, shelf.filled + width), shelf.y, width, height};
    }
    const int y = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
    const int shelfHeight = (height + 7) / 8 * 8;
    if (y + shelfHeight > texture->height())
        return {};
    shelves.push_back({y, shelfHeight, width});
    return {0, y, width, height};
}

SpriteCache::SpriteCache(std::chrono::nanoseconds timePerFrame) : pageSize(smallestPage), timePerFrame(timePerFrame) {}

void SpriteCache::beginFrame(bool coarse) {
    ++frame;
    mayBeCoarse = coarse;
    timeSpent = {};
    if (pages.size() > pagesNeeded) {
        dropUnused(framesKeptWhenFull);
        repack();
    } else if (frame % framesBetweenSweeps == 0 && dropUnused(framesBetweenSweeps) && pages.size() > 1) {
        repack();
    }
}

const SpriteCache::Raster& SpriteCache::find(const Sprite& sprite, float density, SpriteLook look) {
    const int level = levelFor(sprite, density);
    std::vector<Raster>& sizes = rasters[sprite.fingerprint() + static_cast<std::uint64_t>(look)];
    Raster* raster = reuse(sizes, level);
    if (!raster)
        raster = &sizes.emplace_back(rasterise(sprite, level, look));
    raster->lastUsed = frame;
    return *raster;
}

const SpriteCache::Raster* SpriteCache::findInTime(const Sprite& sprite, float density, SpriteLook look) {
    if (isOutOfTime()) {
        const auto sizes = rasters.find(sprite.fingerprint() + static_cast<std::uint64_t>(look));
        if (sizes == rasters.end() || sizes->second.empty())
            return nullptr;
    }
    return &find(sprite, density, look);
}

SpriteCache::Raster* SpriteCache::reuse(std::vector<Raster>& sizes, int level) const {
    const auto misfit = [level](const Raster& raster) {
        return raster.level >= level ? raster.level - level : 2 * (level - raster.level);
    };
    Raster* best = nullptr;
    for (Raster& raster : sizes) {
        if (!best || misfit(raster) < misfit(*best))
            best = &raster;
    }
    return best && (misfit(*best) <= 1 || isOutOfTime()) ? best : nullptr;
}

SpriteCache::Raster SpriteCache::rasterise(const Sprite& sprite, int level, SpriteLook look) {
    const auto pixelsFor = [level](float length) {
        return static_cast<int>(std::clamp(std::round(length * std::exp2(float(level) / 2)), 1.0f, longestSide));
    };
    // The whole of it counts, the upload as well as the drawing: it is what the frame waits for.
    const auto start = std::chrono::steady_clock::now();
    Bitmap pixels(1, 1);
    LogUtil::logFailures([&] { pixels = sprite.rasterise(pixelsFor(sprite.size().x), pixelsFor(sprite.size().y)); });
    applyLook(pixels, look);

    Raster raster{.level = level};
    store(raster, withMargin(pixels));
    timeSpent += std::chrono::steady_clock::now() - start;
    return raster;
}

void SpriteCache::store(Raster& raster, Bitmap pixels) {
    if (isShared(pixels.bounds())) {
        raster.area = {};
        for (std::size_t i = 0; raster.area.isEmpty(); ++i) {
            if (i == pages.size())
                pages.push_back({Texture::create(pageSize.x, pageSize.y), {}});
            raster.area = pages[i].reserve(pixels.width(), pixels.height());
            raster.texture = pages[i].texture;
        }
        raster.texture->update(raster.area.x, raster.area.y, pixels);
    } else {
        raster.area = pixels.bounds();
        raster.texture = Texture::create(std::move(pixels));
    }
    const Vec2 textureSize(raster.texture->width(), raster.texture->height());
    raster.uvOrigin = Vec2(raster.area.x + 1, raster.area.y + 1) / textureSize;
    raster.uvSize = Vec2(raster.area.width - 2, raster.area.height - 2) / textureSize;
}

bool SpriteCache::dropUnused(int frames) {
    std::size_t dropped = 0;
    for (auto& [key, sizes] : rasters)
        dropped += std::erase_if(sizes, [&](const Raster& raster) { return frame - raster.lastUsed > frames; });
    std::erase_if(rasters, [](const auto& entry) { return entry.second.empty(); });
    return dropped > 0;
}

void SpriteCache::repack() {
    std::vector<Raster*> kept;
    for (auto& [key, sizes] : rasters) {
        for (Raster& raster : sizes) {
            if (isShared(raster.area))
                kept.push_back(&raster);
        }
    }
    std::ranges::stable_sort(kept, std::greater(), [](const Raster* raster) { return raster->area.height; });

    std::int64_t pixelCount = 0;
    for (const Raster* raster : kept)
        pixelCount += std::int64_t{raster->area.width} * raster->area.height;
    pageSize = pageSizeFor(pixelCount);
    pages.clear();
    for (Raster* raster : kept) {
        Bitmap pixels(raster->area.width, raster->area.height);
        pixels.copy(raster->texture->bitmap(), raster->area, 0, 0);
        store(*raster, std::move(pixels));
    }
    pagesNeeded = std::max<std::size_t>(pages.size(), 1);
}

} // namespace Engine
