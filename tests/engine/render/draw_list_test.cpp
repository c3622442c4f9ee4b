#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

Mesh quad(Rect rect) {
    Mesh mesh;
    mesh.addQuad(rect, {});
    return mesh;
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

} // namespace
} // namespace Engine
