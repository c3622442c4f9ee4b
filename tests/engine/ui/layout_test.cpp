/*
 * Checks the sizes and places that rows, columns, grids, fitters and the canvas itself work out.
 * Most tests show a scene, compare boxes with numbers worked out by hand, change something and run
 * a frame before comparing again, because layout waits for the frame or for an explicit flush. The
 * later tests are about that waiting: what may be set before the layout has run, and what runs
 * right after it.
 */
#include "engine/scene/component_class.h"
#include "engine/support/canvas_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace Engine {
namespace {

// Takes part in layout as a fitter would but sizes nothing. Its count only tells whether layout
// ran, so tests compare it with an earlier value or with zero.
class RebuildCounter final : public Component, public ILayoutSelfController {
public:
    void fitSelf(int) override { ++count; }

    int count = 0;
};

class LayoutTest : public CanvasTest {
protected:
    /// Left, top, width and height within the root, in whole units.
    std::array<int, 4> box(std::string_view name) {
        const Rect root = boundsOf("Root");
        const Rect rect = boundsOf(name);
        // Rects have y pointing up, so the distance from the top is the difference of the upper
        // edges. The root's own box starts at 0, 0.
        const Vec4 r = glm::round(Vec4(rect.x - root.x, root.yMax() - rect.yMax(), rect.width, rect.height));
        return {int(r.x), int(r.y), int(r.z), int(r.w)};
    }
};

TEST_F(LayoutTest, ARowKeepsGivenSizesSharesSpareRoomAndFollowsItsChildren) {
    show(R"(
size: [1000, 200]
RowLayout: {padding: [20, 0], spacing: 10}
children:
  A: {size: 100}
  B: {height: 50, LayoutElement: {flexWidth: 1}}
  Badge: {size: 10, anchor: top-left, LayoutElement: {ignore: true}}
  C: {LayoutElement: {flexWidth: 3, flexHeight: 1}})");
    // Of 1000, the padding takes 40, the two gaps 20 and A 100. The 840 left are shared 1 to 3, so
    // B gets 210 and C 630. A and B are centred in the height, while C fills it through
    // flexHeight.
    EXPECT_EQ(box("A"), (std::array{20, 50, 100, 100}));
    EXPECT_EQ(box("B"), (std::array{130, 75, 210, 50}));
    EXPECT_EQ(box("C"), (std::array{350, 0, 630, 200}));
    EXPECT_EQ(box("Badge"), (std::array{0, 0, 10, 10}));

    object("A").rectTransform().setSize(0, 140);
    runFrames();
    EXPECT_EQ(box("B"), (std::array{170, 75, 200, 50}));
    object("A").setActive(false);
    get<LayoutElement>("C").flexWidth = 1;
    runFrames();
    // Without A there is one gap, and the 950 left are halved.
    EXPECT_EQ(box("B"), (std::array{20, 75, 475, 50}));
}

TEST_F(LayoutTest, WrappedTextGrowsNestedColumnsInOneFrameAndThenCostsNothing) {
    SceneObject& root = show(R"(
width: 400
ColumnLayout: {padding: 10}
ContentFitter: {vertical: Preferred}
children:
  Card:
    ColumnLayout:
    children:
      Body: {Text: {text: Short, size: 50, wrap: true}}
  Foot: {size: [100, 40]})");
    // One line of this text is 60 high, so Foot starts at 10 + 60, centred in the width of 400.
    EXPECT_EQ(box("Foot"), (std::array{150, 70, 100, 40}));

    const auto& rebuilds = root.addComponent<RebuildCounter>();
    get<Text>("Body").setText("A text that is long enough for three lines");
    runFrames();
    EXPECT_EQ(box("Body"), (std::array{10, 10, 380, 180}));
    // The new height of the text has to pass through Card to the root within one frame: 10 + 180 +
    // 40 + 10 = 240.
    EXPECT_EQ(box("Root"), (std::array{0, 0, 400, 240}));

    const int settled = rebuilds.count;
    runFrames(3);
    EXPECT_EQ(rebuilds.count, settled);

    SceneObject& copy = object("Card").instantiate(&root);
    copy.getComponentInChildren<Text>()->setText("Short");
    runFrames();
    EXPECT_NEAR(copy.rectTransform().size().y, 60, 0.1);
}

TEST_F(LayoutTest, AGridWrapsAtItsWidthAndStartsFromItsCorner) {
    show(R"(
width: 340
GridLayout: {cellSize: [100, 50], spacing: 10}
ContentFitter: {vertical: Preferred}
children:
  "Cell${index}": {each: 7})");
    // Three cells and two gaps take 320 of the 340, and a fourth would not fit. Seven cells make
    // three lines, 3 * 50 + 2 * 10 = 170 high. The 20 left over are split, so Cell4 in the second
    // column starts at 10 + 110.
    EXPECT_EQ(box("Root"), (std::array{0, 0, 340, 170}));
    EXPECT_EQ(box("Cell4"), (std::array{120, 60, 100, 50}));

    auto& grid = get<GridLayout>("Root");
    grid.columns = 2;
    grid.startCorner = Corner::LowerRight;
    grid.setLayoutDirty();
    runFrames();
    // Two columns are 210 wide and start at 65, and four lines are 230 high. Cell0 is now in the
    // last column and the last line: 65 + 110 and 3 * 60.
    EXPECT_EQ(box("Cell0"), (std::array{175, 180, 100, 50}));

    // A short last line in the middle, from either corner; full lines stay where they were.
    grid.columns = 3;
    grid.centerLastLine = true;
    grid.startCorner = Corner::UpperLeft;
    grid.setLayoutDirty();
    runFrames();
    EXPECT_EQ(box("Cell5"), (std::array{230, 60, 100, 50}));
    // Alone in its line, Cell6 is centred at (340 - 100) / 2, whichever side the lines start from.
    EXPECT_EQ(box("Cell6"), (std::array{120, 120, 100, 50}));
    grid.startCorner = Corner::UpperRight;
    grid.setLayoutDirty();
    runFrames();
    EXPECT_EQ(box("Cell0"), (std::array{230, 0, 100, 50}));
    EXPECT_EQ(box("Cell6"), (std::array{120, 120, 100, 50}));
}

TEST_F(LayoutTest, TheCanvasAndFittersFollowTheScreen) {
    show("{anchor: fill, children: {Picture: {AspectFitter: {ratio: 2}}}}");
    EXPECT_EQ(box("Picture"), (std::array{0, 690, 1080, 540}));
    host().setScreenSize({720, 960});
    runFrames();
    // The height allows a scale of 960 / 1920 = 0.5 and the width 720 / 1080, about 0.67. The
    // smaller one holds, and the canvas widens to 720 / 0.5 = 1440. Boxes are measured on the
    // screen, so Picture is 720 wide there.
    EXPECT_EQ(canvas().rectTransform().size(), Vec2(1440, 1920));
    EXPECT_EQ(box("Picture"), (std::array{0, 300, 720, 360}));
}

TEST_F(LayoutTest, TheCanvasFollowsAScalerAsItComesChangesAndGoes) {
    show("{anchor: fill}");
    // Two frames, so that what was destroyed in the first has gone.
    const auto size = [&] {
        runFrames(2);
        return canvas().rectTransform().size();
    };
    ASSERT_EQ(size(), Vec2(1080, 1920));
    auto* scaler = &canvas().addComponent<CanvasScaler>();
    scaler->referenceResolution = {540, 960};
    // The screen has the same proportions as each reference used here, so the canvas takes exactly
    // the reference size.
    EXPECT_EQ(size(), Vec2(540, 960));
    scaler->referenceResolution = {2160, 3840}; // a plain field, which tells nobody
    EXPECT_EQ(size(), Vec2(2160, 3840));
    scaler->setEnabled(false);
    EXPECT_EQ(size(), Vec2(1080, 1920));
    // One goes at the end of a frame and another comes after it: as many components as when it was last looked for.
    scaler->destroyComponent();
    runFrames();
    SceneObject::create("Elsewhere").addComponent<CanvasScaler>(); // takes the memory that the one gone left
    scaler = &canvas().addComponent<CanvasScaler>();
    scaler->referenceResolution = {540, 960};
    EXPECT_EQ(size(), Vec2(540, 960));
    scaler->destroyComponent();
    EXPECT_EQ(size(), Vec2(1080, 1920));
}

TEST_F(LayoutTest, AScrollPositionWaitsForTheFramesLayoutAndHoldsForRowsAddedMeanwhile) {
    show(R"(
size: 400
RectMask:
ScrollRect:
children:
  Content:
    anchor: fill-top
    ColumnLayout:
    ContentFitter: {vertical: Preferred}
    children:
      "Row${index}": {each: 4, height: 200})");
    auto& list = get<ScrollRect>("Root");
    const auto& rebuilds = object("Content").addComponent<RebuildCounter>();
    list.setNormalizedPosition(1, 0); // the bottom, of rows that are still coming
    for (int i = 0; i < 4; ++i)
        object("Row0").instantiate(&object("Content"));
    // Neither the new rows nor the position bring on a layout before the frame. Placed at once,
    // the bottom of the first four rows would be an offset of 800 - 400 = 400, far from the end of
    // the eight rows at 1600 - 400 = 1200.
    EXPECT_EQ(rebuilds.count, 0);
    EXPECT_EQ(list.normalizedPosition().y, 0);

    runFrames();
    EXPECT_EQ(list.content()->size().y, 1600);
    EXPECT_EQ(list.content()->anchoredPosition().y, 1200);
    EXPECT_NEAR(list.normalizedPosition().y, 0, 1e-4);
}

TEST_F(LayoutTest, WhatWaitsForTheLayoutRunsAfterItAndWhatItChangesIsLaidOutInTheSameFlush) {
    show("{width: 300, ColumnLayout: {}, ContentFitter: {vertical: Preferred}, children: {A: {height: 100}}}");
    LayoutSystem& layout = LayoutSystem::instance();
    std::vector<float> seen;
    object("A").rectTransform().setSize(1, 150);
    layout.whenLaidOut([&] {
        seen.push_back(object("Root").rectTransform().size().y);
        object("A").rectTransform().setSize(1, 50);
    });
    EXPECT_TRUE(seen.empty());
    layout.flush();
    // The callback ran once and saw the root already fitted to 150. The 50 it set was laid out
    // before flush returned.
    EXPECT_EQ(seen, std::vector<float>{150});
    EXPECT_EQ(object("Root").rectTransform().size().y, 50);

    // Whatever keeps asking to wait again is left for the next flush, rather than holding up this one.
    int waits = 0;
    std::function<void()> again = [&] {
        ++waits;
        layout.whenLaidOut(again);
    };
    layout.whenLaidOut(again);
    layout.flush();
    // How often one flush runs it is left open; it only has to end, and keep the last request for
    // the next flush.
    const int inOneFlush = waits;
    EXPECT_GT(inOneFlush, 0);
    layout.flush();
    EXPECT_GT(waits, inOneFlush);
}

} // namespace
} // namespace Engine
