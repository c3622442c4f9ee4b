#pragma once

#include "engine/render/texture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class FontFace;

/// Glyphs rasterised at the sizes they are drawn at, packed into shared textures. When the pages are full the cache
/// starts afresh; a mesh keeps the pages it uses, so nothing on screen has to be rebuilt.
class GlyphCache {
public:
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

private:
    struct Shelf {
        int y;
        int height;
        int used;
    };

    PixelRect allocate(int width, int height);
    void startPage();

    std::unordered_map<std::uint64_t, Glyph> glyphs;
    std::shared_ptr<Texture> page;
    std::vector<Shelf> shelves;
    int pageCount = 0;
};

} // namespace Engine
