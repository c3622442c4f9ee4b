/*
 * Draws single quads into a 16 by 16 list and checks what `countDrawing` adds to a `DeviceWork`:
 * batches, vertices and the pixels filled, scaled and faded. Counts accumulate in the `DeviceWork`
 * passed in, so each case starts with a fresh one.
 */
#include "engine/host/drawing_work.h"

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(DrawingWork, CountsThePixelsFilledWithinTheClipAndThoseScaledOrNotOpaque) {
    const auto picture = Texture::create(4, 4);
    struct Case {
        const char* what;
        Rect rect; // from the list's bottom left
        Affine place;
        float alpha;
        std::int64_t filled, scaled, faded;
    };
    // A pixel may count in several columns: the stretched quad fills 8 * 4 = 32, all scaled too. A
    // turn counts as scaling though the size stays, a shift by a fraction does not. Half off the
    // target, 2 of 4 columns remain, so 2 * 4 = 8.
    const Case cases[] = {
        {"at its own size", {2, 2, 4, 4}, {}, 1, 16, 0, 0},
        {"moved by a fraction of a pixel", {2.5f, 2.25f, 4, 4}, {}, 1, 16, 0, 0},
        {"stretched", {0, 0, 8, 4}, {}, 1, 32, 32, 0},
        {"turned", {0, 0, 4, 4}, Affine::from({8, 8}, 90, {1, 1}), 1, 16, 16, 0},
        {"half off the target", {-2, 0, 4, 4}, {}, 1, 8, 0, 0},
        {"fading", {0, 0, 4, 4}, {}, 0.5f, 16, 0, 16},
    };
    for (const Case& each : cases) {
        DrawList list;
        list.reset(16, 16);
        Mesh mesh;
        mesh.addQuad(each.rect, {});
        list.draw(mesh, picture, each.place, {.tint = {1, 1, 1, each.alpha}});
        DeviceWork work;
        countDrawing(list, work);
        EXPECT_EQ(work.batches, 1) << each.what;
        EXPECT_EQ(work.vertices, 4) << each.what;
        EXPECT_EQ(work.filledPixels, each.filled) << each.what;
        EXPECT_EQ(work.scaledPixels, each.scaled) << each.what;
        EXPECT_EQ(work.fadedPixels, each.faded) << each.what;
    }
}

TEST(DrawingWork, ATriangleAcrossAClipCountsOnlyWhatIsWithinIt) {
    const auto picture = Texture::create(8, 8);
    DrawList list;
    list.reset(16, 16);
    list.pushClip({0, 0, 16, 4}); // the bottom four rows
    Mesh mesh;
    mesh.addQuad({0, 0, 8, 8}, {});
    list.draw(mesh, picture, {});
    list.popClip();
    DeviceWork work;
    countDrawing(list, work);
    countDrawing(list, work); // adds up
    // The clip leaves 8 columns of 4 rows, 32 pixels, counted twice.
    EXPECT_EQ(work.filledPixels, 2 * 32);
    EXPECT_EQ(work.batches, 2);
}

} // namespace
} // namespace Engine
