/*
 * Compiles small art sources written by each test and looks at the result as the game would load
 * it. The fixture's compile writes the sources, builds them, points Resources at the output and
 * returns the errors. The tests then check bounds and single pixels, or the exact message for
 * broken art.
 */
#include "content/art/art_pass.h"

#include "content/build.h"
#include "core/io/files.h"
#include "core/support/temporary_folder.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/render/texture.h"
#include "engine/skeleton/skeleton.h"
#include "engine/support/engine_test.h"

#include <gmock/gmock.h>

namespace ContentTools {
namespace {

using namespace Engine;
using Sources = std::map<std::string, std::string>;

constexpr Rgba8 red{255, 0, 0, 255};
constexpr Rgba8 blue{0, 0, 255, 255};

std::string svg(const std::string& symbols) {
    return "<svg xmlns='http://www.w3.org/2000/svg'>\n" + symbols + "</svg>";
}

class ArtPassTest : public EngineTest {
protected:
    /// Answers the errors.
    std::vector<std::string> compile(Sources sources) {
        // emplace leaves a file alone that the test itself supplies under the same path.
        sources.emplace("art/palettes.yaml", "{default: {main: ff0000}, cold: {main: 0000ff}}");
        // A 10 by 10 square standing on its origin, coloured by the palette: red by default, blue
        // in cold.
        sources.emplace("art/parts/p.svg", svg("<symbol id='block' viewBox='-5 -10 10 10'>"
                                               "<rect x='-5' y='-10' width='10' height='10' fill='$main'/></symbol>"));
        const std::string root = folder.path() + "/source";
        // One test may compile many times, and a file left from the round before would be built
        // again.
        Files::removeAll(root);
        for (const auto& [path, text] : sources)
            Files::writeText(Paths::join(root, path), text);
        Build build({root}, folder.path() + "/out");
        build.attempt([&] { compileArt(build); });
        Resources::instance().setFolder(build.outputFolder());
        return build.errors();
    }

    TemporaryFolder folder;
};

TEST_F(ArtPassTest, SymbolsBecomeSpritesInEveryPalette) {
    ASSERT_THAT(compile({{"art/UI/a.svg", svg(R"svg(
<linearGradient id="fade" x2="0" y2="1"><stop stop-color="#fff"/><stop offset="1" stop-color="#000"/></linearGradient>
<defs><rect id="tile" width="10" height="10"/></defs>
<symbol id="dot" viewBox="-5 -10 20 10" data-border="1 2 3 4" data-palettes="default cold">
  <use href="#tile" x="-5" y="-10" fill="$main"/>
  <g opacity="0.5"><use href="#tile" x="5" y="-10" fill="#fff" opacity="0.5"/></g>
</symbol>
<symbol id="ramp" viewBox="0 0 10 10"><use href="#tile" fill="url(#fade)"/></symbol>)svg")},
                         {"images/a/b.svg", "<svg viewBox='0 0 3 2'><rect width='3' height='2' fill='$main'/></svg>"}}),
                testing::IsEmpty());

    // A symbol that lists palettes gets one sprite for each, named with the palette; ramp lists
    // none and keeps its plain name.
    const SpritePtr dot = Sprite::find("dot_cold");
    ASSERT_TRUE(dot);
    // The vertical axis turns over: the view box runs from -10 down to 0, the bounds from 0 up to
    // 10.
    EXPECT_EQ(dot->bounds(), (Rect{-5, 0, 20, 10}));
    EXPECT_EQ(dot->border(), (Border{1, 2, 3, 4}));
    // At two pixels a unit, pixel (10, 10) is the point (0, -5) of the drawing, inside the tile
    // filled with $main.
    EXPECT_EQ(dot->rasterise(40, 20).at(10, 10), blue);
    // Pixel 30 lies at x = 10, in the second tile; the opacities multiply to 0.25, and 0.25 of 255
    // is about 64.
    EXPECT_NEAR(dot->rasterise(40, 20).at(30, 10).a, 64, 2);
    EXPECT_EQ(Sprite::find("dot_default")->rasterise(40, 20).at(10, 10), red);
    // Halfway from white to black.
    EXPECT_NEAR(Sprite::find("ramp")->rasterise(100, 100).at(50, 50).r, 128, 6);
    EXPECT_EQ(Resources::instance().load<const SpriteAtlas>("Atlases/UI")->find("dot_cold"), dot);
    EXPECT_EQ(Resources::instance().load<Texture>("Images/a/b")->bitmap().at(2, 1), red);
    // Symbols under art/parts serve as building blocks for skeletons and do not become sprites.
    EXPECT_FALSE(Sprite::find("block"));
    EXPECT_THROW(Sprite::loadAsset("dot"), ContentError);
}

TEST_F(ArtPassTest, SkeletonsInheritAndGetPortraits) {
    ASSERT_THAT(compile({{"skeletons/a.yaml", R"(
rig:
  abstract: true
  bones: {root: {}, head: {parent: root, at: [0, -10]}}
  slots: {body: root, head: head}
  parts: {body: block, head: {part: block, colors: {main: 0000ff}}}
  clips: {idle: {duration: 1}}
  portrait: {bone: head, size: 10}
giant:
  extends: rig
  bones: {head: {scale: 2}}
  skins: {frozen: {palette: cold, parts: {head: none}}}
)"}}),
                testing::IsEmpty());

    Skeleton giant;
    giant.setData(SkeletonData::loadAsset("giant"));
    EXPECT_TRUE(giant.data()->findClip("idle"));
    // The head keeps its inherited place 10 above the root but doubles to 20 by 20, so it spans
    // -10 to 10 across and 10 to 30 up; the body fills 0 to 10 below it.
    EXPECT_EQ(giant.bounds(), (Rect{-10, 0, 20, 30}));
    const Bitmap portrait = Sprite::find("portrait_giant")->rasterise(20, 20);
    // The portrait's size of 10 doubles with the bone, giving a window from -10 to 10 across and 0
    // to 20 up. Pixel (1, 5) falls on the blue head, (10, 15) on the red body, and (1, 15) beside
    // the body, where nothing is drawn.
    EXPECT_EQ(portrait.at(1, 5), blue);
    EXPECT_EQ(portrait.at(10, 15), red);
    EXPECT_EQ(portrait.at(1, 15), Rgba8{});
    // The skin drops the head, so only the body's square is left, in the cold palette's blue.
    EXPECT_EQ(Sprite::find("figure_giant_frozen")->bounds(), (Rect{-5, 0, 10, 10}));
    EXPECT_EQ(Sprite::find("figure_giant_frozen")->rasterise(4, 4).at(2, 2), blue);
    // An abstract skeleton exists to be extended and yields no asset.
    EXPECT_THROW(SkeletonData::loadAsset("rig"), ContentError);
}

TEST_F(ArtPassTest, BadArtIsRefusedWithItsLine) {
    const auto symbol = [](const std::string& shapes) {
        return Sources{{"art/UI/a.svg", svg("<symbol id='a' viewBox='0 0 9 9'>\n" + shapes + "</symbol>")}};
    };
    const auto skeleton = [](const std::string& lines) {
        return Sources{{"skeletons/a.yaml", "a:\n  bones: {root: {}}\n  slots: {body: root}\n  " + lines}};
    };
    const std::pair<Sources, const char*> cases[] = {
        {symbol("<g>"), "a.svg:3: mismatched tag"},
        {symbol("<text/>"), "a.svg:3: <text> cannot be drawn"},
        {symbol("<rect fill='$mian'/>"), "a.svg:2: no palette gives 'a' the colour '$mian'"},
        {symbol("<rect fill='url(#gone)'/>"), "a.svg:3: nothing in this file has the id 'gone'"},
        {symbol("<use href='#a'/>"), "using itself"},
        {{{"art/A/x.svg", "<svg viewBox='0 0 1 1'/>"}, {"art/B/x.svg", "<svg viewBox='0 0 1 1'/>"}}, "already defined"},
        {skeleton("extends: a"), "a.yaml:4: 'a' extends itself"},
        {skeleton("parts: {body: brick}"), "a.yaml:4: unknown part 'brick'"},
        {skeleton("parts: {tail: block}"), "a.yaml:4: 'a' has no slot 'tail'"},
        {skeleton("clips: {run: {duration: 1, leg.x: 1}}"), "a.yaml:4: 'a' has no bone or slot with the track 'leg.x'"},
        {skeleton("clips: {run: {duration: 1, root.x: [1 wobble]}}"), "a.yaml:4: unknown easing 'wobble'"},
        {skeleton("clips: {run: {duration: 1, events: {hit: 2}}}"), "a.yaml:4: the event 'hit' lies outside"},
    };
    // Exactly one error is expected from each case, so a mistake must not set off further
    // messages.
    for (const auto& [sources, message] : cases)
        EXPECT_THAT(compile(sources), testing::ElementsAre(testing::HasSubstr(message)));
}

} // namespace
} // namespace ContentTools
