/*
 * Draws canvases through the whole renderer and checks the pixels of screenshots, the recorded
 * draw list and the renderer's counts. The tests use a small atlas of their own, whose shapes
 * differ in whether they fill their square, since much here turns on what an opaque picture may
 * hide. Sprite pixels are made by picture workers, so tests that look at recorded frames first
 * take a screenshot or record and wait a few times.
 */
#include "content/yaml.h"
#include "core/io/files.h"
#include "engine/content/resources.h"
#include "engine/host/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/support/canvas_test.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

#include <cstdlib>
#include <functional>

namespace Engine {
namespace {

// The block, the slab and the tile fill their whole square; the panel, the coin and the badge
// leave their corners empty. The opacity tests rest on that difference, and on the block being
// pure blue, so that a red tint turns it black.
constexpr const char* atlas = R"yaml(
- {name: panel, size: 96, pivot: 0.5, border: 36, detail: 0, shapes:
   '<rect x="3" y="3" width="90" height="90" rx="28" fill="#fff" stroke="#2b1d33" stroke-width="6"/>'}
- {name: block, size: 32, pivot: 0.5, border: 4, detail: 0, shapes: '<rect width="32" height="32" fill="#0000ff"/>'}
- {name: coin, size: 64, pivot: 0.5, border: 0, detail: 0, shapes:
   '<circle cx="32" cy="32" r="28" fill="#ffb627" stroke="#2b1d33" stroke-width="6"/>
    <circle cx="32" cy="32" r="14" fill="#ffe08a"/>'}
- {name: badge, size: 400, pivot: 0.5, border: 0, detail: 0, shapes: '<circle cx="200" cy="200" r="200" fill="#62d65b"/>'}
- {name: slab, size: 400, pivot: 0.5, border: 0, detail: 0, shapes: '<rect width="400" height="400" fill="#d9730d"/>'}
- {name: tile, size: 128, pivot: 0.5, border: 0, detail: 0, shapes: '<rect width="128" height="128" fill="#2b1d33"/>'}
)yaml";

// A full screen with one of almost everything: skeletons, wrapped rich text, a masked list, a
// slider and an input field. The list is far longer than its view: 40 rows of 130 with gaps of 8
// come to 5512 units, so it has room to scroll. The names that `each` builds, such as "Claim3",
// are the ones the test taps.
constexpr const char* showcase = R"yaml(
anchor: fill
Image: {color: plum}
ColumnLayout: {padding: 40, spacing: 24}
children:
  Title: {Text: {text: Hall of Heroes, size: 84, style: Title}, Gradient: {to: gold}}
  Figures:
    height: 360
    RowLayout: {expand: true, stretch: true}
    children:
      "Figure${index}":
        each: [hero_1002, enemy_slime, boss_1020]
        SkeletonGraphic: {data: $item, animation: idle, fit: true}
  Card:
    Image: {sprite: panel, color: parchment}
    ColumnLayout: {padding: 40, spacing: 16}
    children:
      Story:
        Text:
          text: "Shield Wall blocks the next <color=#d9730d>3 hits</color> on allies, and pays
            <sprite name=coin> 1,250 for each foe that flinches ★ ♞ (déjà vu)."
          wrap: true
          align: Left
          font: Bold
          color: ink
      Shout:
        Text: {text: "Outlined text wraps too, with <color=#62d65b>green</color> and <sprite name=coin> in it",
               wrap: true, size: 52, style: Outline}
      Small: {Text: {text: "The smallest type that a screen may use: Illinois 0123456789", size: 26, color: ink}}
  List:
    LayoutElement: {flexHeight: 1}
    Image: {sprite: panel, color: plumDark}
    ScrollRect: {viewport: View, verticalScrollbar: Bar}
    children:
      View:
        anchor: fill
        margin: [16, 16, 56, 16]
        RectMask:
        children:
          Content:
            anchor: fill-top
            ColumnLayout: {spacing: 8}
            ContentFitter: {vertical: Preferred}
            children:
              "Row${index}":
                each: 40
                height: 130
                Image: {sprite: panel, color: plumLight}
                RowLayout: {padding: [24, 0], spacing: 16}
                children:
                  Icon: {Image: {sprite: coin}}
                  Name: {Text: {text: "Quest ${index}", align: Left, style: Shadow}, LayoutElement: {flexWidth: 1}}
                  "Claim${index}":
                    size: [220, 96]
                    Image: {sprite: panel, color: green}
                    Button: {onClick: .setInteractable(false)}
                    children: {Label: {anchor: fill, margin: 16, Text: {text: Claim, style: Outline}}}
      Bar:
        anchor: fill-right
        width: 24
        margin: 20
        Scrollbar: {direction: BottomToTop, handle: Handle}
        children: {Handle: {anchor: fill, Image: {sprite: panel, color: gold}}}
  Tools:
    RowLayout: {spacing: 24, expand: true}
    children:
      Timer: {size: 96, Image: {sprite: coin, fill: Clockwise, fillAmount: 0.65}}
      Volume:
        height: 56
        Image: {sprite: panel, color: plumDark}
        Slider: {value: 0.2, fill: Fill, handle: Knob}
        children:
          Fill: {anchor: fill, Image: {sprite: panel, color: blue, fill: Right}}
          Knob: {size: 80, Image: {sprite: coin}}
      Field:
        height: 96
        Image: {sprite: panel}
        InputField:
        children: {Typed: {anchor: fill, margin: [24, 0], Text: {color: ink, align: Left}}}
)yaml";

class CanvasDrawingTest : public CanvasTest {
protected:
    CanvasDrawingTest() {
        const auto mount = [](const std::string& file, const char* yaml) {
            Resources::instance().mount(file, ContentTools::parseYaml(yaml, file).encode());
        };
        // The index names the atlas that holds each sprite, so a sprite added to the atlas above
        // needs an entry here too.
        mount(SpriteAtlas::indexFile, "{panel: Test, block: Test, coin: Test, badge: Test, slab: Test, tile: Test}");
        mount(SpriteAtlas::fileOf("Test"), atlas);
        // A canvas unit is half a pixel at this size, which is why `pixel` halves its offsets. It
        // also turns y around, as the picture counts downwards: (100, 150) is read at (320, 405).
        host().setScreenSize({540, 960});
    }

    /// At a canvas position from the middle of the screen.
    static Rgba8 pixel(const Bitmap& picture, int x, int y) { return picture.at(270 + x / 2, 480 - y / 2); }

    const Rgba8 red{255, 0, 0, 255};
    const Rgba8 blue{0, 0, 255, 255};
};

TEST_F(CanvasDrawingTest, MasksNestGroupsFadeAndFillsCut) {
    show(R"(
anchor: fill
Image: {color: 0000ff}
children:
  Outer:
    size: 200
    RectMask:
    children: {Inner: {size: 200, pos: [100, 0], RectMask: , children: {Red: {size: 900, Image: {color: ff0000}}}}}
  Faded: {pos: [0, 300], CanvasGroup: {alpha: 0.5}, children: {Red: {size: 50, Image: {color: ff0000}}}}
  Bar: {pos: [0, -300], size: 200, Image: {color: ff0000, fill: Left, fillAmount: 0.25}}
  Dial: {pos: [0, -600], size: 200, Image: {color: ff0000, fill: Clockwise, fillAmount: 0.25}})");
    const Bitmap picture = screenshot();
    // The outer mask spans x from -100 to 100 and the inner one from 0 to 200, so red shows only
    // from 0 to 100. The bar fills leftwards from its right edge, which leaves 50 to 100. The
    // dial's first quarter is the one at its upper right.
    for (const Vec2i inside : {Vec2i(50, 0), Vec2i(60, -300), Vec2i(90, -510)})
        EXPECT_EQ(pixel(picture, inside.x, inside.y), red) << inside.y;
    // The first two points lie inside one mask but outside the other, the third just beyond the
    // bar's fill, and the last two in quarters of the dial that are not yet reached.
    for (const Vec2i outside : {Vec2i(-50, 0), Vec2i(150, 0), Vec2i(40, -300), Vec2i(-50, -550), Vec2i(50, -650)})
        EXPECT_EQ(pixel(picture, outside.x, outside.y), blue) << outside.x << ", " << outside.y;
    // Half of the red over the full blue.
    EXPECT_NEAR(pixel(picture, 0, 300).r, 128, 2);
}

TEST_F(CanvasDrawingTest, TextStaysUnderWhatCoversItAndHidesCharactersOnRequest) {
    show(R"(
children:
  Label: {Text: {text: "I<sprite name=coin> I", size: 200, color: ff0000}}
  Cover: {size: [900, 300], Image: {color: 0000ff}})");
    auto& label = get<Text>("Label");
    // The caret before the first character gives the letter's left side, and 32 units further lies
    // within its stroke. It is looked up on each call and read from a new screenshot.
    const auto firstLetter = [&] { return pixel(screenshot(), int(label.layout().caretPosition(0).x) + 32, 0); };
    const auto triangles = [] { return Renderer::instance().record(540, 960).indices().size() / 3; };
    EXPECT_EQ(firstLetter(), blue);
    object("Cover").setActive(false);
    EXPECT_EQ(firstLetter(), red);

    // Two triangles for each of the two letters and the sprite; the space draws nothing.
    EXPECT_EQ(triangles(), 6u);
    label.setVisibleCharacters(2);
    // The first letter and the sprite are left. The sprite counts as one character.
    EXPECT_EQ(triangles(), 4u);
    label.setCharacterAlpha(0, 0);
    // A character with no alpha is left out of the draw list altogether, not drawn invisibly.
    EXPECT_EQ(triangles(), 2u);
}

TEST_F(CanvasDrawingTest, APictureThatAGroupFadesLeavesOutTheCornersOfItsQuadThatShowNothing) {
    // The same round coin, faded by its group and drawn in a colour as faint.
    show(R"(
children:
  Coin: {size: 400, CanvasGroup: {alpha: 0.5}, children: {Picture: {anchor: fill, Image: {sprite: coin}}}})");
    // A screenshot makes its pixels at once, which a frame would order from the workers.
    const auto triangles = [this] {
        screenshot();
        return Renderer::instance().record(540, 960).indices().size() / 3;
    };
    EXPECT_EQ(triangles(), 6u); // an octagon
    // Moves the same faintness from the group to the picture's own colour, for which the plain
    // quad of two triangles is kept.
    get<CanvasGroup>("Coin").setAlpha(1);
    get<Image>("Picture").setColor({1, 1, 1, 0.5f});
    EXPECT_EQ(triangles(), 2u);
}

/// Set SHOWCASE_PNG to a file name to look at the result.
TEST_F(CanvasDrawingTest, AWholeScreenAnswersThePlayerAndDrawsInFewBatches) {
    show(showcase);
    // Taken from the view, which stays in place while its content scrolls, so the point also
    // serves for the release below.
    const Vec2 list = boundsOf("View").center();
    pull(list, list + Vec2(0, 110));
    // Rests for 36 frames with the pointer still down, so that the release does not follow
    // straight upon a move.
    runSeconds(0.6);
    pointer(HostEvent::Kind::PointerUp, list + Vec2(0, 110));
    // The bounds are looked up at the moment of the tap, so the button is hit where the scrolling
    // has left it.
    tap("Claim3");
    tap("Volume");
    // The tap must come before the typing, as it gives the field the focus that the text goes to.
    tap("Field");
    type("Aldric the Bold, Warden of the March");
    EXPECT_FALSE(get<Button>("Claim3").interactable());
    // The bar has left its end, which shows that the pull reached the list through the rows lying
    // on it.
    EXPECT_LT(get<Scrollbar>("Bar").value(), 1);
    // A tap on the middle of the slider moves it there from its 0.2.
    EXPECT_NEAR(get<Slider>("Volume").value(), 0.5, 0.01);
    EXPECT_TRUE(get<Text>("Typed").text().ends_with("March"));

    const Bitmap picture = screenshot();
    // The counts are those of the screenshot just taken, so nothing may be drawn between the two
    // lines.
    EXPECT_LE(Renderer::instance().stats().drawCalls, 20);
    if (const char* file = std::getenv("SHOWCASE_PNG"))
        Files::writeText(file, encodePng(picture));
}

TEST_F(CanvasDrawingTest, WhatAnOpaqueCoverOfTheScreenHidesIsNotDrawn) {
    // The red square belongs to the camera's world and lies behind the canvas, which `show` adds
    // afterwards. Both calls mount their template at the same path, which is no trouble, as the
    // first has been instantiated by then.
    instantiate("{Camera: {orthographicSize: 10}, children: {Red: {SpriteRenderer: {size: 8, color: ff0000}}}}");
    show(R"(
anchor: fill
children:
  Under: {size: 200, Image: {color: 00ff00}}
  Cover: {anchor: fill, Image: {color: 0000ff}}
  Coin: {pos: [0, 600], size: 100, Image: {sprite: coin}})");
    auto& cover = get<Image>("Cover");
    // Whether the camera's square and the panel under the cover are left out of what the device is given.
    // A new sprite is drawn once its pixels come from a picture worker, and whether it is opaque is found there
    // after the frame that first draws it.
    const auto hides = [] {
        for (int frame = 0; frame < 2; ++frame) {
            Renderer::instance().record(540, 960);
            awaitPictures();
        }
        // The device is given the indices from this point on, so a start above zero means that
        // something before it was skipped.
        return Renderer::instance().record(540, 960).shownFrom().indices > 0;
    };
    ASSERT_TRUE(hides());
    // This point is on the camera's square but clear of the panel, which ends at 100.
    EXPECT_EQ(pixel(screenshot(), 0, 300), blue);
    EXPECT_TRUE(hides());
    EXPECT_EQ(Renderer::instance().stats().viewsDrawn, 0); // the canvases as before, and the camera stays hidden
    // Two for the cover and two for the coin above it; the square and the panel add none.
    EXPECT_EQ(Renderer::instance().stats().triangles, 4);

    const Rgba8 green{0, 255, 0, 255};
    const Rgba8 black{0, 0, 0, 255};
    // The cases build on one another: each changes the cover as the one before left it, so their
    // order matters. `middle` is expected at (0, 0), above the green panel, and `onSquare` at (0,
    // 300), above the red square. At half alpha the blue mixes with each of them, which gives (0,
    // 128, 128) and (128, 0, 128).
    const struct {
        std::function<void()> change;
        bool hides;
        Rgba8 middle, onSquare;
    } cases[] = {
        {[&] { cover.setAlpha(0.5f); }, false, {0, 128, 128, 255}, {128, 0, 128, 255}},
        {[&] { cover.setAlpha(1); }, true, blue, blue},
        {[&] { cover.setSprite(Sprite::find("panel")); }, false, blue, blue}, // its corners are round
        {[&] { cover.setSprite(Sprite::find("block")); }, true, blue, blue},
        {[&] { cover.setColor(Color::rgb(0xff0000)); }, true, black, black}, // red on the blue block
        {[&] { object("Cover").setActive(false); }, false, green, red},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cases[i].change();
        // Comes before the screenshot because it also waits for a newly set sprite's pixels and
        // for the finding whether they are opaque.
        EXPECT_EQ(hides(), cases[i].hides) << i;
        const Bitmap picture = screenshot();
        for (const auto& [at, expected] :
             {std::pair(Vec2i(0, 0), cases[i].middle), {Vec2i(0, 300), cases[i].onSquare}}) {
            const Rgba8 seen = pixel(picture, at.x, at.y);
            // Blending may round either way, hence the tolerance of 2.
            EXPECT_NEAR(seen.r, expected.r, 2) << i;
            EXPECT_NEAR(seen.g, expected.g, 2) << i;
            EXPECT_NEAR(seen.b, expected.b, 2) << i;
        }
    }
}

TEST_F(CanvasDrawingTest, WhetherASpriteIsOpaqueIsTakenFromThePixelsDrawnWhereTheyTell) {
    // Opacity is found at a sprite's own size, at most 256 pixels across. The badge and the slab are drawn at 200
    // pixels, where the badge shows its gap and the slab tells nothing; the tile at its own size, 128.
    show(R"(
anchor: fill
children:
  Badge: {pos: [0, 500], size: 400, Image: {sprite: badge}}
  Slab: {pos: [0, 0], size: 400, Image: {sprite: slab}}
  Tile: {pos: [0, -500], size: 256, Image: {sprite: tile}})");
    // The count is not tied to one graphic, so only its growth during this test is compared.
    const std::uint64_t before = Graphic::opacityRasterisations();
    for (int frame = 0; frame < 3; ++frame) {
        Renderer::instance().record(540, 960);
        // Lets each recorded frame's orders finish before the next one is recorded, so that the
        // next can build on their results.
        awaitPictures();
    }
    EXPECT_EQ(Graphic::opacityRasterisations() - before, 1) << "the slab alone";
    // Answered without a drawing of its own: one empty pixel in the badge as drawn is enough to
    // rule opacity out.
    EXPECT_FALSE(get<Image>("Badge").isOpaque());
    EXPECT_TRUE(get<Image>("Slab").isOpaque());
    // The pixels on the screen are already those of the tile's own size, so nothing more had to be
    // made for this answer.
    EXPECT_TRUE(get<Image>("Tile").isOpaque());
}

TEST_F(CanvasDrawingTest, WhatAnOpaquePanelHidesOfAnotherUnderItIsNotFilled) {
    show(R"(
anchor: fill
children:
  Under: {size: 400, Image: {color: 00ff00}}
  Cover: {pos: [100, 0], size: 200, Image: {color: 0000ff}})");
    // The green panel is given to the device only with clips that leave out the cover's pixels.
    const Rgba8 green{0, 255, 0, 255};
    // Plain colours need no pixels from the workers, so a single recording is enough here.
    const DrawList& list = Renderer::instance().record(540, 960);
    int greenBatches = 0;
    for (const DrawBatch& batch : list.batches()) {
        const auto indices = list.indices().subspan(batch.firstIndex, batch.indexCount);
        // Indices count from the first vertex of their batch, so that offset has to be added
        // before a vertex is looked up. Batches without a green corner are passed over.
        if (std::ranges::none_of(indices,
                                 [&](int index) { return list.vertices()[batch.firstVertex + index].color == green; }))
            continue;
        ++greenBatches;
        // The cover spans 0 to 200 across and -100 to 100 up, which is 100 pixels each way from
        // (270, 430). The rectangle is one pixel smaller on every side, so a clip may touch the
        // cover's edge but not reach inside it.
        const PixelRect inCover = intersection(batch.clip, {271, 431, 98, 98});
        EXPECT_TRUE(inCover.isEmpty()) << inCover.x << "," << inCover.y << " " << inCover.width << "x"
                                       << inCover.height;
    }
    // Without this the test would also pass if no green were drawn at all and the loop had checked
    // nothing.
    EXPECT_GE(greenBatches, 1);
    const Bitmap picture = screenshot();
    // The cover reaches the panel's right edge, so green remains on its left, above it and below
    // it, and each of these gets a point. The last point lies outside both and shows the
    // background.
    for (const auto& [at, expected] : {std::pair(Vec2i(100, 0), blue),
                                       {Vec2i(-150, 0), green},
                                       {Vec2i(100, 150), green},
                                       {Vec2i(100, -150), green},
                                       {Vec2i(250, 0), Rgba8{0x24, 0x1a, 0x36, 255}}})
        EXPECT_EQ(pixel(picture, at.x, at.y), expected) << at.x << "," << at.y;
}

} // namespace
} // namespace Engine
