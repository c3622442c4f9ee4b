#include "engine/render/drawn_frame.h"

#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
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
        bool hasExtra = false;      ///< a quad more from the page, at the end of the first batch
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
        if (look.hasExtra) {
            Mesh extra;
            extra.addQuad({40, 40, 6, 6}, {255, 255, 255, 255});
            list.draw(extra, page, {});
        }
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
        // The first batch holds two triangles more: the pairs run on into the plain one, which draws otherwise.
        {"a picture more in the first batch", [](Look& look) { look.hasExtra = true; }, 6, 6},
        {"a picture more in the first batch, one beneath it moved",
         [](Look& look) {
             look.hasExtra = true;
             look.secondX = 6;
         },
         2, 6},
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

TEST(DrawnFrame, TellsWhereAPictureOfTheListBeforeShowsOtherwiseThanTheStartOfTheListNow) {
    // A ground with a mark on it, which moves, and a bar over its top in a clip of its own; then a dim comes up over
    // its lower part, under the bar, which stays as it was.
    const auto page = Texture::create(4, 4);
    const auto listOf = [&](float markX, bool isDimmed) {
        DrawList list;
        list.reset(64, 64);
        Mesh ground;
        ground.addQuad({0, 0, 64, 64}, {255, 255, 255, 255});
        list.draw(ground, page, {});
        Mesh mark;
        mark.addQuad({markX, 44, 6, 6}, {255, 255, 255, 255});
        list.draw(mark, page, {});
        if (isDimmed) {
            Mesh dim;
            dim.addQuad({0, 0, 64, 40}, {0, 0, 0, 120});
            list.drawSolid(dim, {});
        }
        Mesh bar;
        bar.addQuad({0, 56, 64, 8}, {255, 255, 255, 128});
        list.pushClip({0, 56, 64, 8});
        list.draw(bar, page, {});
        list.popClip();
        return list;
    };
    const auto sourcesOf = [&](const DrawList& list) {
        std::vector<DrawnFrame::Source> sources;
        for (const DrawBatch& batch : list.batches())
            sources.push_back({batch.texture.get(), 1});
        return sources;
    };
    DrawnFrame drawn;
    const DrawList before = listOf(30, false);
    drawn.changesFor(before, sourcesOf(before), {});
    const DrawList after = listOf(36, true);
    const std::vector<PixelRect> changes = drawn.changesFor(after, sourcesOf(after), {});
    ASSERT_EQ(drawn.alikeStart(), 4u); // the ground and the mark
    const auto timesIn = [](const std::vector<PixelRect>& rects, int x, int y) {
        return std::ranges::count_if(rects, [&](const PixelRect& rect) {
            return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
        });
    };
    // Rows from the top: the bar's, the mark's where it was and is, and the dim's; once each. The start is drawn again
    // where the mark was and is and the dim is; what the list before drew past it is the bar; neither takes in the
    // rows between the bar and the dim away from the mark.
    const std::vector<PixelRect> redrawn = drawn.startRedrawnWithin(changes, drawn.alikeStart());
    const std::vector<PixelRect> past = drawn.pastStartBefore(drawn.alikeStart());
    for (const auto& [x, y, inRedrawn, inPast] :
         {std::tuple(5, 3, 0, 1), std::tuple(31, 17, 1, 0), std::tuple(40, 17, 1, 0), std::tuple(5, 40, 1, 0),
          std::tuple(60, 60, 1, 0), std::tuple(5, 12, 0, 0)}) {
        EXPECT_EQ(timesIn(redrawn, x, y), inRedrawn) << x << "," << y;
        EXPECT_EQ(timesIn(past, x, y), inPast) << x << "," << y;
    }
    // A start that the lists do not begin alike with is drawn whole.
    const std::vector<PixelRect> whole{{0, 0, 64, 64}};
    EXPECT_EQ(drawn.startRedrawnWithin(changes, drawn.alikeStart() + 1), whole);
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
