#pragma once

#include "engine/render/sprite.h"

#include <chrono>
#include <unordered_map>

namespace Engine {

class Texture;

enum class SpriteLook : std::uint8_t { Normal, Grey, Silhouette };

/// Gives sprites their pixels. Each is rasterised when it is first drawn at a size, in steps of half an octave, and
/// packed into a shared page; what has not been drawn for a while makes room. A sprite is therefore never shrunk to
/// less than half, which is what keeps it from shimmering, and what is on screen together nearly always shares a page.
class SpriteCache {
public:
    /// Where a sprite's pixels are.
    struct Raster {
        std::shared_ptr<Texture> texture;
        Vec2 uvOrigin{};
        Vec2 uvSize{};
        PixelRect area; ///< with a margin of one pixel that repeats the edge
        int level = 0;  ///< it has 2^(level / 2) pixels to the art pixel
        std::int64_t lastUsed = 0;
    };

    /// How long a coarse frame may spend rasterising before it makes do with what it has.
    static constexpr std::chrono::nanoseconds defaultTimePerFrame = std::chrono::milliseconds(3);

    explicit SpriteCache(std::chrono::nanoseconds timePerFrame = defaultTimePerFrame);

    /// With `mayBeCoarse`, a frame that has spent its time rasterising makes do with the sizes it has for the rest.
    void beginFrame(bool mayBeCoarse);

    /// The sprite with about `density` pixels to the art pixel. The answer is good until the next call.
    const Raster& find(const Sprite& sprite, float density, SpriteLook look);
    /// As `find`, but null for a sprite that has no pixels yet when a coarse frame has spent its time: it waits
    /// for a later frame, so that a screen full of new pictures comes in over a few frames instead of one long one.
    const Raster* findInTime(const Sprite& sprite, float density, SpriteLook look);
    /// A patch of plain white.
    const Raster& solid() { return find(white, 1, SpriteLook::Normal); }

    std::size_t pageCount() const { return pages.size(); }

private:
    /// A row of rasters of similar height.
    struct Shelf {
        int y, height, filled;
    };
    struct Page {
        std::shared_ptr<Texture> texture;
        std::vector<Shelf> shelves;

        /// Empty if there is no room.
        PixelRect reserve(int width, int height);
    };

    bool isOutOfTime() const { return mayBeCoarse && timeSpent >= timePerFrame; }
    Raster* reuse(std::vector<Raster>& sizes, int level) const;
    Raster rasterise(const Sprite& sprite, int level, SpriteLook look);
    void store(Raster& raster, Bitmap pixels);
    bool dropUnused(int frames);
    void repack();

    Sprite white{{.size = Vec2(4)}};
    std::unordered_map<std::uint64_t, std::vector<Raster>> rasters;
    Vec2i pageSize; ///< grows before a second page is settled for
    std::vector<Page> pages;
    std::size_t pagesNeeded = 1; ///< as the last repacking found
    std::int64_t frame = 0;
    std::chrono::nanoseconds timePerFrame;
    std::chrono::nanoseconds timeSpent{}; ///< rasterising, in this frame
    bool mayBeCoarse = false;
};

} // namespace Engine
