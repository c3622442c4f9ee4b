/*
 * Checks the drawing of SVG text by rasterising small documents and comparing pixels, either with
 * a second way of drawing the same text or with values worked out by hand. The two helpers at the
 * top measure how far two bitmaps differ; the comparisons with the library's reader allow a small
 * mean difference, while those between two paths of the engine's own drawing demand equal pixels.
 * Other tests look at the parsed shapes themselves, at damaged or extreme input, and at image
 * decoding. The sprite tests turn on order: a sprite's text can be asked for only until its
 * picture is first drawn, so they take what they need from it beforehand.
 */
#include "core/errors.h"
#include "engine/content/resources.h"
#include "engine/host/image_codec.h"
#include "engine/render/sprite.h"
#include "engine/render/vector_picture.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace Engine {
namespace {

/// The largest difference of two bitmaps' channels.
int worstDifference(const Bitmap& a, const Bitmap& b) {
    // Pixels are paired by index up to the end of the shorter bitmap, so the result means
    // something only for bitmaps of equal size, and an empty one gives 0. The caller also checks
    // the mean, which catches differing sizes.
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.pixels().size(), b.pixels().size()); ++i) {
        const Rgba8 p = a.pixels()[i], q = b.pixels()[i];
        worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
    }
    return worst;
}

/// The mean difference of two bitmaps' channels, in levels of 255; 255 if their sizes differ.
double meanDifference(const Bitmap& a, const Bitmap& b) {
    // 255 is the largest mean there can be, so bitmaps of different sizes fail every limit used
    // below instead of being compared pixel by pixel out of step.
    if (a.width() != b.width() || a.height() != b.height())
        return 255;
    // Summed in 64 bits, as one pixel alone can add 4 * 255 = 1020.
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) {
        const Rgba8 p = a.pixels()[i], q = b.pixels()[i];
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
    }
    // Each pixel counts four channels: in a 2x2 bitmap, one channel off by 8 gives 8 / 16 = 0.5.
    // Clear pixels count too, so a small shape on a large canvas has its differences thinned out.
    // Two empty bitmaps give 0 rather than a division by zero.
    return a.pixels().empty() ? 0 : double(sum) / double(a.pixels().size() * 4);
}

TEST(VectorPicture, DrawsDocumentsAsTheLibraryReaderDid) {
    // Each document turns on one feature or a close pair, and its name is printed on failure, so a
    // broken join or gradient can be told from the output alone.
    const struct {
        const char* name;
        const char* document;
    } cases[] = {
        {"a rect off the pixel grid",
         R"svg(<svg width="40" height="30"><rect x="3.3" y="4.6" width="20.2" height="10.7" fill="#ff0000"/></svg>)svg"},
        {"a miter join and butt caps",
         R"svg(<svg width="40" height="40"><path d="M5 35L20 5L35 35" fill="none" stroke="#000" stroke-width="6"/></svg>)svg"},
        {"a round join and round caps",
         R"svg(<svg width="40" height="40"><path d="M5 35L20 5L35 35" fill="none" stroke="#000" stroke-width="6"
            stroke-linejoin="round" stroke-linecap="round"/></svg>)svg"},
        {"a bevel join and square caps",
         R"svg(<svg width="40" height="40"><path d="M5 35L20 5L35 35" fill="none" stroke="#000" stroke-width="6"
            stroke-linejoin="bevel" stroke-linecap="square"/></svg>)svg"},
        {"an even-odd star",
         R"svg(<svg width="40" height="40"><path d="M20 2L31 36L2 14H38L9 36Z" fill="#08f" fill-rule="evenodd"/></svg>)svg"},
        {"a non-zero star",
         R"svg(<svg width="40" height="40"><path d="M20 2L31 36L2 14H38L9 36Z" fill="#08f"/></svg>)svg"},
        {"a linear gradient fading out",
         R"svg(<svg width="40" height="40"><linearGradient id="a" x2="0%" y2="100%"><stop stop-color="#FFD467"/>
            <stop offset="1" stop-color="#0000ff" stop-opacity="0.3"/></linearGradient>
            <rect width="30" height="36" x="5" y="2" fill="url(#a)"/></svg>)svg"},
        {"a radial gradient of the box of a turned shape",
         R"svg(<svg width="40" height="40"><radialGradient id="a" cx="56%" cy="30%" r="64%">
            <stop offset="0.3" stop-color="#ffeedd"/><stop offset="0.92" stop-color="#884422"/>
            <stop offset="0.95" stop-color="#220000"/></radialGradient>
            <g transform="translate(20 20) rotate(30)"><ellipse rx="15" ry="8" fill="url(#a)"/></g></svg>)svg"},
        {"a radial gradient in user units",
         R"svg(<svg width="64" height="64"><radialGradient id="b" cx="0" cy="0" gradientUnits="userSpaceOnUse" r="30">
            <stop stop-color="#fff"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>
            <g transform="translate(32 32) scale(0.9)"><path d="M0 0-10-30H10ZM0 0 10 30H-10Z" fill="url(#b)"/></g>
            </svg>)svg"},
        {"a group's opacity, which a shape's own replaces",
         R"svg(<svg width="40" height="40"><g opacity="0.5"><rect width="20" height="20" fill="#f00"/>
            <rect x="10" y="10" width="20" height="20" fill="#00f" opacity="0.8"/></g></svg>)svg"},
        {"fill and stroke opacities from a group",
         R"svg(<svg width="40" height="40"><g fill-opacity="0.5" stroke="#000" stroke-opacity="0.7" stroke-width="3">
            <circle cx="20" cy="20" r="12" fill="#0f0"/></g></svg>)svg"},
        {"a stroked rounded rect",
         R"svg(<svg width="64" height="64"><rect x="4" y="4" width="56" height="40" rx="10" fill="#e5484d"
            stroke="#2B1D33" stroke-width="4"/></svg>)svg"},
        {"an arc and a curve",
         R"svg(<svg width="64" height="64"><path d="M8 32A24 16 0 0 1 56 32Q40 60 8 32Z" fill="#abc" stroke="#123"
            stroke-width="2"/></svg>)svg"},
        {"a skewing matrix under a stroke",
         R"svg(<svg width="64" height="64"><g transform="matrix(0.8 0.3 -0.2 0.9 10 5)" stroke="#000" stroke-width="5"
            stroke-linejoin="round"><polygon points="5,5 40,10 30,40" fill="#f80"/></g></svg>)svg"},
    };
    for (const auto& [name, document] : cases) {
        const Bitmap ours = VectorPicture::parse(document).rasterise();
        // The limit leaves room for edge pixels that the two drawings cover slightly differently.
        // In a 40x40 picture of 6400 channels it allows less than 4800 levels of difference in
        // all. A size that differs from the library's gives 255 and fails here as well.
        EXPECT_LT(meanDifference(ours, rasteriseSvg(document)), 0.75) << name;
    }
}

// Every sprite of the game at half and at full size, as a picture worker draws it and as the image library's reader
// drew its document: the look must not change.
TEST(VectorPicture, DrawsEverySpriteOfTheGameAsTheLibraryReaderDid) {
    // The sprites come from built content, so without its index there is nothing to compare and
    // the test is skipped, not failed.
    if (!Resources::instance().exists(SpriteAtlas::indexFile))
        GTEST_SKIP() << "the game's content is not built";
    for (const char* name : {"Battle", "Icons", "Interface", "Portraits", "Scenery", "Title"}) {
        double sum = 0;
        double worstMean = 0;
        int worstPixel = 0;
        int count = 0;
        // Each made afresh from its entry, which also has its shapes text, as the sprite lets its own go once read.
        const ContentNode atlas = Resources::instance().readDocument(SpriteAtlas::fileOf(name));
        for (const ContentNode& entry : atlas.items()) {
            const SpritePtr sprite = Sprite::read(entry);
            const std::string shapes = entry.at("shapes").asString();
            // Both scales use the same sprite object, so the second drawing is of a picture that
            // has already read its shapes.
            for (const float scale : {0.5f, 1.f}) {
                // Rounded up and kept at 1 or more: a sprite 3 units wide is 2 pixels wide at half
                // size, and a very small one still gets a pixel to draw in.
                const int width = std::max(1, static_cast<int>(std::ceil(sprite->size().x * scale)));
                const int height = std::max(1, static_cast<int>(std::ceil(sprite->size().y * scale)));
                const std::string document = Sprite::document(shapes, sprite->size(), width, height);
                // An entry that yields no document is passed over and not counted, so it does not
                // pull the atlas's mean down.
                if (document.empty())
                    continue;
                const Bitmap ours = sprite->rasterise(width, height);
                const Bitmap theirs = rasteriseSvg(document);
                const double mean = meanDifference(ours, theirs);
                worstPixel = std::max(worstPixel, worstDifference(ours, theirs));
                // A loose limit for a single picture, since a tiny one is nearly all edge; the
                // atlas as a whole is held to the tighter limit below.
                EXPECT_LT(mean, 8) << sprite->name() << " at " << width << "x" << height;
                sum += mean;
                worstMean = std::max(worstMean, mean);
                ++count;
            }
        }
        // Guards the divisions by count that follow. As an ASSERT it ends the whole test, so the
        // atlases after this one are not drawn.
        ASSERT_GT(count, 0) << name;
        fmt::print(
            "{}: {} pictures, mean difference {:.2f} of 255, {:.2f} in the worst picture, {} in the worst pixel\n",
            name, count, sum / count, worstMean, worstPixel);
        EXPECT_LT(sum / count, 1.25) << name;
    }
}

// The library's dashes change from one run to the next, so they are checked on their own.
TEST(VectorPicture, DashesALineAsItsPatternSays) {
    const Bitmap pixels = VectorPicture::parse(R"svg(<svg width="40" height="10"><path d="M0 5H40" stroke="#000"
        stroke-width="4" stroke-dasharray="8 6" stroke-dashoffset="2"/></svg>)svg")
                              .rasterise();
    // The row through the line's middle written as text: '#' for opaque, '.' for clear, '+' for
    // partly covered. A dash end that misses the pixel grid would show as a '+' and fail the
    // comparison.
    std::string row;
    for (int x = 0; x < pixels.width(); ++x)
        row += pixels.at(x, 5).a == 255 ? '#' : pixels.at(x, 5).a == 0 ? '.' : '+';
    // The offset of 2 starts the pattern 2 units into its first dash of 8, which leaves 6 pixels
    // of it. Then come gap 6, dash 8, gap 6, dash 8 and gap 6, which make up the 40 pixels.
    EXPECT_EQ(row, "######......########......########......");
    // A stroke 4 wide about y = 5 covers y from 3 to 7, so in the first dash row 2 is clear and
    // row 3 is fully covered.
    EXPECT_EQ(pixels.at(3, 2).a, 0);
    EXPECT_EQ(pixels.at(3, 3).a, 255);

    // A line far longer than the picture is dashed where it is seen, and no further.
    const Bitmap far = VectorPicture::parse(R"svg(<svg width="40" height="10"><path d="M-1e6 5H1e6" stroke="#000"
        stroke-width="4" stroke-dasharray="8 6"/></svg>)svg")
                           .rasterise();
    // Counts changes between clear and painted neighbours instead of expecting an exact row, since
    // where the dashes fall depends on a start a million units to the left. The pattern repeats
    // every 14 pixels with two changes each time, so the 40 visible pixels hold at least two full
    // repeats, or 4 changes.
    int dashEnds = 0;
    for (int x = 1; x < far.width(); ++x)
        dashEnds += (far.at(x, 5).a == 0) != (far.at(x - 1, 5).a == 0);
    EXPECT_GE(dashEnds, 4);
}

TEST(VectorPicture, DrawsAPatternTooFineForItsWideStrokeAsTheWholeLine) {
    // Its round caps cover the gaps: the dashes, millions of them within the stroke's reach, make the line.
    const auto drawn = [](const char* dashes) {
        // The placeholder takes the dash attribute, or nothing for the undashed line, so the two
        // drawings differ in that alone.
        return VectorPicture::parse(fmt::format(R"svg(<path d="M0 4H1e7" stroke="#000" stroke-width="1e5"
            stroke-linecap="round" {}/>)svg",
                                                dashes))
            .rasterise(8, 8, Affine());
    };
    const Bitmap whole = drawn("");
    // Shows that the reference is really painted; otherwise two blank pictures would pass the
    // comparison below.
    EXPECT_EQ(whole.at(4, 4).a, 255);
    EXPECT_TRUE(std::ranges::equal(drawn(R"(stroke-dasharray="0.1")").pixels(), whole.pixels()));
}

TEST(VectorPicture, SettlesWhatShapesInheritAsItReads) {
    const VectorPicture picture = VectorPicture::parse(R"svg(
        <linearGradient id="shine"><stop stop-color="#fff"/><stop offset="1" stop-color="#000"/></linearGradient>
        <g opacity="0.5" fill="#ff0000" stroke="#00f" stroke-width="3" stroke-linejoin="round" transform="translate(10 0)">
            <rect width="2" height="2" opacity="0.8" transform="scale(2)"/>
            <circle r="1" fill="url(#shine)" stroke="none"/>
            <ellipse rx="1" ry="1" fill="url(#missing)"/>
        </g>)svg");
    // Stops here on a wrong count, as the shapes are indexed below. They are expected in document
    // order.
    ASSERT_EQ(picture.shapes().size(), 3u);
    const VectorPicture::Shape& rect = picture.shapes()[0];
    // The rect's own opacity replaces the group's: 0.8, not the product 0.4. The circle has none
    // of its own and takes the group's 0.5.
    EXPECT_FLOAT_EQ(rect.fillOpacity, 0.8f);
    EXPECT_EQ(rect.fill.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(rect.stroke.kind, VectorPicture::Paint::Kind::Solid);
    EXPECT_FLOAT_EQ(rect.strokeWidth, 3);
    EXPECT_EQ(rect.join, VectorPicture::Join::Round);
    // Points are kept already transformed: the corner (0, 0) stays there when scaled by 2, and the
    // group then moves it to (10, 0). The outline ends where it began, so the last point equals
    // the first.
    EXPECT_EQ(rect.points.front(), Vec2(10, 0));
    EXPECT_EQ(rect.points.back(), Vec2(10, 0));
    // The shape's own transform applies first and the group's after it: (2, 2) becomes (4, 4),
    // then (14, 4). The other order would give (24, 4).
    EXPECT_EQ(rect.transform.apply({2, 2}), Vec2(14, 4));
    EXPECT_TRUE(rect.subpaths.front().isClosed);

    const VectorPicture::Shape& circle = picture.shapes()[1];
    EXPECT_FLOAT_EQ(circle.fillOpacity, 0.5f);
    // Has to hold before the next line, which uses the paint's gradient as an index into the
    // picture's gradients.
    ASSERT_EQ(circle.fill.kind, VectorPicture::Paint::Kind::Gradient);
    EXPECT_EQ(picture.gradients()[static_cast<std::size_t>(circle.fill.gradient)].stops.size(), 2u);
    EXPECT_EQ(circle.stroke.kind, VectorPicture::Paint::Kind::None);
    // A reference to a gradient that does not exist paints nothing; it does not fall back to the
    // red fill of the group.
    EXPECT_EQ(picture.shapes()[2].fill.kind, VectorPicture::Paint::Kind::None);
}

TEST(VectorPicture, KeepsWhatCameBeforeAFaultAndSkipsWhatItDoesNotKnow) {
    // A fault in a path keeps the segments before it: with two lines read before the "x", 2 curves
    // remain, and a closing Z adds one for 3. A number too large for a float is such a fault. Arc
    // flags are single digits, so "1010 0" reads as flags 1 and 0, then the end point (10, 0), a
    // half circle made of 2 curves. The polygon's lone last number is dropped, which leaves 3
    // points and 3 sides. A tag or comment that is not closed gives no shape.
    const struct {
        const char* text;
        std::size_t shapes;
        int curves; ///< of the first shape
    } cases[] = {
        {R"svg(<path d="M0 0L10 0L10 10L5 x 8"/>)svg", 1, 2},
        {R"svg(<path d="M0 0 10 0 10 10Z"/>)svg", 1, 3},
        {R"svg(<path d="M0 0L1e40 5L3 3"/>)svg", 0, 0},
        {R"svg(<path d="L5 5"/>)svg", 0, 0},
        {R"svg(<path d="M0 0A5 5 0 1010 0"/>)svg", 1, 2},
        {R"svg(<blur radius="3"/><rect width="2" height="2"/>)svg", 1, 4},
        {R"svg(<rect width="-2" height="2"/><circle r="0"/>)svg", 0, 0},
        {R"svg(<polygon points="0,0 4,0 4,4 2"/>)svg", 1, 3},
        {R"svg(<g transform="rotate(oops) scale(2)"><rect width="2" height="2"/></g>)svg", 1, 4},
        {R"svg(<rect width="2" height="2)svg", 0, 0},
        {R"svg(<<<>>> </g></g> <!-- <rect width="2" height="2"/>)svg", 0, 0},
        {"", 0, 0},
    };
    for (const auto& [text, shapes, curves] : cases) {
        const VectorPicture picture = VectorPicture::parse(text);
        ASSERT_EQ(picture.shapes().size(), shapes) << text;
        // With no shapes there is no first one to look at, so the curve count given for those
        // cases is not used.
        if (shapes > 0) {
            EXPECT_EQ(picture.shapes().front().subpaths.front().curves, curves) << text;
        }
        // Drawing has to work for whatever was read, down to no shapes at all, and still give a
        // bitmap of the size asked for.
        EXPECT_EQ(picture.rasterise(8, 8, Affine()).width(), 8) << text;
    }
}

TEST(VectorPicture, DrawsTheSamePixelsInsideAClearMargin) {
    // Scaled by 1.5, the circle with its stroke reaches 10.5 pixels from (7.5, 6), past all four
    // edges of the 12x9 picture. The paint would therefore run into the margin if it were not held
    // back, which a shape well inside would not show.
    const VectorPicture picture =
        VectorPicture::parse(R"svg(<circle cx="5" cy="4" r="6" fill="#08f" stroke="#000" stroke-width="2"/>)svg");
    const Affine toPixels = Affine::scaling({1.5f, 1.5f});
    const Bitmap plain = picture.rasterise(12, 9, toPixels);
    const Bitmap framed = picture.rasterise(12, 9, toPixels, 2);
    // The margin is added on both sides: 12 + 2 * 2 = 16 and 9 + 2 * 2 = 13.
    ASSERT_EQ(framed.width(), 16);
    ASSERT_EQ(framed.height(), 13);
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x) {
            // The picture fills x from 2 to 13 and y from 2 to 10, shifted by the margin, so
            // framed (2, 2) has to equal plain (0, 0). Every pixel around it has to be wholly
            // zero, colour as well as alpha.
            const bool isInside = x >= 2 && x < 14 && y >= 2 && y < 11;
            EXPECT_EQ(framed.at(x, y), isInside ? plain.at(x - 2, y - 2) : Rgba8{}) << x << "," << y;
        }
    }
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

TEST(VectorPicture, IsWhatAnSvgFileDecodesWith) {
    const std::string document =
        R"svg( <svg width="6" height="4" viewBox="0 0 3 2"><circle cx="1.5" cy="1" r="1" fill="#08f"/></svg>)svg";
    // The document starts with a space on purpose: leading blanks must not keep it from being
    // recognised as SVG.
    const Bitmap decoded = decodeImage(document);
    ASSERT_EQ(decoded.width(), 6);
    EXPECT_TRUE(std::ranges::equal(decoded.pixels(), VectorPicture::parse(document).rasterise().pixels()));
    // The viewBox of 3x2 is doubled to 6x4 pixels, which puts the centre at (3, 2) with a radius
    // of 2. The far corner of this pixel is about 1.41 away, so it is fully covered.
    EXPECT_EQ(decoded.at(3, 2).a, 255);
    EXPECT_THROW(decodeImage("<html>not a picture</html>"), FormatException);
    EXPECT_THROW(decodeImage(R"svg(<svg width="1e30" height="4"/>)svg"), FormatException);
}

TEST(VectorPicture, AnSvgFileTooLargeForAnImageFailsToDecode) {
    // Sizes whose pixels an image cannot hold, as a downloaded file may claim.
    for (const char* size : {R"(width="1e30" height="8")", R"(width="100000" height="100000")",
                             R"(width="8" height="3e9")", R"(viewBox="0 0 1e20 1e20")"}) {
        // The failure has to be a FormatException, the same as for text that is no picture. The
        // last size gives only a viewBox, whose huge measures must be refused like a width and
        // height.
        EXPECT_THROW(decodeImage(fmt::format(R"(<svg {}><rect width="1" height="1"/></svg>)", size)), FormatException)
            << size;
    }
    // A long but thin picture still decodes, so the refusals above are not just a ban on wide
    // images.
    EXPECT_EQ(decodeImage(R"(<svg width="4000" height="3"><rect width="1" height="1"/></svg>)").width(), 4000);
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

TEST(SpritePicture, DrawsTheSameWhenManyThreadsFirstDrawItAtOnce) {
    const Sprite sprite({.size = {40, 30},
                         .shapes = R"svg(<g stroke="#000" stroke-width="3"><circle cx="20" cy="15" r="12" fill="#f80"/>
                             <path d="M4 26Q20 0 36 26" fill="none" stroke-linecap="round"/></g>)svg"});
    // Drawn from the document's text before any thread starts. The sprite must still hold its
    // shapes for this, and the static call leaves the sprite's own picture unread, so the threads
    // are the first to read it.
    const Bitmap fromText = Sprite::rasterise(sprite.document(80, 60), 80, 60, 1);
    // Sized up front and not resized afterwards: each thread writes through a reference to its own
    // element, which a reallocation would leave dangling.
    std::vector<Bitmap> drawn(8);
    {
        // The vector of jthreads joins them as it goes out of scope at the closing brace, so all
        // the bitmaps are finished before they are compared.
        std::vector<std::jthread> threads;
        for (Bitmap& pixels : drawn)
            threads.emplace_back([&] { pixels = sprite.picture()->rasterise(80, 60, 1); });
    }
    for (const Bitmap& pixels : drawn)
        EXPECT_TRUE(std::ranges::equal(pixels.pixels(), fromText.pixels()));
    // With the margin of 1 this is pixel (40, 30) of the 80x60 picture, where the circle's centre
    // (20, 15) lands at twice its size. #f80 is 255, 136, 0.
    EXPECT_EQ(fromText.at(41, 31), (Rgba8{255, 136, 0, 255}));
}

// The picture holds its sprite's shapes text until it reads them, and may be read first once the sprite is gone.
TEST(SpritePicture, IsReadAfterItsSpriteIsGone) {
    auto sprite = std::make_shared<const Sprite>(
        Sprite::Definition{.size = {40, 30}, .shapes = R"svg(<circle cx="20" cy="15" r="12" fill="#f80"/>)svg"});
    // The reference needs the sprite's text, so it is taken while the sprite exists and before its
    // picture is drawn.
    const Bitmap fromText = Sprite::rasterise(sprite->document(80, 60), 80, 60, 1);
    const std::shared_ptr<const SpritePicture> picture = sprite->picture();
    // Drops the sprite before the first drawing, so the reading of the shapes below can rely only
    // on what the picture itself holds.
    sprite.reset();
    const Bitmap drawn = picture->rasterise(80, 60, 1);
    EXPECT_TRUE(std::ranges::equal(drawn.pixels(), fromText.pixels()));
    EXPECT_EQ(drawn.at(41, 31), (Rgba8{255, 136, 0, 255}));
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

// Every cut of a document, and the same with bytes changed here and there, reads and draws without harm; so do
// measures as large as a float holds.
TEST(VectorPicture, ReadsAnyCutOrDamageOfADocument) {
    // A float ends near 3.4e38, so 3e38 can still be read, but doubling it or adding two of them
    // gives infinity. The very small measures test the other end, where a division can overflow.
    for (const char* extreme : {
             R"svg(<path d="M0 0L3e38 3e38L-3e38 5Z" stroke="#000" stroke-width="3e38" stroke-linejoin="round"/>)svg",
             R"svg(<path d="M0 0A3e38 1e-30 0 1 1 3e38 -3e38" stroke="#000" stroke-dasharray="1e-30 3e38"/>)svg",
             R"svg(<g transform="scale(3e38)"><circle r="3e38" fill="#000" stroke="#fff"/></g>)svg",
             R"svg(<radialGradient id="g" r="3e38" fx="-3e38"><stop stop-color="#fff"/></radialGradient>
                 <rect width="3e38" height="1e-38" fill="url(#g)"/>)svg",
             R"svg(<svg width="3e38" height="2"><rect width="8" height="8"/></svg>)svg",
         }) {
        EXPECT_LE(VectorPicture::parse(extreme).rasterise(16, 16, Affine()).width(), 16) << extreme;
        // Drawn at the size the document itself gives, which can be as wide as 3e38, the bitmap
        // has to stay within the largest side.
        EXPECT_LE(VectorPicture::parse(extreme).rasterise().width(), VectorPicture::largestSide) << extreme;
    }

    const std::string document =
        R"svg(<svg width="24" height="24" viewBox="0 0 48 48"><radialGradient id="a" cx="56%" cy="30%" r="64%">)svg"
        R"svg(<stop offset=".3" stop-color="#fed"/><stop offset="1" stop-color="#420" stop-opacity=".5"/>)svg"
        R"svg(</radialGradient><g stroke="#000" stroke-width="3" stroke-linejoin="round" transform="rotate(10 24 24)">)svg"
        R"svg(<path d="M4 40A20 12 0 1 1 44 40Q24 10 4 40ZM10 20c5-5 10 5 15 0s8-4 9 1T40 20" fill="url(#a)")svg"
        R"svg( fill-rule="evenodd" stroke-dasharray="4 2"/><rect x="8" y="8" width="10" height="6" rx="2"/>)svg"
        R"svg(<polyline points="1,1 9,3 5,9" fill="none" stroke-linecap="square"/></g></svg>)svg";
    // A fixed seed gives the same damage on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by design.
    std::uint32_t seed = 12345;
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    // Runs up to and including the full length, so both the empty text and the undamaged document
    // are among the cuts.
    for (std::size_t cut = 0; cut <= document.size(); ++cut) {
        std::string damaged = document.substr(0, cut);
        EXPECT_EQ(VectorPicture::parse(damaged).rasterise(16, 16, Affine::scaling({0.5f, 0.5f})).width(), 16);
        // Each round starts again from the whole document, so damage does not pile up. Up to four
        // bytes change, fewer if a place is hit twice or gets the character it had; the 17
        // replacements are characters that carry meaning in markup, paths and numbers.
        damaged = document;
        for (int change = 0; change < 4; ++change)
            damaged[next() % damaged.size()] = static_cast<char>("<>\"/=.-e0 #%(),Mz"[next() % 17]);
        EXPECT_EQ(VectorPicture::parse(damaged).rasterise(16, 16, Affine::scaling({0.5f, 0.5f})).width(), 16);
    }
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

TEST(VectorPicture, DrawsHostileShapesWithoutFault) {
    // Downloaded art can hold numbers near the ends of what a float holds: every one is drawn without overflowing
    // what the drawing counts in.
    const char* cases[] = {
        R"svg(<path d="M0 0C1e30 0 -1e30 1e30 8 8" fill="none" stroke="#000"/>)svg",
        R"svg(<path d="M0 -1e30L8 8L0 8Z"/>)svg",
        R"svg(<path d="M0 4L8 1e30L-8 -1e30Z" fill="#08f"/>)svg",
        R"svg(<path d="M0 0L1 1" stroke="#000" stroke-linecap="round" transform="scale(1e30)"/>)svg",
        R"svg(<path d="M0 4L1 4L1 5" stroke="#000" stroke-linejoin="round" transform="scale(1e20 1e20)"/>)svg",
        R"svg(<path d="M0 0A1e30 1e30 0 0 1 8 8A1e-30 1e-30 90 1 0 0 8" fill="#08f" stroke="#000"/>)svg",
        R"svg(<path d="M0 4H8" stroke="#000" stroke-dasharray="1e-30 1e-30" stroke-dashoffset="3e38"/>)svg",
        R"svg(<path d="M4 4" stroke="#000" stroke-linecap="round"/><path d="M4 4Z" stroke="#000"/>)svg",
        R"svg(<linearGradient id="g"/><radialGradient id="h" r="0"><stop/></radialGradient>
            <rect width="8" height="8" fill="url(#g)" stroke="url(#h)"/><rect width="1e38" height="8" fill="url(#h)"/>)svg",
    };
    // Such numbers leave no picture worth comparing, so only the size is checked; the point is
    // that reading and drawing come to an end. Converting a float beyond an integer's range is
    // undefined in C++, so values like 1e30 have to be limited before they become pixel positions.
    for (const char* text : cases) {
        const Bitmap pixels = VectorPicture::parse(text).rasterise(8, 8, Affine());
        EXPECT_EQ(pixels.width(), 8) << text;
    }
}

TEST(SpritePicture, LetsItsShapesTextGoOnceItHasReadThem) {
    const std::string shapes = R"svg(<circle cx="20" cy="15" r="12" fill="#f80"/>)svg";
    const Sprite sprite({.size = {40, 30}, .shapes = shapes});
    // The order of the checks matters from here on: the text and the document made from it are
    // asked for first, as the drawing below ends their availability.
    EXPECT_TRUE(sprite.definition().shapes.empty()) << "held by the picture alone";
    EXPECT_EQ(sprite.shapes(), shapes);
    EXPECT_EQ(sprite.document(80, 60), Sprite::document(shapes, {40, 30}, 80, 60));
    // This first drawing reads the shapes. With no margin the circle's centre is at (40, 30)
    // itself.
    EXPECT_EQ(sprite.picture()->rasterise(80, 60).at(40, 30), (Rgba8{255, 136, 0, 255}));
    EXPECT_EQ(sprite.picture()->unreadShapes(), std::nullopt);
    // Once the text is gone, asking for it is an error rather than an empty answer, which could be
    // taken for a sprite without shapes.
    EXPECT_THROW(sprite.shapes(), InvalidOperationException);
    // Whether a sprite is white must still be answered after its text has gone: false for one that
    // had shapes, true for one defined with none.
    EXPECT_FALSE(sprite.isWhite());
    EXPECT_TRUE(Sprite({.size = {4, 4}}).isWhite());
}

} // namespace
} // namespace Engine
