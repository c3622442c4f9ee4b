#include "core/errors.h"
#include "core/threading/main_thread.h"
#include "core/throw_error.h"
#include "engine/host/image_codec.h"
#include "engine/render/picture_workers.h"
#include "engine/render/renderer.h"
#include "engine/render/software_device.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/texture.h"
#include "engine/support/engine_test.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <span>
#include <thread>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr Rgba8 black{0, 0, 0, 255};
constexpr Rgba8 red{255, 0, 0, 255};
constexpr Rgba8 blue{0, 0, 255, 255};

/// Red above blue.
Sprite flag(Border border = {}) {
    return Sprite({.size = {8, 8},
                   .pivot = {0, 0},
                   .border = border,
                   .shapes = R"(<rect width="8" height="8" fill="#00f"/><rect width="8" height="4" fill="#f00"/>)"});
}

Mesh quad(Rect rect) {
    Mesh mesh;
    mesh.addQuad(rect, {});
    return mesh;
}

class DrawingTest : public EngineTest, public View {
protected:
    DrawingTest() { Renderer::instance().add(*this); }

    Bitmap picture(std::function<void(DrawList&)> drawing) {
        draw = std::move(drawing);
        return Renderer::instance().screenshot(32, 32);
    }

    std::function<void(DrawList&)> draw;

private:
    int viewDepth() const override { return 0; }
    std::optional<Color> viewBackground() const override { return Color::black(); }
    void drawView(DrawList& list) override { draw(list); }
};

TEST_F(DrawingTest, SpritesStandUprightAndStayCrispWhenEnlarged) {
    const Bitmap shot = picture([](DrawList& list) { list.draw(flag(), Affine::scaling({2, 2})); });
    EXPECT_EQ(shot.at(0, 15), black);
    EXPECT_EQ(shot.at(0, 16), red);
    EXPECT_EQ(shot.at(15, 23), red);
    EXPECT_EQ(shot.at(15, 24), blue);
    EXPECT_EQ(shot.at(16, 31), black);
}

/// A still picture: drawn once, and kept as it was from then on.
class StillFlag final : public View {
public:
    int viewDepth() const override { return 1; }
    bool drawsAsBefore() const override { return draws > 0; }
    void drawView(DrawList& list) override {
        list.draw(figure, Affine::translation({4, 4}));
        ++draws;
    }

    Sprite figure = flag();
    int draws = 0;
};

TEST_F(DrawingTest, AViewThatWouldDrawAsBeforeIsDrawnAgainOnceTheCacheHasMovedItsSprites) {
    // A still picture, kept frame after frame, over a view that draws every frame and so goes on with a repack of
    // their sprites' page: once the picture's sprite has moved, triangles kept from before point where it was.
    StillFlag still;
    Renderer& renderer = Renderer::instance();
    renderer.add(still);
    draw = [](DrawList& list) { list.drawSolid(quad({0, 0, 2, 2}), {}); };
    renderer.screenshot(32, 32); // its pixels made at once
    const DrawList& list = renderer.record(32, 32);
    ASSERT_EQ(still.draws, 1) << "kept as it was";
    const std::span<const DrawList::SpriteTaken> taken = list.spritesTakenWithin({}, list.mark());
    ASSERT_FALSE(taken.empty());
    SpriteCache& cache = *taken.back().cache;
    const std::uint64_t places = cache.placesVersion();
    cache.expect(std::int64_t{1} << 22); // a page far larger, which all is moved onto
    for (int frame = 0; frame < 40 && cache.placesVersion() == places; ++frame) {
        PictureWorkers::waitUntilIdle();
        renderer.screenshot(32, 32);
    }
    ASSERT_NE(cache.placesVersion(), places);
    EXPECT_EQ(still.draws, 2) << "drawn again in the frame that moved it";
    Renderer::remove(still);
}

/// A picture that stays as it was for longer than the sweeps keep an undrawn raster, beside a figure drawn every frame
/// from the same cache: on the screen with it, or, where the parameter says, into a texture of its own while the
/// screen stays as it was.
class KeptDrawing : public EngineTest, public testing::WithParamInterface<bool> {};

TEST_P(KeptDrawing, KeepsThePicturesThatItStillShowsWhileOthersDrawFromTheSameCache) {
    StillFlag still;
    class Moving final : public View {
    public:
        int viewDepth() const override { return 0; }
        std::shared_ptr<Texture> viewTarget() const override { return target; }
        void drawView(DrawList& list) override { list.draw(figure, Affine::translation({float(++draws % 8), 0})); }

        std::shared_ptr<Texture> target;
        Sprite figure{{.size = {4, 4}, .shapes = R"(<circle cx="2" cy="2" r="2" fill="#0f0"/>)"}};
        int draws = 0;
    } moving;
    if (GetParam())
        moving.target = Texture::createRenderTarget(16, 16);
    Renderer& renderer = Renderer::instance();
    renderer.add(still);
    renderer.add(moving);
    renderer.screenshot(32, 32);
    constexpr int pastTwoSweeps = 3700;
    for (int frame = 0; frame < pastTwoSweeps; ++frame)
        renderer.record(32, 32);
    EXPECT_GT(moving.draws, pastTwoSweeps);
    EXPECT_EQ(still.draws, 1) << "its picture kept, and so its drawing";
    Renderer::remove(moving);
    Renderer::remove(still);
}

INSTANTIATE_TEST_SUITE_P(OnTheScreenAndIntoATexture, KeptDrawing, testing::Bool());

TEST_F(EngineTest, AKeptPictureOutlastsThePagesFillingWithNewOnesFromTheSameCache) {
    // A new picture every frame beside one that stays as it was, until the page has filled and made room more than
    // once, dropping what had not been drawn for a while: the picture kept is never among them, so no frame makes it
    // again, though it is drawn again wherever a repack moved it.
    StillFlag still;
    class Streaming final : public View {
    public:
        int viewDepth() const override { return 0; }
        void drawView(DrawList& list) override {
            const Sprite figure({.size = {64, 64 + 0.001f * float(++draws)}});
            list.draw(figure, Affine::translation({0, 16}));
        }

        int draws = 0;
    } streaming;
    Renderer& renderer = Renderer::instance();
    renderer.add(still);
    renderer.add(streaming);
    renderer.screenshot(32, 32);
    const DrawList& list = renderer.record(32, 32);
    SpriteCache& cache = *list.spritesTakenWithin({}, list.mark()).front().cache;
    const std::int64_t made = renderer.picturesInFrames().made;
    const int drawnBefore = streaming.draws;
    std::size_t pagesFilled = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        const std::uint64_t places = cache.placesVersion();
        renderer.screenshot(32, 32);
        pagesFilled += cache.placesVersion() != places;
    }
    ASSERT_GT(pagesFilled, 2u) << "the page made room for new pictures";
    EXPECT_EQ(renderer.picturesInFrames().made - made, streaming.draws - drawnBefore) << "only the new pictures made";
    Renderer::remove(streaming);
    Renderer::remove(still);
}

/// Draws one opaque picture over the whole screen, which hides all below it.
class CoverOfTheScreen final : public View {
public:
    explicit CoverOfTheScreen(std::shared_ptr<Texture> picture) : picture(std::move(picture)) {}

private:
    int viewDepth() const override { return 1; }
    void drawView(DrawList& list) override {
        list.draw(quad({0, 0, 200, 200}), picture, {});
        // A panel over most of it, which the device is given the picture cut around.
        const DrawList::Mark from = list.mark();
        list.drawSolid(quad({20, 20, 160, 160}), {}, {.tint = {0, 1, 0, 1}});
        list.hideUnder(from, {20, 20, 160, 160}, true);
    }
    bool coversWhatIsBelow() const override { return true; }

    std::shared_ptr<Texture> picture;
};

TEST_F(DrawingTest, ACoverOfTheScreenThatHasGoneKeepsNothingThatItDrewFrom) {
    // As the loading screen covers it all and then goes, leaving its sprite page to be repacked: the page goes with
    // the cache's last hold on it, however long the screen goes on without a cover.
    auto page = Texture::create(Bitmap(4, 4, {255, 0, 0, 255}));
    const std::weak_ptr<Texture> watched = page;
    // What shows once it has gone has a panel of its own, so that each of its frames is cut afresh.
    draw = [](DrawList& list) {
        list.drawSolid(quad({0, 0, 200, 200}), {}, {.tint = {0, 0, 1, 1}});
        const DrawList::Mark from = list.mark();
        list.drawSolid(quad({20, 20, 160, 160}), {}, {.tint = {0, 1, 0, 1}});
        list.hideUnder(from, {20, 20, 160, 160}, true);
    };
    {
        CoverOfTheScreen cover(std::exchange(page, nullptr));
        Renderer::instance().add(cover);
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_EQ(Renderer::instance().screenshot(200, 200).at(5, 5), red) << frame;
        Renderer::remove(cover);
    }
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Renderer::instance().screenshot(200, 200).at(5, 5), blue) << frame;
    EXPECT_TRUE(watched.expired());
}

TEST_F(DrawingTest, TranslucentNeighboursHaveNoSeams) {
    const Bitmap shot = picture([](DrawList& list) {
        Mesh mesh;
        mesh.addTiled({4.5f, 4.5f}, {-45, -45, 90, 90}, {});
        list.drawSolid(mesh, Affine::from({16, 0}, 45, {1, -1}), {.tint = {1, 1, 1, 0.5f}});
    });
    EXPECT_EQ(std::ranges::count(shot.pixels(), Rgba8{128, 128, 128, 255}), 32 * 32);
}

TEST_F(DrawingTest, PaintsShareOneBatch) {
    const Bitmap shot = picture([](DrawList& list) {
        list.draw(flag(), {}, {.flash = Color::white()});
        list.draw(flag(), Affine::translation({8, 0}), {.isGrey = true});
        list.draw(flag(), Affine::translation({16, 0}));
        list.drawSolid(quad({16, 0, 8, 8}), {}, {.tint = {0, 1, 0, 1}, .blend = BlendMode::Additive});
    });
    EXPECT_EQ(shot.at(4, 25), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(shot.at(12, 25), (Rgba8{76, 76, 76, 255}));
    EXPECT_EQ(shot.at(20, 25), (Rgba8{255, 255, 0, 255}));
    EXPECT_EQ(Renderer::instance().stats().drawCalls, 1);
}

TEST_F(DrawingTest, AFillOverMuchOfTheTargetTakesNoTextureAndLooksTheSame) {
    const auto drawing = [](bool isTiled) {
        return [isTiled](DrawList& list) {
            list.draw(flag(), {});
            const Paint dim{.tint = {0.2f, 0.1f, 0.3f, 0.6f}};
            if (!isTiled) {
                list.drawSolid(quad({0, 0, 32, 32}), {}, dim);
            } else { // in pieces too small to leave the page
                for (int x = 0; x < 32; x += 8) {
                    for (int y = 0; y < 32; y += 8)
                        list.drawSolid(quad({float(x), float(y), 8, 8}), {}, dim);
                }
            }
            list.drawSolid(quad({24, 0, 4, 4}), {}, {.tint = {0, 1, 0, 1}});
        };
    };
    const Bitmap whole = picture(drawing(false));
    const Bitmap tiled = picture(drawing(true));
    EXPECT_TRUE(std::ranges::equal(whole.pixels(), tiled.pixels()));
    EXPECT_NE(whole.at(4, 25), red);

    draw = drawing(false);
    const DrawList& list = Renderer::instance().record(32, 32);
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_NE(list.batches()[0].texture, nullptr);
    EXPECT_EQ(list.batches()[1].texture, nullptr);
    EXPECT_EQ(list.batches()[2].texture, list.batches()[0].texture); // a small fill stays with the sprites
}

TEST_F(DrawingTest, ClipsNest) {
    const Bitmap shot = picture([](DrawList& list) {
        list.pushClip({0, 0, 10, 10});
        list.pushClip({5, 5, 1e30f, 1e30f});
        EXPECT_FALSE(list.isVisible({0, 0, 5, 5}));
        list.drawSolid(quad({-1e9f, -1e9f, 2e9f, 2e9f}), {}, {.tint = {1, 0, 0, 1}});
    });
    EXPECT_EQ(std::ranges::count(shot.pixels(), red), 25);
    EXPECT_EQ(shot.at(5, 26), red);
}

TEST_F(DrawingTest, SlicingKeepsBordersAndShrinksThemToFit) {
    const Sprite sprite = flag({2, 4, 2, 2});
    Mesh mesh;
    mesh.addSliced(sprite, {0, 0, 32, 32}, {});
    const Bitmap shot = picture([&](DrawList& list) { list.draw(mesh, sprite, {}); });
    EXPECT_EQ(shot.at(16, 3), red);
    EXPECT_EQ(shot.at(16, 16), blue);

    mesh.clear();
    mesh.addSliced(sprite, {0, 0, 2, 32}, {});
    EXPECT_EQ(mesh.vertices[2].position, Vec2(1, 1));
}

TEST_F(DrawingTest, TexturesLoadWhenDrawnAndTrackTheirChanges) {
    int loads = 0;
    const auto texture = Texture::createLazy(4, 4, [&] { return ++loads, Bitmap(4, 4, red); });
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(picture([&](DrawList& list) { list.draw(quad({0, 0, 32, 32}), texture, {}); }).at(9, 9), red);

    texture->update(0, 1, Bitmap(1, 1, blue));
    texture->update(2, 3, Bitmap(1, 1, blue));
    EXPECT_THAT(texture->takeChanges(), ElementsAre(PixelRect{0, 1, 3, 3})); // near enough to go as one
    EXPECT_TRUE(texture->takeChanges().empty());
    EXPECT_THROW(texture->update(3, 3, Bitmap(2, 2)), ArgumentOutOfRangeException);
    EXPECT_EQ(loads, 1);

    // Pixels that differ from those before only in part.
    texture->fill(Bitmap(4, 4, blue), PixelRect{0, 0, 4, 2});
    EXPECT_THAT(texture->takeChanges(), ElementsAre(PixelRect{0, 0, 4, 2}));
    EXPECT_EQ(texture->bitmap().at(3, 3), blue);
}

/// Stands in for a device on a graphics card: it keeps a copy of each texture that it draws, and takes the pixels over.
struct CardStandIn {
    const Bitmap& upload(const std::shared_ptr<Texture>& texture) {
        auto [found, isNew] = copies.try_emplace(texture);
        Bitmap& copy = found->second;
        if (isNew) {
            copy = texture->bitmap();
            texture->takePatches();
            texture->takeChanges();
        }
        for (const PixelRect& changes : texture->takeChanges()) {
            copy.copy(texture->bitmap(), changes, changes.x, changes.y);
            uploadedPixels += std::int64_t{changes.width} * changes.height;
        }
        for (const Texture::Patch& patch : texture->takePatches()) {
            copy.copy(patch.pixels, patch.pixels.bounds(), patch.x, patch.y);
            uploadedPixels += std::int64_t{patch.pixels.width()} * patch.pixels.height();
        }
        texture->releasePixels([this, &copy](PixelRect area, Bitmap& pixels) {
            const auto until = std::chrono::steady_clock::now() + readingBackPerPixel * area.width * area.height;
            while (std::chrono::steady_clock::now() < until) {
            }
            if (readBacks == std::exchange(failsAtReadBack, failsAtReadBack == readBacks ? -1 : failsAtReadBack))
                throwError<InvalidOperationException>("The card could not give the pixels back.");
            ++readBacks;
            largestReadBack = std::max(largestReadBack, std::int64_t{area.width} * area.height);
            pixels.copy(copy, area, area.x, area.y);
        });
        return copy;
    }

    std::map<std::shared_ptr<Texture>, Bitmap> copies;
    std::int64_t uploadedPixels = 0; ///< brought across as changes, once a copy was made
    int readBacks = 0;
    std::int64_t largestReadBack = 0;               ///< in pixels
    std::chrono::nanoseconds readingBackPerPixel{}; ///< as slow as a card may be
    int failsAtReadBack = -1;                       ///< the one, counted from 0, that fails, once
};

/// Shows the frame at once and then goes on readying textures for later frames, as a device on a graphics card may.
class LingeringDevice final : public RenderDevice {
public:
    void draw(const DrawList& /*list*/, const std::shared_ptr<Texture>& /*target*/, Rgba8 /*background*/) override {}
    void present() override { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }
    DeviceWork lastFrameWork() const override { return {.texturesMade = 1, .afterShownMilliseconds = 40}; }
};

TEST_F(DrawingTest, WhatTheDeviceDoesAfterShowingAFrameIsNotCountedAsShowingIt) {
    picture([](DrawList& /*list*/) {}); // what the view draws
    LingeringDevice device;
    Renderer::instance().render(device, 32, 32);
    const RenderStats& stats = Renderer::instance().stats();
    EXPECT_LT(stats.presentingTime, std::chrono::milliseconds(30));
    EXPECT_GE(stats.presentingTime.count(), 0);
    EXPECT_EQ(stats.device.texturesMade, 1);
    EXPECT_EQ(stats.device.afterShownMilliseconds, 40);
}

TEST(Bitmap, StartsClearOrFilledAndItsCopiesAreItsOwn) {
    const Rgba8 red{200, 0, 0, 200};
    const Bitmap clear(3, 2);
    const Bitmap filled(3, 2, red);
    EXPECT_TRUE(std::ranges::all_of(clear.pixels(), [](Rgba8 pixel) { return pixel == Rgba8{}; }));
    EXPECT_TRUE(std::ranges::all_of(filled.pixels(), [&](Rgba8 pixel) { return pixel == red; }));
    EXPECT_EQ(filled.pixels().size(), 6U);

    Bitmap copy = filled;
    Bitmap assigned(1, 1);
    assigned = filled;
    copy.at(2, 1) = {};
    EXPECT_EQ(filled.at(2, 1), red);
    EXPECT_EQ(assigned.at(2, 1), red);
    EXPECT_EQ(copy.at(1, 1), red);
    EXPECT_EQ(assigned.width(), 3);

    // A page large enough to have memory of its own starts clear even where a filled one of its size was before, and
    // its copies, moves and assignments keep their own pixels.
    const Rgba8 blue{0, 0, 255, 255};
    for (int round = 0; round < 2; ++round) {
        Bitmap page(1024, 1024);
        EXPECT_TRUE(std::ranges::all_of(page.pixels(), [](Rgba8 pixel) { return pixel == Rgba8{}; }));
        std::ranges::fill(page.pixels(), blue);
        Bitmap copied = page;
        copied.at(1023, 1023) = red;
        EXPECT_EQ(page.at(1023, 1023), blue);
        Bitmap moved = std::move(copied);
        moved = filled;
        moved = Bitmap(page);
        EXPECT_EQ(moved.at(1023, 1023), blue);
        EXPECT_EQ(moved.pixels().size(), std::size_t{1024} * 1024);
    }

    // No pixels, however it came to have none.
    for (const Bitmap& empty : {Bitmap(), Bitmap(0, 5), Bitmap(-2, 3)}) {
        const Bitmap copied = empty;
        EXPECT_TRUE(copied.pixels().empty());
        EXPECT_EQ(copied.width() * copied.height(), 0);
    }
}

/// The faults that the calling thread has taken so far.
std::int64_t threadFaults() {
    rusage usage{};
    return getrusage(RUSAGE_THREAD, &usage) == 0 ? std::int64_t{usage.ru_minflt} : 0;
}

TEST(Bitmap, CommittingItsMemoryFaultsEachPageInOnceAndKeepsThePixels) {
    // The address and thread sanitizers map a shadow of every page as it is first touched, so their faults say nothing
    // of ours.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr bool faultsAreOurs = false;
#else
    constexpr bool faultsAreOurs = true;
#endif
    // Large enough for memory of its own, and small enough for the heap.
    for (const int side : {1024, 100}) {
        Bitmap page(side, side);
        page.at(side - 1, side - 1) = red; // a page that is mapped already
        page.at(3, 0) = blue;
        const std::int64_t before = threadFaults();
        page.commitMemory();
        const std::int64_t faults = threadFaults() - before;
        const std::int64_t pages = std::int64_t{side} * side * 4 / 4096 + 1;
        if constexpr (faultsAreOurs) {
            EXPECT_LE(faults, pages) << "a read before the write would fault twice on each page never used";
        }
        EXPECT_EQ(page.at(side - 1, side - 1), red);
        EXPECT_EQ(page.at(3, 0), blue);
        EXPECT_EQ(page.at(0, side / 2), Rgba8{});
        // Once committed, writing to any of it faults no more.
        const std::int64_t committed = threadFaults();
        std::ranges::fill(page.pixels(), blue);
        if constexpr (faultsAreOurs) {
            EXPECT_EQ(threadFaults() - committed, 0);
        }
    }
}

TEST(Texture, LetsACardHoldItsPixelsAndGetsThemBack) {
    CardStandIn card;
    const auto texture = Texture::create(Bitmap(4, 4, red));
    card.upload(texture);
    ASSERT_FALSE(texture->hasPixels());

    texture->update(1, 1, Bitmap(1, 1, blue));
    const std::uint8_t half = 128;
    texture->updateCoverage({2, 2, 1, 1}, &half, 1);
    EXPECT_TRUE(texture->takeChanges().empty()); // they wait as patches
    const Bitmap& copy = card.upload(texture);
    EXPECT_EQ(copy.at(1, 1), blue);
    EXPECT_EQ(copy.at(2, 2), (Rgba8{128, 128, 128, 128}));
    EXPECT_EQ(copy.at(3, 3), red);

    // What the card has not had yet is folded into what it gives back, and goes to it as a change.
    texture->update(0, 0, Bitmap(1, 1, blue));
    const Bitmap& pixels = texture->bitmap();
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(pixels.at(0, 0), blue);
    EXPECT_EQ(pixels.at(1, 1), blue);
    EXPECT_EQ(pixels.at(3, 3), red);
    EXPECT_THAT(texture->takeChanges(), ElementsAre(PixelRect{0, 0, 1, 1}));
    EXPECT_TRUE(texture->takePatches().empty());
}

TEST(Texture, ComesBackFromACardABandAtATimeWithTheUpdatesMadeMeanwhile) {
    CardStandIn card;
    const auto texture = Texture::create(Bitmap(4, 8, red));
    card.upload(texture);
    ASSERT_FALSE(texture->hasPixels());
    EXPECT_FALSE(texture->bringBackRows(3));
    EXPECT_EQ(texture->rowsInMemory(), 3);
    // Into rows read and rows still to read; the card takes the first two before the rest are read, not the last.
    texture->update(0, 1, Bitmap(1, 1, blue));
    texture->update(1, 6, Bitmap(1, 1, blue));
    card.upload(texture);
    // Into rows read, and into rows that are read before the card takes the update.
    texture->update(2, 2, Bitmap(1, 1, black));
    texture->update(3, 4, Bitmap(1, 1, black));
    EXPECT_FALSE(texture->bringBackRows(3));
    card.upload(texture);
    texture->update(0, 7, Bitmap(1, 1, black));
    EXPECT_TRUE(texture->bringBackRows(3));
    EXPECT_EQ(card.readBacks, 3);
    EXPECT_EQ(card.largestReadBack, 4 * 3);
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_FALSE(texture->hasLostPixels());
    const Bitmap& pixels = texture->bitmap();
    EXPECT_EQ(pixels.at(0, 1), blue);
    EXPECT_EQ(pixels.at(1, 6), blue);
    EXPECT_EQ(pixels.at(2, 2), black);
    EXPECT_EQ(pixels.at(3, 4), black);
    EXPECT_EQ(pixels.at(0, 7), black);
    EXPECT_EQ(pixels.at(3, 7), red);
    EXPECT_THAT(texture->takeChanges(), ElementsAre(PixelRect{0, 7, 1, 1})) << "what the card has not had";
}

TEST(Texture, TellsOfPixelsThatACardCouldNotGiveBackOrLost) {
    LogCapture log;
    CardStandIn card;
    card.failsAtReadBack = 1;
    const auto texture = Texture::create(Bitmap(4, 8, red));
    card.upload(texture);
    EXPECT_FALSE(texture->bringBackRows(3));
    EXPECT_TRUE(texture->bringBackRows(3)) << "given up";
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_TRUE(texture->hasLostPixels());
    EXPECT_EQ(texture->bitmap().at(0, 2), red);
    EXPECT_EQ(texture->bitmap().at(0, 3), Rgba8{}) << "blank where they were not read";
    EXPECT_FALSE(log.errors.empty());
    texture->fill(Bitmap(4, 8, blue));
    EXPECT_FALSE(texture->hasLostPixels()) << "filled afresh";
    texture->keepPixels(false);

    // A card that loses what it held: pixels with a source are made again, and the others are blank.
    int loads = 0;
    const auto picture = Texture::createLazy(4, 4, [&] { return ++loads, Bitmap(4, 4, red); });
    card.upload(picture);
    card.upload(texture);
    ASSERT_FALSE(picture->hasPixels());
    ASSERT_FALSE(texture->hasPixels());
    picture->losePixels();
    texture->losePixels();
    EXPECT_FALSE(picture->hasLostPixels());
    EXPECT_EQ(picture->bitmap().at(3, 3), red);
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(texture->hasLostPixels());
    EXPECT_EQ(texture->bitmap().at(3, 3), Rgba8{});
    EXPECT_THAT(texture->takeChanges(), ElementsAre(PixelRect{0, 0, 4, 8})) << "to clear the card's copy";
    log.clear();
}

TEST(Texture, TellsChangesFarApartOnALargePageApartAndFoldsThemWhenThereAreMany) {
    const auto page = Texture::create(Bitmap(1024, 1024));
    page->update(0, 0, Bitmap(8, 8, red));
    page->update(1000, 1000, Bitmap(8, 8, red));
    page->update(8, 0, Bitmap(8, 8, red)); // beside the first
    EXPECT_THAT(page->takeChanges(), UnorderedElementsAre(PixelRect{0, 0, 16, 8}, PixelRect{1000, 1000, 8, 8}));

    std::vector<PixelRect> updated;
    for (int i = 0; i < 100; ++i) {
        updated.push_back({i % 10 * 100, i / 10 * 100, 4, 4});
        page->update(updated.back().x, updated.back().y, Bitmap(4, 4, blue));
    }
    const std::vector<PixelRect> changes = page->takeChanges();
    EXPECT_LE(changes.size(), 32u);
    std::int64_t pixels = 0;
    for (const PixelRect& change : changes)
        pixels += std::int64_t{change.width} * change.height;
    EXPECT_LT(pixels, 1024 * 1024 / 2) << "far less than the bounds of them all";
    for (const PixelRect& area : updated) {
        EXPECT_TRUE(
            std::ranges::any_of(changes, [&](const PixelRect& change) { return intersection(change, area) == area; }))
            << area.x << "," << area.y;
    }
}

TEST(Texture, CountsAsClearButForItsChangesUntilTheyAreTakenOrItsPixelsHandedOut) {
    const auto page = Texture::create(256, 256);
    EXPECT_TRUE(page->isClearBesideChanges()) << "a new transparent one";
    page->fill(Bitmap(256, 256), Texture::Filled::clear);
    EXPECT_TRUE(page->isClearBesideChanges());
    page->update(8, 8, Bitmap(4, 4, red));
    const std::uint8_t opaque = 255;
    page->updateCoverage({200, 200, 1, 1}, &opaque, 1);
    EXPECT_TRUE(page->isClearBesideChanges()) << "drawn into where its changes say";
    EXPECT_THAT(page->takeChanges(), UnorderedElementsAre(PixelRect{8, 8, 4, 4}, PixelRect{200, 200, 1, 1}))
        << "not the whole of it";
    EXPECT_FALSE(page->isClearBesideChanges()) << "whoever took the changes holds them";

    page->fill(Bitmap(256, 256, blue));
    EXPECT_FALSE(page->isClearBesideChanges());
    EXPECT_THAT(page->takeChanges(), ElementsAre(PixelRect{0, 0, 256, 256})) << "filled with what was drawn";

    page->fill(Bitmap(256, 256), Texture::Filled::clear);
    EXPECT_FALSE(page->isClearBesideChanges()) << "a device may still hold what was drawn before";
    EXPECT_THAT(page->takeChanges(), ElementsAre(PixelRect{0, 0, 256, 256}));

    const auto fresh = Texture::create(8, 8);
    fresh->bitmap().at(0, 0) = blue; // as its holder may
    EXPECT_FALSE(fresh->isClearBesideChanges());

    EXPECT_FALSE(Texture::create(Bitmap(2, 2))->isClearBesideChanges());
    EXPECT_FALSE(Texture::createLazy(2, 2, [] { return Bitmap(2, 2, red); })->isClearBesideChanges());
}

TEST(Texture, KeepsItsPixelsWhereNothingCouldGiveThemBack) {
    int loads = 0;
    const auto picture = Texture::createLazy(2, 2, [&] { return ++loads, Bitmap(2, 2, red); });
    picture->bitmap();
    picture->releasePixels(nullptr); // made again from its source
    EXPECT_FALSE(picture->hasPixels());
    EXPECT_EQ(picture->bitmap().at(1, 1), red);
    EXPECT_EQ(loads, 2);

    picture->update(0, 0, Bitmap(1, 1, blue)); // which no longer makes it
    EXPECT_FALSE(picture->canRemake());
    picture->takeChanges();
    picture->releasePixels(nullptr);
    EXPECT_TRUE(picture->hasPixels());

    const auto target = Texture::createRenderTarget(2, 2);
    target->bitmap();
    target->releasePixels([](PixelRect /*area*/, Bitmap& /*pixels*/) {});
    EXPECT_TRUE(target->hasPixels());

    const auto changed = Texture::create(Bitmap(2, 2));
    changed->update(0, 0, Bitmap(1, 1, blue)); // a change the card has not had would be lost
    changed->releasePixels([](PixelRect /*area*/, Bitmap& /*pixels*/) {});
    EXPECT_TRUE(changed->hasPixels());
}

TEST(Texture, FoldsPatchesBackIntoItsPixelsOnceTheyWouldHoldMore) {
    CardStandIn card;
    const auto texture = Texture::create(Bitmap(2, 2, red));
    card.upload(texture);
    texture->update(0, 0, Bitmap(2, 2, blue));
    EXPECT_FALSE(texture->hasPixels());
    texture->update(0, 0, Bitmap(1, 1, red));
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->bitmap().at(0, 0), red);
    EXPECT_EQ(texture->bitmap().at(1, 1), blue);
    EXPECT_EQ(card.upload(texture).at(1, 0), blue);
}

TEST(ImageCodec, RoundTripsAndRefusesDamage) {
    const Bitmap original(3, 2, {64, 0, 128, 128});
    const std::string png = encodePng(original);
    EXPECT_TRUE(std::ranges::equal(decodeImage(png).pixels(), original.pixels()));
    EXPECT_THROW(decodeImage("not a picture"), FormatException);
    EXPECT_THROW(decodeImage(""), FormatException);
}

TEST(ImageCodec, RasterisesAnSvgDocumentWithAClearMarginAroundTheSamePixels) {
    const std::string document =
        R"svg(<svg width="6" height="4"><rect x="0" y="0" width="3" height="4" fill="#ff0000"/></svg>)svg";
    const Bitmap plain = rasteriseSvg(document);
    const Bitmap framed = rasteriseSvg(document, 2);
    ASSERT_EQ(plain.width(), 6);
    ASSERT_EQ(framed.width(), 10);
    ASSERT_EQ(framed.height(), 8);
    EXPECT_EQ(plain.at(0, 0), (Rgba8{255, 0, 0, 255}));
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x) {
            const bool isInside = x >= 2 && x < 8 && y >= 2 && y < 6;
            EXPECT_EQ(framed.at(x, y), isInside ? plain.at(x - 2, y - 2) : Rgba8{}) << x << "," << y;
        }
    }
}

TEST(SpriteCache, HasBetweenOneAndTwoPixelsForEachOneShown) {
    SpriteCache cache;
    cache.beginFrame(false);
    const Sprite sprite({.size = {100, 100}});
    float scale = 7;
    for (int step = 0; step < 49; ++step, scale *= 0.93f) { // down to a thirtieth
        const float pixels = float(cache.find(sprite, scale, SpriteLook::Normal).area.width - 2);
        EXPECT_GE(pixels, 91 * scale);
        EXPECT_LE(pixels, 200 * scale);
    }
    EXPECT_LE(cache.find(sprite, 1e30f, SpriteLook::Normal).area.width, 4096);
}

TEST(SpriteCache, GrowsSoThatABusySceneStaysOnOnePage) {
    SpriteCache cache;
    for (int frame = 0; frame < 2; ++frame) {
        cache.beginFrame(false);
        for (int i = 0; i < 40; ++i)
            cache.find(Sprite({.size = {400, 360 + i}}), 1, SpriteLook::Normal);
    }
    EXPECT_EQ(cache.pageCount(), 1u);
}

TEST(SpriteCache, MakesRoomByDroppingWhatIsNoLongerDrawn) {
    SpriteCache cache;
    const Sprite kept = flag();
    for (int frame = 0; frame < 1500; ++frame) {
        cache.beginFrame(false);
        if (frame % 25 == 0)
            cache.find(Sprite({.size = {400, 340 + frame / 25}}), 1, SpriteLook::Normal);
        const SpriteCache::Raster& raster = cache.find(kept, 1, SpriteLook::Normal);
        ASSERT_EQ(raster.texture->bitmap().at(raster.area.x, raster.area.y), red);
    }
    EXPECT_EQ(cache.pageCount(), 1u);
}

TEST(SpriteCache, GrowsRatherThanSpillOntoASecondPage) {
    SpriteCache cache;
    std::vector<Sprite> strips; // too wide for two to a row, on rows that waste half their height
    strips.reserve(70);
    for (int i = 0; i < 70; ++i)
        strips.push_back(Sprite({.size = {520, 7 + 0.001f * float(i)}}));
    for (int frame = 0; frame < 3; ++frame) {
        cache.beginFrame(false);
        for (const Sprite& strip : strips)
            cache.find(strip, 1, SpriteLook::Normal);
    }
    EXPECT_EQ(cache.pageCount(), 1u);
}

TEST(SpriteCache, FillsTheEndsOfTallerRowsBeforeTakingALargerPage) {
    SpriteCache cache;
    std::vector<Sprite> sprites; // four rows that reach the bottom of the first page, each half empty
    for (int i = 0; i < 4; ++i)
        sprites.push_back(Sprite({.size = {600, 250 + 0.001f * float(i)}}));
    for (int i = 0; i < 20; ++i) // then small ones, which a row of their own height would no longer fit below
        sprites.push_back(Sprite({.size = {60, 60 + 0.001f * float(i)}}));
    for (int frame = 0; frame < 3; ++frame) {
        cache.beginFrame(false);
        for (const Sprite& sprite : sprites) {
            const SpriteCache::Raster& raster = cache.find(sprite, 1, SpriteLook::Normal);
            EXPECT_EQ(raster.texture->width() * raster.texture->height(), 1024 * 1024);
        }
    }
    EXPECT_EQ(cache.pageCount(), 1u);
}

TEST(SpriteCache, PacksNewSpritesWhereDroppedOnesWereRatherThanRemakeThePage) {
    SpriteCache cache;
    const Sprite kept = flag();
    std::shared_ptr<Texture> page;
    // A stage's worth of sprites every twenty seconds, none drawn again: two rows of the page each, so that twenty
    // stages would fill it four times over, while no more than four are recent enough to be kept.
    for (int stage = 0; stage < 20; ++stage) {
        std::vector<Sprite> shown;
        for (int i = 0; i < 6; ++i)
            shown.push_back(Sprite({.size = {300, 100 + 0.001f * float(stage * 6 + i)},
                                    .shapes = R"(<rect width="300" height="100" fill="#00f"/>)"}));
        for (int frame = 0; frame < 1200; ++frame) {
            cache.beginFrame(false);
            const SpriteCache::Raster& flagRaster = cache.find(kept, 1, SpriteLook::Normal);
            ASSERT_EQ(flagRaster.texture->bitmap().at(flagRaster.area.x, flagRaster.area.y), red);
            if (!page)
                page = flagRaster.texture;
            ASSERT_EQ(flagRaster.texture, page) << "remade in stage " << stage;
            std::vector<PixelRect> areas{flagRaster.area};
            for (const Sprite& sprite : shown) {
                const SpriteCache::Raster& raster = cache.find(sprite, 1, SpriteLook::Normal);
                ASSERT_EQ(raster.texture, page) << "remade in stage " << stage;
                ASSERT_EQ(page->bitmap().at(raster.area.x + 150, raster.area.y + 50), blue);
                areas.push_back(raster.area);
            }
            for (std::size_t i = 0; i < areas.size(); ++i) {
                for (std::size_t j = 0; j < i; ++j)
                    ASSERT_TRUE(intersection(areas[i], areas[j]).isEmpty()) << "stage " << stage;
            }
        }
    }
    EXPECT_EQ(cache.pageCount(), 1u);
}

TEST(SpriteCache, ShrinksItsPageOnceWhatFilledItIsNoLongerDrawn) {
    SpriteCache cache;
    const Sprite kept = flag();
    const auto pageArea = [&] {
        const SpriteCache::Raster& raster = cache.find(kept, 1, SpriteLook::Normal);
        EXPECT_EQ(raster.texture->bitmap().at(raster.area.x, raster.area.y), red);
        return raster.texture->width() * raster.texture->height();
    };
    for (int frame = 0; frame < 2; ++frame) {
        cache.beginFrame(false);
        for (int i = 0; i < 40; ++i)
            cache.find(Sprite({.size = {400, 360 + i}}), 1, SpriteLook::Normal);
        pageArea();
    }
    const int busy = pageArea();
    for (int frame = 0; frame < 4000; ++frame) {
        cache.beginFrame(false);
        pageArea();
    }
    EXPECT_EQ(cache.pageCount(), 1u);
    EXPECT_LE(pageArea() * 16, busy);
}

/// Draws as the software device does, and notes the frame in which each texture was announced and first drawn from.
class RecordingDevice final : public RenderDevice {
public:
    void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
        for (const DrawBatch& batch : list.batches())
            firstDrawn.try_emplace(batch.texture.get(), frame);
        software.draw(list, target, background);
    }
    void present() override { ++frame; }
    void expect(const std::shared_ptr<Texture>& texture) override { announced.try_emplace(texture.get(), frame); }

    int frame = 0;
    std::map<const Texture*, int> firstDrawn, announced;
    SoftwareDevice software;
};

class AnnouncedPages : public EngineTest, public View {
protected:
    AnnouncedPages() { Renderer::instance().add(*this); }
    ~AnnouncedPages() override { Renderer::remove(*this); }

    int viewDepth() const override { return 0; }
    std::optional<Color> viewBackground() const override { return Color::black(); }
    void drawView(DrawList& list) override { list.draw(large, {}); }

    /// Red above blue, too large to be made in the frame.
    Sprite large{
        {.size = {200, 200},
         .pivot = {0, 0},
         .shapes = R"(<rect width="200" height="200" fill="#00f"/><rect width="200" height="100" fill="#f00"/>)"}};
};

TEST_F(AnnouncedPages, ASpritePageIsAnnouncedToTheDeviceBeforeTheFrameThatFirstDrawsFromIt) {
    RecordingDevice device;
    const auto page = [&]() -> const Texture* {
        for (const auto& [texture, frame] : device.firstDrawn) {
            if (texture->width() >= 1024)
                return texture;
        }
        return nullptr;
    };
    while (!page()) {
        Renderer::instance().render(device, 200, 200);
        awaitPictures();
        ASSERT_LT(device.frame, 10);
    }
    ASSERT_TRUE(device.announced.contains(page()));
    EXPECT_LT(device.announced.at(page()), device.firstDrawn.at(page()));
    EXPECT_EQ(device.software.screen().at(100, 50), red);
    EXPECT_EQ(device.software.screen().at(100, 150), blue);
}

/// A first screen of the interface, with more pictures than a frame takes in at once where bringing pixels across is
/// as dear as the device below says.
class HeldScreen : public EngineTest, public View {
protected:
    /// Draws as the software device does, and counts the frames it shows. With `hasCopies`, it also counts the
    /// pixels that it would bring across to copies of the textures: those changed before it was asked to bring them,
    /// and those still to bring when a list draws from them.
    class SlowUploads final : public RenderDevice {
    public:
        void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
            if (hasCopies) {
                for (const DrawBatch& batch : list.batches())
                    leftForDrawing += batch.texture ? changed(*batch.texture) : 0;
            }
            software.draw(list, target, background);
        }
        bool bringUpToDate(const std::shared_ptr<Texture>& texture) override {
            const std::int64_t pixels = hasCopies ? changed(*texture) : 0;
            broughtBefore += pixels;
            return pixels > 0;
        }
        void present() override { ++shown; }
        UploadCost uploadCost() const override { return {.perUpload = 0, .perPixel = 100}; }
        void drawAhead(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
            ++drawnAhead;
            draw(list, target, background);
        }

        static std::int64_t changed(Texture& texture) {
            std::int64_t pixels = 0;
            for (const PixelRect& area : texture.takeChanges())
                pixels += std::int64_t{area.width} * area.height;
            return pixels;
        }

        SoftwareDevice software;
        int shown = 0;
        bool hasCopies = false;
        int drawnAhead = 0;
        std::int64_t broughtBefore = 0;
        std::int64_t leftForDrawing = 0;
    };

    HeldScreen() {
        for (int i = 0; i < 6; ++i) {
            portraits.emplace_back(
                Sprite::Definition{.size = {100, float(100 + i)},
                                   .pivot = {0, 0},
                                   .shapes = fmt::format(R"(<rect width="100" height="{}" fill="#00f"/>)"
                                                         R"(<rect width="100" height="{}" fill="#f00"/>)",
                                                         100 + i, (100 + i) / 2)});
        }
        host().setScreenSize({300, 220});
        host().setRenderDevice(device);
        host().setDrawing(true);
        Renderer::instance().add(*this);
    }
    ~HeldScreen() override {
        Renderer::remove(*this);
        host().setDrawing(false);
        host().setRenderDevice(nullptr);
    }

    int viewDepth() const override { return overlayDepth; }
    std::optional<Color> viewBackground() const override { return Color::black(); }
    void drawView(DrawList& list) override {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column)
                list.draw(portraits[(row * 3) + column],
                          Affine::translation(Vec2(float(column) * 100, float(row) * 110)));
        }
    }

    /// How many of the portraits show on the screen, red above blue.
    int portraitsShown() const {
        const Bitmap& screen = device->software.screen();
        if (screen.width() < 300)
            return 0; // nothing drawn yet
        int count = 0;
        for (std::size_t i = 0; i < portraits.size(); ++i) {
            const int x = int(i % 3) * 100 + 50;
            const int y = int(i / 3) * 110;
            count += screen.at(x, y + 20) == red && screen.at(x, y + 80) == blue ? 1 : 0;
        }
        return count;
    }

    void hold() {
        Renderer::instance().holdForOverlaySprites([this](DrawList& list) { drawView(list); }, [this] { ++readied; });
    }

    /// Runs frames until one is shown: the pictures that have come may take a few frames to take in and bring across
    /// on a busy machine, as each frame spends on them only so long, but each takes in one at least, and a hold ends by
    /// itself after `Renderer::framesAwaitingPictures`. How many frames were held before it; `broughtWhileHeld` and
    /// `drawnAheadWhileHeld` are what had been brought across and drawn ahead by the last of them.
    int framesHeldUntilShown() {
        const int shownBefore = device->shown;
        int held = 0;
        while (device->shown == shownBefore && held <= Renderer::framesAwaitingPictures) {
            runFrames();
            if (device->shown == shownBefore) {
                ++held;
                broughtWhileHeld = device->broughtBefore;
                drawnAheadWhileHeld = device->drawnAhead;
            }
        }
        return held;
    }

    std::vector<Sprite> portraits;
    std::shared_ptr<SlowUploads> device = std::make_shared<SlowUploads>();
    int readied = 0;
    std::int64_t broughtWhileHeld = 0;
    int drawnAheadWhileHeld = 0;
};

TEST_F(HeldScreen, ShowsNoFrameUntilItsPicturesHaveComeAndThenShowsThemAllInItsFirst) {
    PictureWorkers::instance(); // a pause holds only workers that have been made
    {
        const PictureWorkers::Pause pause; // none of them comes yet
        hold();
        EXPECT_EQ(readied, 0);
        runFrames(3);
        EXPECT_EQ(device->shown, 0);
        EXPECT_EQ(readied, 0);
    }
    awaitPictures();
    framesHeldUntilShown();
    EXPECT_EQ(readied, 1);
    EXPECT_EQ(device->shown, 1);
    EXPECT_EQ(portraitsShown(), 6);

    // Once they are there, nothing is held.
    hold();
    EXPECT_EQ(readied, 2);
    runFrames();
    EXPECT_EQ(device->shown, 2);
}

TEST_F(HeldScreen, BringsWhatCameAcrossWhileHeldSoThatItsFirstFrameOnlyDraws) {
    // Behind it, a picture of the battle's that a loading frame ordered, which comes while the screen is held.
    class Battle final : public View {
    public:
        int viewDepth() const override { return 0; }
        void drawView(DrawList& list) override { list.draw(figure, Affine::translation({200, 120})); }

        Sprite figure{{.size = {90, 90}, .pivot = {0, 0}, .shapes = R"(<circle cx="45" cy="45" r="40" fill="#0f0"/>)"}};
    } battle;
    Renderer::instance().add(battle);
    device->hasCopies = true;
    PictureWorkers::instance(); // a pause holds only workers that have been made
    {
        const PictureWorkers::Pause pause;
        Renderer::instance().record(300, 220);
        hold();
    }
    awaitPictures();
    // The frames that take them in and have them brought across are held once more.
    EXPECT_GE(framesHeldUntilShown(), 1);
    EXPECT_GE(broughtWhileHeld, 6 * 100 * 100);
    EXPECT_EQ(readied, 1);
    EXPECT_EQ(device->shown, 1);
    EXPECT_EQ(device->leftForDrawing, 0);
    EXPECT_EQ(portraitsShown(), 6);
    ASSERT_TRUE(Renderer::instance().lastDrawingOf(battle));
    EXPECT_TRUE(Renderer::instance().lastDrawingOf(battle)->whole) << "the battle's picture has come too";
    Renderer::remove(battle);
}

TEST_F(HeldScreen, DrawsItsRenderTexturesInAHeldFrameOfTheirOwnOnceAllElseIsThere) {
    // A still picture in a render texture, as the battle's ground is.
    class Picture final : public View {
    public:
        int viewDepth() const override { return 0; }
        std::shared_ptr<Texture> viewTarget() const override { return target; }
        bool drawsAsBefore() const override { return draws > 0; }
        bool keepsItsPixels() const override { return true; }
        void drawView(DrawList& list) override {
            Mesh mesh;
            mesh.addQuad({0, 0, 20, 20}, Color::white().toBytes());
            list.drawSolid(mesh, {});
            ++draws;
        }

        std::shared_ptr<Texture> target = Texture::createRenderTarget(20, 20);
        int draws = 0;
    } picture;
    Renderer::instance().add(picture);
    hold();
    awaitPictures();
    // Once all is there, the picture alone is drawn, sent on to be filled while the frame is held.
    EXPECT_GE(framesHeldUntilShown(), 1);
    EXPECT_EQ(drawnAheadWhileHeld, 1);
    EXPECT_EQ(device->shown, 1);
    EXPECT_EQ(readied, 1);
    EXPECT_EQ(picture.draws, 1) << "the first frame shown stands on it";
    EXPECT_EQ(portraitsShown(), 6);
    Renderer::remove(picture);
}

TEST_F(HeldScreen, PicturesThatDoNotComeHoldTheFramesOnlySoLong) {
    PictureWorkers::instance(); // a pause holds only workers that have been made
    const PictureWorkers::Pause pause;
    hold();
    runFrames(Renderer::framesAwaitingPictures - 1);
    EXPECT_EQ(device->shown, 0);
    runFrames();
    EXPECT_EQ(readied, 1);
    EXPECT_EQ(device->shown, 1);
    EXPECT_EQ(portraitsShown(), 0); // stand-ins: the workers have not started
}

/// Counts the lists that it is given to draw, by the texture they draw into (null for the screen).
class CountingDevice final : public RenderDevice {
public:
    void draw(const DrawList& /*list*/, const std::shared_ptr<Texture>& target, Rgba8 /*background*/) override {
        ++draws[target.get()];
    }
    void present() override {}

    std::map<const Texture*, int> draws;
};

/// A view that draws a quad into a render texture, as a camera that shows a figure for the interface does.
class PictureView : public EngineTest, public View {
protected:
    PictureView() { Renderer::instance().add(*this); }
    ~PictureView() override { Renderer::remove(*this); }

    int viewDepth() const override { return 0; }
    std::shared_ptr<Texture> viewTarget() const override { return target; }
    float standsWithin() const override { return within; }
    void drawView(DrawList& list) override {
        Mesh mesh;
        mesh.addQuad({offset, 4, 10, 10}, tint.toBytes());
        list.draw(mesh, picture, Affine());
    }

    /// How many times the device filled the render texture after one more frame.
    int drawsAfterFrame(CountingDevice& device) {
        Renderer::instance().render(device, 32, 32);
        return device.draws[target.get()];
    }

    std::shared_ptr<Texture> target = Texture::createRenderTarget(32, 32);
    std::shared_ptr<Texture> picture = Texture::create(Bitmap(4, 4));
    float within = 0.5f;
    float offset = 4;
    Color tint = Color::white();
};

TEST_F(PictureView, StandsUntilWhatItShowsHasMovedFarEnoughFromWhatTheTextureHolds) {
    CountingDevice device;
    EXPECT_EQ(drawsAfterFrame(device), 1);
    offset = 4.3f; // each frame a little further: measured against what the texture holds, not the frame before
    EXPECT_EQ(drawsAfterFrame(device), 1);
    offset = 4.6f;
    EXPECT_EQ(drawsAfterFrame(device), 2);
    offset = 4.8f;
    EXPECT_EQ(drawsAfterFrame(device), 2);
    tint = Color{1, 1, 1, 0.5f}; // anything else that differs is drawn at once
    EXPECT_EQ(drawsAfterFrame(device), 3);
    EXPECT_EQ(drawsAfterFrame(device), 3);

    CountingDevice another; // it holds nothing of this texture yet
    EXPECT_EQ(drawsAfterFrame(another), 1);
    within = 0; // a view that cannot tell is drawn each frame
    EXPECT_EQ(drawsAfterFrame(device), 4);
    EXPECT_EQ(drawsAfterFrame(device), 5);
}

/// Tells, of each list it is given, whether it was drawn in the frame or after it was shown, and holds every render
/// texture that it drew into.
class OrderingDevice final : public RenderDevice {
public:
    void draw(const DrawList& /*list*/, const std::shared_ptr<Texture>& target, Rgba8 /*background*/) override {
        events.push_back(target ? "texture" : "screen");
        if (target)
            held.insert(target.get());
    }
    void drawAhead(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
        draw(list, target, background);
        events.back() = "texture ahead";
    }
    bool holds(const Texture& target) const override { return held.contains(&target); }
    void present() override { events.push_back("shown"); }

    std::vector<std::string> events;
    std::set<const Texture*> held;
};

/// A render texture of a figure that the screen may show a frame late, and a panel on the screen that shows it.
class LatePicture : public PictureView {
protected:
    struct Panel final : View {
        explicit Panel(LatePicture& owner) : owner(owner) { Renderer::instance().add(*this); }
        ~Panel() { Renderer::remove(*this); }
        int viewDepth() const override { return 1; }
        void drawView(DrawList& list) override {
            if (!owner.isShown)
                return;
            Mesh mesh;
            mesh.addQuad({0, 0, 32, 32}, Color::white().toBytes());
            list.draw(mesh, owner.target, Affine());
        }
        LatePicture& owner;
    };

    bool showsAFrameLate() const override { return late; }

    /// What the device was given in one more frame.
    std::vector<std::string> frame(OrderingDevice& device) {
        device.events.clear();
        Renderer::instance().render(device, 32, 32);
        return device.events;
    }

    Panel panel{*this};
    bool late = true;
    bool isShown = true;
};

TEST_F(LatePicture, IsDrawnAfterTheFrameIsShownWhileOnlyWhereItsVerticesLieChanges) {
    using Events = std::vector<std::string>;
    const Events inFrame{"texture", "screen", "shown"};
    const Events ahead{"screen", "shown", "texture ahead"};
    OrderingDevice device;
    EXPECT_EQ(frame(device), inFrame); // nothing held yet
    offset = 6;
    EXPECT_EQ(frame(device), ahead);
    offset = 9;
    EXPECT_EQ(frame(device), ahead);
    tint = Color{1, 1, 1, 0.5f}; // not a move: shown in its own frame
    EXPECT_EQ(frame(device), inFrame);
    EXPECT_EQ(frame(device), (Events{"screen", "shown"})); // as it was: nothing to draw

    // Nothing shows it: it is not drawn, and once shown again it is drawn in that frame.
    isShown = false;
    offset = 12;
    EXPECT_EQ(frame(device), (Events{"screen", "shown"}));
    isShown = true;
    offset = 13;
    EXPECT_EQ(frame(device), inFrame);

    late = false;
    offset = 15;
    EXPECT_EQ(frame(device), inFrame);
    OrderingDevice another; // which holds none of it
    late = true;
    offset = 17;
    EXPECT_EQ(frame(another), inFrame);
}

/// The sprite cache of coarse frames, which wait for the picture workers.
class CoarseSpriteCache : public EngineTest {
protected:
    /// How many of the sprites a coarse frame shows.
    static long drawAll(SpriteCache& cache, const std::vector<Sprite>& sprites, float density = 1) {
        cache.beginFrame(true);
        return std::ranges::count_if(
            sprites, [&](const Sprite& sprite) { return cache.findInTime(sprite, density, SpriteLook::Normal); });
    }

    static std::vector<Sprite> portraits(int count) {
        std::vector<Sprite> sprites;
        sprites.reserve(count);
        for (int i = 0; i < count; ++i)
            sprites.push_back(flagOfSize({200, float(200 + i)}));
        return sprites;
    }

    /// Red above blue.
    static Sprite flagOfSize(Vec2 size) {
        return Sprite({.size = size,
                       .shapes = fmt::format(R"(<rect width="{0}" height="{1}" fill="#00f"/>)"
                                             R"(<rect width="{0}" height="{2}" fill="#f00"/>)",
                                             size.x, size.y, size.y / 2)});
    }

    /// Whether the raster shows red above blue.
    static bool showsFlag(const SpriteCache::Raster& raster) {
        const Bitmap& pixels = raster.texture->bitmap();
        return pixels.at(raster.area.x + 2, raster.area.y + 2) == red &&
               pixels.at(raster.area.x + 2, raster.area.y + raster.area.height - 3) == blue;
    }

    /// Draws coarse frames until each of `shown` is there, all from one page, with a device that readies each new page
    /// at once, and notes the size of each page ordered meanwhile.
    static void showOnOnePage(SpriteCache& cache, const std::vector<Sprite>& shown, std::vector<Vec2i>& ordered) {
        for (int frames = 0; frames < 300; ++frames) {
            cache.checkOrderedPage([](const Texture&) { return true; });
            const long count = drawAll(cache, shown);
            if (const std::shared_ptr<Texture> page = cache.takeOrderedPage())
                ordered.emplace_back(page->width(), page->height());
            if (count == long(shown.size()) && cache.pageCount() == 1)
                return;
            awaitPictures();
        }
        ADD_FAILURE() << "not shown";
    }

    /// Forty large sprites, drawn in coarse frames until they all come from one page; each raster that a frame finds is
    /// checked, as the pages fill and are repacked.
    static void repackForty(const std::function<bool(const SpriteCache::Raster&)>& isWhole) {
        SpriteCache cache(std::chrono::microseconds(200));
        std::vector<Sprite> sprites;
        sprites.reserve(40);
        for (int i = 0; i < 40; ++i)
            sprites.push_back(flagOfSize({400, float(360 + i)}));
        int frames = 0;
        while (drawAll(cache, sprites) < 40 || cache.pageCount() != 1) {
            for (const Sprite& sprite : sprites) {
                if (const auto* raster = cache.findInTime(sprite, 1, SpriteLook::Normal)) {
                    ASSERT_TRUE(isWhole(*raster)) << "frame " << frames;
                }
            }
            awaitPictures();
            ASSERT_LT(++frames, 400);
        }
    }
};

TEST_F(CoarseSpriteCache, MakesOnlySmallSpritesInTheFrameAndTakesTheWorkersPixelsInAsTimeAllows) {
    SpriteCache cache(std::chrono::nanoseconds(1)); // any upload uses up a frame's time
    std::vector<Sprite> sprites = portraits(12);
    EXPECT_EQ(drawAll(cache, sprites), 0);
    EXPECT_EQ(drawAll(cache, sprites), 0); // ordered once, and not yet there
    awaitPictures();
    EXPECT_EQ(drawAll(cache, sprites), 1);
    EXPECT_EQ(drawAll(cache, sprites), 2); // what was drawn stays, and more comes in
    int frames = 2;
    while (drawAll(cache, sprites) < 12)
        ASSERT_LT(++frames, 12);
    for (const Sprite& sprite : sprites)
        EXPECT_TRUE(showsFlag(*cache.findInTime(sprite, 1, SpriteLook::Normal)));

    // A tiny sprite never made before is made at once, as far as the frame's time goes; a larger one is ordered.
    SpriteCache tinyOnes(std::chrono::microseconds(100));
    drawAll(tinyOnes, {flagOfSize({20, 20})}); // its first page comes from a worker
    awaitPictures();
    EXPECT_EQ(drawAll(tinyOnes, {flagOfSize({21, 21}), flagOfSize({22, 22})}), 1);
    EXPECT_EQ(drawAll(tinyOnes, {flagOfSize({40, 40})}), 0);

    sprites.push_back(flagOfSize({300, 300}));
    cache.beginFrame(false);
    EXPECT_TRUE(showsFlag(cache.find(sprites.back(), 1, SpriteLook::Normal))); // a screenshot waits for nothing
}

TEST_F(CoarseSpriteCache, AHeldPictureServesOnlyAFrameThatWantsItsVerySize) {
    // Held for a claim, as a stage's loading holds what its templates show: a frame that wants a neighbouring size,
    // which a picture of its own would serve, orders that size as it would have without it, and shows nothing until it
    // comes; one that wants the held size has it at once, neither made nor ordered in the frame.
    const auto holdFor = [](SpriteCache& cache, const Sprite& sprite, float density) {
        cache.beginFrame(true);
        cache.setOrderingOnly(true);
        cache.setHoldingOrders(true);
        EXPECT_EQ(cache.findInTime(sprite, density, SpriteLook::Normal), nullptr);
        cache.setHoldingOrders(false);
        cache.setOrderingOnly(false);
    };
    const Sprite flag = flagOfSize({200, 150});
    SpriteCache cache;
    holdFor(cache, flag, 1);
    awaitPictures();
    EXPECT_EQ(drawAll(cache, {flag}, 1.5f), 0);
    EXPECT_EQ(cache.missedInFrames(), 1);
    awaitPictures();
    EXPECT_EQ(drawAll(cache, {flag}, 1.5f), 1);
    EXPECT_EQ(cache.findInTime(flag, 1, SpriteLook::Normal)->level,
              cache.findInTime(flag, 1.5f, SpriteLook::Normal)->level);

    SpriteCache claiming;
    holdFor(claiming, flag, 1);
    awaitPictures();
    EXPECT_EQ(drawAll(claiming, {flag}, 1), 1);
    EXPECT_TRUE(showsFlag(*claiming.findInTime(flag, 1, SpriteLook::Normal)));
    EXPECT_EQ(claiming.missedInFrames(), 0);
    EXPECT_EQ(claiming.madeInFrames(), 0);
}

TEST_F(CoarseSpriteCache, KnowsWhereEachRasterIsOpaqueAndWhichOfItsCornersShowNothing) {
    // A framed block, a round-cornered panel with a rim, a faint wash and a disc off the middle.
    const std::vector<Sprite> sprites{
        Sprite({.size = {10, 8}, .shapes = R"(<rect x="2" y="1" width="6" height="5" fill="#fff"/>)"}),
        Sprite({.size = {40, 30},
                .shapes = R"(<rect x="2" y="2" width="36" height="26" rx="9" fill="#fff" stroke="#222" )"
                          R"(stroke-width="2"/>)"}),
        Sprite({.size = {20, 20}, .shapes = R"(<rect width="20" height="20" fill="#fff" fill-opacity="0.5"/>)"}),
        Sprite({.size = {30, 20}, .shapes = R"(<circle cx="12" cy="10" r="9" fill="#fff"/>)"})};
    const auto check = [](const SpriteCache::Raster& raster) {
        const Bitmap& page = raster.texture->bitmap();
        std::int64_t largestRow = 0;
        // Of each corner, top left first and on round, the least sum of a pixel's places from it along the two sides
        // among the pixels that show something.
        std::array<int, 4> nearestShown{};
        nearestShown.fill(std::min(raster.area.width, raster.area.height));
        for (int y = 0; y < raster.area.height; ++y) {
            int run = 0;
            for (int x = 0; x < raster.area.width; ++x) {
                const Rgba8 pixel = page.at(raster.area.x + x, raster.area.y + y);
                if (pixel.a != 0) {
                    const int right = raster.area.width - 1 - x;
                    const int below = raster.area.height - 1 - y;
                    for (const auto& [corner, sum] : {std::pair{0, x + y}, std::pair{1, right + y},
                                                      std::pair{2, right + below}, std::pair{3, x + below}})
                        nearestShown[std::size_t(corner)] = std::min(nearestShown[std::size_t(corner)], sum);
                }
                const bool isOpaque = pixel.a == 255;
                run = isOpaque ? run + 1 : 0;
                largestRow = std::max<std::int64_t>(largestRow, run);
                const PixelRect at{x, y, 1, 1};
                if (intersection(raster.opaque, at) == at) {
                    EXPECT_TRUE(isOpaque) << x << "," << y;
                }
            }
        }
        // No rectangle of opaque pixels one row high is larger than the one found.
        EXPECT_GE(std::int64_t{raster.opaque.width} * std::max(raster.opaque.height, 0), largestRow);
        EXPECT_EQ(raster.clearCorners, nearestShown);
    };
    // Made in the frame, and by a worker: both know the same.
    SpriteCache inFrame;
    SpriteCache fromWorkers(std::chrono::nanoseconds(1));
    inFrame.beginFrame(false);
    int frames = 0;
    while (drawAll(fromWorkers, sprites, 4) < std::ssize(sprites)) {
        awaitPictures();
        ASSERT_LT(++frames, 20);
    }
    for (const Sprite& sprite : sprites) {
        const SpriteCache::Raster& made = inFrame.find(sprite, 4, SpriteLook::Normal);
        check(made);
        const SpriteCache::Raster* delivered = fromWorkers.findInTime(sprite, 4, SpriteLook::Normal);
        ASSERT_NE(delivered, nullptr);
        EXPECT_EQ(delivered->opaque, made.opaque);
        EXPECT_EQ(delivered->clearCorners, made.clearCorners);
    }
    // The block at four pixels to the art pixel, within the raster's margin of one.
    const SpriteCache::Raster& block = inFrame.find(sprites[0], 4, SpriteLook::Normal);
    ASSERT_EQ(block.area.width, 42);
    EXPECT_EQ(block.opaque, (PixelRect{9, 5, 24, 20}));
    const SpriteCache::Raster& panel = inFrame.find(sprites[1], 4, SpriteLook::Normal);
    EXPECT_GT(panel.opaque.width * panel.opaque.height, 90 * 60);
    EXPECT_TRUE(inFrame.find(sprites[2], 4, SpriteLook::Normal).opaque.isEmpty());
    // Nine pixels to the block's left and five above it, margin included; none beside the wash; the disc lies nearer
    // its left side than its right.
    EXPECT_EQ(block.clearCorners[0], 14);
    EXPECT_EQ(inFrame.find(sprites[2], 4, SpriteLook::Normal).clearCorners, (std::array<int, 4>{}));
    const auto& disc = inFrame.find(sprites[3], 4, SpriteLook::Normal).clearCorners;
    EXPECT_GT(disc[0], 20);
    EXPECT_GT(disc[1], disc[0]);
}

/// The largest rectangle of pixels all of one colour, of 3 by 3 at least, and the longest bands of rows and of columns
/// each like the one before, found the slow way: for each pair of rows, the columns of one colour between them.
struct AlikeParts {
    std::int64_t uniformArea = 0;
    PixelRect alikeRows, alikeColumns;
};
AlikeParts alikePartsOf(const Bitmap& pixels) {
    const int width = pixels.width(), height = pixels.height();
    AlikeParts parts;
    for (int top = 0; top + 2 < height; ++top) {
        for (int bottom = top + 2; bottom < height; ++bottom) {
            int run = 0;
            for (int x = 0; x < width; ++x) {
                bool isOne = true;
                for (int y = top + 1; y <= bottom && isOne; ++y)
                    isOne = pixels.at(x, y) == pixels.at(x, top);
                run = !isOne ? 0 : run > 0 && pixels.at(x, top) == pixels.at(x - 1, top) ? run + 1 : 1;
                if (run >= 3)
                    parts.uniformArea = std::max(parts.uniformArea, std::int64_t{run} * (bottom - top + 1));
            }
        }
    }
    // The first of the longest runs, as its start and length; none shorter than 3.
    const auto longest = [](int count, const std::function<bool(int)>& isLikeLast) {
        std::pair<int, int> best{0, 1};
        for (int i = 1, run = 1; i < count; ++i) {
            run = isLikeLast(i) ? run + 1 : 1;
            if (run > best.second)
                best = {i - run + 1, run};
        }
        return best.second < 3 ? std::pair(0, 0) : best;
    };
    const auto [firstRow, rows] = longest(height, [&](int y) {
        for (int x = 0; x < width; ++x)
            if (!(pixels.at(x, y) == pixels.at(x, y - 1)))
                return false;
        return true;
    });
    const auto [firstColumn, columns] = longest(width, [&](int x) {
        for (int y = 0; y < height; ++y)
            if (!(pixels.at(x, y) == pixels.at(x - 1, y)))
                return false;
        return true;
    });
    if (rows > 0)
        parts.alikeRows = {0, firstRow, width, rows};
    if (columns > 0)
        parts.alikeColumns = {firstColumn, 0, columns, height};
    return parts;
}

TEST_F(CoarseSpriteCache, WhatAnOrderAheadFindsMadeCountsAsDrawnSoThatASweepKeepsIt) {
    // Made, then left undrawn for longer than a sweep keeps a picture, but ordered ahead near the second sweep.
    const Sprite flag = flagOfSize({200, 200});
    for (const bool keeping : {false, true}) {
        SpriteCache cache;
        cache.beginFrame(false);
        cache.find(flag, 1, SpriteLook::Normal);
        for (int frame = 0; frame < 3500; ++frame)
            cache.beginFrame(true);
        cache.setOrderingOnly(true);
        cache.setKeepingFound(keeping);
        EXPECT_EQ(cache.findInTime(flag, 1, SpriteLook::Normal), nullptr);
        cache.setKeepingFound(false);
        cache.setOrderingOnly(false);
        EXPECT_FALSE(cache.isAwaitingOrders()) << "what is made is not ordered again";
        const std::uint64_t places = cache.placesVersion();
        for (int frame = 0; frame < 200; ++frame)
            cache.beginFrame(true);
        EXPECT_EQ(cache.placesVersion() == places, keeping) << (keeping ? "kept" : "swept");
    }
}

TEST_F(CoarseSpriteCache, KnowsWhereEachRasterIsOfOneColourAndWhereItsRowsAndColumnsRepeat) {
    // A framed panel, a band down the middle of a clear picture, stripes across and down, and a speck.
    const std::vector<Sprite> sprites{
        Sprite({.size = {40, 30},
                .shapes = R"(<rect x="2" y="2" width="36" height="26" rx="9" fill="#fff" stroke="#222" )"
                          R"(stroke-width="2"/>)"}),
        Sprite({.size = {20, 16}, .shapes = R"(<rect x="8" width="4" height="16" fill="#c33"/>)"}),
        Sprite({.size = {18, 18},
                .shapes = R"(<rect width="18" height="6" fill="#c33"/><rect y="6" width="18" height="6" fill="#3c3"/>)"
                          R"(<rect y="12" width="18" height="6" fill="#33c"/>)"}),
        Sprite({.size = {18, 18},
                .shapes = R"(<rect width="6" height="18" fill="#c33"/><rect x="6" width="6" height="18" fill="#3c3"/>)"
                          R"(<circle cx="15" cy="9" r="3" fill="#33c"/>)"}),
        Sprite({.size = {1, 1}, .shapes = R"(<rect width="1" height="1" fill="#fff"/>)"})};
    SpriteCache inFrame;
    inFrame.beginFrame(false);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SpriteCache::Raster& raster = inFrame.find(sprites[i], 2, SpriteLook::Normal);
        Bitmap pixels(raster.area.width, raster.area.height);
        pixels.copy(raster.texture->bitmap(), raster.area, 0, 0);
        const AlikeParts expected = alikePartsOf(pixels);
        const PixelRect& uniform = raster.uniform;
        EXPECT_EQ(std::int64_t{uniform.width} * std::max(uniform.height, 0), expected.uniformArea) << i;
        for (int y = uniform.y; y < uniform.y + uniform.height; ++y)
            for (int x = uniform.x; x < uniform.x + uniform.width; ++x)
                ASSERT_EQ(pixels.at(x, y), raster.uniformColor) << x << "," << y;
        EXPECT_EQ(raster.alikeRows, expected.alikeRows) << i;
        EXPECT_EQ(raster.alikeColumns, expected.alikeColumns) << i;
    }
}

TEST_F(CoarseSpriteCache, LeavesASpriteThatCostsMoreThanTheFrameHasLeftToTheWorkers) {
    SpriteCache cache(std::chrono::microseconds(1));
    const Sprite sprite = flagOfSize({90, 90});
    cache.beginFrame(false);
    ASSERT_TRUE(showsFlag(cache.find(sprite, 1, SpriteLook::Normal))); // what that took is now known

    // Its grey look has no pixels yet, and making them would take longer than a coarse frame has.
    cache.beginFrame(true);
    EXPECT_EQ(cache.findInTime(sprite, 1, SpriteLook::Grey), nullptr);
    EXPECT_EQ(cache.standInsThisFrame(), 1);
    awaitPictures();
    cache.beginFrame(true);
    EXPECT_NE(cache.findInTime(sprite, 1, SpriteLook::Grey), nullptr);
    EXPECT_EQ(cache.standInsThisFrame(), 0);
}

TEST_F(CoarseSpriteCache, CountsBringingPicturesAcrossAndTakesTheRestInTheNextFramesInTheOrderDrawn) {
    const std::vector<Sprite> sprites = portraits(7);
    // As a device that takes 20 ms over each piece that it brings across: two fit in the frame's 50.
    SpriteCache cache(std::chrono::milliseconds(50));
    cache.setBringingAcross(std::chrono::milliseconds(20), 0);
    EXPECT_EQ(drawAll(cache, sprites), 0);
    awaitPictures(); // they all come at once
    std::vector<long> shownByFrame;
    for (int frames = 0; frames < 20 && (shownByFrame.empty() || shownByFrame.back() < 7); ++frames) {
        cache.beginFrame(true);
        long shown = 0;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const SpriteCache::Raster* raster = cache.findInTime(sprites[i], 1, SpriteLook::Normal);
            if (!raster)
                continue;
            EXPECT_EQ(long(i), shown) << "taken out of the order drawn";
            EXPECT_TRUE(showsFlag(*raster));
            ++shown;
        }
        shownByFrame.push_back(shown);
    }
    ASSERT_EQ(shownByFrame.back(), 7);
    // One at least in each frame and two at most; what a frame took stays.
    for (std::size_t frame = 0; frame < shownByFrame.size(); ++frame) {
        const long before = frame == 0 ? 0 : shownByFrame[frame - 1];
        EXPECT_GE(shownByFrame[frame] - before, 1) << frame;
        EXPECT_LE(shownByFrame[frame] - before, 2) << frame;
    }

    // Without that cost the frame's time takes them all at once: all that a busy machine may take over them.
    SpriteCache unbounded(std::chrono::minutes(1));
    EXPECT_EQ(drawAll(unbounded, sprites), 0);
    awaitPictures();
    EXPECT_EQ(drawAll(unbounded, sprites), 7);
}

TEST_F(CoarseSpriteCache, APageSizedForPicturesShownInPlaceOfTheRestShrinksToThemAndLetsTheRestGo) {
    std::vector<Sprite> loading; // what a loading screen showed: enough to grow the page to 2048 by 2048
    for (int i = 0; i < 16; ++i)
        loading.push_back(flagOfSize({400, 300 + 0.001f * float(i)}));
    const std::vector<Sprite> home{flagOfSize({200, 100}), flagOfSize({100, 200}), flagOfSize({900, 900})};
    SpriteCache cache(std::chrono::minutes(1));
    std::vector<Vec2i> ordered;
    std::vector<Sprite> all = loading;
    all.insert(all.end(), home.begin(), home.end() - 1);
    showOnOnePage(cache, all, ordered);
    ASSERT_EQ(cache.currentPageSize(), Vec2i(2048));

    cache.beginFrame(true);
    cache.setMeasuringOnly(true);
    for (const Sprite& sprite : home)
        cache.findInTime(sprite, 1, SpriteLook::Normal);
    cache.setMeasuringOnly(false);
    cache.expectInstead();
    EXPECT_EQ(cache.currentPageSize(), Vec2i(1024));
    const std::shared_ptr<Texture> page = cache.takeOrderedPage();
    ASSERT_NE(page, nullptr) << "ordered at once";
    EXPECT_EQ(Vec2i(page->width(), page->height()), Vec2i(1024));
    // What was shown before stays whole on the old page while the rasters move; the rest is gone.
    const std::vector<Sprite> kept(home.begin(), home.end() - 1);
    EXPECT_EQ(drawAll(cache, kept), 2);
    EXPECT_EQ(drawAll(cache, {loading[0]}), 0);
    ordered.clear();
    showOnOnePage(cache, home, ordered);
    EXPECT_EQ(cache.currentPageSize(), Vec2i(1024));
    for (const Sprite& sprite : home)
        EXPECT_TRUE(showsFlag(*cache.findInTime(sprite, 1, SpriteLook::Normal)));

    // Pictures that need no other page leave it as it is.
    cache.setMeasuringOnly(true);
    for (const Sprite& sprite : home)
        cache.findInTime(sprite, 1, SpriteLook::Normal);
    cache.setMeasuringOnly(false);
    cache.expectInstead();
    EXPECT_EQ(cache.takeOrderedPage(), nullptr);
    EXPECT_EQ(drawAll(cache, home), 3);
}

TEST_F(CoarseSpriteCache, ShowsTheNearestSizeWhileTheRightOneIsOnItsWay) {
    SpriteCache cache;
    const std::vector<Sprite> sprites{flagOfSize({100, 100})};
    drawAll(cache, sprites);
    awaitPictures();
    ASSERT_EQ(drawAll(cache, sprites), 1);
    const int small = cache.findInTime(sprites[0], 1, SpriteLook::Normal)->area.width;

    cache.beginFrame(true);
    const SpriteCache::Raster* standIn = cache.findInTime(sprites[0], 4, SpriteLook::Normal);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->area.width, small);
    awaitPictures();
    cache.beginFrame(true);
    EXPECT_GT(cache.findInTime(sprites[0], 4, SpriteLook::Normal)->area.width, 3 * small);
}

TEST_F(CoarseSpriteCache, ADrawingIsNotCopiedOnceTheSizeThatItWantedHasComeInPlaceOfTheLargerOneThatServedIt) {
    // A crest on cards that grow past their size and settle, one after another: on its way up the first card ordered
    // the size that it settles at, and the size above it for its overshoot, which came first and serves it settled.
    // The size wanted comes later, for a card still growing, which wants less; drawn again, the settled card takes it.
    SpriteCache cache;
    const Sprite crest = flagOfSize({90, 90});
    constexpr float settled = 1, overshoot = 1.3f, growing = 0.6f;
    cache.beginFrame(true);
    ASSERT_EQ(cache.findInTime(crest, settled, SpriteLook::Normal), nullptr);
    ASSERT_EQ(cache.findInTime(crest, overshoot, SpriteLook::Normal), nullptr);
    awaitPictures();
    cache.beginFrame(true);
    ASSERT_NE(cache.findInTime(crest, overshoot, SpriteLook::Normal), nullptr);
    const auto drawSettled = [&](DrawList& list) { list.draw(crest, Affine::scaling(Vec2(settled))); };
    DrawList before;
    before.reset(200, 200);
    before.useSprites(cache);
    const DrawList::Mark from = before.mark();
    drawSettled(before);
    const DrawList::Mark to = before.mark();
    const int servedBy = before.spritesTakenWithin(from, to).front().level;

    cache.beginFrame(true);
    ASSERT_NE(cache.findInTime(crest, growing, SpriteLook::Normal), nullptr);
    DrawList afresh, copied;
    for (DrawList* list : {&afresh, &copied}) {
        list->reset(200, 200);
        list->useSprites(cache);
    }
    drawSettled(afresh);
    ASSERT_LT(afresh.spritesTakenWithin({}, afresh.mark()).front().level, servedBy) << "the nearer size";
    EXPECT_FALSE(copied.copy(before, from, to)) << "drawing it again takes another size";
}

TEST_F(CoarseSpriteCache, RasterisesAStretchAtItsOwnPixelsAndShowsTheSpritesOwnSizeMeanwhile) {
    SpriteCache cache;
    const std::vector<Sprite> sprites{flagOfSize({100, 100})};
    cache.beginFrame(false);
    const SpriteCache::Raster own = cache.find(sprites[0], 1, SpriteLook::Normal);
    ASSERT_EQ(own.area.width, 102);

    // Stretched down to 160 pixels: the sprite's own size stands in until the stretch has come, which is not kept.
    cache.beginFrame(true);
    const SpriteCache::Raster* standIn = cache.findInTime(sprites[0], 1, SpriteLook::Normal, {0, 160});
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->area, own.area);
    EXPECT_EQ(cache.standInsThisFrame(), 1);
    awaitPictures();
    cache.beginFrame(true);
    const SpriteCache::Raster* stretched = cache.findInTime(sprites[0], 1, SpriteLook::Normal, {0, 160});
    ASSERT_NE(stretched, nullptr);
    EXPECT_EQ(stretched->area.width, 102);
    EXPECT_EQ(stretched->area.height, 162);
    EXPECT_TRUE(showsFlag(*stretched));
    EXPECT_EQ(cache.standInsThisFrame(), 0);

    // A stretch to the pixels that the sprite's own size has already is that size.
    EXPECT_EQ(cache.findInTime(sprites[0], 1, SpriteLook::Normal, {100, 0})->area, own.area);
    EXPECT_EQ(cache.standInsThisFrame(), 0);

    // One so tall and thin that it would hold a row of the page nearly alone gets a texture of its own.
    const std::vector<Sprite> strip{flagOfSize({10, 100})};
    cache.beginFrame(false);
    const SpriteCache::Raster& tall = cache.find(strip[0], 1, SpriteLook::Normal, {0, 900});
    EXPECT_EQ(tall.area, (PixelRect{0, 0, 12, 902}));
    EXPECT_NE(tall.texture, own.texture);
    EXPECT_TRUE(showsFlag(tall));
    EXPECT_EQ(cache.pageCount(), 1u);
}

TEST_F(CoarseSpriteCache, RepacksAPageAtATimeAndKeepsEveryPictureWhole) {
    repackForty(showsFlag);
}

TEST_F(CoarseSpriteCache, RepacksAFullPageOntoOneNewPageRatherThanSpillOntoAnotherOfItsSizeFirst) {
    SpriteCache cache;
    std::vector<Sprite> sprites; // six fill a first page, two to a row, and the seventh finds no row
    for (int i = 0; i < 10; ++i)
        sprites.push_back(flagOfSize({400, 300 + 0.001f * float(i)}));
    const std::vector<Sprite> firstSix(sprites.begin(), sprites.begin() + 6);
    int pagesOrdered = 0;
    // Until each is shown, and all from one page.
    const auto drawUntilShown = [&](const std::vector<Sprite>& shown) {
        for (int frames = 0; frames < 100; ++frames) {
            const long count = drawAll(cache, shown);
            pagesOrdered += cache.takeOrderedPage() != nullptr;
            const auto onFirstPage = [&](const Sprite& sprite) {
                return cache.findInTime(sprite, 1, SpriteLook::Normal)->texture ==
                       cache.findInTime(shown[0], 1, SpriteLook::Normal)->texture;
            };
            if (count == long(shown.size()) && std::ranges::all_of(shown, onFirstPage))
                return;
            awaitPictures();
        }
        FAIL() << "not shown";
    };
    drawUntilShown(firstSix);
    ASSERT_EQ(pagesOrdered, 1);
    const std::shared_ptr<Texture> firstPage = cache.findInTime(sprites[0], 1, SpriteLook::Normal)->texture;
    ASSERT_EQ(firstPage->width() * firstPage->height(), 1024 * 1024);

    pagesOrdered = 0;
    drawUntilShown(sprites);
    EXPECT_EQ(pagesOrdered, 1) << "the larger page that it was repacked onto, and none before it";
    for (const Sprite& sprite : sprites) {
        const SpriteCache::Raster* raster = cache.findInTime(sprite, 1, SpriteLook::Normal);
        ASSERT_NE(raster, nullptr);
        EXPECT_NE(raster->texture, firstPage);
        EXPECT_TRUE(showsFlag(*raster));
    }
}

TEST_F(CoarseSpriteCache, PacksAPageThatFillsWithWhatHasGoneAfreshInItsOwnPlace) {
    // A first page, which six fill, two to a row; and a larger one, for the twenty-four shown first, which thirty
    // fill, five to a row, and which a repack for the few that stay would otherwise shrink, for the next to fill again.
    for (const auto& [first, filling, side] : {std::tuple(6, 6, 1024), std::tuple(24, 30, 2048)}) {
        SCOPED_TRACE(side);
        SpriteCache cache;
        CardStandIn card;
        // Each of its own colour, so that one moved onto the place of another shows which it is.
        std::vector<Sprite> sprites;
        const auto colourOf = [](std::size_t i) { return Rgba8{std::uint8_t(7 * i), 0, 255, 255}; };
        for (std::size_t i = 0; i < std::size_t(filling) + 3; ++i) {
            sprites.push_back(Sprite(
                {.size = {400, 300 + 0.001f * float(i)},
                 .shapes = fmt::format(R"(<rect width="400" height="301" fill="#{:02x}00ff"/>)", colourOf(i).r)}));
        }
        int pagesOrdered = 0;
        std::shared_ptr<Texture> page;
        // Until each is shown from the one page, whose copy on the card shows it too.
        const auto drawUntilShown = [&](const std::vector<std::size_t>& shown) {
            std::vector<Sprite> drawn;
            for (const std::size_t i : shown)
                drawn.push_back(sprites[i]);
            const auto isOnPage = [&](std::size_t i) {
                const SpriteCache::Raster* raster = cache.findInTime(sprites[i], 1, SpriteLook::Normal);
                const int x = raster->area.x + raster->area.width / 2;
                const int y = raster->area.y + raster->area.height / 2;
                return raster->texture == page && raster->texture->bitmap().at(x, y) == colourOf(i) &&
                       card.upload(raster->texture).at(x, y) == colourOf(i);
            };
            for (int frames = 0; frames < 200; ++frames) {
                const long count = drawAll(cache, drawn);
                pagesOrdered += cache.takeOrderedPage() != nullptr;
                if (count == long(shown.size())) {
                    page = page ? page : cache.findInTime(drawn[0], 1, SpriteLook::Normal)->texture;
                    if (std::ranges::all_of(shown, isOnPage))
                        return;
                }
                awaitPictures();
            }
            FAIL() << "not shown";
        };
        const auto upTo = [](int count) {
            std::vector<std::size_t> indices(static_cast<std::size_t>(count));
            std::iota(indices.begin(), indices.end(), 0);
            return indices;
        };
        drawUntilShown(upTo(first));
        drawUntilShown(upTo(filling));
        ASSERT_EQ(pagesOrdered, 1);
        ASSERT_EQ(cache.currentPageSize(), Vec2i(side));
        // Three stay on the screen, and the rest have long gone when three new ones find the page full.
        for (int frame = 0; frame < 130; ++frame)
            drawAll(cache, {sprites[0], sprites[2], sprites[4]});
        const auto last = std::size_t(filling);
        drawUntilShown({0, 2, 4, last, last + 1, last + 2});
        EXPECT_EQ(pagesOrdered, 1) << "no new page for the device to make";
        EXPECT_EQ(cache.currentPageSize(), Vec2i(side));
    }
}

TEST_F(CoarseSpriteCache, SizesAPageForWhatIsOrderedAsWellAsForWhatHasCome) {
    std::vector<Sprite> sprites; // six fill a page of the first size, two to a row, and fifteen one of the next
    for (int i = 0; i < 16; ++i)
        sprites.push_back(flagOfSize({400, 300 + 0.001f * float(i)}));
    const auto first = [&](int count) { return std::vector<Sprite>(sprites.begin(), sprites.begin() + count); };
    // Frames that take in one raster at most, as busy ones do: what is ordered comes in a raster at a time, and a page
    // sized to what has come so far would grow a step at a time, a new page each.
    const auto pagesOrdered = [&](const std::vector<std::vector<Sprite>>& screens) {
        SpriteCache cache(std::chrono::nanoseconds(1));
        std::vector<Vec2i> ordered;
        for (const std::vector<Sprite>& shown : screens) {
            showOnOnePage(cache, shown, ordered);
            if (::testing::Test::HasFailure())
                return ordered;
            for (const Sprite& sprite : shown)
                EXPECT_TRUE(showsFlag(*cache.findInTime(sprite, 1, SpriteLook::Normal)));
        }
        return ordered;
    };
    EXPECT_THAT(pagesOrdered({first(7)}), ElementsAre(Vec2i(2048, 1024))) << "the first page, large enough for all";
    EXPECT_THAT(pagesOrdered({first(3), sprites}), ElementsAre(Vec2i(1024), Vec2i(2048)))
        << "one larger page for all that is to come";
    EXPECT_THAT(pagesOrdered({first(3), first(8), sprites}), ElementsAre(Vec2i(1024), Vec2i(2048, 1024), Vec2i(2048)))
        << "a page that fills again soon after it grew grows again, rather than spill onto another of its size first";
}

TEST_F(CoarseSpriteCache, OrdersALargerPageAsSoonAsWhatIsOrderedCouldFindNoRowEvenPackedAfresh) {
    std::vector<Sprite> six; // two to a row, three rows: a page of the first size with a strip left at the bottom
    for (int i = 0; i < 6; ++i)
        six.push_back(flagOfSize({400, 300 + 0.001f * float(i)}));
    SpriteCache cache(std::chrono::nanoseconds(1));
    std::vector<Vec2i> ordered;
    showOnOnePage(cache, six, ordered);
    ASSERT_THAT(ordered, ElementsAre(Vec2i(1024)));

    const Sprite small = flagOfSize({60, 40});
    cache.beginFrame(true);
    EXPECT_EQ(cache.findInTime(small, 1, SpriteLook::Normal), nullptr);
    cache.beginFrame(true);
    EXPECT_EQ(cache.takeOrderedPage(), nullptr) << "the end of a row takes it";

    // Too tall for the strip and too wide for the ends of the rows, and more than packing the page afresh could make
    // room for: the page that takes them all is ordered the frame after, before their pixels have come, rather than
    // once they have found the page full and it has been packed afresh for nothing.
    std::vector<Sprite> large;
    for (int i = 0; i < 3; ++i)
        large.push_back(flagOfSize({600, 600 + 0.001f * float(i)}));
    cache.beginFrame(true);
    for (const Sprite& sprite : large)
        EXPECT_EQ(cache.findInTime(sprite, 1, SpriteLook::Normal), nullptr);
    cache.beginFrame(true);
    const std::shared_ptr<Texture> page = cache.takeOrderedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Vec2i(page->width(), page->height()), Vec2i(2048));

    std::vector<Sprite> shown = six;
    shown.push_back(small);
    shown.insert(shown.end(), large.begin(), large.end());
    showOnOnePage(cache, shown, ordered);
    EXPECT_THAT(ordered, ElementsAre(Vec2i(1024))) << "no page between, nor after it";
    for (const Sprite& sprite : shown)
        EXPECT_TRUE(showsFlag(*cache.findInTime(sprite, 1, SpriteLook::Normal)));
}

TEST_F(CoarseSpriteCache, MeasuresEachSizeOnceWithoutOrderingIt) {
    SpriteCache cache;
    const Sprite sprite = flagOfSize({100, 80});
    cache.beginFrame(true);
    cache.setMeasuringOnly(true);
    EXPECT_EQ(cache.findInTime(sprite, 1, SpriteLook::Normal), nullptr);
    cache.findInTime(sprite, 1.02f, SpriteLook::Normal);              // the same size: counted once
    cache.findInTime(sprite, 1, SpriteLook::Grey);                    // another look is another raster
    cache.findInTime(sprite, 4, SpriteLook::Normal);                  // and so is another size
    cache.findInTime(flagOfSize({1100, 200}), 1, SpriteLook::Normal); // too wide to share a page: not counted
    cache.setMeasuringOnly(false);
    const auto pixelsAt = [&](float density) {
        const PixelRect area = cache.find(sprite, density, SpriteLook::Normal).area;
        return std::int64_t{area.width} * area.height;
    };
    EXPECT_EQ(cache.measuredPixels(), 2 * pixelsAt(1) + pixelsAt(4));
    EXPECT_EQ(cache.standInsThisFrame(), 0);

    SpriteCache untouched;
    untouched.beginFrame(true);
    untouched.setMeasuringOnly(true);
    untouched.findInTime(sprite, 1, SpriteLook::Normal);
    untouched.setMeasuringOnly(false);
    PictureWorkers::waitUntilIdle();
    EXPECT_EQ(untouched.takeOrderedPage(), nullptr) << "nothing ordered, so no page either";
    EXPECT_EQ(untouched.pageCount(), 0u);
}

TEST_F(CoarseSpriteCache, MakesTheExpectedPageOnceBeforeWhatFillsItIsDrawn) {
    std::vector<Sprite> sprites; // as above: three on a first page, then sixteen that a page of 2048 by 2048 holds
    for (int i = 0; i < 16; ++i)
        sprites.push_back(flagOfSize({400, 300 + 0.001f * float(i)}));
    const std::vector<Sprite> firstThree(sprites.begin(), sprites.begin() + 3);
    const std::vector<Sprite> firstEight(sprites.begin(), sprites.begin() + 8);
    SpriteCache cache(std::chrono::nanoseconds(1)); // a raster a frame at most, as in busy frames
    const auto readied = [](const Texture&) { return true; };
    std::vector<Vec2i> ordered;
    bool isFirstShown = false;
    const auto showAll = [&](const std::vector<Sprite>& shown) {
        for (int frames = 0; frames < 300; ++frames) {
            cache.checkOrderedPage(readied);
            const long count = drawAll(cache, shown);
            if (const std::shared_ptr<Texture> page = cache.takeOrderedPage())
                ordered.emplace_back(page->width(), page->height());
            // What was shown before stays whole while the page is repacked.
            for (const Sprite& sprite : firstThree) {
                const SpriteCache::Raster* raster = cache.findInTime(sprite, 1, SpriteLook::Normal);
                EXPECT_TRUE(!isFirstShown || (raster && showsFlag(*raster))) << frames;
            }
            if (count == long(shown.size()) && cache.pageCount() == 1)
                return;
            awaitPictures();
        }
        ADD_FAILURE() << "not shown";
    };
    showAll(firstThree);
    isFirstShown = true;
    ASSERT_THAT(ordered, ElementsAre(Vec2i(1024)));

    cache.setMeasuringOnly(true);
    for (const Sprite& sprite : sprites)
        cache.findInTime(sprite, 1, SpriteLook::Normal);
    cache.setMeasuringOnly(false);
    cache.expect(cache.measuredPixels());
    EXPECT_FALSE(cache.hasExpectedPage());
    ASSERT_NE(cache.takeOrderedPage(), nullptr) << "ordered at once";
    ordered.emplace_back(2048);
    // The page comes while nothing new is drawn, as while a stage loads.
    for (int frames = 0; !cache.hasExpectedPage(); ++frames) {
        cache.checkOrderedPage(readied);
        ASSERT_EQ(drawAll(cache, firstThree), 3);
        awaitPictures();
        ASSERT_LT(frames, 100);
    }
    showAll(firstEight);
    showAll(sprites);
    EXPECT_THAT(ordered, ElementsAre(Vec2i(1024), Vec2i(2048)))
        << "no page between, where it would otherwise grow twice as they come";

    // Fewer pixels than the page holds leave it as it is.
    cache.expect(1000);
    EXPECT_TRUE(cache.hasExpectedPage());
    EXPECT_EQ(cache.takeOrderedPage(), nullptr);
    EXPECT_EQ(cache.currentPageSize(), Vec2i(2048));
}

TEST_F(CoarseSpriteCache, OrdersAPageAtOnceForWhatIsAboutToBeShownBesideWhatItHolds) {
    std::vector<Sprite> sprites; // three on a first page, then sixteen that a page of 2048 by 2048 holds
    for (int i = 0; i < 16; ++i)
        sprites.push_back(flagOfSize({400, 300 + 0.001f * float(i)}));
    const std::vector<Sprite> firstThree(sprites.begin(), sprites.begin() + 3);
    SpriteCache cache(std::chrono::nanoseconds(1));
    std::vector<Vec2i> ordered;
    showOnOnePage(cache, firstThree, ordered);
    // The next screen shows the three again, and thirteen more.
    cache.setMeasuringOnly(true);
    for (const Sprite& sprite : sprites)
        cache.findInTime(sprite, 1, SpriteLook::Normal);
    cache.setMeasuringOnly(false);
    EXPECT_EQ(cache.measuredNewPixels() * 16, cache.measuredPixels() * 13) << "those held are not new";
    cache.expectBeside(cache.measuredNewPixels());
    const std::shared_ptr<Texture> page = cache.takeOrderedPage();
    ASSERT_NE(page, nullptr) << "ordered at once";
    ordered.emplace_back(page->width(), page->height());
    showOnOnePage(cache, sprites, ordered);
    EXPECT_THAT(ordered, ElementsAre(Vec2i(1024), Vec2i(2048)));
    for (const Sprite& sprite : sprites)
        EXPECT_TRUE(showsFlag(*cache.findInTime(sprite, 1, SpriteLook::Normal)));

    cache.expectBeside(0); // what it holds fits already
    EXPECT_EQ(cache.takeOrderedPage(), nullptr);
}

TEST_F(CoarseSpriteCache, TellsWhetherTheDeviceHasReadiedTheExpectedPage) {
    SpriteCache cache;
    drawAll(cache, portraits(1));
    awaitPictures();
    drawAll(cache, portraits(1));
    cache.takeOrderedPage();
    cache.expect(1'500'000);
    ASSERT_NE(cache.takeOrderedPage(), nullptr);
    for (int frame = 0; frame < 30; ++frame) { // within the while that a new page waits for the device
        cache.checkOrderedPage([](const Texture&) { return false; });
        drawAll(cache, portraits(1));
        awaitPictures();
        ASSERT_FALSE(cache.hasExpectedPage()) << frame;
    }
    cache.checkOrderedPage([](const Texture&) { return true; });
    EXPECT_TRUE(cache.hasExpectedPage());
}

TEST_F(CoarseSpriteCache, LetsACardHoldItsPagesAndRepacksThemFromBandsReadBack) {
    CardStandIn card;
    card.readingBackPerPixel = std::chrono::nanoseconds(20);
    std::set<const Texture*> letGo;
    repackForty([&](const SpriteCache::Raster& raster) {
        const Bitmap& copy = card.upload(raster.texture);
        if (!raster.texture->hasPixels())
            letGo.insert(raster.texture.get());
        return copy.at(raster.area.x + 2, raster.area.y + 2) == red &&
               copy.at(raster.area.x + 2, raster.area.y + raster.area.height - 3) == blue;
    });
    EXPECT_GE(letGo.size(), 2U) << "pages that the card alone held, and were repacked";
    EXPECT_GT(card.readBacks, 8);
    EXPECT_LE(card.largestReadBack * 16, std::int64_t{1024} * 1024) << "a few rows at a time";
}

/// Coarse frames of a cache with a card standing in for its device, of sprites each of one colour.
struct FramesOnTheCard {
    /// Sprites of those sizes, each of its own colour.
    explicit FramesOnTheCard(const std::vector<Vec2>& sizes) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            sprites.push_back(Sprite({.size = sizes[i],
                                      .shapes = fmt::format(R"(<rect width="{}" height="{}" fill="#{:02x}00ff"/>)",
                                                            sizes[i].x, sizes[i].y + 1, colourOf(i).r)}));
        }
    }

    static Rgba8 colourOf(std::size_t i) { return Rgba8{std::uint8_t(15 * i + 10), 0, 255, 255}; }

    /// Draws frames until each of `shown` is there: in every frame, what the card shows of each raster found, margin
    /// and all, is that sprite's colour.
    void showAll(const std::vector<std::size_t>& shown) {
        for (int frames = 0; frames < 400; ++frames) {
            cache.checkOrderedPage([](const Texture&) { return true; });
            const std::uint64_t placesBefore = cache.placesVersion();
            cache.beginFrame(true);
            framesMoving += cache.placesVersion() != placesBefore;
            pagesOrdered += cache.takeOrderedPage() != nullptr;
            const std::int64_t uploadedBefore = card.uploadedPixels;
            std::size_t count = 0;
            for (const std::size_t i : shown) {
                const SpriteCache::Raster* raster = cache.findInTime(sprites[i], 1, SpriteLook::Normal);
                if (!raster)
                    continue;
                ++count;
                const Bitmap& copy = card.upload(raster->texture);
                const PixelRect& area = raster->area;
                for (int y = area.y; y < area.y + area.height; ++y) {
                    for (int x = area.x; x < area.x + area.width; ++x)
                        ASSERT_EQ(copy.at(x, y), colourOf(i)) << i << " at " << x << "," << y << ", frame " << frames;
                }
            }
            mostInAFrame = std::max(mostInAFrame, card.uploadedPixels - uploadedBefore);
            if (count == shown.size())
                return;
            PictureWorkers::waitUntilIdle();
            MainThreadUtils::drain();
        }
        FAIL() << "not shown";
    }

    /// A frame's time goes on its first step: a band of rows read back, or one raster copied or moved.
    SpriteCache cache{std::chrono::nanoseconds(1)};
    CardStandIn card;
    std::vector<Sprite> sprites;
    int pagesOrdered = 0;
    std::int64_t mostInAFrame = 0;
    int framesMoving = 0; ///< in which rasters changed places
};

TEST_F(CoarseSpriteCache, PacksAPageAfreshOverFramesWhileTheCardShowsItAsItWas) {
    for (const bool failsToGiveBack : {false, true}) {
        SCOPED_TRACE(failsToGiveBack ? "the card fails to give a band back" : "the card gives the page back");
        std::vector<Vec2> sizes; // six fill the page, two to a row
        for (int i = 0; i < 9; ++i)
            sizes.emplace_back(400, 300 + 0.001f * float(i));
        FramesOnTheCard frames(sizes);
        SpriteCache& cache = frames.cache;
        CardStandIn& card = frames.card;
        frames.showAll({0, 1, 2, 3, 4, 5});
        ASSERT_EQ(frames.pagesOrdered, 1);
        const std::shared_ptr<Texture> page = cache.findInTime(frames.sprites[0], 1, SpriteLook::Normal)->texture;
        ASSERT_FALSE(page->hasPixels());
        // Three stay on the screen, and the rest have long gone when three new ones find the page full.
        for (int frame = 0; frame < 130; ++frame)
            frames.showAll({0, 2, 4});
        int readBacksWhilePacking = -card.readBacks;
        frames.mostInAFrame = 0;
        frames.framesMoving = 0;
        // Part way down the page: the pictures on it are made again rather than taken from blank rows.
        if (failsToGiveBack)
            card.failsAtReadBack = card.readBacks + 4;
        frames.showAll({0, 2, 4, 6, 7, 8});
        readBacksWhilePacking += card.readBacks;
        EXPECT_EQ(frames.pagesOrdered, 1) << "no new page for the device to make";
        EXPECT_GT(readBacksWhilePacking, failsToGiveBack ? 3 : 8) << "brought back a band at a time";
        if (!failsToGiveBack) { // else the page is cleared, and its pictures made again
            EXPECT_GE(frames.framesMoving, 3) << "rasters moved to their new places in each of several frames";
            EXPECT_LE(frames.mostInAFrame, 2 * 402 * 302) << "a raster moved and one new at most, not the page's rows";
        }
        for (const std::size_t i : {0, 2, 4, 6, 7, 8})
            EXPECT_EQ(cache.findInTime(frames.sprites[i], 1, SpriteLook::Normal)->texture, page) << i;
        card.upload(page);
        EXPECT_FALSE(page->hasPixels()) << "let go of again once packed";
        EXPECT_EQ(log.warnings.size(), failsToGiveBack ? 1U : 0U);
        log.clear();
    }
}

TEST_F(CoarseSpriteCache, SetsRastersAsideWhereNoneGoesWhenEachWaitsForAnothersPlace) {
    // A wide one to a row, then three middling ones to a row, then two rows of filling: the middling one kept goes
    // where the two wide ones kept are, and they go below the places that it leaves.
    std::vector<Vec2> sizes;
    for (int i = 0; i < 4; ++i)
        sizes.emplace_back(800, 40 + 0.001f * float(i));
    for (int i = 0; i < 6; ++i)
        sizes.emplace_back(300, 200 + 0.001f * float(i));
    sizes.emplace_back(1000, 200.5f);
    sizes.emplace_back(1000, 200.501f);
    sizes.emplace_back(300, 200.2f); // new
    FramesOnTheCard frames(sizes);
    // Made at once, in that order, onto the first page.
    frames.cache.beginFrame(false);
    for (const Sprite& sprite : std::span(frames.sprites).first(12))
        frames.cache.find(sprite, 1, SpriteLook::Normal);
    for (int frame = 0; frame < 130; ++frame)
        frames.showAll({0, 3, 5});
    const std::shared_ptr<Texture> page = frames.cache.findInTime(frames.sprites[0], 1, SpriteLook::Normal)->texture;
    frames.mostInAFrame = 0;
    frames.framesMoving = 0;
    frames.showAll({0, 3, 5, 12});
    for (const std::size_t i : {0, 3, 5, 12})
        EXPECT_EQ(frames.cache.findInTime(frames.sprites[i], 1, SpriteLook::Normal)->texture, page) << i;
    EXPECT_GE(frames.framesMoving, 4) << "set aside, and then moved, a raster a frame";
    EXPECT_LE(frames.mostInAFrame, 2 * 302 * 202) << "a raster moved and one new at most";
}

TEST_F(CoarseSpriteCache, OrdersAgainWhatNeverCame) {
    SpriteCache cache;
    const std::vector<Sprite> sprites = portraits(1);
    drawAll(cache, sprites);
    PictureWorkers::waitUntilIdle();
    MainThreadUtils::cancelAndResetTaskToken(); // the answers are lost
    for (int frame = 0; frame < 1810; ++frame)
        ASSERT_EQ(drawAll(cache, sprites), 0);
    awaitPictures();
    EXPECT_EQ(drawAll(cache, sprites), 1);
}

TEST_F(CoarseSpriteCache, AnnouncesThePageItWillSwitchToAndLetsItGoIfItNeverComes) {
    SpriteCache cache;
    const std::vector<Sprite> sprites = portraits(1);
    drawAll(cache, sprites);
    std::weak_ptr<Texture> announced = cache.takeOrderedPage();
    ASSERT_FALSE(announced.expired());
    EXPECT_EQ(cache.takeOrderedPage(), nullptr); // announced once
    PictureWorkers::waitUntilIdle();
    MainThreadUtils::cancelAndResetTaskToken(); // the page's pixels never come
    for (int frame = 0; frame < 1810 && !announced.expired(); ++frame)
        drawAll(cache, sprites);
    EXPECT_TRUE(announced.expired());

    // Ordered again, the page that comes is the one announced, with the pixels that the worker made.
    announced = cache.takeOrderedPage();
    ASSERT_FALSE(announced.expired());
    awaitPictures();
    ASSERT_EQ(drawAll(cache, sprites), 1);
    const SpriteCache::Raster* raster = cache.findInTime(sprites[0], 1, SpriteLook::Normal);
    EXPECT_EQ(raster->texture, announced.lock());
    EXPECT_TRUE(showsFlag(*raster));
}

TEST_F(CoarseSpriteCache, WaitsForAWhileForTheDeviceToReadyANewPage) {
    for (const bool isReadied : {true, false}) {
        SpriteCache cache;
        const std::vector<Sprite> sprites = portraits(1);
        const auto draw = [&] {
            cache.checkOrderedPage([&](const Texture&) { return isReadied; });
            return drawAll(cache, sprites);
        };
        draw();
        awaitPictures();
        int frames = 1;
        while (draw() == 0)
            ASSERT_LT(++frames, 80);
        EXPECT_EQ(frames > 30, !isReadied) << "longer than a device waits for a frame with room, " << frames;
        // A screenshot waits for nothing.
        SpriteCache other;
        other.checkOrderedPage([](const Texture&) { return false; });
        other.beginFrame(false);
        EXPECT_TRUE(showsFlag(other.find(sprites[0], 1, SpriteLook::Normal)));
    }
}

TEST_F(CoarseSpriteCache, DropsAnswersThatComeAfterTheCacheHasGone) {
    auto cache = std::make_unique<SpriteCache>();
    drawAll(*cache, portraits(4));
    cache.reset();
    awaitPictures();
}

} // namespace
} // namespace Engine
