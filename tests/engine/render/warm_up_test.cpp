/*
 * Runs warmUp() on a device that draws in software and notes each batch, then checks that the
 * wanted mixes of target, texture and blending came up and that no pixel of them is left. draw()
 * notes a list before passing it on unchanged, so coverage and pixels come from the same calls.
 */
#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"
#include "engine/render/software_device.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace Engine {
namespace {

// A power of two shares no bit with the number below it: 16 & 15 is 0, but 12 & 11 is 8. Zero
// would pass that test as well, so it is ruled out first.
bool isPowerOfTwo(int side) {
    return side > 0 && (side & (side - 1)) == 0;
}

/// Draws as the software device does, and notes what each batch drew into and from.
class NotingDevice final : public RenderDevice {
public:
    /// Into the screen, from a render target, whether the sides of the texture are powers of two, and unblended.
    using Use = std::tuple<bool, bool, bool, bool, bool>;

    void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
        for (const DrawBatch& batch : list.batches()) {
            const Texture& texture = *batch.texture;
            uses.insert({!target, texture.isRenderTarget(), isPowerOfTwo(texture.width()),
                         isPowerOfTwo(texture.height()), batch.isOpaque});
        }
        software.draw(list, target, background);
        // Shared ownership keeps the bitmaps readable after warmUp() has returned.
        if (target)
            targets.push_back(target);
    }
    void present() override { ++presents; }

    std::set<Use> uses;
    std::vector<std::shared_ptr<Texture>> targets;
    int presents = 0;
    SoftwareDevice software;
};

bool isClear(const Bitmap& bitmap) {
    return std::ranges::all_of(bitmap.pixels(), [](Rgba8 pixel) { return pixel == Rgba8{}; });
}

TEST(WarmUp, DrawsWithEveryKindOfTextureIntoEveryKindOfTargetAndLeavesNothingToSee) {
    NotingDevice device;
    warmUp(device);

    for (const bool intoScreen : {true, false}) {
        for (const bool evenWidth : {true, false}) {
            for (const bool evenHeight : {true, false}) {
                for (const bool isOpaque : {false, true})
                    EXPECT_TRUE(device.uses.contains({intoScreen, false, evenWidth, evenHeight, isOpaque}))
                        << intoScreen << evenWidth << evenHeight << isOpaque;
            }
        }
        // When the source is a render target, its sides and the blending are left open.
        EXPECT_TRUE(std::ranges::any_of(device.uses, [&](const NotingDevice::Use& use) {
            return std::get<0>(use) == intoScreen && std::get<1>(use);
        })) << intoScreen;
    }
    EXPECT_EQ(device.presents, 0);
    EXPECT_TRUE(isClear(device.software.screen()));
    // With no targets the loop below would pass without checking anything.
    ASSERT_FALSE(device.targets.empty());
    for (const auto& target : device.targets)
        EXPECT_TRUE(isClear(target->bitmap()));
}

} // namespace
} // namespace Engine
