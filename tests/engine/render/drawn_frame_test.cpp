#include "engine/render/drawn_frame.h"

#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <functional>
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
        third.addQuad({8, 30, 20, 20}, {255, 255, 255, 255});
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

} // namespace
} // namespace Engine
