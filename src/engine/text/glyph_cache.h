#pragma once

#include "engine/render/texture.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Engine {

class FontFace;
struct GlyphBitmap;

/// Glyphs rasterised at the sizes they are drawn at, packed into shared textures. When the pages are full the cache
/// starts afresh; a mesh keeps the pages it uses, so nothing on screen has to be rebuilt.
///
/// A screen that opens can ask for a few hundred glyphs at once, more than a frame has time for. In a frame that may
/// be coarse, what asks through `findInTime` gets the glyphs made before and those its share of the frame's time
/// still allows, and hears of the rest as missing, to ask again in a later frame. The rest are made meanwhile on a
/// picture worker, and join the cache as a later frame begins.
class GlyphCache {
public:
    static constexpr std::chrono::nanoseconds defaultTimePerFrame = std::chrono::milliseconds(1);
    static constexpr int pageSize = 1024;
    static constexpr int largestPixelSize = 256;
    /// A glyph can sit at this many horizontal positions within a pixel.
    static constexpr int shifts = 3;

    struct Glyph {
        std::shared_ptr<Texture> page; // none for a glyph without ink
        PixelRect area;
        int left = 0; // pixels from the pen to the area's left edge
        int top = 0;  // pixels from the baseline up to the area's top edge
    };

    static GlyphCache& instance();

    /// Valid until the next call. `outline` is in pixels, `shift` below `shifts`.
    const Glyph& get(const FontFace& face, std::uint32_t index, int pixelSize, float outline, int shift);
    /// As `get`, but none for a glyph not made yet once a coarse frame's time for glyphs is spent.
    const Glyph* findInTime(const FontFace& face, std::uint32_t index, int pixelSize, float outline, int shift);

    /// Starts the time of a frame, and takes in the glyphs that the worker has made since the last; `coarse` says that
    /// what is drawn may lack glyphs until a later frame.
    void beginFrame(bool coarse);
    /// The time a coarse frame has for making new glyphs itself. The first new glyph of a frame is made whatever it
    /// is, so that a text that changes by a letter or two never goes missing for a frame; a glyph asked for once the
    /// time is spent, or one already ordered, is left to the worker.
    void setTimePerFrame(std::chrono::nanoseconds time) { timePerFrame = time; }
    std::chrono::nanoseconds timePerFrameOnGlyphs() const { return timePerFrame; }
    /// The glyphs that `findInTime` answered none for in this frame.
    int missesThisFrame() const { return misses; }
    /// Glyphs ordered from the worker that have not joined the cache yet.
    std::size_t ordersWaiting() const { return ordered.size(); }
    /// The page that glyphs will go onto once the one they go onto now is full, made once that one is mostly filled,
    /// so that a device can make its copy ahead rather than in the frame whose glyphs find the page full; null if none
    /// has been made since the last call.
    std::shared_ptr<Texture> takeOrderedPage();

    GlyphCache();
    ~GlyphCache();

private:
    struct Shelf {
        int y;
        int height;
        int used;
    };
    struct Worker;

    const Glyph& make(std::uint64_t key, const FontFace& face, std::uint32_t index, int pixelSize, long outlineSteps,
                      int shift);
    const Glyph& place(std::uint64_t key, const GlyphBitmap& bitmap);
    void order(std::uint64_t key, const FontFace& face, std::uint32_t index, int pixelSize, long outlineSteps,
               int shift);
    void takeArrivals();
    PixelRect allocate(int width, int height);
    void startPage();

    std::unordered_map<std::uint64_t, Glyph> glyphs;
    std::unordered_set<std::uint64_t> ordered;
    std::shared_ptr<Worker> worker;
    std::shared_ptr<Texture> page;
    std::shared_ptr<Texture> nextPage;  ///< once `page` is mostly filled
    std::weak_ptr<Texture> orderedPage; ///< until `takeOrderedPage`
    std::vector<Shelf> shelves;
    int pageCount = 0;
    bool mayBeCoarse = false;
    std::chrono::nanoseconds timePerFrame = defaultTimePerFrame;
    std::chrono::nanoseconds timeSpent{}; ///< on making glyphs, in this frame
    int madeThisFrame = 0;
    int misses = 0;
};

} // namespace Engine
