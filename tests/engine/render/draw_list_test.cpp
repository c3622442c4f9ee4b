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

} // namespace
} // namespace Engine
