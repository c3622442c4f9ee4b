/*
 * Tests text from its bytes to its mesh: decoding, rich text tags, line breaking, shaping with
 * fallback fonts, glyph rasterising and the glyph cache. Most tests put a text into the fixture's
 * layout, often just to obtain a glyph, and then question the layout, the face or the cache. The
 * cache tests depend on the order of their calls, because the cache keeps pages, orders and counts
 * from one call to the next.
 */
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/support/engine_test.h"
#include "engine/text/glyph_cache.h"
#include "engine/text/text_mesh.h"
#include "engine/text/utf8.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;

class TextTest : public EngineTest {
protected:
    /// The text of each line when arranged in `box`.
    std::vector<std::string> lines(std::string_view text, Vec2 box, const TextFormat& format) {
        // The layout is a field, so a test can go on to read the sizes and items of the text
        // arranged last. Several tests call `lines` for that effect alone and drop its result.
        layout.setText(text, Font::standard());
        layout.arrange({0, 0, box.x, box.y}, format);
        std::vector<std::string> result;
        std::optional<float> baseline;
        for (const TextLayout::Item& item : layout.items()) {
            // A new line starts where the pen's height changes. The baseline is empty at first, so
            // the first item opens a line too and `back` has something to return.
            if (std::exchange(baseline, item.pen.y) != item.pen.y)
                result.emplace_back();
            result.back() += utf8::encode(layout.characters().substr(item.glyph.character, 1));
        }
        return result;
    }

    TextLayout layout;
};

TEST(Utf8Test, RoundTripsAndSurvivesMalformedBytes) {
    EXPECT_EQ(utf8::encode(utf8::decode("aé★😀")), "aé★😀");
    // The two-byte overlong form and the sequence cut off at the end each become one replacement
    // character, and the letter between them survives.
    EXPECT_EQ(utf8::decode("\xC0\x80z\xE2\x98"), U"\uFFFDz\uFFFD");
}

TEST(RichTextTest, ReadsNestedColoursAndSpritesAndKeepsAnythingElse) {
    RichText text;
    text.parse("a<color=#ff0000>b<color=#00ff00>c</color>d</color><sprite name=\"coin\">1<2<b></color><color=x>", true);
    // The sprite takes one placeholder character. The `</color>` that closes nothing vanishes,
    // while `<b>` and the colour that cannot be read stay as text.
    EXPECT_EQ(text.characters, U"abcd\uFFFC1<2<b><color=x>");
    EXPECT_EQ(text.colors[0], std::nullopt);
    EXPECT_EQ(text.colors[2], Color::rgb(0x00ff00));
    // The `d` comes after the inner colour has closed, so it is back to the outer red.
    EXPECT_EQ(text.colors[3], Color::rgb(0xff0000));
    ASSERT_EQ(text.sprites.size(), 1u);
    EXPECT_EQ(text.sprites[0].name, "coin");
}

TEST_F(TextTest, BreaksBetweenWordsAtNewlinesAndInsideWordsOnlyWhenItMust) {
    const TextFormat wrapped{.size = 40, .wrap = true};
    // The space or newline at which a line breaks stays at the end of that line, so the lines
    // joined give the whole text again.
    EXPECT_THAT(lines("hold the line\nnow", {170, 0}, wrapped), ElementsAre("hold the ", "line\n", "now"));
    EXPECT_THAT(lines("MMMMM", {80, 0}, wrapped), ElementsAre("MM", "MM", "M"));
    // A line takes at least one character even where none fits, or breaking would never end.
    EXPECT_THAT(lines("MM", {1, 0}, wrapped), ElementsAre("M", "M"));
    EXPECT_THAT(lines("hold the line", {10, 0}, {}), ElementsAre("hold the line"));
    // The argument is measured before `lines` runs, so it is the size of the same text from the
    // check above. A box exactly as wide as its text must not make it wrap.
    EXPECT_THAT(lines("hold the line", layout.measure(40), wrapped), ElementsAre("hold the line"));
}

TEST_F(TextTest, ShrinksToFitRatherThanSplitAWordButNotBelowItsMinimum) {
    EXPECT_THAT(lines("Marchfall", {200, 500}, {.size = 80, .minSize = 20, .wrap = true}), ElementsAre("Marchfall"));
    // The width lands between 196 and 200, so the text fits the box and has shrunk no further than
    // it had to.
    EXPECT_NEAR(layout.measure(layout.size()).x, 198, 2);
    lines("Marchfall", {20, 500}, {.size = 80, .minSize = 20});
    EXPECT_EQ(layout.size(), 20);
}

TEST_F(TextTest, TakesMissingCharactersFromTheFallback) {
    layout.setText("a♞b", Font::standard());
    // Only the chess piece comes from the fallback; the letter after it returns to the standard
    // face.
    EXPECT_EQ(layout.items()[1].face, Font::standard()->fallbacks[0]->face.get());
    EXPECT_EQ(layout.items()[2].face, Font::standard()->face.get());
}

TEST_F(TextTest, ATextShapedAgainGetsTheGlyphsOfItsOwnRunsAndCharacters) {
    const auto glyphsOf = [&](std::string_view text) {
        layout.setText(text, Font::standard());
        std::vector<std::pair<std::uint32_t, int>> glyphs;
        // A glyph is paired with the index of its character, so a run reused with its old
        // positions would show up here.
        for (const TextLayout::Item& item : layout.items())
            glyphs.emplace_back(item.glyph.index, item.glyph.character);
        return glyphs;
    };
    const auto first = glyphsOf("Lv. 12");
    EXPECT_EQ(glyphsOf("Lv. 12"), first);
    // The same letters after a fallback's run, and in a longer text, stand at their own characters.
    const auto after = glyphsOf("♞Lv. 12");
    ASSERT_EQ(after.size(), first.size() + 1);
    // The piece in front takes item 0, so glyph i of the first text is now item i + 1 and its
    // character has moved up by one as well.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(after[i + 1], std::pair(first[i].first, first[i].second + 1)) << i;
    EXPECT_EQ(glyphsOf("Lv. 123").size(), first.size() + 1);
}

TEST_F(TextTest, AnOutlineGrowsTheGlyphAndIsSolidInside) {
    lines("I", {}, {});
    const TextLayout::Item& letter = layout.items()[0];
    const GlyphBitmap plain = letter.face->rasterise(letter.glyph.index, 100, 0, 0);
    const GlyphBitmap grown = letter.face->rasterise(letter.glyph.index, 100, 4, 0);
    // An outline of 4 pixels adds 4 on the left and 4 on the right.
    EXPECT_EQ(grown.width, plain.width + 8);
    // Walks the middle row and leaves out its first and last columns, which an edge may cover only
    // in part.
    for (int x = 1; x < grown.width - 1; ++x)
        EXPECT_GE(grown.coverage[grown.height / 2 * grown.width + x], 250) << x;
}

TEST_F(TextTest, AFullCacheStartsAfreshAndLetsGoOfItsPages) {
    lines("W", {}, {});
    const TextLayout::Item& letter = layout.items()[0];
    const auto page = [&](int size, int shift = 0) {
        return GlyphCache::instance().get(*letter.face, letter.glyph.index, size, 0, shift).page;
    };
    // A weak pointer, because a strong one would keep the page alive and hide whether the cache
    // has let go of it.
    const std::weak_ptr<Texture> first = page(20);
    // Every pair of size and shift is a glyph of its own to the cache, so one letter is enough to
    // fill the pages.
    for (int size = 256; size > 100; --size) {
        for (int shift = 0; shift < GlyphCache::shifts; ++shift)
            page(size, shift);
    }
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(page(20));
}

TEST_F(TextTest, ThePageThatGlyphsGoOntoNextIsMadeAheadOnceTheirPageIsMostlyFull) {
    lines("W", {}, {});
    const TextLayout::Item& letter = layout.items()[0];
    GlyphCache& cache = GlyphCache::instance();
    const std::shared_ptr<Texture> first = cache.get(*letter.face, letter.glyph.index, 20, 0, 0).page;
    EXPECT_EQ(cache.takeOrderedPage(), nullptr) << "nothing ahead while the page has room";
    std::shared_ptr<Texture> ordered;
    std::shared_ptr<Texture> next;
    for (int size = 256; size > 60 && !next; --size) {
        for (int shift = 0; shift < GlyphCache::shifts && !next; ++shift) {
            const std::shared_ptr<Texture> page = cache.get(*letter.face, letter.glyph.index, size, 0, shift).page;
            // The page ahead is asked for only while glyphs still land on the first page, so
            // `ordered` can hold only one that was made before the change.
            if (page != first)
                next = page;
            else if (std::shared_ptr<Texture> made = cache.takeOrderedPage())
                ordered = std::move(made);
        }
    }
    ASSERT_NE(ordered, nullptr) << "made before the page was full";
    EXPECT_EQ(cache.takeOrderedPage(), nullptr) << "handed out once";
    EXPECT_EQ(next, ordered) << "the glyphs go onto the page made ahead";
}

TEST_F(TextTest, ACoarseFrameOutOfTimeForGlyphsLeavesATextEmptyUntilItsGlyphsAreMade) {
    GlyphCache& cache = GlyphCache::instance();
    cache.setTimePerFrame(std::chrono::nanoseconds(0)); // one new glyph a frame
    lines("Herb", {}, {.size = 37});
    TextMesh mesh;
    const TextPaint mayLack{.color = Color::white(), .mayLackGlyphs = true};

    cache.beginFrame(true);
    mesh.build(layout, mayLack);
    EXPECT_FALSE(mesh.isComplete());
    EXPECT_TRUE(mesh.bounds().isEmpty());
    // One of the four letters was made, which leaves three. The bounds above are empty because a
    // text lacking a glyph shows none of the others either.
    EXPECT_EQ(cache.missesThisFrame(), 3);
    // What cannot wait, such as a label in the world, is made at once whatever the time.
    mesh.build(layout, {.color = Color::white()});
    EXPECT_TRUE(mesh.isComplete());
    const Rect whole = mesh.bounds();
    cache.beginFrame(true);
    mesh.build(layout, mayLack);
    EXPECT_TRUE(mesh.isComplete());
    EXPECT_EQ(mesh.bounds(), whole);

    // A frame that is not coarse, such as a screenshot's, never goes without.
    lines("Herb", {}, {.size = 39});
    cache.beginFrame(false);
    mesh.build(layout, mayLack);
    EXPECT_TRUE(mesh.isComplete());
}

TEST_F(TextTest, GlyphsACoarseFrameHasNoTimeForAreMadeOnAWorkerPixelForPixel) {
    GlyphCache& cache = GlyphCache::instance();
    cache.setTimePerFrame(std::chrono::nanoseconds(0)); // one new glyph a frame in the frame itself
    lines("Rook", {}, {.size = 41});
    const TextStyle outlined{.name = "Outline", .outline = 0.08f};
    const TextPaint mayLack{.color = Color::white(), .style = &outlined, .mayLackGlyphs = true};
    TextMesh mesh;

    cache.beginFrame(true);
    mesh.build(layout, mayLack);
    EXPECT_FALSE(mesh.isComplete());
    EXPECT_EQ(cache.missesThisFrame(), 7); // of the eight asked for, outline and letter, only the first was made
    // Two fewer than the misses, because the two o's share their glyphs: three different letters
    // with an outline each make six, less the one already made.
    EXPECT_EQ(cache.ordersWaiting(), 5);
    mesh.build(layout, mayLack); // asking again orders nothing twice
    EXPECT_EQ(cache.ordersWaiting(), 5);

    // Without the wait the number of finished orders would depend on how fast the workers are.
    awaitPictures();
    cache.beginFrame(true);
    EXPECT_EQ(cache.ordersWaiting(), 0);
    mesh.build(layout, mayLack);
    EXPECT_TRUE(mesh.isComplete());
    EXPECT_EQ(cache.missesThisFrame(), 0);

    // The worker's copy of the face draws what the face draws.
    const TextLayout::Item& letter = layout.items()[0];
    const auto aside = letter.face->sharedRasteriser();
    for (const auto& [outline, shift] : {std::pair(0.0f, 0.0f), {3.25f, 0.0f}, {1.5f, 1 / 3.0f}}) {
        const GlyphBitmap here = letter.face->rasterise(letter.glyph.index, 41, outline, shift);
        const GlyphBitmap there = aside->rasterise(letter.glyph.index, 41, outline, shift);
        // Compares the placement as well as the pixels, since a picture that is right but shifted
        // would still move the text.
        EXPECT_EQ(std::tie(here.width, here.height, here.left, here.top, here.coverage),
                  std::tie(there.width, there.height, there.left, there.top, there.coverage))
            << outline;
    }
}

TEST_F(TextTest, UnknownAndDamagedFontsFailTheirLoad) {
    EXPECT_EQ(Resources::instance().load<TextStyle>("Font/Bold_Outline")->name, "Outline");
    EXPECT_THROW(Resources::instance().load<TextStyle>("Wavy"), ContentError);
    EXPECT_THROW(Resources::instance().load<Font>("Thin"), ContentError);
    // Puts unreadable bytes in the place of a font's file, so this load fails on the contents,
    // unlike that of a name nobody knows.
    Resources::instance().mount(FontFiles::faceOf("Bold"), "not a font");
    EXPECT_THROW(Resources::instance().load<Font>("Bold"), ContentError);
}

} // namespace
} // namespace Engine
