#include "engine/host/drawing_work.h"
#include "engine/render/draw_list.h"
#include "engine/render/software_device.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace Engine {
namespace {

Mesh quad(Rect rect) {
    Mesh mesh;
    mesh.addQuad(rect, {});
    return mesh;
}

/// Texels of every colour and of several alphas, so that any change of where a pixel samples shows.
std::shared_ptr<Texture> stripes() {
    Bitmap pixels(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.at(x, y) = {std::uint8_t(60 * x), std::uint8_t(60 * y), 200, std::uint8_t(255 - 40 * x)};
    return Texture::create(pixels);
}

TEST(DrawList, ReplaysAStretchOfAnotherAsIfItWereDrawnAgain) {
    const auto one = Texture::create(4, 4);
    const auto other = Texture::create(4, 4);
    const auto contentsOf = [&](const DrawList& list) { // as plain numbers
        std::vector<float> numbers;
        for (const DrawBatch& batch : list.batches())
            numbers.insert(numbers.end(),
                           {batch.texture == one ? 1.0f : 2.0f, float(batch.clip.width), float(batch.firstVertex),
                            float(batch.vertexCount), float(batch.firstIndex), float(batch.indexCount)});
        for (const DrawVertex& vertex : list.vertices())
            numbers.insert(numbers.end(), {vertex.x, vertex.y, vertex.u, vertex.v, float(vertex.color.g)});
        for (const int index : list.indices())
            numbers.push_back(float(index));
        return numbers;
    };
    Mesh twoQuads = quad({0, 0, 4, 4});
    twoQuads.addQuad({4, 4, 4, 4}, {});
    const auto drawStretch = [&](DrawList& list) {
        list.draw(twoQuads, one, Affine::translation({1, 2}), {.tint = {1, 0, 0, 1}});
        list.pushClip({0, 0, 16, 16});
        list.draw(quad({2, 2, 8, 8}), one, {});
        list.draw(twoQuads, other, {});
        list.popClip();
        list.draw(quad({0, 0, 2, 2}), other, {});
    };
    // The stretch starts and ends inside batches of the source. Before it in the new list is a batch that it joins, or
    // one that it does not; after it, one that joins it.
    for (const auto& before : {one, other}) {
        DrawList source;
        source.reset(32, 32);
        source.draw(quad({0, 0, 1, 1}), one, {});
        const DrawList::Mark from = source.mark();
        drawStretch(source);
        const DrawList::Mark to = source.mark();
        source.draw(quad({0, 0, 3, 3}), other, {});

        DrawList drawn, replayed;
        for (DrawList* list : {&drawn, &replayed}) {
            list->reset(32, 32);
            list->draw(quad({5, 5, 1, 1}), before, {});
        }
        drawStretch(drawn);
        replayed.replay(source, from, to);
        EXPECT_EQ(contentsOf(replayed), contentsOf(drawn));
        for (DrawList* list : {&drawn, &replayed})
            list->draw(quad({0, 0, 1, 1}), other, {});
        EXPECT_EQ(contentsOf(replayed), contentsOf(drawn));
        EXPECT_EQ(drawn.batches().size(), before == one ? 4u : 5u);
    }
}

TEST(DrawList, WhatACoverHidesIsLeftOutOfTheBatchesAndOfAReplay) {
    const auto one = Texture::create(4, 4);
    const auto other = Texture::create(4, 4);
    const auto shownCorners = [](const DrawList& list) { // the corners of the triangles a device is given, in order
        std::vector<float> numbers;
        for (const DrawBatch& batch : list.batches()) {
            for (const int index : list.indices().subspan(batch.firstIndex, batch.indexCount)) {
                const DrawVertex& vertex = list.vertices()[batch.firstVertex + index];
                numbers.insert(numbers.end(), {vertex.x, vertex.y});
            }
        }
        return numbers;
    };
    DrawList source;
    source.reset(32, 32);
    source.draw(quad({0, 0, 1, 1}), one, {});
    source.draw(quad({1, 1, 1, 1}), one, {});
    const DrawList::Mark cover = source.mark();
    source.draw(quad({0, 0, 32, 32}), one, {}); // in the same batch as what it hides
    source.draw(quad({2, 2, 1, 1}), other, {});
    source.hideBefore(cover);
    source.hideBefore({}); // an earlier mark changes nothing

    DrawList alone;
    alone.reset(32, 32);
    alone.draw(quad({0, 0, 32, 32}), one, {});
    alone.draw(quad({2, 2, 1, 1}), other, {});
    ASSERT_EQ(source.batches().size(), 2u);
    EXPECT_EQ(shownCorners(source), shownCorners(alone));
    // What is drawn after the cover is shown, even where it would have joined a hidden batch.
    DrawList late;
    late.reset(32, 32);
    late.draw(quad({0, 0, 1, 1}), one, {});
    late.hideBefore(late.mark());
    late.draw(quad({3, 3, 1, 1}), one, {});
    EXPECT_EQ(late.batches().size(), 1u);
    EXPECT_EQ(late.batches().front().indexCount, 6);

    // A replay that holds the cover, or starts with it, hides what the new list drew before it too.
    for (const DrawList::Mark from : {DrawList::Mark{}, cover}) {
        DrawList replayed;
        replayed.reset(32, 32);
        replayed.draw(quad({5, 5, 1, 1}), one, {});
        replayed.replay(source, from, source.mark());
        EXPECT_EQ(shownCorners(replayed), shownCorners(alone)) << from.indices;
    }
}

TEST(DrawList, AListPutAsideHoldsNoTextureThatItsCutDrewFrom) {
    // A list drawn unseen is cut as a device would be given it, then emptied to a size of nothing and left: the page
    // that it drew from goes as soon as its cache lets it go, rather than live on, with the device's copy of it, in
    // what the list kept of the cut.
    auto page = Texture::create(4, 4);
    const std::weak_ptr<Texture> watched = page;
    DrawList list;
    list.reset(200, 200);
    list.draw(quad({0, 0, 200, 200}), page, {});
    const DrawList::Mark from = list.mark();
    list.draw(quad({20, 20, 160, 160}), Texture::create(Bitmap(4, 4, {0, 0, 255, 255})), {});
    list.hideUnder(from, {20, 20, 160, 160}, true);
    ASSERT_GT(std::ranges::count(list.batches(), page, &DrawBatch::texture), 1); // cut around the cover
    list.reset(0, 0);
    page.reset();
    EXPECT_TRUE(watched.expired());
}

TEST(DrawList, WhatAnOpaqueRectangleHidesIsNotFilledAndThePictureIsTheSame) {
    const auto under = stripes();
    const auto opaque = Texture::create(Bitmap(4, 4, {0, 0, 255, 255}));
    const auto clear = Texture::create(Bitmap(4, 4));
    // Edges between pixel middles: the pixels whose middles the cover holds are 50-149 across, 69-158 down.
    const Rect coverRect{50.3f, 40.6f, 100, 90.2f};
    const auto inHole = [](int x, int y) { return x >= 50 && x < 150 && y >= 69 && y < 159; };
    const Rgba8 background{10, 20, 30, 255};

    const auto picture = [&](const std::shared_ptr<Texture>& cover, bool isCut, bool isReplayed) {
        DrawList list;
        list.reset(200, 200);
        list.draw(quad({20.25f, 10.5f, 160, 170}), under, {});                // partly under the cover
        list.draw(quad({70, 60, 40, 40}), under, {}, {.tint = {1, 0, 0, 1}}); // wholly under it
        list.pushClip({0, 0, 200, 120});
        list.draw(quad({0, 0, 200, 200}), under, {}); // a clip that cuts the cover too
        list.popClip();
        const DrawList::Mark from = list.mark();
        list.draw(quad(coverRect), cover, {});
        if (isCut)
            list.hideUnder(from, coverRect, true);
        list.draw(quad({100, 100, 90, 90}), under, {}); // after it, so drawn over it
        DrawList replayed;
        replayed.reset(200, 200);
        if (isReplayed)
            replayed.replay(list, {}, list.mark());
        SoftwareDevice device;
        device.draw(isReplayed ? replayed : list, nullptr, background);
        return device.screen();
    };
    for (const bool isReplayed : {false, true}) {
        EXPECT_TRUE(
            std::ranges::equal(picture(opaque, true, isReplayed).pixels(), picture(opaque, false, false).pixels()))
            << isReplayed;
        // With the cover made see-through, what is under it shows where it was not filled.
        const Bitmap cut = picture(clear, true, isReplayed);
        const Bitmap whole = picture(clear, false, false);
        int filledUnder = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (!inHole(x, y))
                    EXPECT_EQ(cut.at(x, y), whole.at(x, y)) << x << "," << y;
                else if (cut.at(x, y) != background && !(x >= 100 && y < 100))
                    ++filledUnder;
            }
        }
        EXPECT_EQ(filledUnder, 0) << isReplayed;
    }
}

TEST(DrawList, CutsOnlyWhereCuttingSparesTheMostPixels) {
    const auto under = stripes();
    const auto opaque = Texture::create(Bitmap(4, 4, {0, 0, 255, 255}));
    const Rect low{0, 0, 400, 100};
    const Rect high{0, 300, 400, 100};
    const Rect middle{100.5f, 140.5f, 200, 120};
    const auto picture = [&](bool isCut, DrawList& list) {
        list.reset(400, 400);
        // Many small quads, each a little under one of two strips, and then a large one under the middle.
        for (int i = 0; i < 40; ++i)
            list.draw(quad({float(i * 9), i % 2 == 0 ? 60.0f : 280.0f, 40, 60}), under, {});
        list.draw(quad({50, 120, 300, 160}), under, {});
        for (const Rect& cover : {low, high, middle}) {
            const DrawList::Mark from = list.mark();
            list.draw(quad(cover), opaque, {});
            if (isCut)
                list.hideUnder(from, cover, true);
        }
        SoftwareDevice device;
        device.draw(list, nullptr, {10, 20, 30, 255});
        return device.screen();
    };
    DrawList whole, cut;
    EXPECT_TRUE(std::ranges::equal(picture(true, cut).pixels(), picture(false, whole).pixels()));
    // The large quad, the only one with a corner 50 pixels across, is given to the device around the middle cover.
    int largeBatches = 0;
    for (const DrawBatch& batch : cut.batches()) {
        const auto indices = cut.indices().subspan(batch.firstIndex, batch.indexCount);
        if (std::ranges::none_of(indices, [&](int index) { return cut.vertices()[batch.firstVertex + index].x == 50; }))
            continue;
        ++largeBatches;
        EXPECT_TRUE(intersection(batch.clip, {190, 190, 20, 20}).isEmpty());
    }
    EXPECT_GE(largeBatches, 1);
    // The small quads spare too little to be worth the batches that cutting them would take.
    EXPECT_LE(cut.batches().size(), whole.batches().size() + 4);
}

TEST(DrawList, BarsDrawnOverAPictureCutAroundAnotherCoverNarrowItsClipsAndThePictureIsTheSame) {
    const auto under = stripes();
    const auto opaque = Texture::create(Bitmap(4, 4, {0, 0, 255, 255}));
    const auto clear = Texture::create(Bitmap(4, 4));
    const Rgba8 background{10, 20, 30, 255};
    // A backdrop over the whole target with a window in its middle and bars drawn over it, as a popup under a menu's
    // bars has; a bar that is drawn before the backdrop hides nothing of it. Points are from the top left.
    const Rect window{40.5f, 150.5f, 320, 100};
    const Rect top{0, 350, 400, 50};    // rows 0 to 50
    const Rect tabs{0, 310, 400, 40};   // rows 50 to 90
    const Rect before{0, 280, 400, 30}; // rows 90 to 120
    const Rect bottom{0, 0, 400, 60};   // rows 340 to 400
    struct Case {
        const char* name;
        std::vector<Rect> bars;
        std::vector<std::array<int, 2>> hidden, shown;
    };
    const Case cases[] = {
        {"bars across the top and the bottom",
         {window, top, bottom},
         {{200, 20}, {200, 370}, {200, 200}},
         {{200, 105}, {20, 200}}},
        // The tabs reach across what is left only once the bar above them has narrowed it.
        {"a row of tabs under the bar at the top, drawn before it",
         {window, tabs, top},
         {{200, 20}, {200, 70}, {200, 200}},
         {{200, 105}, {200, 370}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto picture = [&](const std::shared_ptr<Texture>& cover, bool isCut, DrawList& list) {
            list.reset(400, 400);
            const auto hide = [&](const Rect& rect) {
                const DrawList::Mark from = list.mark();
                list.draw(quad(rect), cover, {});
                if (isCut)
                    list.hideUnder(from, rect, true);
            };
            hide(before);
            list.draw(quad({0.25f, 0.5f, 400, 399.5f}), under, {});
            for (const Rect& rect : each.bars)
                hide(rect);
            SoftwareDevice device;
            device.draw(list, nullptr, background);
            return device.screen();
        };
        DrawList whole, cut, alone;
        const Bitmap wholePicture = picture(opaque, false, whole);
        EXPECT_TRUE(std::ranges::equal(picture(opaque, true, cut).pixels(), wholePicture.pixels()));
        // With the bars made see-through, nothing of the backdrop is filled under them; under the others it still is.
        const Bitmap seen = picture(clear, true, alone);
        for (const auto [x, y] : each.hidden)
            EXPECT_EQ(seen.at(x, y), background) << x << ", " << y;
        for (const auto [x, y] : each.shown)
            EXPECT_NE(seen.at(x, y), background) << x << ", " << y;
        // The bars take no batch of their own from it.
        DrawList windowOnly;
        windowOnly.reset(400, 400);
        windowOnly.draw(quad({0.25f, 0.5f, 400, 399.5f}), under, {});
        const DrawList::Mark from = windowOnly.mark();
        windowOnly.draw(quad(window), opaque, {});
        windowOnly.hideUnder(from, window, true);
        const auto backdropBatches = [&](const DrawList& list) {
            return std::ranges::count(list.batches(), under, &DrawBatch::texture);
        };
        EXPECT_LE(backdropBatches(cut), backdropBatches(windowOnly));
    }
}

TEST(DrawList, WhatTheOpaqueMiddleOfAPictureHidesIsNotFilledAndThePictureIsTheSame) {
    const auto under = stripes();
    // Round corners and a dark rim, as a popup's window has: opaque only inside its corners.
    const Sprite panel({.size = {24, 24},
                        .pivot = {0, 0},
                        .border = {10, 10, 10, 10},
                        .shapes = R"(<rect x="1" y="1" width="22" height="22" rx="8" fill="#fff" stroke="#2b1d33" )"
                                  R"(stroke-width="2"/>)"});
    const Sprite faint(
        {.size = {24, 24}, .shapes = R"(<rect width="24" height="24" fill="#fff" fill-opacity="0.9"/>)"});
    struct Case {
        const char* name;
        const Sprite& sprite;
        bool isSliced;
        Affine toPixels;
        Paint paint;
        bool hides;
    };
    const Case cases[]{
        {"stretched slices", panel, true, Affine::translation({30.3f, 20.6f}), {}, true},
        {"enlarged", panel, false, Affine::translation({40.6f, 30.2f}) * Affine::scaling({6.3f, 5.7f}), {}, true},
        {"near its own size",
         panel,
         false,
         Affine::translation({60.4f, 50.7f}) * Affine::scaling({4.4f, 4.8f}),
         {},
         true},
        {"mirrored", panel, false, Affine::translation({180.2f, 20.5f}) * Affine::scaling({-6.1f, 6.4f}), {}, true},
        {"tinted", panel, true, Affine::translation({30.3f, 20.6f}), {.tint = {1, 0.5f, 0.2f, 1}}, true},
        {"faded", panel, true, Affine::translation({30.3f, 20.6f}), {.tint = {1, 1, 1, 0.9f}}, false},
        {"translucent", faint, false, Affine::translation({30.3f, 20.6f}) * Affine::scaling({6, 6}), {}, false},
    };
    const Rgba8 background{10, 20, 30, 255};
    for (const Case& each : cases) {
        SpriteCache cache;
        cache.beginFrame(false);
        DrawList list;
        const auto draw = [&](bool isFinding) {
            list.reset(200, 200);
            list.useSprites(cache);
            list.draw(quad({5.25f, 4.5f, 190, 190}), under, {}); // partly under the panel
            list.draw(quad({80, 80, 30, 30}), under, {});        // wholly under it
            list.findCovers(isFinding);
            Mesh mesh;
            if (each.isSliced)
                mesh.addSliced(each.sprite, {0, 0, 140.2f, 150.7f}, {}, 1, true);
            else
                mesh.addQuad({0, 0, 24, 24}, {});
            list.draw(mesh, each.sprite, each.toPixels, each.paint);
            list.findCovers(false);
            list.draw(quad({150, 150, 40, 40}), under, {}); // over it
            SoftwareDevice device;
            device.draw(list, nullptr, background);
            return device.screen();
        };
        const Bitmap whole = draw(false);
        const std::size_t uncutBatches = list.batches().size();
        EXPECT_TRUE(std::ranges::equal(draw(true).pixels(), whole.pixels())) << each.name;
        // The middle of the screen lies inside each panel: what was drawn under it is given with no clip there.
        int underMiddle = 0;
        for (const DrawBatch& batch : list.batches()) {
            if (batch.texture != under)
                break;
            underMiddle += intersection(batch.clip, {95, 95, 10, 10}).isEmpty() ? 0 : 1;
        }
        EXPECT_EQ(underMiddle, each.hides ? 0 : 1) << each.name;
        if (!each.hides) {
            EXPECT_EQ(list.batches().size(), uncutBatches) << each.name;
        }
    }
}

TEST(DrawList, CopiesAStretchOfAnotherAsDrawingItAgainWouldUnlessItsSpritesMadeDo) {
    const auto under = stripes();
    // Opaque inside its round corners, so that drawing it finds covers of what is under it.
    const Sprite panel({.size = {24, 24},
                        .pivot = {0, 0},
                        .border = {10, 10, 10, 10},
                        .shapes = R"(<rect x="1" y="1" width="22" height="22" rx="8" fill="#fff"/>)"});
    const auto shown = [](const DrawList& list) { // what a device is given, as plain numbers
        std::vector<float> numbers;
        for (const DrawBatch& batch : list.batches()) {
            numbers.insert(numbers.end(), {float(batch.texture != nullptr), float(batch.clip.x), float(batch.clip.y),
                                           float(batch.clip.width), float(batch.clip.height), float(batch.isOpaque)});
            const auto vertices = list.vertices().subspan(std::size_t(batch.firstVertex));
            for (const int index : list.indices().subspan(std::size_t(batch.firstIndex), std::size_t(batch.indexCount)))
                numbers.insert(numbers.end(),
                               {vertices[std::size_t(index)].x, vertices[std::size_t(index)].y,
                                vertices[std::size_t(index)].u, float(vertices[std::size_t(index)].color.a)});
        }
        return numbers;
    };
    SpriteCache cache;
    cache.beginFrame(false);
    const auto drawPanel = [&](DrawList& list, const Affine& toPixels, bool isFinding = true) {
        list.findCovers(isFinding);
        Mesh mesh;
        mesh.addSliced(panel, {0, 0, 140.2f, 150.7f}, {}, 1, true);
        list.draw(mesh, panel, toPixels);
        list.findCovers(false);
    };
    // The panel lies elsewhere in the source, after something else that it may be batched with there.
    DrawList source;
    source.reset(200, 200);
    source.useSprites(cache);
    source.drawSolid(quad({0, 0, 10, 10}), {});
    const DrawList::Mark from = source.mark();
    drawPanel(source, Affine::translation({30.3f, 20.6f}));
    const DrawList::Mark to = source.mark();

    DrawList drawn, copied;
    for (DrawList* list : {&drawn, &copied}) {
        list->reset(200, 200);
        list->useSprites(cache);
        list->draw(quad({5.25f, 4.5f, 190, 190}), under, {}); // partly under the panel
        list->draw(quad({80, 80, 30, 30}), under, {});        // wholly under it
    }
    drawPanel(drawn, Affine::translation({30.3f, 20.6f}));
    copied.findCovers(true);
    EXPECT_TRUE(copied.copy(source, from, to));
    copied.findCovers(false);
    for (DrawList* list : {&drawn, &copied})
        list->draw(quad({150, 150, 40, 40}), under, {}); // over it
    EXPECT_EQ(shown(copied), shown(drawn));
    // The covers found as it was drawn were found in the copy too, where they leave out what is under the panel.
    DrawList uncovered;
    uncovered.reset(200, 200);
    uncovered.useSprites(cache);
    uncovered.draw(quad({5.25f, 4.5f, 190, 190}), under, {});
    uncovered.draw(quad({80, 80, 30, 30}), under, {});
    drawPanel(uncovered, Affine::translation({30.3f, 20.6f}), false);
    uncovered.draw(quad({150, 150, 40, 40}), under, {});
    EXPECT_NE(shown(uncovered), shown(drawn));
    SoftwareDevice one, other;
    one.draw(drawn, nullptr, {10, 20, 30, 255});
    other.draw(copied, nullptr, {10, 20, 30, 255});
    EXPECT_TRUE(std::ranges::equal(one.screen().pixels(), other.screen().pixels()));

    // A sprite too large to be made in a coarse frame is missing from what it drew: that is not copied.
    SpriteCache coarse;
    coarse.beginFrame(true);
    const Sprite large({.size = {900, 900}, .shapes = R"(<circle cx="450" cy="450" r="440" fill="#fa0"/>)"});
    DrawList waiting;
    waiting.reset(200, 200);
    waiting.useSprites(coarse);
    const DrawList::Mark before = waiting.mark();
    waiting.draw(large, {});
    const DrawList::Mark after = waiting.mark();
    DrawList target;
    target.reset(200, 200);
    target.useSprites(coarse);
    EXPECT_FALSE(target.copy(waiting, before, after));
    EXPECT_EQ(target.mark(), DrawList::Mark{});
}

TEST(DrawList, ACopyOfADrawingThatBeganItsListHidesWhatItCoversInAListWithSomethingBeforeIt) {
    // In the frame before, the view below drew nothing, so the interface's bar and panel began the list and had
    // nothing to hide. Copied over the view's picture in this frame, they hide it as drawing them again does.
    const auto picture = stripes();
    const auto opaque = Texture::create(Bitmap(4, 4, {0, 0, 255, 255}));
    const Sprite panel({.size = {24, 24},
                        .pivot = {0, 0},
                        .border = {10, 10, 10, 10},
                        .shapes = R"(<rect x="1" y="1" width="22" height="22" rx="8" fill="#fff"/>)"});
    SpriteCache cache;
    cache.beginFrame(false);
    struct Case {
        const char* name;
        std::function<void(DrawList&, bool)> draw; // whether it finds what it covers
    };
    const std::vector<Case> cases{
        {"a bar of one colour across the top",
         [&](DrawList& list, bool isFinding) {
             const DrawList::Mark from = list.mark();
             list.draw(quad({0, 170, 200, 30}), opaque, {});
             if (isFinding)
                 list.hideUnder(from, {0, 170, 200, 30}, true);
         }},
        {"a panel with opaque texels",
         [&](DrawList& list, bool isFinding) {
             list.findCovers(isFinding);
             Mesh mesh;
             mesh.addSliced(panel, {0, 0, 140.2f, 150.7f}, {}, 1, true);
             list.draw(mesh, panel, Affine::translation({30.3f, 20.6f}));
             list.findCovers(false);
         }},
    };
    for (const Case& each : cases) {
        const auto begin = [&](DrawList& list) {
            list.reset(200, 200);
            list.useSprites(cache);
        };
        DrawList source, copied, fresh, uncovered;
        begin(source);
        each.draw(source, true);
        for (DrawList* list : {&copied, &fresh, &uncovered}) {
            begin(*list);
            list->draw(quad({0, 0, 200, 200}), picture, {});
        }
        ASSERT_TRUE(copied.copy(source, {}, source.mark())) << each.name;
        each.draw(fresh, true);
        each.draw(uncovered, false);
        EXPECT_FALSE(fresh.liesWithin(uncovered, 0)) << each.name; // the fresh drawing does cut the picture
        EXPECT_TRUE(copied.liesWithin(fresh, 0)) << each.name;
        // Where it begins a list, there is still nothing for it to hide.
        DrawList alone;
        begin(alone);
        each.draw(alone, false);
        EXPECT_TRUE(source.liesWithin(alone, 0)) << each.name;
    }
}

TEST(DrawList, AReplayHidesWhatTheCoversFoundInItHideThoughTheSourceKeptLargerOnesInstead) {
    const auto picture = stripes();
    const auto opaque = Texture::create(Bitmap(4, 4, {0, 0, 255, 255}));
    const auto cover = [&](DrawList& list, const Rect& rect) {
        const DrawList::Mark from = list.mark();
        list.draw(quad(rect), opaque, {});
        list.hideUnder(from, rect, true);
    };
    // What one view draws: a picture, and a bar over its top.
    const auto drawView = [&](DrawList& list) {
        list.draw(quad({0, 0, 200, 200}), picture, {});
        cover(list, {0, 170, 200, 30});
    };
    // In the frame before, another view drew four larger covers over it, and the list kept those alone.
    DrawList before;
    before.reset(200, 200);
    drawView(before);
    const DrawList::Mark viewEnd = before.mark();
    for (int i = 0; i < 4; ++i)
        cover(before, {float(50 * i), 0, 50, 160});
    // Now the other view draws nothing: the view replayed hides under its bar what a drawing from scratch does.
    DrawList replayed, fresh;
    replayed.reset(200, 200);
    replayed.replay(before, {}, viewEnd);
    fresh.reset(200, 200);
    drawView(fresh);
    EXPECT_TRUE(replayed.liesWithin(fresh, 0));
    EXPECT_EQ(fresh.batches().front().clip, (PixelRect{0, 30, 200, 170})); // narrowed by the bar
}

TEST(DrawList, FindsTheTrianglesOverSomePixelsByTheBoundsOfWhatEachDrawingDrew) {
    const auto one = Texture::create(4, 4);
    const auto other = Texture::create(4, 4);
    Mesh row; // a row of quads across the target, drawn at once
    for (int i = 0; i < 8; ++i)
        row.addQuad({float(25 * i), 0, 20, 10}, {});
    const auto drawInto = [&](DrawList& list, bool isCovered) {
        list.reset(200, 200);
        list.draw(quad({0, 0, 1, 1}), one, {});
        const DrawList::Mark hidden = list.mark();
        list.draw(row, one, Affine::translation({0, 20}));
        list.draw(row, one, Affine::from({10, 100}, 30, {1, 1})); // slanted across the others' rows
        list.draw(quad({90, 90, 20, 20}), other, {});
        list.pushClip({0, 0, 200, 60});
        list.draw(row, other, Affine::translation({0, 55})); // reaching out of its clip
        list.popClip();
        list.draw(quad({150, 150, 10, 10}), one, {});
        if (isCovered) {
            const DrawList::Mark from = list.mark();
            list.draw(quad({0, 15, 200, 20}), other, {});
            list.hideUnder(from, {0, 15, 200, 20}, true);
        }
        list.hideBefore(hidden);
    };
    // Each triangle as its corners' places, to compare what was found with what bounding each triangle finds.
    using Corners = std::array<float, 6>;
    const auto cornersOf = [](const DrawList& list, std::span<const int> indices, std::size_t at) {
        Corners corners{};
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const DrawVertex& vertex = list.vertices()[std::size_t(indices[at + corner])];
            corners[2 * corner] = vertex.x;
            corners[2 * corner + 1] = vertex.y;
        }
        return corners;
    };
    const auto pixelsOf = [](const Corners& corners) {
        const auto at = [&](std::size_t corner) { return DrawVertex{.x = corners[corner], .y = corners[corner + 1]}; };
        return pixelsAround(at(0), at(2), at(4));
    };
    for (const bool isCovered : {false, true}) {
        DrawList drawn;
        drawInto(drawn, isCovered);
        DrawList replayed; // with its stretches taken over from the list that it replays, after a drawing of its own
        replayed.reset(200, 200);
        replayed.draw(row, other, Affine::translation({0, 185}));
        replayed.replay(drawn, {}, drawn.mark());
        for (const DrawList* list : {&drawn, &replayed}) {
            const std::span<const DrawList::Stretch> stretches = list->stretches();
            for (const DrawBatch& batch : list->batches()) {
                // Every triangle shown is in a stretch of its batch, within the stretch's pixels.
                std::vector<int> batchIndices;
                for (int at = batch.firstIndex; at < batch.firstIndex + batch.indexCount; ++at)
                    batchIndices.push_back(list->indices()[std::size_t(at)] + batch.firstVertex);
                for (int at = batch.firstIndex; at < batch.firstIndex + batch.indexCount; at += 3) {
                    const auto stretch = std::ranges::find_if(stretches, [&](const DrawList::Stretch& each) {
                        return each.firstIndex <= at && at < each.endIndex;
                    });
                    ASSERT_NE(stretch, stretches.end()) << isCovered << at;
                    EXPECT_GE(stretch->firstIndex, batch.firstIndex);
                    EXPECT_LE(stretch->endIndex, batch.firstIndex + batch.indexCount);
                    const PixelRect pixels =
                        pixelsOf(cornersOf(*list, batchIndices, std::size_t(at - batch.firstIndex)));
                    EXPECT_EQ(boundsOf(pixels, stretch->pixels), stretch->pixels) << isCovered << at;
                }
                for (const PixelRect area : {PixelRect{0, 0, 200, 200}, PixelRect{0, 150, 200, 30},
                                             PixelRect{95, 95, 5, 5}, PixelRect{0, 50, 200, 10}, PixelRect{}}) {
                    const PixelRect within = intersection(area, batch.clip);
                    std::vector<Corners> walked;
                    PixelRect reached;
                    for (std::size_t at = 0; at < batchIndices.size(); at += 3) {
                        const Corners corners = cornersOf(*list, batchIndices, at);
                        if (const PixelRect pixels = intersection(pixelsOf(corners), within); !pixels.isEmpty()) {
                            walked.push_back(corners);
                            reached = boundsOf(reached, pixels);
                        }
                    }
                    std::vector<int> into{7}; // emptied first
                    const PixelRect bounds = list->trianglesWithin(batch, within, into);
                    std::vector<Corners> found;
                    for (std::size_t at = 0; at < into.size(); at += 3)
                        found.push_back(cornersOf(*list, into, at));
                    EXPECT_EQ(found, walked) << isCovered << " " << area.x << "," << area.y;
                    // What a batch drawn whole may fill there holds what its triangles reach, as the stretches tell.
                    const PixelRect whole = list->boundsWithin(batch, within);
                    EXPECT_TRUE(reached.isEmpty() || boundsOf(whole, reached) == whole);
                    EXPECT_TRUE(whole.isEmpty() || intersection(whole, within) == whole);
                    EXPECT_EQ(boundsOf(bounds, reached), bounds);
                    EXPECT_TRUE(bounds.isEmpty() || intersection(bounds, within) == bounds);
                }
            }
        }
    }
}

TEST(DrawList, LiesWithinAnotherOnlyWhereEveryVertexIsNearAndAllElseIsTheSame) {
    const auto texture = stripes();
    const auto other = stripes();
    const auto listOf = [](const std::shared_ptr<Texture>& from, Vec2 offset, Color tint, int quads) {
        DrawList list;
        list.reset(32, 32);
        for (int i = 0; i < quads; ++i)
            list.draw(quad({offset.x + float(8 * i), offset.y, 6.5f, 6.5f}), from, Affine(), {.tint = tint});
        return list;
    };
    const DrawList drawn = listOf(texture, {2, 3}, Color::white(), 2);
    struct Case {
        const char* what;
        DrawList list;
        bool isWithin;
    };
    const Case cases[] = {
        {"the same", listOf(texture, {2, 3}, Color::white(), 2), true},
        {"moved within the distance", listOf(texture, {2.4f, 2.6f}, Color::white(), 2), true},
        {"moved beyond it", listOf(texture, {2, 3.6f}, Color::white(), 2), false},
        {"of another colour", listOf(texture, {2, 3}, Color{1, 0.5f, 1, 1}, 2), false},
        {"from another texture", listOf(other, {2, 3}, Color::white(), 2), false},
        {"with a quad more", listOf(texture, {2, 3}, Color::white(), 3), false},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(each.list.liesWithin(drawn, 0.5f), each.isWithin) << each.what;
        EXPECT_EQ(drawn.liesWithin(each.list, 0.5f), each.isWithin) << each.what;
    }
    DrawList larger;
    larger.reset(64, 32);
    larger.draw(quad({2, 3, 6.5f, 6.5f}), texture, Affine());
    larger.draw(quad({10, 3, 6.5f, 6.5f}), texture, Affine());
    EXPECT_FALSE(larger.liesWithin(drawn, 0.5f));
}

TEST(DrawList, AListDrawnAgainIsCutAsAFreshOneWouldBe) {
    const auto under = stripes();
    const auto first = stripes();
    const auto opaque = Texture::create(Bitmap(4, 4, {0, 0, 255, 255}));
    struct Frame {
        const char* what;
        Rect first{70, 70, 20, 20};
        Rect under{10, 10, 180, 180};
        Rect cover{50, 50, 100, 100};
        Rect clip{0, 0, 200, 200};
        int quadsAfter = 0;
        int quadsBefore = 0; ///< in the first batch, which moves all after it in the list
    };
    const auto drawInto = [&](DrawList& list, const Frame& frame) {
        list.reset(200, 200);
        list.draw(quad(frame.first), first, {}); // in a batch of its own
        for (int i = 0; i < frame.quadsBefore; ++i)
            list.draw(quad({float(20 * i), 190, 10, 10}), first, {});
        list.pushClip(frame.clip);
        list.draw(quad(frame.under), under, {});
        list.popClip();
        list.draw(quad({70, 70, 20, 20}), under, {}); // wholly under the cover
        const DrawList::Mark from = list.mark();
        list.draw(quad(frame.cover), opaque, {});
        list.hideUnder(from, frame.cover, true);
        for (int i = 0; i < frame.quadsAfter; ++i)
            list.draw(quad({float(20 * i), 0, 10, 10}), under, {});
    };
    // One list drawn frame after frame, some the same as the one before and some not.
    const Frame frames[] = {
        {.what = "the first"},
        {.what = "the same again"},
        {.what = "with what is under moved clear of the cover", .under = {160, 160, 40, 40}},
        {.what = "as at first"},
        {.what = "with the first batch out from under the cover", .first = {0, 0, 60, 60}},
        {.what = "as at first again"},
        {.what = "with the cover moved", .cover = {40, 60, 100, 100}},
        {.what = "with what is under clipped", .clip = {0, 0, 200, 120}},
        {.what = "with a quad more after the cover", .quadsAfter = 1},
        {.what = "as at first once more"},
        {.what = "moved along the list", .quadsBefore = 2},
        {.what = "moved back", .quadsBefore = 1},
        {.what = "moved along with the cover moved", .cover = {40, 60, 100, 100}, .quadsBefore = 3},
        {.what = "as at first at last"},
    };
    DrawList drawn;
    for (const Frame& frame : frames) {
        drawInto(drawn, frame);
        DrawList fresh;
        drawInto(fresh, frame);
        EXPECT_TRUE(drawn.liesWithin(fresh, 0)) << frame.what;
    }
    // It was cut around the cover: its own batch is one of a few clips around the hole.
    drawInto(drawn, frames[0]);
    EXPECT_GT(drawn.batches().size(), 2u);
}

/// The places of the vertices of the triangles in the list's uniform runs, and whether each run says it is opaque.
std::vector<std::pair<Vec2, bool>> uniformCorners(const DrawList& list) {
    std::vector<std::pair<Vec2, bool>> corners;
    const auto runs = list.uniformRuns();
    for (const DrawBatch& batch : list.batches()) {
        for (int at = batch.firstIndex; at < batch.firstIndex + batch.indexCount; ++at) {
            for (const DrawList::UniformRun& run : runs) {
                if (at >= run.firstIndex && at < run.firstIndex + run.indexCount) {
                    const int vertexAt = batch.firstVertex + list.indices()[std::size_t(at)];
                    const DrawVertex& vertex = list.vertices()[std::size_t(vertexAt)];
                    corners.push_back({{vertex.x, vertex.y}, run.isOpaque});
                }
            }
        }
    }
    return corners;
}

/// How many of the list's triangles its uniform runs hold, and how many of those are said to be opaque.
std::pair<int, int> nearestTriangles(const DrawList& list) {
    int noted = 0, opaque = 0;
    for (const DrawList::UniformRun& run : list.uniformRuns()) {
        noted += run.indexCount / 3;
        opaque += run.isOpaque ? run.indexCount / 3 : 0;
    }
    return {noted, opaque};
}

TEST(DrawList, TheCornersOfARoundPictureThatShowNothingAreLeftOutAndItsPixelsStayWithinARounding) {
    const auto under = stripes();
    const Sprite disc(
        {.size = {24, 24},
         .shapes = R"(<circle cx="12" cy="12" r="11" fill="#ffb627" stroke="#2b1d33" stroke-width="2"/>)"});
    // Seen in one corner only, so that a corner cut on the wrong side of the quad would leave out what shows.
    const Sprite cornered(
        {.size = {24, 24},
         .shapes = R"(<circle cx="5" cy="4" r="10" fill="#ffb627" stroke="#2b1d33" stroke-width="2"/>)"});
    // A glow with no opaque middle.
    const Sprite glow(
        {.size = {24, 24}, .shapes = R"(<circle cx="12" cy="12" r="11" fill="#ffe08a" fill-opacity="0.5"/>)"});
    struct Case {
        const char* name;
        const Sprite& sprite;
        Affine toPixels;
        Paint paint;
        Color32 color;
        bool isTrimmed;
        bool isFading = true; ///< with what holds it, rather than drawn in a colour of its own
    };
    const Affine large = Affine::translation({100.3f, 99.6f}) * Affine::scaling({6.2f, 6.2f});
    const Case cases[]{
        {"fading", disc, large, {.tint = {1, 1, 1, 0.4f}}, {}, true},
        {"fading, added", disc, large, {.tint = {1, 1, 1, 0.4f}, .blend = BlendMode::Additive}, {}, true},
        {"mirrored and turned",
         disc,
         Affine::from({98.7f, 101.2f}, 33, {-5.5f, 6.8f}),
         {.tint = {1, 1, 1, 0.6f}},
         {},
         true},
        {"in a corner, fading", cornered, large, {.tint = {1, 1, 1, 0.4f}}, {}, true},
        {"in a corner, mirrored and turned",
         cornered,
         Affine::from({98.7f, 101.2f}, 33, {-5.5f, 6.8f}),
         {.tint = {1, 1, 1, 0.6f}},
         {},
         true},
        {"in a corner, upside down",
         cornered,
         Affine::from({101.2f, 98.7f}, 0, {6.1f, -6.3f}),
         {.tint = {1, 1, 1, 0.5f}},
         {},
         true},
        {"fading, of a translucent colour", glow, large, {.tint = {1, 1, 1, 0.7f}}, {255, 255, 255, 140}, true},
        // At their own alpha they are drawn as they were, an opaque middle hiding what is under it.
        {"of a translucent colour", glow, large, {}, {255, 255, 255, 140}, false},
        {"tinted translucent", disc, large, {.tint = {1, 1, 1, 0.4f}}, {}, false, false},
        {"added", disc, large, {.blend = BlendMode::Additive}, {}, false},
        {"opaque", disc, large, {}, {}, false},
        // Too little would be left out to be worth the triangles.
        {"small", disc, Affine::translation({100.3f, 99.6f}), {.tint = {1, 1, 1, 0.4f}}, {}, false},
    };
    const Rgba8 background{10, 20, 30, 255};
    for (const Case& each : cases) {
        SpriteCache cache;
        cache.beginFrame(false);
        DrawList list;
        // The same quad, once with a vertex to spare, which no triangle uses and which keeps it as it is.
        const auto draw = [&](bool isSpared) {
            list.reset(200, 200);
            list.useSprites(cache);
            list.draw(quad({0, 0, 200, 200}), under, {});
            Mesh mesh;
            mesh.addQuad({-12, -12, 24, 24}, each.color);
            if (isSpared)
                mesh.vertices.push_back(mesh.vertices.front());
            list.drawFading(each.isFading);
            list.draw(mesh, each.sprite, each.toPixels, each.paint);
            SoftwareDevice device;
            device.draw(list, nullptr, background);
            DeviceWork work;
            countDrawing(list, work);
            return std::pair(device.screen(), work.filledPixels);
        };
        const auto [whole, wholeFilled] = draw(true);
        const auto [trimmed, trimmedFilled] = draw(false);
        // Of the quad under it, over the whole list.
        constexpr std::int64_t underFilled = std::int64_t{200} * 200;
        const std::int64_t discFilled = wholeFilled - underFilled;
        if (!each.isTrimmed) {
            EXPECT_EQ(trimmedFilled, wholeFilled) << each.name;
            EXPECT_TRUE(std::ranges::equal(trimmed.pixels(), whole.pixels())) << each.name;
            continue;
        }
        // A circle's corners are a fifth of its square; the cuts take most of them.
        EXPECT_LT(trimmedFilled - underFilled, discFilled * 85 / 100) << each.name;
        // The pixels left out drew nothing, and those drawn differ only where their triangles interpolate the
        // texture's coordinates a little otherwise, by a rounding.
        int differing = 0;
        int most = 0;
        for (std::size_t i = 0; i < whole.pixels().size(); ++i) {
            const Rgba8 a = whole.pixels()[i];
            const Rgba8 b = trimmed.pixels()[i];
            const int apart = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            most = std::max(most, apart);
            differing += apart > 0 ? 1 : 0;
        }
        EXPECT_LE(most, 1) << each.name;
        EXPECT_LT(differing, discFilled / 50) << each.name;
    }
}

TEST(DrawList, TrianglesThatTheNearestTexelDrawsAsFilteringDoesAreNotedAndTransparentMiddlesLeftOut) {
    // A card of one colour inside a rim, and a rim alone; 24 art pixels with borders of 10, drawn 100 by 80 pixels.
    const Sprite card({.size = {24, 24},
                       .pivot = {0, 0},
                       .border = {10, 10, 10, 10},
                       .shapes = R"(<rect x="1" y="1" width="22" height="22" rx="8" fill="#fff4dc" stroke="#2b1d33" )"
                                 R"(stroke-width="2"/>)"});
    const Sprite rim({.size = {24, 24},
                      .pivot = {0, 0},
                      .border = {10, 10, 10, 10},
                      .shapes = R"(<rect x="1" y="1" width="22" height="22" rx="8" fill="none" stroke="#2b1d33" )"
                                R"(stroke-width="2"/>)"});
    // A gradient from top to bottom that stretches across, as a backdrop does.
    const Sprite backdrop({.size = {8, 16},
                           .pivot = {0, 0},
                           .border = {2, 0, 2, 0},
                           .shapes = R"(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">)"
                                     R"(<stop offset="0" stop-color="#102040"/><stop offset="1" stop-color="#603080"/>)"
                                     R"svg(</linearGradient></defs><rect width="8" height="16" fill="url(#g)"/>)svg"});
    const Sprite picture({.size = {24, 24}, .pivot = {0, 0}, .shapes = card.shapes()});
    struct Case {
        const char* name;
        const Sprite& sprite;
        Rect rect; ///< sliced into it, or an empty one for the sprite at its own size
        Vec2 at;
        Paint paint;
        int triangles; ///< given to the device
        int noted;     ///< of those, in uniform runs
        int opaque;    ///< of those, said to be opaque
    };
    const Case cases[]{
        // The corners meet their texels pixel for pixel, the edges do across and are alike along, the middle is one
        // colour and opaque.
        {"card", card, {0, 0, 100, 80}, {20, 30}, {}, 18, 18, 2},
        {"faded card", card, {0, 0, 100, 80}, {20, 30}, {.tint = {1, 1, 1, 0.5f}}, 18, 18, 0},
        {"added card", card, {0, 0, 100, 80}, {20, 30}, {.blend = BlendMode::Additive}, 18, 18, 0},
        {"rim", rim, {0, 0, 100, 80}, {20, 30}, {}, 16, 16, 0},
        {"card at its own size", card, {}, {20, 30}, {}, 2, 2, 0},
        // Half a pixel across: only the middle, and the top and bottom edges, which are alike across.
        {"card between pixels", card, {0, 0, 100, 80}, {20.5f, 30}, {}, 18, 6, 2},
        {"card at its own size between pixels", card, {}, {20.5f, 30}, {}, 2, 0, 0},
        // The gradient's middle is alike across; down, it is rasterised at the height it is drawn at, which meets its
        // texels where that is a whole number of pixels.
        {"backdrop", backdrop, {0, 0, 60, 16}, {20, 30}, {}, 6, 6, 6},
        {"stretched backdrop", backdrop, {0, 0, 60, 40}, {20, 30}, {}, 6, 6, 6},
        {"backdrop stretched between pixels", backdrop, {0, 0, 60, 40.5f}, {20, 30}, {}, 6, 0, 0},
        // A picture is rasterised at the size it is drawn at, where that is a whole number of pixels from a whole
        // pixel, rather than between two of its levels.
        {"picture between its sizes", picture, {0, 0, 30, 30}, {20, 30}, {}, 2, 2, 0},
        {"picture between its sizes and pixels", picture, {0, 0, 30, 30}, {20, 30.25f}, {}, 2, 0, 0},
    };
    for (const Case& each : cases) {
        SpriteCache cache;
        cache.beginFrame(false);
        DrawList list;
        list.reset(200, 200);
        list.useSprites(cache);
        Mesh mesh;
        if (!each.rect.isEmpty() && each.sprite.hasBorder())
            mesh.addSliced(each.sprite, each.rect, {}, 1, true);
        else if (!each.rect.isEmpty())
            mesh.addQuad(each.rect, {});
        else
            mesh.addQuad({0, 0, each.sprite.size().x, each.sprite.size().y}, {});
        list.draw(mesh, each.sprite, Affine::translation(each.at), each.paint);
        ASSERT_EQ(list.batches().size(), 1u) << each.name;
        EXPECT_EQ(list.batches()[0].indexCount, 3 * each.triangles) << each.name;
        EXPECT_EQ(nearestTriangles(list), std::pair(each.noted, each.opaque)) << each.name;
    }

    // A small plain fill takes the white patch's texels, which are all alike.
    SpriteCache plainCache;
    plainCache.beginFrame(false);
    DrawList plain;
    plain.reset(200, 200);
    plain.useSprites(plainCache);
    plain.drawSolid(quad({10, 10, 30, 20}), {});
    plain.drawSolid(quad({50, 10, 30, 20}), {}, {.tint = {1, 1, 1, 0.5f}});
    EXPECT_EQ(nearestTriangles(plain), std::pair(4, 2));

    const Rect middle{10.0f, 10.0f, 80.0f, 60.0f}; // of the card, from its bottom left
    // Replayed, and cut around a cover drawn over part of the frame, the runs go with their triangles.
    SpriteCache cache;
    cache.beginFrame(false);
    DrawList source;
    source.reset(200, 200);
    source.useSprites(cache);
    const auto under = stripes();
    source.draw(quad({0, 0, 200, 200}), under, {});
    const DrawList::Mark from = source.mark();
    Mesh mesh;
    mesh.addSliced(card, {0, 0, 100, 80}, {}, 1, true);
    source.draw(mesh, card, Affine::translation({20, 30}));
    source.draw(mesh, card, Affine::translation({20, 115}));
    const DrawList::Mark to = source.mark();
    const auto expected = uniformCorners(source);
    ASSERT_EQ(expected.size(), 2u * 18 * 3); // each frame whole
    DrawList replayed;
    replayed.reset(200, 200);
    replayed.useSprites(cache);
    replayed.draw(quad({0, 0, 5, 5}), under, {});
    replayed.replay(source, from, to);
    EXPECT_EQ(uniformCorners(replayed), expected);
    const std::size_t uncutBatches = replayed.batches().size() + 1;
    const DrawList::Mark cover = replayed.mark();
    replayed.draw(quad({0, 60, 200, 70}), under, {}); // over the bottom of the upper frame, the top of the lower
    replayed.hideUnder(cover, {0, 60, 200, 70}, true);
    ASSERT_GT(replayed.batches().size(), uncutBatches); // cut around the cover
    std::size_t opaqueCorners = 0;
    for (const auto& [place, isOpaque] : uniformCorners(replayed)) {
        // The frames' own triangles, and of those only their middles' are opaque.
        const Rect& frame = isOpaque ? middle : Rect{0, 0, 100, 80};
        const bool isInUpper = place.y >= 200 - 115 - frame.yMax() && place.y <= 200 - 115 - frame.y;
        const bool isInLower = place.y >= 200 - 30 - frame.yMax() && place.y <= 200 - 30 - frame.y;
        EXPECT_TRUE(isInUpper || isInLower);
        opaqueCorners += isOpaque ? 1 : 0;
    }
    EXPECT_EQ(opaqueCorners, 12u); // each middle, cut or not
}

} // namespace
} // namespace Engine
