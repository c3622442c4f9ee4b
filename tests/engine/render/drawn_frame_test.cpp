#include "engine/render/drawn_frame.h"

#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace Engine {
namespace {

TEST(DrawnFrame, TellsHowManyTrianglesAListBeginsWithThatTheOneBeforeBeganWithToo) {
    const auto page = Texture::create(4, 4);
    const auto other = Texture::create(4, 4);
    // Three quads from the page, a plain one and one more from the page: ten triangles.
    struct Look {
        Rgba8 background{10, 20, 30, 255};
        std::uint8_t plainAlpha = 200;
        float lastX = 30;
        float secondX = 4;
        float thirdSize = 20;
        bool isSecondFromOther = false;
        bool hasFirstLater = false; ///< the first quad drawn after the plain one, where the first batch goes on
        std::uint64_t pageContent = 1;
    };
    const auto listOf = [&](const Look& look) {
        DrawList list;
        list.reset(64, 64);
        Mesh first;
        first.addQuad({0, 0, 64, 64}, {255, 255, 255, 255});
        if (!look.hasFirstLater)
            list.draw(first, page, {});
        Mesh second;
        second.addQuad({look.secondX, 4, 10, 10}, {255, 255, 255, 255});
        list.draw(second, look.isSecondFromOther ? other : page, {});
        Mesh third;
        third.addQuad({8, 30, look.thirdSize, look.thirdSize}, {255, 255, 255, 255});
        list.draw(third, page, {});
        if (look.hasFirstLater)
            list.draw(first, page, {});
        Mesh plain;
        plain.addQuad({0, 0, 64, 64}, {0, 0, 0, look.plainAlpha});
        list.drawSolid(plain, {});
        Mesh last;
        last.addQuad({look.lastX, 10, 10, 10}, {255, 255, 255, 255});
        list.draw(last, page, {});
        return list;
    };
    const auto sourcesOf = [&](const DrawList& list, const Look& look) {
        std::vector<DrawnFrame::Source> sources;
        for (const DrawBatch& batch : list.batches())
            sources.push_back({batch.texture.get(), batch.texture == page ? look.pageContent : 0});
        return sources;
    };
    struct Case {
        const char* what;
        std::function<void(Look&)> change;
        std::size_t same;
        std::size_t alike; ///< pairing one to one, where a little of the picture moved
    };
    const std::vector<Case> cases{
        {"the same again", [](Look&) {}, 10, 10},
        {"the last picture moved", [](Look& look) { look.lastX = 40; }, 8, 10},
        {"a picture beneath the plain one moved", [](Look& look) { look.secondX = 6; }, 2, 10},
        // A tenth of the picture, where it was and is together, as a tapped card dips: its two triangles cover the
        // same pixels, counted once.
        {"a larger picture grew a little", [](Look& look) { look.thirdSize = 21; }, 4, 10},
        {"the plain picture fades, over all of it", [](Look& look) { look.plainAlpha = 90; }, 6, 6},
        {"a picture from another texture", [](Look& look) { look.isSecondFromOther = true; }, 2, 2},
        {"the same triangles in another order", [](Look& look) { look.hasFirstLater = true; }, 0, 0},
        {"the page shows something else", [](Look& look) { look.pageContent = 2; }, 0, 0},
        {"another background",
         [](Look& look) {
             look.background = {0, 0, 0, 255};
         },
         0, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        DrawnFrame drawn;
        const Look before;
        const DrawList first = listOf(before);
        drawn.changesFor(first, sourcesOf(first, before), before.background);
        EXPECT_EQ(drawn.sameStart(), 0U); // nothing before it
        Look now = before;
        each.change(now);
        const DrawList next = listOf(now);
        drawn.changesFor(next, sourcesOf(next, now), now.background);
        EXPECT_EQ(drawn.sameStart(), each.same);
        EXPECT_EQ(drawn.alikeStart(), each.alike);
        // The starts differ only where a triangle of them moved: none within the same start, and where the moved
        // picture was and is within the alike one.
        EXPECT_TRUE(drawn.startChanges(each.same).empty());
        const std::vector<PixelRect> changes = drawn.startChanges(each.alike);
        std::int64_t changed = 0;
        for (const PixelRect& region : changes)
            changed += std::int64_t{region.width} * region.height;
        if (each.same == each.alike)
            EXPECT_TRUE(changes.empty());
        else
            EXPECT_LE(changed, 64 * 64 / 4);
        if (now.secondX != before.secondX) {
            ASSERT_EQ(changes.size(), 1U);
            // Around where it was and is, in the picture's rows, which count from its top.
            EXPECT_EQ(changes[0], (PixelRect{4, 50, 12, 10}));
        }
    }
}

TEST(DrawnFrame, APageThatChangedInPlacesHasOnlyWhatDrawsFromThoseDrawnAgain) {
    // Two pictures from one page of 64 by 64 texels, the first from its texels 0 to 16 across and down, the second
    // from 40 to 56, each drawn at its own size; and one from another texture after them.
    const auto page = Texture::create(64, 64);
    const auto other = Texture::create(4, 4);
    const auto listOf = [&] {
        DrawList list;
        list.reset(128, 128);
        Mesh first;
        first.addQuad({0, 0, 16, 16}, {255, 255, 255, 255}, {0, 0}, {0.25f, 0.25f});
        Mesh second;
        second.addQuad({60, 60, 16, 16}, {255, 255, 255, 255}, {0.625f, 0.625f}, {0.875f, 0.875f});
        Mesh last;
        last.addQuad({100, 100, 8, 8}, {255, 255, 255, 255});
        list.draw(first, page, {});
        list.draw(second, page, {});
        list.draw(last, other, {});
        return list;
    };
    const auto sourcesOf = [&](const DrawList& list, std::uint64_t content) {
        std::vector<DrawnFrame::Source> sources;
        for (const DrawBatch& batch : list.batches())
            sources.push_back({batch.texture.get(), batch.texture == page ? content : 1});
        return sources;
    };
    const PixelRect first{0, 128 - 16, 16, 16}; // in the picture's rows, which count from its top
    const PixelRect second{60, 128 - 76, 16, 16};
    struct Case {
        const char* what;
        std::optional<PixelRect> changedTexels; ///< none where the page's change is not told
        std::size_t same;
        std::size_t alike;
        std::vector<PixelRect> redrawn;
    };
    const std::vector<Case> cases{
        {"texels that nothing draws from", PixelRect{24, 0, 8, 64}, 6, 6, {}},
        {"texels under the second picture", PixelRect{44, 44, 4, 4}, 2, 6, {second}},
        // Filtering at the first picture's edge reads the texel past it, but not the one past that.
        {"the texel just past the first picture", PixelRect{16, 4, 1, 1}, 0, 6, {first}},
        {"the texel after that", PixelRect{17, 4, 1, 1}, 6, 6, {}},
        {"texels under both", PixelRect{10, 10, 40, 40}, 0, 6, {first, second}},
        // The batch that the two share counts whole then.
        {"a change that is not told", std::nullopt, 0, 0, {PixelRect{0, 128 - 76, 76, 76}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        DrawnFrame drawn;
        const DrawList before = listOf();
        const Rgba8 background{0, 0, 0, 255};
        drawn.changesFor(before, sourcesOf(before, 1), background);
        const DrawList now = listOf();
        std::vector<DrawnFrame::Change> changes;
        if (each.changedTexels)
            changes.push_back({page.get(), 1, 2, 64, 64, {*each.changedTexels}});
        std::vector<PixelRect> redrawn = drawn.changesFor(now, sourcesOf(now, 2), background, changes);
        EXPECT_EQ(drawn.sameStart(), each.same);
        EXPECT_EQ(drawn.alikeStart(), each.alike);
        std::ranges::sort(redrawn, {}, &PixelRect::x);
        EXPECT_EQ(redrawn, each.redrawn);
    }
}

} // namespace
} // namespace Engine
