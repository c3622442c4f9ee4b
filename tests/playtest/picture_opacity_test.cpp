#include "engine/content/resources.h"
#include "engine/render/sprite.h"
#include "playtest/game_run.h"

#include <algorithm>
#include <cmath>
#include <gmock/gmock.h>
#include <vector>

namespace Playtest {
namespace {

bool isOpaqueThroughout(const Engine::Bitmap& pixels) {
    return std::ranges::all_of(pixels.pixels(), [](const Engine::Rgba8& pixel) { return pixel.a == 255; });
}

/// The lengths, up to `most`, that the sprite cache may make a side of `length` art pixels: its steps of half an
/// octave, and lengths between for a picture stretched to the pixels that it covers.
std::vector<int> lengthsUpTo(float length, int most) {
    std::vector<int> lengths;
    for (int level = -10; level <= 4; ++level)
        lengths.push_back(std::max(1, static_cast<int>(std::round(length * std::exp2(float(level) / 2)))));
    for (int step = 0; step <= 8; ++step)
        lengths.push_back(1 + (most - 1) * step / 8);
    std::erase_if(lengths, [most](int each) { return each > most; });
    return lengths;
}

/// Whether an interface picture is opaque throughout is found at its own size, at most 256 pixels across, but a gap in
/// a raster that the sprite cache has made of it at no more pixels either way answers that too. For every picture of
/// the game that is opaque at that size, then, each size below it that the cache makes must be opaque as well.
TEST(PictureOpacity, APictureOfTheGameOpaqueAtItsOwnSizeIsOpaqueAtEverySmallerSizeTheCacheMakes) {
    GameRun game(RunSettings{});
    game.start();
    int opaque = 0;
    for (const char* atlas : {"Interface", "Icons", "Portraits", "Battle", "Scenery", "Title"}) {
        for (const Engine::SpritePtr& sprite :
             Engine::Resources::instance().load<const Engine::SpriteAtlas>(atlas)->sprites()) {
            const Engine::Vec2 size = sprite->size();
            const Engine::Vec2 own = size * std::min(1.0f, 256 / std::max(size.x, size.y));
            const int width = std::max(1, static_cast<int>(std::ceil(own.x)));
            const int height = std::max(1, static_cast<int>(std::ceil(own.y)));
            if (sprite->isWhite() || !isOpaqueThroughout(sprite->rasterise(width, height)))
                continue;
            ++opaque;
            for (const int w : lengthsUpTo(size.x, width)) {
                for (const int h : lengthsUpTo(size.y, height))
                    EXPECT_TRUE(isOpaqueThroughout(sprite->rasterise(w, h)))
                        << sprite->name() << " at " << w << "x" << h << ", opaque at " << width << "x" << height;
            }
        }
    }
    EXPECT_GT(opaque, 0) << "the game's opaque pictures were found";
}

} // namespace
} // namespace Playtest
