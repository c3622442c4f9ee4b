#include "playtest/drawing_comparison.h"

#include "engine/render/texture.h"

#include <functional>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace Playtest {
namespace {

using testing::HasSubstr;

Engine::Mesh quad(Engine::Rect rect, Engine::Vec2 uvTopLeft = {0, 0}, Engine::Vec2 uvBottomRight = {1, 1}) {
    Engine::Mesh mesh;
    mesh.addQuad(rect, {}, uvTopLeft, uvBottomRight);
    return mesh;
}

/// A page of sprites and a picture of the same size, as a screen draws from them.
struct Pictures {
    std::shared_ptr<Engine::Texture> page = Engine::Texture::create(64, 64);
    std::shared_ptr<Engine::Texture> other = Engine::Texture::create(64, 64);
};

/// What a drawing does in place of the usual one: the name of the case, what is drawn in place of the middle picture,
/// and what the comparison tells.
struct Change {
    std::string name;
    std::function<void(Engine::DrawList&, const Pictures&)> middle;
    std::string told;
};

/// A backdrop, a picture of a part of the page in the middle of a clip, and a label over it all.
void drawScreen(Engine::DrawList& list, const Pictures& pictures,
                const std::function<void(Engine::DrawList&, const Pictures&)>& middle) {
    list.reset(100, 100);
    list.draw(quad({0, 0, 100, 100}), pictures.other, {});
    list.pushClip({10, 10, 80, 80});
    middle(list, pictures);
    list.popClip();
    list.draw(quad({20, 20, 10, 10}, {0.5f, 0.5f}, {1, 1}), pictures.page, {});
}

void usualMiddle(Engine::DrawList& list, const Pictures& pictures) {
    list.draw(quad({30, 30, 40, 40}, {0, 0}, {0.5f, 0.5f}), pictures.page, {});
}

TEST(DrawingComparison, TellsEveryChangeOfWhatDecidesAPixelAndWhatDrewIt) {
    const Pictures pictures;
    Engine::DrawList usual;
    drawScreen(usual, pictures, usualMiddle);
    const std::vector<Change> changes = {
        {"another part of the page",
         [](Engine::DrawList& list, const Pictures& pictures) {
             list.draw(quad({30, 30, 40, 40}, {0.5f, 0}, {1, 0.5f}), pictures.page, {});
         },
         "uv (0.5"},
        {"the same part of another picture",
         [](Engine::DrawList& list, const Pictures& pictures) {
             list.draw(quad({30, 30, 40, 40}, {0, 0}, {0.5f, 0.5f}), pictures.other, {});
         },
         "drawn from texture"},
        {"a clip that the copy's does not hold",
         [](Engine::DrawList& list, const Pictures& pictures) {
             list.popClip();
             list.pushClip({5, 10, 85, 80});
             usualMiddle(list, pictures);
         },
         "within [5, 10 85x80]"},
        {"drawn without blending",
         [](Engine::DrawList& list, const Pictures& pictures) {
             list.drawOpaque(true);
             usualMiddle(list, pictures);
             list.drawOpaque(false);
         },
         "copied as blended and drawn as opaque"},
        {"blended additively",
         [](Engine::DrawList& list, const Pictures& pictures) {
             list.draw(quad({30, 30, 40, 40}, {0, 0}, {0.5f, 0.5f}), pictures.page, {},
                       {.blend = Engine::BlendMode::Additive});
         },
         "rgba (255, 255, 255, 0)"},
        {"another colour",
         [](Engine::DrawList& list, const Pictures& pictures) {
             list.draw(quad({30, 30, 40, 40}, {0, 0}, {0.5f, 0.5f}), pictures.page, {}, {.tint = {1, 0, 0, 1}});
         },
         "rgba (255, 0, 0, 255)"},
        {"another place",
         [](Engine::DrawList& list, const Pictures& pictures) {
             list.draw(quad({31, 30, 40, 40}, {0, 0}, {0.5f, 0.5f}), pictures.page, {});
         },
         "drawn as (71, 30)"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Engine::DrawList changed;
        drawScreen(changed, pictures, change.middle);
        const std::optional<DrawingDifference> difference = compareDrawings(usual, changed).difference;
        ASSERT_TRUE(difference);
        EXPECT_THAT(difference->what, HasSubstr(change.told));
        // The label after it is alike in both: the middle picture's last triangle is named, by its first corner.
        EXPECT_EQ(difference->vertex, 6);
    }
    Engine::DrawList again;
    drawScreen(again, pictures, usualMiddle);
    EXPECT_FALSE(compareDrawings(usual, again).difference);

    // Triangles more before all else are told by their count, and named where the drawing from scratch has them.
    Engine::DrawList one, none;
    one.reset(100, 100);
    none.reset(100, 100);
    one.draw(quad({0, 0, 1, 1}), pictures.other, {});
    const std::optional<DrawingDifference> copiedMore = compareDrawings(one, none).difference;
    ASSERT_TRUE(copiedMore);
    EXPECT_EQ(copiedMore->what, "2 triangles copied, 0 drawn");
    EXPECT_FALSE(copiedMore->vertex);
    const std::optional<DrawingDifference> drawnMore = compareDrawings(none, one).difference;
    ASSERT_TRUE(drawnMore);
    EXPECT_EQ(drawnMore->what, "0 triangles copied, 2 drawn");
    EXPECT_EQ(drawnMore->vertex, 2);
}

TEST(DrawingComparison, CountsTrianglesThatTheCopyLeftUncutAroundACoverAndTellsThoseCutMore) {
    const Pictures pictures;
    // The picture in the middle lies half under a bar drawn opaque after it, which a drawing may cut it around.
    const auto draw = [&](Engine::DrawList& list, bool isCut) {
        list.reset(100, 100);
        list.draw(quad({0, 0, 100, 100}), pictures.other, {});
        const Engine::DrawList::Mark bar = list.mark();
        list.drawOpaque(true);
        list.draw(quad({0, 0, 100, 50}), pictures.other, {});
        list.drawOpaque(false);
        if (isCut)
            list.hideUnder(bar, {0, 0, 100, 50}, true);
    };
    Engine::DrawList cut, uncut;
    draw(cut, true);
    draw(uncut, false);
    const DrawingComparison lessCut = compareDrawings(uncut, cut);
    EXPECT_FALSE(lessCut.difference);
    EXPECT_EQ(lessCut.cutLess, 2);
    EXPECT_EQ(lessCut.firstCutLess, 2); // the picture under the bar, its last triangle from the ends
    const DrawingComparison moreCut = compareDrawings(cut, uncut);
    ASSERT_TRUE(moreCut.difference);
    EXPECT_THAT(moreCut.difference->what, HasSubstr("copied within [0, 0 100x50] and drawn within [0, 0 100x100]"));
}

TEST(DrawingComparison, LeavesOutWhatACoverOfTheWholeTargetHides) {
    const Pictures pictures;
    Engine::DrawList drawn, other;
    for (Engine::DrawList* list : {&drawn, &other}) {
        list->reset(100, 100);
        list->draw(quad({0, 0, 50, 50}), list == &drawn ? pictures.page : pictures.other, {});
        const Engine::DrawList::Mark cover = list->mark();
        list->draw(quad({0, 0, 100, 100}), pictures.other, {});
        list->hideBefore(cover);
    }
    EXPECT_FALSE(compareDrawings(drawn, other).difference);
    EXPECT_EQ(shownTriangles(drawn).size(), 2u);
}

} // namespace
} // namespace Playtest
