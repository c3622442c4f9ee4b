#include "engine/host/window_device.h"

#include "engine/host/memory_ahead.h"

#include "core/support/log_capture.h"

#include "engine/render/draw_list.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

namespace Engine {
namespace {

constexpr int pageSide = 1024;
constexpr Rgba8 red{255, 0, 0, 255};
constexpr Rgba8 white{255, 255, 255, 255};
constexpr Rgba8 clear{};
/// A sprite page of the middle size, and the pages of memory that its copy takes.
constexpr int middleWidth = 2048;
constexpr int middleHeight = 1024;
constexpr std::int64_t middleMemoryPages = std::int64_t{middleWidth} * middleHeight * 4 / 4096;

using WindowPtr = std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)>;

/// The window's device in a hidden window, where there is a display to open one on.
class WindowDeviceTest : public testing::Test {
protected:
    void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
        // The graphics driver keeps memory of its own to the end, which the leak check would count against the test;
        // the release build runs it.
        GTEST_SKIP() << "The graphics driver is not built with the sanitizers";
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "No display: " << SDL_GetError();
        window.reset(SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN));
        if (!window)
            GTEST_SKIP() << "No window: " << SDL_GetError();
        openDevice();
        if (!SDL_GetRenderer(window.get()))
            GTEST_SKIP() << "No graphics driver to draw with";
    }

    void openDevice() {
        device.reset();
        device = createWindowDevice(*window);
    }

    /// A device whose frames leave room after them, which a wait for the display's refresh in showing them would take.
    void openDeviceWithoutRefreshWait() {
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        openDevice();
        SDL_ResetHint(SDL_HINT_RENDER_VSYNC);
    }

    void TearDown() override {
        device.reset();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    /// Draws a frame from `texture` and shows it.
    void drawFrom(const std::shared_ptr<Texture>& texture) {
        Mesh mesh;
        mesh.addQuad({0, 0, 64, 64}, {});
        DrawList list;
        list.reset(64, 64);
        list.draw(mesh, texture, {});
        device->startFrame();
        device->draw(list, nullptr, {});
        device->present();
    }

    /// Draws from a page of red and lets it go, leaving its copy for the next page of its size to take over.
    void leaveARedPage() {
        auto old = Texture::create(pageSide, pageSide);
        old->fill(Bitmap(pageSide, pageSide, red));
        drawFrom(old);
        old.reset();
        showFrame();
    }

    void showFrame() {
        device->startFrame();
        device->present();
    }

    /// Shows a frame that was busy for `busy` before; answers the textures that the device made as it showed it, and
    /// where it made any, keeps in `mostFaults` the most page faults that a frame's showing took.
    int busyFrame(std::chrono::milliseconds busy, std::int64_t& mostFaults) {
        device->startFrame();
        std::this_thread::sleep_for(busy);
        const std::int64_t faultsBefore = pageFaultsSoFar();
        device->present();
        const int made = device->lastFrameWork().texturesMade;
        if (made > 0)
            mostFaults = std::max(mostFaults, pageFaultsSoFar() - faultsBefore);
        return made;
    }

    /// What the window shows now, of `side` pixels square.
    Bitmap readWindow(int side = 64) {
        Bitmap shown(side, side);
        EXPECT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(window.get()), nullptr, SDL_PIXELFORMAT_RGBA32,
                                       shown.pixels().data(), side * int(sizeof(Rgba8))),
                  0);
        return shown;
    }

    /// Draws `list` over `background` and answers what the window shows before the frame is presented.
    Bitmap drawnOver(const DrawList& list, Rgba8 background) {
        device->startFrame();
        device->draw(list, nullptr, background);
        Bitmap shown = readWindow();
        device->present();
        return shown;
    }

    /// What each of a run of frames showed, and what drawing it asked of the device.
    struct Run {
        std::vector<Bitmap> shown;
        std::vector<DeviceWork> work;
    };
    /// Draws each frame's list, from one texture of `page`, one after the other on the device, which makes what it
    /// would make after a frame at once.
    template <typename Frame, typename ListOf>
    Run drawnInTurn(const std::vector<Frame>& frames, const Bitmap& page, const ListOf& listOf, Rgba8 background) {
        device->startCountingDrawing();
        device->setFramesWatched(false);
        const auto texture = Texture::create(page);
        Run run;
        for (const Frame& frame : frames) {
            run.shown.push_back(drawnOver(listOf(frame, texture), background));
            run.work.push_back(device->lastFrameWork());
        }
        return run;
    }
    /// Expects each frame of the run to show what a fresh device shows drawing it whole.
    template <typename Frame, typename ListOf>
    void expectDrawnAsWhole(const std::vector<Frame>& frames, const Run& run, const Bitmap& page, const ListOf& listOf,
                            Rgba8 background) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            openDevice();
            const Bitmap whole = drawnOver(listOf(frames[i], Texture::create(page)), background);
            EXPECT_TRUE(std::ranges::equal(run.shown[i].pixels(), whole.pixels()));
        }
    }

    WindowPtr window{nullptr, SDL_DestroyWindow};
    std::unique_ptr<WindowDevice> device;
};

/// A frame's showing waits for the display's refresh only where the driver itself waits for it, and not where the
/// renderer's setting says not to: a renderer that stood in for a driver that cannot would sleep in showing frames on
/// a beat of its own, against the host's.
TEST_F(WindowDeviceTest, FramesWaitForTheRefreshOnlyWhereTheDriverItselfDoes) {
    for (const std::string_view setting : {"", "0", "1"}) {
        SCOPED_TRACE(setting.empty() ? "no setting" : setting);
        if (!setting.empty())
            SDL_SetHint(SDL_HINT_RENDER_VSYNC, std::string(setting).c_str());
        openDevice();
        SDL_ResetHint(SDL_HINT_RENDER_VSYNC);
        SDL_RendererInfo info;
        ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(window.get()), &info), 0);
        const bool waits = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        EXPECT_EQ(waits, SDL_GL_GetCurrentContext() && SDL_GL_GetSwapInterval() != 0);
        if (setting == "0") {
            EXPECT_FALSE(waits);
        }
    }
}

/// Frames drawn at a render resolution of their own are shown stretched over the whole window, and a frame that
/// redraws only what changed draws it over the frame before at that resolution, not over the window's pixels.
TEST_F(WindowDeviceTest, FramesAtARenderResolutionOfTheirOwnFillTheWindowAndChangeOnlyWhereTheyChanged) {
    constexpr Rgba8 blue{0, 0, 255, 255};
    constexpr Rgba8 green{0, 255, 0, 255};
    const auto redTexture = Texture::create(Bitmap(8, 8, red));
    device->setFrameSize(Vec2i(32, 32));
    for (const Rgba8 right : {blue, green, blue}) {
        const auto rightTexture = Texture::create(Bitmap(8, 8, right));
        Mesh left;
        left.addQuad({0, 0, 16, 32}, {});
        Mesh other;
        other.addQuad({16, 0, 16, 32}, {});
        DrawList list;
        list.reset(32, 32);
        list.draw(left, redTexture, {});
        list.draw(other, rightTexture, {});
        device->startFrame();
        device->draw(list, nullptr, {});
        device->present();
        const Bitmap shown = readWindow();
        EXPECT_EQ(shown.at(4, 32), red);
        EXPECT_EQ(shown.at(28, 32), red) << "the left half of the window";
        EXPECT_EQ(shown.at(36, 32), right);
        EXPECT_EQ(shown.at(60, 60), right);
    }
    device->setFrameSize(std::nullopt);
    drawFrom(redTexture);
    EXPECT_EQ(readWindow().at(60, 60), red) << "back at the window's own size";
}

/// A driver that cannot draw a frame offscreen has the size dropped as it is set, with one warning, and the frames
/// drawn at the window's own size; a size set later is tried again.
TEST_F(WindowDeviceTest, ASizeThatCannotBeDrawnOffscreenIsDroppedAtOnce) {
    const LogCapture log;
    const auto redTexture = Texture::create(Bitmap(8, 8, red));
    device->failDrawingOffscreen(true);
    device->setFrameSize(Vec2i(32, 32));
    EXPECT_EQ(device->frameSize(), std::nullopt);
    drawFrom(redTexture);
    drawFrom(redTexture);
    EXPECT_EQ(readWindow().at(60, 60), red) << "the frame of the window's size fills it";
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("32 x 32 cannot be drawn offscreen"), std::string::npos) << log.warnings[0];
    device->failDrawingOffscreen(false);
    device->setFrameSize(Vec2i(32, 32));
    EXPECT_EQ(device->frameSize(), Vec2i(32, 32));
}

/// A texture made after pictures from another were drawn shows its own pixels, not its vertices' colour: the
/// renderer, drawing through the driver's fixed pipeline, turns texturing off as it makes one. Of both kinds that the
/// device makes: one whose pixels can be made again, and one whose pixels only the device holds once it has them.
TEST_F(WindowDeviceTest, EachNewTextureShowsItsOwnPixelsAfterPicturesFromAnother) {
    const std::array colours{red, Rgba8{0, 255, 0, 255}, Rgba8{0, 0, 255, 255}, Rgba8{0, 255, 255, 255}};
    std::vector<std::shared_ptr<Texture>> kept; // so that no copy of a texture that went stands in for the next
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE(i);
        const Rgba8 colour = colours[i];
        kept.push_back(i % 2 == 0 ? Texture::createLazy(8, 8, [colour] { return Bitmap(8, 8, colour); })
                                  : Texture::create(Bitmap(8, 8, colour)));
        drawFrom(kept.back());
        EXPECT_EQ(readWindow().at(10, 10), colour);
    }
}

TEST_F(WindowDeviceTest, ANewPageFilledClearShowsOnlyItsRastersOnTheCopyOfAPageThatWent) {
    for (const bool isExpected : {false, true}) {
        SCOPED_TRACE(isExpected ? "made after showing a frame" : "made by the frame that draws it");
        openDevice();
        leaveARedPage();

        const auto page = Texture::create(pageSide, pageSide);
        page->fill(Bitmap(pageSide, pageSide), Texture::Filled::clear);
        page->update(0, 0, Bitmap(8, 8, white));
        if (isExpected) {
            device->expect(page);
            // However busy the machine, made and cleared before a sprite cache would give up waiting for it.
            constexpr int framesAwaitingDevice = 45;
            for (int frame = 0; frame <= framesAwaitingDevice && !device->hasReadied(*page); ++frame)
                showFrame();
            ASSERT_TRUE(device->hasReadied(*page));
        }
        drawFrom(page);
        // What was not cleared before comes across after the frames that follow.
        for (int frame = 0; frame < 10 && page->hasPixels(); ++frame)
            showFrame();

        // Its pixels were let go of once on the card, and come back from there.
        ASSERT_FALSE(page->hasPixels());
        const Bitmap& shown = page->bitmap();
        EXPECT_EQ(shown.at(4, 4), white);
        for (const auto& [x, y] : {std::pair(8, 0), std::pair(0, 8), std::pair(500, 600), std::pair(1023, 1023)})
            EXPECT_EQ(shown.at(x, y), clear) << x << "," << y;
    }
}

TEST_F(WindowDeviceTest, ALargeExpectedPageIsMadeOnceItsMemoryIsFaultedInAndShowsOnlyItsRasters) {
    // Too large to be kept as a spare or made ahead, so each is made anew.
    constexpr int side = 2048;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto page = Texture::create(side, side);
        page->fill(Bitmap(side, side), Texture::Filled::clear);
        page->update(side - 8, side - 8, Bitmap(8, 8, white));
        device->expect(page);
        int made = -1;
        for (int frame = 0; frame <= 45 && !device->hasReadied(*page); ++frame) {
            device->startFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            device->present();
            if (device->lastFrameWork().texturesMade > 0)
                made = frame;
        }
        ASSERT_TRUE(device->hasReadied(*page));
        EXPECT_GE(made, 1) << "after a frame that faulted its memory in";

        drawFrom(page);
        ASSERT_FALSE(page->hasPixels());
        const Bitmap& shown = page->bitmap();
        EXPECT_EQ(shown.at(side - 4, side - 4), white);
        for (const auto& [x, y] : {std::pair(0, 0), std::pair(side - 9, side - 9), std::pair(1000, 1500)})
            EXPECT_EQ(shown.at(x, y), clear) << x << "," << y;
    }
}

/// A page that the sprite cache has filled clear, to be drawn from soon.
std::shared_ptr<Texture> clearPage(int width, int height) {
    auto page = Texture::create(width, height);
    page->fill(Bitmap(width, height), Texture::Filled::clear);
    return page;
}

/// The memory that the process holds, in bytes; 0 where that is not known.
std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    return statm >> size >> resident ? resident * 4096 : 0;
}

TEST_F(WindowDeviceTest, TheMemoryOfALargePageMadeInMemoryAheadGoesBackToTheSystemOnceThePageGoes) {
    openDeviceWithoutRefreshWait();
    constexpr int side = 2048;
    constexpr std::int64_t pageBytes = std::int64_t{side} * side * 4;
    if (!MemoryAhead::canHold(pageBytes))
        GTEST_SKIP() << "The heap cannot be told how to serve the page's memory here";
    constexpr int rounds = 3;
    int keptByDriver = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        auto page = Texture::create(side, side);
        page->fill(Bitmap(side, side), Texture::Filled::clear);
        device->expect(page);
        for (int frame = 0; frame <= 45 && !device->hasReadied(*page); ++frame)
            showFrame();
        ASSERT_TRUE(device->hasReadied(*page));
        drawFrom(page);
        const std::int64_t withPage = residentBytes();
        if (withPage == 0)
            GTEST_SKIP() << "Cannot tell what memory the process holds";
        // Blocks taken after the page's, which keep the heap from giving back its top with it.
        std::vector<std::unique_ptr<char[]>> later;
        for (int i = 0; i < 100; ++i)
            later.push_back(std::make_unique<char[]>(1000));

        // Frames that draw from another texture, so that none holds the page. A driver that draws on threads of its
        // own frees the page's memory once it lets go of the work that drew from it, which on a busy machine may be
        // frames later, or not until it is busy again: until then the memory is the driver's, not the heap's.
        const std::int64_t heapFreeWithPage = heapFreeBytes();
        page.reset();
        const auto other = Texture::create(Bitmap(8, 8, white));
        const std::int64_t withoutPage = withPage - pageBytes * 3 / 4;
        // The heap is trimmed in a frame with room for it, and within 600 frames in any case.
        for (int frame = 0; frame <= 600 && residentBytes() >= withoutPage; ++frame)
            drawFrom(other);
        if (residentBytes() >= withoutPage && heapFreeBytes() - heapFreeWithPage < pageBytes * 3 / 4) {
            ++keptByDriver;
            continue;
        }
        EXPECT_LT(residentBytes(), withoutPage);
    }
    // Where the device kept its copy of the page, the driver would seem to keep the memory every time.
    EXPECT_LE(keptByDriver, 1);
}

TEST_F(WindowDeviceTest, PagesOfTheMiddleSizeAndTheCopiesAheadOfThemAreMadeInMemoryFaultedInBeforehand) {
    openDeviceWithoutRefreshWait();
    if (!MemoryAhead::canHold(middleMemoryPages * 4096))
        GTEST_SKIP() << "The heap cannot be told how to serve the page's memory here";
    showFrame(); // after which the device makes what it draws with first
    // None goes, so that none leaves a spare copy for the next: each is made, or takes the copy made ahead of its size.
    // A copy ahead waits for its memory over many frames, so it is made after the page that asked for it is ready.
    std::vector<std::shared_ptr<Texture>> pages;
    std::int64_t mostFaults = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto page = clearPage(middleWidth, middleHeight);
        device->expect(page);
        int madeUntilReady = 0;
        int madeAfter = 0;
        for (int frame = 0; frame < 120; ++frame) {
            const bool wasReady = device->hasReadied(*page);
            (wasReady ? madeAfter : madeUntilReady) += busyFrame(std::chrono::milliseconds(4), mostFaults);
        }
        ASSERT_TRUE(device->hasReadied(*page));
        EXPECT_EQ(madeUntilReady, round == 0 ? 1 : 0) << "the first page's copy is made, the next take the copy ahead";
        EXPECT_EQ(madeAfter, 1) << "a copy ahead for the next page, however quick the last making was";
        pages.push_back(std::move(page));
    }
    EXPECT_LT(mostFaults, middleMemoryPages / 4) << "a making that faulted in the copy's memory";
}

TEST_F(WindowDeviceTest, AnExpectedPageWaitsForItsMemoryEvenAfterFramesWithRoomForItsMakingInNewMemory) {
    openDeviceWithoutRefreshWait();
    if (!MemoryAhead::canHold(middleMemoryPages * 4096))
        GTEST_SKIP() << "The heap cannot be told how to serve the page's memory here";
    // A page made while nobody watches, as at launch, tells what a making in new memory takes: less than the room
    // that the frames below leave.
    device->setFramesWatched(false);
    const auto first = clearPage(middleWidth, middleHeight);
    device->expect(first);
    ASSERT_TRUE(device->hasReadied(*first));
    device->setFramesWatched(true);
    std::vector<std::shared_ptr<Texture>> pages; // none goes, so that none leaves a spare for the next
    std::int64_t mostFaults = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto page = clearPage(middleWidth, middleHeight);
        device->expect(page);
        for (int frame = 0; frame < 60 && !device->hasReadied(*page); ++frame)
            busyFrame(std::chrono::milliseconds(2), mostFaults);
        ASSERT_TRUE(device->hasReadied(*page));
        pages.push_back(std::move(page));
    }
    // Counted in the whole process, where the driver's threads fault in memory of their own meanwhile.
    EXPECT_LT(mostFaults, middleMemoryPages / 2) << "a making that faulted in the copy's memory";
}

TEST_F(WindowDeviceTest, APageDrawnFromBeforeItsCopyIsClearComesAcrossOverFramesEachShowingItsRastersRight) {
    leaveARedPage(); // red rows and all

    const auto page = Texture::create(pageSide, pageSide);
    page->fill(Bitmap(pageSide, pageSide), Texture::Filled::clear);
    // Rasters low on the page, written as a glyph is: its clear margin is not among the changes.
    // The second is written once rows above it have come across, and below them.
    const std::vector<PixelRect> rasters{{100, 1000, 16, 16}, {300, 700, 16, 16}};
    const auto write = [&](const PixelRect& raster) {
        page->update(raster.x + 1, raster.y + 1, Bitmap(raster.width - 2, raster.height - 2, white));
    };
    write(rasters[0]);
    int frames = 0;
    std::int64_t mostUploaded = 0;
    std::int64_t uploaded = 0;
    for (; page->hasPixels(); ++frames) {
        ASSERT_LT(frames, 20);
        if (frames == 1)
            write(rasters[1]);
        // Each raster that has been written, margin and all, filtered onto a quarter of the window.
        DrawList list;
        list.reset(64, 64);
        Mesh mesh;
        for (std::size_t i = 0; i < std::min<std::size_t>(rasters.size(), std::size_t(frames) + 1); ++i) {
            const PixelRect& area = rasters[i];
            const float side = float(pageSide);
            mesh.addQuad({float(i % 2) * 32 + 3, float(i >= 2) * 32 + 3, 27, 27}, {},
                         Vec2(float(area.x) + 0.5f, float(area.y) + 0.5f) / side,
                         Vec2(float(area.x + area.width) - 0.5f, float(area.y + area.height) - 0.5f) / side);
        }
        list.draw(mesh, page, {});
        // A frame that leaves no room after it, as on a busy machine.
        device->startFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        device->draw(list, nullptr, {0, 0, 0, 255});
        const Bitmap shown = readWindow();
        device->present();
        const std::int64_t pixels = device->lastFrameWork().uploadedPixels;
        mostUploaded = std::max(mostUploaded, pixels);
        uploaded += pixels;
        int greys = 0;
        for (const Rgba8& pixel : shown.pixels()) {
            ASSERT_TRUE(pixel.r == pixel.g && pixel.g == pixel.b) << "frame " << frames << ": nothing red shows";
            greys += pixel.r > 0;
        }
        EXPECT_GT(greys, 27 * 27 * std::min(frames + 1, 2) * 3 / 4) << "frame " << frames;
    }
    EXPECT_GE(frames, 2) << "brought across over several frames";
    EXPECT_LE(mostUploaded * 8, std::int64_t{pageSide} * pageSide * 5) << "half the page in a frame, and the changes";
    EXPECT_GE(uploaded, std::int64_t{pageSide} * pageSide);

    // Once the copy holds all of it, the pixels are let go of, and come back as the texture had them.
    const Bitmap& back = page->bitmap();
    for (int y = 0; y < pageSide; y += 7) {
        for (int x = 0; x < pageSide; x += 7) {
            const bool isWritten = std::ranges::any_of(rasters, [&](const PixelRect& area) {
                return x > area.x && x < area.x + area.width - 1 && y > area.y && y < area.y + area.height - 1;
            });
            ASSERT_EQ(back.at(x, y), isWritten ? white : clear) << x << "," << y;
        }
    }
}

TEST_F(WindowDeviceTest, GivesBackThePixelsThatItTookABandAtATimeAndWhenItGoes) {
    // Wider than a band that the device reads through, and with translucent pixels, which must come back as they were.
    Bitmap pixels(4100, 70);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const auto alpha = std::uint8_t((x * 7 + y * 3) % 256);
            pixels.at(x, y) = {std::uint8_t(alpha * (x % 5) / 4), std::uint8_t(alpha * (y % 3) / 2), alpha, alpha};
        }
    }
    const auto texture = Texture::create(pixels);
    const auto other = Texture::create(Bitmap(8, 8, Rgba8{0, 0, 255, 255}));
    drawFrom(texture);
    drawFrom(other);
    ASSERT_FALSE(texture->hasPixels());
    int steps = 0;
    while (!texture->bringBackRows(16))
        ASSERT_LT(++steps, 10);
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(std::ranges::equal(texture->bitmap().pixels(), pixels.pixels()));
    // What the window shows is drawn as before.
    drawFrom(other);
    EXPECT_EQ(readWindow().at(10, 10), (Rgba8{0, 0, 255, 255}));

    ASSERT_FALSE(other->hasPixels());
    device.reset();
    EXPECT_TRUE(other->hasPixels());
    EXPECT_EQ(other->bitmap().at(7, 7), (Rgba8{0, 0, 255, 255}));
}

TEST_F(WindowDeviceTest, ADriverThatResetsLosesThePixelsThatOnlyItHeldAndIsBroughtThemAllAgain) {
    const auto page = Texture::create(Bitmap(pageSide, pageSide, red));
    const auto other = Texture::create(Bitmap(8, 8, white));
    int loads = 0;
    const auto picture = Texture::createLazy(8, 8, [&] { return ++loads, Bitmap(8, 8, white); });
    for (const auto& texture : {page, other, picture})
        drawFrom(texture);
    ASSERT_FALSE(page->hasPixels());
    ASSERT_FALSE(other->hasPixels());

    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    ASSERT_GE(SDL_PushEvent(&reset), 0);
    // Not read from a copy that holds nothing now, even before the next frame.
    EXPECT_TRUE(page->bringBackRows(16));
    EXPECT_TRUE(page->hasLostPixels());
    EXPECT_EQ(page->bitmap().at(0, 0), clear);
    // The next frame tells the rest, and brings the copies what is in memory again.
    drawFrom(picture);
    EXPECT_EQ(loads, 2) << "made again from its source";
    EXPECT_EQ(readWindow().at(10, 10), white);
    EXPECT_TRUE(other->hasLostPixels());
    drawFrom(other);
    EXPECT_EQ(readWindow().at(10, 10), (Rgba8{0, 0, 0, 255})) << "blank, over the window's black";
    page->fill(Bitmap(pageSide, pageSide, red));
    drawFrom(page);
    EXPECT_EQ(readWindow().at(10, 10), red);
    EXPECT_FALSE(page->hasLostPixels());
}

TEST_F(WindowDeviceTest, DrawingOverARenderTextureRedrawsItsRegionsAloneUntilTheDriverResets) {
    const auto target = Texture::createRenderTarget(64, 64);
    EXPECT_FALSE(device->holds(*target));
    const auto fill = [](DrawList& list, const Rect& within, Color32 color) {
        Mesh plain;
        plain.addQuad({0, 0, 64, 64}, color);
        list.pushClip(within);
        list.drawSolid(plain, {});
        list.popClip();
    };
    DrawList whole;
    whole.reset(64, 64);
    fill(whole, {0, 0, 64, 64}, {255, 0, 0, 255});
    device->startFrame();
    device->draw(whole, target, clear);
    EXPECT_TRUE(device->holds(*target));

    // A band of blue, and one cleared and left so; of the texture's pixels from the bottom left, then from the top.
    DrawList over;
    over.reset(64, 64);
    fill(over, {16, 0, 16, 64}, {0, 0, 255, 255});
    const std::vector<PixelRect> regions{{16, 0, 16, 64}, {40, 24, 8, 16}};
    device->drawOver(over, target, regions, clear);
    drawFrom(target);
    const Bitmap shown = readWindow();
    for (const auto& [x, y, expected] :
         {std::tuple(4, 30, red), std::tuple(20, 30, Rgba8{0, 0, 255, 255}), std::tuple(36, 30, red),
          std::tuple(44, 30, Rgba8{0, 0, 0, 255}), std::tuple(44, 10, red), std::tuple(60, 60, red)})
        EXPECT_EQ(shown.at(x, y), expected) << x << "," << y;

    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    ASSERT_GE(SDL_PushEvent(&reset), 0);
    EXPECT_FALSE(device->holds(*target));
}

TEST_F(WindowDeviceTest, ExpectedCopiesWaitForAFrameWithRoomOnlyWhileFramesAreWatched) {
    for (const bool isWatched : {true, false}) {
        SCOPED_TRACE(isWatched ? "watched" : "not watched");
        openDevice();
        device->setFramesWatched(isWatched);
        std::vector<std::shared_ptr<Texture>> pages;
        for (int page = 0; page < 2; ++page) {
            pages.push_back(Texture::create(pageSide, pageSide));
            pages.back()->fill(Bitmap(pageSide, pageSide), Texture::Filled::clear);
            device->expect(pages.back());
            EXPECT_EQ(device->hasReadied(*pages.back()), !isWatched) << "made as it is expected, before any frame";
        }
        // A frame that overran its time leaves no room after it.
        device->startFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        device->present();
        for (const auto& page : pages)
            EXPECT_EQ(device->hasReadied(*page), !isWatched);
    }
}

TEST_F(WindowDeviceTest, AnExpectedRenderTextureIsMadeClearAfterAFrameWithRoomAndItsFirstDrawingMakesNothing) {
    // A figure's render texture, expected as its camera is created: made in the room after a frame, clear even where
    // it takes over the copy of one that went holding red, so that the frame that first draws into it only draws.
    openDeviceWithoutRefreshWait();
    const auto red = [](int side) {
        Mesh plain;
        plain.addQuad({0, 0, float(side), float(side)}, {255, 0, 0, 255});
        DrawList list;
        list.reset(side, side);
        list.drawSolid(plain, {});
        return list;
    };
    {
        const auto old = Texture::createRenderTarget(64, 64);
        device->startFrame();
        device->draw(red(64), old, clear);
        device->present();
    }
    showFrame(); // its copy is kept for the next of its size
    for (const int side : {64, 48}) {
        SCOPED_TRACE(side);
        const auto target = Texture::createRenderTarget(side, side);
        device->expect(target);
        EXPECT_FALSE(device->hasReadied(*target)) << "made only after a frame";
        showFrame();
        EXPECT_TRUE(device->hasReadied(*target));
        EXPECT_EQ(device->lastFrameWork().texturesMade, side == 64 ? 0 : 1) << "a spare of its size is taken over";
        drawFrom(target);
        EXPECT_EQ(readWindow().at(10, 10), (Rgba8{0, 0, 0, 255})) << "shown before it is drawn into, it is clear";
        device->startFrame();
        device->draw(red(side), target, clear);
        device->present();
        EXPECT_EQ(device->lastFrameWork().texturesMade, 0);
        drawFrom(target);
        EXPECT_EQ(readWindow().at(10, 10), (Rgba8{255, 0, 0, 255}));
    }
}

TEST_F(WindowDeviceTest, OpaqueBatchesDrawnWithoutBlendingLeaveThePictureAsItWas) {
    // A picture of opaque pixels in many colours, so that filtering between them shows in what is drawn.
    Bitmap pixels(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            pixels.at(x, y) = {std::uint8_t(x * 17), std::uint8_t(y * 13), std::uint8_t((x * y) % 251), 255};
    }
    const auto picture = Texture::create(pixels);
    SpriteCache sprites;
    const auto draw = [&](bool isOpaqueSaid) {
        DrawList list;
        list.reset(64, 64);
        list.useSprites(sprites);
        Mesh under;
        under.addQuad({0, 0, 64, 64}, {0, 90, 200, 128});
        list.drawSolid(under, {}); // half see-through, over the background
        list.drawOpaque(isOpaqueSaid);
        Mesh over;
        over.addQuad({3.3f, 5.6f, 41.7f, 29.2f}, {255, 255, 255, 255}, {0.1f, 0.05f}, {0.95f, 0.8f});
        list.draw(over, picture, Affine::from({2, 1}, 6, {1.1f, 1}));
        Mesh plain;
        plain.addQuad({30.5f, 36.25f, 20, 17.5f}, {40, 180, 70, 255});
        list.drawSolid(plain, {});
        list.drawOpaque(false);
        Mesh faded;
        faded.addQuad({10, 40, 30, 20}, {255, 255, 255, 255});
        list.draw(faded, picture, {}, {.tint = {1, 1, 1, 0.5f}});
        EXPECT_EQ(std::ranges::count_if(list.batches(), &DrawBatch::isOpaque), isOpaqueSaid ? 2 : 0);
        return drawnOver(list, {20, 30, 40, 255});
    };
    const Bitmap blended = draw(false);
    const Bitmap unblended = draw(true);
    ASSERT_EQ(unblended.width(), 64);
    EXPECT_TRUE(std::ranges::equal(unblended.pixels(), blended.pixels()));
    EXPECT_GT(std::ranges::count(unblended.pixels(), Rgba8{40, 180, 70, 255}), 200); // the plain colour, as it is
}

TEST_F(WindowDeviceTest, ALargePlainFillDrawnWithoutATextureShowsWhatItsPiecesOnThePageShow) {
    SpriteCache sprites;
    const auto draw = [&](bool isWhole) {
        DrawList list;
        list.reset(64, 64);
        list.useSprites(sprites);
        Mesh plain;
        plain.addQuad({6, 10, 20, 15}, {40, 180, 70, 255});
        list.drawSolid(plain, {});
        const Paint dim{.tint = {0.2f, 0.1f, 0.3f, 0.6f}};
        for (int x = 0; x < 64; x += isWhole ? 64 : 16) { // the pieces are small enough to stay on the page
            for (int y = 0; y < 64; y += isWhole ? 64 : 16) {
                Mesh piece;
                const float side = isWhole ? 64 : 16;
                piece.addQuad({float(x), float(y), side, side}, {255, 255, 255, 255});
                list.drawSolid(piece, {}, dim);
            }
        }
        EXPECT_EQ(std::ranges::count(list.batches(), nullptr, &DrawBatch::texture), isWhole ? 1 : 0);
        return drawnOver(list, {20, 30, 40, 255});
    };
    const Bitmap pieces = draw(false);
    const Bitmap whole = draw(true);
    ASSERT_EQ(whole.width(), 64);
    EXPECT_TRUE(std::ranges::equal(whole.pixels(), pieces.pixels()));
    EXPECT_NE(whole.at(10, 45), (Rgba8{40, 180, 70, 255})); // dimmed
    EXPECT_NE(whole.at(10, 45), whole.at(40, 20));
}

TEST_F(WindowDeviceTest, PicturesMetPixelForPixelShowTheirTexelsWhileThoseBetweenPixelsAreFiltered) {
    // Two pictures of opaque pixels in many colours, told apart, so that a texel taken from the wrong one, or the
    // nearest one taken where two are to be filtered, shows.
    const auto pictureOf = [](int seed) {
        Bitmap pixels(16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                pixels.at(x, y) = {std::uint8_t((x * 37 + y * 11 + seed) % 256), std::uint8_t((y * 53 + seed) % 256),
                                   std::uint8_t((x * y * 7 + seed * 3) % 256), 255};
        }
        return pixels;
    };
    const Bitmap firstPixels = pictureOf(0);
    const Bitmap secondPixels = pictureOf(101);
    const auto first = Texture::create(firstPixels);
    const auto second = Texture::create(secondPixels);
    // Each picture at its own size: one at a whole pixel, one half a pixel to the right of one, in the rows from 8.
    const auto draw = [&](const std::shared_ptr<Texture>& atPixel, const std::shared_ptr<Texture>& betweenPixels) {
        DrawList list;
        list.reset(64, 64);
        Mesh whole;
        whole.addQuad({4, 40, 16, 16}, {255, 255, 255, 255});
        list.draw(whole, atPixel, {});
        Mesh between;
        between.addQuad({30.5f, 40, 16, 16}, {255, 255, 255, 255});
        list.draw(between, betweenPixels, {});
        device->startFrame();
        device->draw(list, nullptr, {20, 30, 40, 255});
        Bitmap shown = readWindow();
        device->present();
        return shown;
    };
    const auto expectShown = [](const Bitmap& shown, const Bitmap& atPixel, const Bitmap& betweenPixels) {
        ASSERT_EQ(shown.width(), 64);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(shown.at(4 + x, 8 + y), atPixel.at(x, y)) << x << "," << y;
        }
        // The pixel whose middle lies between two texels shows them both, half and half.
        for (int y = 1; y < 15; ++y) {
            for (int x = 1; x < 14; ++x) {
                const Rgba8 left = betweenPixels.at(x, y);
                const Rgba8 right = betweenPixels.at(x + 1, y);
                const Rgba8 pixel = shown.at(31 + x, 8 + y);
                ASSERT_NEAR(pixel.r, (left.r + right.r) / 2.0, 1.01) << x << "," << y;
                ASSERT_NEAR(pixel.g, (left.g + right.g) / 2.0, 1.01) << x << "," << y;
                ASSERT_NEAR(pixel.b, (left.b + right.b) / 2.0, 1.01) << x << "," << y;
            }
        }
    };
    expectShown(draw(first, second), firstPixels, secondPixels);
    expectShown(draw(second, first), secondPixels, firstPixels); // each taken the other way
    // A picture drawn both ways in a frame is filtered for both: at a whole pixel that shows its texels all the same.
    expectShown(draw(first, first), firstPixels, firstPixels);
}

TEST_F(WindowDeviceTest, RedrawingOnlyWhatChangedLeavesEachFrameAsAFullRedrawWouldDrawIt) {
    // A page of pictures in many colours and alphas, so that a pixel drawn from the wrong place or left from the
    // frame before shows.
    Bitmap page(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const auto alpha = std::uint8_t(x < 16 ? 255 : 120 + y * 4);
            page.at(x, y) = {std::uint8_t(x * 8 * alpha / 255), std::uint8_t(y * 7 * alpha / 255),
                             std::uint8_t((x * y) % alpha), alpha};
        }
    }
    struct Frame {
        const char* what;
        float spriteX = 4.5f;
        Color32 plain{40, 180, 70, 255};
        int letters = 5;
        bool isUploaded = false;
        Vec2 spriteUv{0, 0};
        Rect clip{0, 0, 64, 64};
        Rgba8 background{20, 30, 40, 255};
        bool hasBadge = false;      ///< a picture of its own, in a batch of its own between the others
        bool hasLastBadge = false;  ///< another, after all the others
        bool changesLittle = false; ///< only what the badges cover
        float underHeight = 40;
        bool changesMost = false; ///< more than three quarters of the window, but not all of it
    };
    const Frame first{"first"};
    std::vector<Frame> frames{first};
    const auto next = [&](const char* what, auto change) {
        Frame frame = frames.back();
        frame.what = what;
        change(frame);
        frames.push_back(frame);
    };
    next("the same again", [](Frame&) {});
    next("a sprite moved", [](Frame& frame) { frame.spriteX = 20.25f; });
    next("a colour changed", [](Frame& frame) { frame.plain = {200, 30, 90, 255}; });
    next("a text grew by a letter", [](Frame& frame) { frame.letters = 6; });
    next("nothing changed", [](Frame&) {});
    next("a region of the page uploaded", [](Frame& frame) { frame.isUploaded = true; });
    next("a sprite repacked elsewhere on the page", [](Frame& frame) { frame.spriteUv = {0.5f, 0.25f}; });
    next("a clip changed", [](Frame& frame) { frame.clip = {6, 10, 40, 30}; });
    next("a text shrank", [](Frame& frame) { frame.letters = 3; });
    next("a batch came between others", [](Frame& frame) { frame.hasBadge = true; });
    next("it went", [](Frame& frame) { frame.hasBadge = false; });
    next("batches came at two places", [](Frame& frame) {
        frame.hasBadge = true;
        frame.hasLastBadge = true;
        frame.changesLittle = true;
    });
    next("they went", [](Frame& frame) {
        frame.hasBadge = false;
        frame.hasLastBadge = false;
    });
    next("nothing changed after them", [](Frame& frame) { frame.changesLittle = false; });
    next("most of it changed", [](Frame& frame) {
        frame.underHeight = 52;
        frame.changesMost = true;
    });
    next("all of it changed", [](Frame& frame) {
        frame.background = {60, 10, 10, 255};
        frame.changesMost = false;
    });
    next("a sprite moved back after that", [](Frame& frame) { frame.spriteX = 4.5f; });
    next("a sprite moved again", [](Frame& frame) { frame.spriteX = 11; });

    const Bitmap patch(6, 5, Rgba8{10, 250, 200, 255});
    SpriteCache sprites;
    const Bitmap badgePixels(4, 4, Rgba8{250, 200, 0, 255});
    const auto listOf = [&](const Frame& frame, const std::shared_ptr<Texture>& texture,
                            const std::shared_ptr<Texture>& badge) {
        DrawList list;
        list.reset(64, 64);
        list.useSprites(sprites);
        Mesh under;
        under.addQuad({0, 0, 64, frame.underHeight}, {0, 90, 200, 128});
        list.drawSolid(under, {});
        Mesh top; // above all that changes
        top.addQuad({2, 58, 10, 4}, {250, 250, 250, 255});
        list.drawSolid(top, {});
        Mesh sprite;
        sprite.addQuad({frame.spriteX, 30.3f, 21.7f, 19.2f}, {255, 255, 255, 255}, frame.spriteUv,
                       frame.spriteUv + Vec2(0.45f, 0.6f));
        list.draw(sprite, texture, {});
        if (frame.hasBadge) {
            Mesh quad;
            quad.addQuad({44.5f, 44, 9.5f, 8}, {255, 255, 255, 255});
            list.draw(quad, badge, {});
        }
        Mesh plain;
        plain.addQuad({30.5f, 6.25f, 20, 17.5f}, frame.plain);
        list.drawSolid(plain, {});
        list.pushClip(frame.clip);
        Mesh letters;
        for (int i = 0; i < frame.letters; ++i)
            letters.addQuad({2.0f + 7 * float(i), 12, 6, 9}, {255, 255, 255, 230}, {0.25f * float(i % 4), 0.5f},
                            {0.25f * float(i % 4) + 0.2f, 0.8f});
        list.draw(letters, texture, {});
        list.popClip();
        if (frame.hasLastBadge) {
            Mesh quad;
            quad.addQuad({4, 2, 8, 6}, {255, 255, 255, 255});
            list.draw(quad, badge, {});
        }
        return list;
    };

    // Through one device, which keeps each frame for the next.
    device->startCountingDrawing();
    auto texture = Texture::create(page);
    auto badge = Texture::create(badgePixels);
    std::vector<Bitmap> shown;
    std::vector<std::int64_t> changed;
    std::vector<DeviceWork> work;
    for (const Frame& frame : frames) {
        if (frame.isUploaded && !frames[shown.size() - 1].isUploaded)
            texture->update(9, 21, patch);
        device->startFrame();
        device->draw(listOf(frame, texture, badge), nullptr, frame.background);
        shown.push_back(readWindow());
        device->present();
        changed.push_back(device->lastFrameWork().changedPixels);
        work.push_back(device->lastFrameWork());
    }
    texture.reset();
    badge.reset();
    if (changed.front() == 0)
        GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";

    // Each drawn whole by a device of its own.
    Bitmap uploaded = page;
    uploaded.copy(patch, patch.bounds(), 9, 21);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(frames[i].what);
        openDevice();
        device->startFrame();
        device->draw(
            listOf(frames[i], Texture::create(frames[i].isUploaded ? uploaded : page), Texture::create(badgePixels)),
            nullptr, frames[i].background);
        const Bitmap whole = readWindow();
        device->present();
        ASSERT_EQ(shown[i].width(), 64);
        EXPECT_TRUE(std::ranges::equal(shown[i].pixels(), whole.pixels()));
        // What changed is told apart from what did not.
        const bool isAllNew = i == 0 || frames[i].background != frames[i - 1].background;
        if (isAllNew)
            EXPECT_EQ(changed[i], 64 * 64);
        else if (std::string_view(frames[i].what).starts_with("nothing") ||
                 std::string_view(frames[i].what).starts_with("the same"))
            EXPECT_EQ(changed[i], 0);
        else if (frames[i].changesLittle)
            EXPECT_LE(changed[i], 11 * 10 + 9 * 7); // around the two badges, and not what lies between them
        else if (frames[i].changesMost) {
            // What did not change is kept even then, so fewer pixels are drawn than the list fills.
            EXPECT_GT(changed[i], 64 * 64 * 3 / 4);
            EXPECT_LT(changed[i], 64 * 64);
            EXPECT_LT(work[i].redrawnPixels, work[i].filledPixels);
        } else
            EXPECT_LT(changed[i], 64 * 64 / 3);
    }
}

TEST_F(WindowDeviceTest, ManySmallChangesApartAndOverlappingLeaveEachFrameAsAFullRedrawWouldDrawIt) {
    // A screen of a larger window, pictures over pictures, on which small things change all about it at once, as
    // the marks that pulse on a screen's buttons and the figures that stand breathing on it do; and two pictures
    // that move across each other.
    constexpr int side = 512;
    SDL_SetWindowSize(window.get(), side, side);
    openDevice();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(window.get()), &width, &height);
    if (width != side || height != side)
        GTEST_SKIP() << "The window did not take the size asked for";
    Bitmap page(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const auto alpha = std::uint8_t(x < 16 ? 255 : 100 + y * 5);
            page.at(x, y) = {std::uint8_t(x * 8 * alpha / 255), std::uint8_t(y * 7 * alpha / 255),
                             std::uint8_t((x * 3 + y) % alpha), alpha};
        }
    }
    struct Frame {
        const char* what;
        float markSize = 10;     ///< of each mark, all about the window
        float cornerSize = 8;    ///< of the marks in the corners, far apart
        float gatheredSize = 10; ///< of the marks gathered close together
        float movingX = 40.5f;   ///< of two pictures that pass over each other
        float otherX = 300.25f;
    };
    std::vector<Frame> frames{{"first"}};
    const auto next = [&](const char* what, auto change) {
        Frame frame = frames.back();
        frame.what = what;
        change(frame);
        frames.push_back(frame);
    };
    next("the marks all about grew", [](Frame& frame) { frame.markSize = 13.5f; });
    next("they shrank back", [](Frame& frame) { frame.markSize = 10; });
    next("the marks in the corners grew", [](Frame& frame) { frame.cornerSize = 11; });
    next("the marks close together grew", [](Frame& frame) { frame.gatheredSize = 12.25f; });
    next("two pictures came over each other", [](Frame& frame) {
        frame.movingX = 150.5f;
        frame.otherX = 170.75f;
    });
    next("they passed and the marks grew", [](Frame& frame) {
        frame.movingX = 190.25f;
        frame.otherX = 120;
        frame.markSize = 12;
        frame.cornerSize = 9.5f;
        frame.gatheredSize = 11;
    });
    next("nothing changed", [](Frame&) {});

    // Where the marks all about lie, and those close together.
    std::vector<Vec2> apart;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            apart.push_back({20.5f + 150 * float(column), 15.25f + 155 * float(row)});
    }
    const std::vector<Vec2> corners{{2.5f, 3}, {497, 2.25f}, {3.75f, 498}, {496.5f, 497}};
    const std::vector<Vec2> gathered{{250, 250}, {268, 252}, {286, 249}, {259, 268}};
    const auto listOf = [&](const Frame& frame, const std::shared_ptr<Texture>& texture) {
        DrawList list;
        list.reset(side, side);
        Mesh ground;
        ground.addQuad({0, 0, side, side}, {30, 60, 120, 255});
        list.drawSolid(ground, {});
        Mesh panels; // pictures filling most of the window, stretched and blended
        for (int i = 0; i < 3; ++i)
            panels.addQuad({10.5f + 60 * float(i), 5.25f + 40 * float(i), 300, 380}, {255, 255, 255, 200}, {0.5f, 0},
                           {1, 1});
        list.draw(panels, texture, {});
        Mesh moving;
        moving.addQuad({frame.movingX, 200.5f, 60, 45}, {255, 255, 255, 255}, {0, 0}, {0.5f, 0.7f});
        moving.addQuad({frame.otherX, 210.25f, 50.5f, 40}, {255, 255, 255, 230}, {0.3f, 0.2f}, {0.9f, 0.9f});
        list.draw(moving, texture, {});
        Mesh marks;
        for (const Vec2& at : apart)
            marks.addQuad({at.x, at.y, frame.markSize, frame.markSize}, {250, 40, 40, 255});
        for (const Vec2& at : corners)
            marks.addQuad({at.x, at.y, frame.cornerSize, frame.cornerSize}, {40, 250, 40, 255});
        for (const Vec2& at : gathered)
            marks.addQuad({at.x, at.y, frame.gatheredSize, frame.gatheredSize}, {250, 200, 40, 255});
        list.drawSolid(marks, {});
        Mesh letters; // over the marks, in a clip
        for (int i = 0; i < 30; ++i)
            letters.addQuad({5.5f + 16 * float(i), 18, 12, 16}, {255, 255, 255, 220}, {0.25f * float(i % 4), 0.5f},
                            {0.25f * float(i % 4) + 0.2f, 0.8f});
        list.pushClip({0, 0, side, 300});
        list.draw(letters, texture, {});
        list.popClip();
        return list;
    };
    const Rgba8 background{20, 30, 40, 255};
    device->startCountingDrawing();
    auto texture = Texture::create(page);
    std::vector<Bitmap> shown;
    std::vector<DeviceWork> work;
    for (const Frame& frame : frames) {
        device->startFrame();
        device->draw(listOf(frame, texture), nullptr, background);
        shown.push_back(readWindow(side));
        device->present();
        work.push_back(device->lastFrameWork());
    }
    texture.reset();
    if (work.front().changedPixels == 0)
        GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(frames[i].what);
        openDevice();
        device->startFrame();
        device->draw(listOf(frames[i], Texture::create(page)), nullptr, background);
        const Bitmap whole = readWindow(side);
        device->present();
        EXPECT_TRUE(std::ranges::equal(shown[i].pixels(), whole.pixels()));
    }
    // What changed is told about as closely as what moved, not as the rectangles around marks far apart: sixteen
    // marks of 15 by 15 pixels around them at most, where the window has 262,144; and whatever is drawn again
    // around them fills no more than drawing the whole would.
    EXPECT_LE(work[1].changedPixels, 16 * 15 * 15);
    EXPECT_LE(work[1].redrawnPixels, work[1].filledPixels);
    EXPECT_LE(work[3].changedPixels, 4 * 12 * 12);
    EXPECT_LE(work[4].changedPixels, 40 * 40);
    // Marks as far apart as the corners are not drawn again as one rectangle around them.
    EXPECT_LT(work[3].redrawnPixels, work[3].filledPixels / 4);
    EXPECT_EQ(work.back().changedPixels, 0);
}

/// A picture with its own alpha across it, which pictures blended from it show.
Bitmap blendedPage() {
    Bitmap page(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const auto alpha = std::uint8_t(90 + x * 10);
            page.at(x, y) = {std::uint8_t(x * 15 * alpha / 255), std::uint8_t(y * 13 * alpha / 255),
                             std::uint8_t(alpha / 2), alpha};
        }
    }
    return page;
}

/// A small picture among those beneath, after the first of them.
struct Badge {
    float x = 0;
    std::uint8_t green = 0;
};

/// One of three pictures from `texture` that fill a 64-pixel window several times over, from `beneathX`.
void drawBeneath(DrawList& list, const std::shared_ptr<Texture>& texture, int layer, float beneathX = 0.25f) {
    Mesh beneath;
    beneath.addQuad({beneathX - float(layer), 0.5f * float(layer), 66, 63.3f}, {255, 255, 255, 255},
                    {0.1f * float(layer), 0}, {1, 1});
    list.draw(beneath, texture, {});
}

/// Three pictures from `texture` filling a 64-pixel window several times over, from `beneathX`, under a plain one
/// and a picture at `fade`, as a popup's dimming and body fade over the screen beneath it.
DrawList fadingOver(const std::shared_ptr<Texture>& texture, std::uint8_t fade, float beneathX,
                    Vec2 bodyAt = {10.5f, 20.25f}, std::optional<Badge> badge = std::nullopt) {
    DrawList list;
    list.reset(64, 64);
    for (int layer = 0; layer < 3; ++layer) {
        drawBeneath(list, texture, layer, beneathX);
        if (layer == 0 && badge) {
            Mesh small;
            small.addQuad({badge->x, 40.5f, 9, 7}, {40, badge->green, 60, 255}, {0.2f, 0.3f}, {0.4f, 0.5f});
            list.draw(small, texture, {});
        }
    }
    Mesh dim;
    dim.addQuad({0, 0, 64, 64}, {20, 10, 30, fade});
    list.drawSolid(dim, {});
    Mesh body;
    body.addQuad({bodyAt.x, bodyAt.y, 40, 22}, {fade, fade, fade, fade}, {0, 0}, {0.5f, 0.5f});
    list.draw(body, texture, {});
    return list;
}

TEST_F(WindowDeviceTest, AStillStartKeptUnderAFadingPictureLeavesEachFrameAsAFullRedrawWouldDrawIt) {
    // Pictures filling the window several times over, blended, under a plain picture that fades in frame by frame,
    // as a popup's dimming does over the screen beneath it; then a picture over them moves from the top of the window
    // to its bottom, redrawn only where it was and is; then the pictures beneath change, and stay again. They differ
    // in each row and column, so that what is copied from the wrong place shows.
    const Bitmap page = blendedPage();
    struct Frame {
        std::uint8_t fade = 0;
        float beneathX = 0.25f;
        Vec2 body{10.5f, 20.25f};
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 6; ++i)
        frames.push_back({std::uint8_t(30 + 40 * i), 0.25f});
    const std::size_t firstMoved = frames.size();
    for (const Vec2 body : {Vec2(4.5f, 1.25f), Vec2(9, 5.5f), Vec2(20.25f, 30), Vec2(21, 40.5f)})
        frames.push_back({230, 0.25f, body});
    const std::size_t firstChanged = frames.size();
    for (int i = 0; i < 5; ++i)
        frames.push_back({std::uint8_t(20 + 45 * i), 3.5f});
    const auto listOf = [&](const Frame& frame, const std::shared_ptr<Texture>& texture) {
        return fadingOver(texture, frame.fade, frame.beneathX, frame.body);
    };
    const Run run = drawnInTurn(frames, page, listOf, {20, 30, 40, 255});
    const std::vector<DeviceWork>& work = run.work;
    if (work.front().changedPixels == 0)
        GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
    // Once kept, the pictures beneath are no longer drawn, until they change; a start that lasted so short a while is
    // not kept again at once.
    EXPECT_LT(work[3].redrawnPixels, work[3].filledPixels / 2);
    for (std::size_t i = firstMoved + 1; i < firstChanged; ++i) {
        EXPECT_LT(work[i].changedPixels, 64 * 64 * 3 / 4);
        EXPECT_LT(work[i].redrawnPixels, work[i].filledPixels / 3);
    }
    EXPECT_GE(work[firstChanged].redrawnPixels, work[firstChanged].filledPixels);
    EXPECT_GE(work.back().redrawnPixels, work.back().filledPixels);
    expectDrawnAsWhole(frames, run, page, listOf, {20, 30, 40, 255});
}

TEST_F(WindowDeviceTest, AStillStartTakenAsAPopupComesUpIsDrawnOnlyWhereThePopupChangedTheWindow) {
    // The pictures beneath fill the window several times over, with a translucent bar over their top; then a popup
    // comes up over all but the top, its dimming fading in and then standing while its body pulses, and the bar
    // stays over it, the same triangles as before. In the popup's first frame the window is drawn again only where the
    // popup changed it, and the start taken in then holds the bar over the pictures beneath: copied, the start has
    // those drawn again there, or the bar would show twice over, as it would once the start takes the standing dim in,
    // from a copy of all of it.
    const Bitmap page = blendedPage();
    struct Frame {
        int fade = -1; ///< none before the popup comes
        std::uint8_t body = 0;
    };
    std::vector<Frame> frames;
    for (const int fade : {-1, -1, 40, 90, 140, 190, 230})
        frames.push_back({fade, std::uint8_t(std::max(fade, 0))});
    for (int i = 0; i < 8; ++i)
        frames.push_back({230, std::uint8_t(i % 2 == 0 ? 120 : 200)});
    const auto listOf = [](const Frame& frame, const std::shared_ptr<Texture>& texture) {
        DrawList list;
        list.reset(64, 64);
        for (int layer = 0; layer < 3; ++layer)
            drawBeneath(list, texture, layer);
        if (frame.fade >= 0) {
            Mesh dim;
            dim.addQuad({0, 0, 64, 50}, {20, 10, 30, std::uint8_t(frame.fade)});
            list.drawSolid(dim, {});
            Mesh body;
            body.addQuad({8.5f, 16.25f, 46, 28}, {frame.body, frame.body, frame.body, frame.body}, {0, 0},
                         {0.5f, 0.5f});
            list.draw(body, texture, {});
        }
        Mesh bar; // within a clip of its own, so that it is a batch of its own
        bar.addQuad({0, 57, 64, 7}, {200, 120, 40, 140}, {0, 0}, {1, 0.3f});
        list.pushClip({0, 57, 64, 7});
        list.draw(bar, texture, {});
        list.popClip();
        return list;
    };
    const Run run = drawnInTurn(frames, page, listOf, {20, 30, 40, 255});
    const std::vector<DeviceWork>& work = run.work;
    if (work.front().changedPixels == 0)
        GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
    EXPECT_LT(work[2].redrawnPixels, work[2].filledPixels * 9 / 10);
    for (std::size_t i = 3; i < 7; ++i)
        EXPECT_LT(work[i].redrawnPixels, work[i].filledPixels / 2) << i;
    EXPECT_LT(work.back().redrawnPixels, work.back().filledPixels / 4) << "the standing dim taken in";
    expectDrawnAsWhole(frames, run, page, listOf, {20, 30, 40, 255});
}

TEST_F(WindowDeviceTest, AStillStartThatSoonWentUnderAPageOverTheWholeScreenHoldsNoWaitOnceTheScreenBeneathShows) {
    // A page over the whole screen, with pictures over it filling it twice and a dim fading over them: kept as a still
    // start, which goes soon after as the first picture on the page moves. Then the page goes and the screen beneath
    // shows under the dim, as when the page fades out: the start now is that of the screen beneath, kept at once.
    const Bitmap page = blendedPage();
    struct Frame {
        bool isCovered = false;
        std::uint8_t fade = 0;
        float onPageX = 0.25f;
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 5; ++i)
        frames.push_back({true, std::uint8_t(30 + 40 * i)});
    frames.push_back({true, 230, 4.5f});
    const std::size_t firstBeneath = frames.size();
    for (int i = 0; i < 6; ++i)
        frames.push_back({false, std::uint8_t(220 - 35 * i)});
    const auto listOf = [](const Frame& frame, const std::shared_ptr<Texture>& texture) {
        if (!frame.isCovered)
            return fadingOver(texture, frame.fade, 0.25f);
        DrawList list = fadingOver(texture, 255, 0.25f);
        const DrawList::Mark cover = list.mark();
        Mesh opaque;
        opaque.addQuad({0, 0, 64, 64}, {200, 180, 160, 255});
        list.drawOpaque(true);
        list.drawSolid(opaque, {});
        list.drawOpaque(false);
        list.hideBefore(cover);
        for (int layer = 0; layer < 2; ++layer) {
            Mesh onPage;
            onPage.addQuad({frame.onPageX - float(layer), 0.5f * float(layer), 66, 63.3f}, {255, 255, 255, 255},
                           {0.1f * float(layer), 0}, {1, 1});
            list.draw(onPage, texture, {});
        }
        Mesh dim;
        dim.addQuad({0, 0, 64, 64}, {20, 10, 30, frame.fade});
        list.drawSolid(dim, {});
        return list;
    };
    const Run run = drawnInTurn(frames, page, listOf, {20, 30, 40, 255});
    const std::vector<DeviceWork>& work = run.work;
    if (work.front().changedPixels == 0)
        GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
    // Kept on the page, then gone with the picture that moved.
    EXPECT_LT(work[3].redrawnPixels, work[3].filledPixels / 2);
    EXPECT_GE(work[firstBeneath - 1].redrawnPixels, work[firstBeneath - 1].filledPixels);
    // The screen beneath is drawn whole as it first shows, and kept then, though the list before began otherwise:
    // it was drawn from the same places. From then on, copied.
    for (std::size_t i = firstBeneath + 1; i < frames.size(); ++i)
        EXPECT_LT(work[i].redrawnPixels, work[i].filledPixels / 2) << i;
    expectDrawnAsWhole(frames, run, page, listOf, {20, 30, 40, 255});
}

TEST_F(WindowDeviceTest, AStillStartOutlastsPicturesThatComeOntoItsPageWhereItDrawsFromNone) {
    // Pictures from the left half of a page filling the window several times over, under a plain picture that fades
    // in, as a popup's dimming does; meanwhile pictures come onto the page: into its right half, which nothing drawn
    // reads, and later under the pictures beneath. Only the second has those drawn again.
    const Bitmap left = blendedPage();
    Bitmap page(32, 16);
    page.copy(left, left.bounds(), 0, 0);
    const Bitmap unread(4, 4, Rgba8{250, 10, 10, 255});
    const Bitmap read(3, 3, Rgba8{10, 250, 60, 255});
    struct Frame {
        std::uint8_t fade = 0;
        const Bitmap* patch = nullptr;
        int patchX = 0;
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 9; ++i)
        frames.push_back({std::uint8_t(30 + 25 * i)});
    constexpr std::size_t unreadCame = 4;
    constexpr std::size_t readCame = 7;
    frames[unreadCame].patch = &unread;
    frames[unreadCame].patchX = 24;
    frames[readCame].patch = &read;
    frames[readCame].patchX = 6;
    const auto listOf = [](std::uint8_t fade, const std::shared_ptr<Texture>& texture) {
        DrawList list;
        list.reset(64, 64);
        for (int layer = 0; layer < 3; ++layer) {
            Mesh beneath;
            beneath.addQuad({0.25f - float(layer), 0.5f * float(layer), 66, 63.3f}, {255, 255, 255, 255},
                            {0.05f * float(layer), 0}, {0.5f, 1});
            list.draw(beneath, texture, {});
        }
        Mesh dim;
        dim.addQuad({0, 0, 64, 64}, {20, 10, 30, fade});
        list.drawSolid(dim, {});
        return list;
    };
    device->startCountingDrawing();
    device->setFramesWatched(false); // what the device makes after a frame it makes at once
    auto texture = Texture::create(page);
    std::vector<Bitmap> shown;
    std::vector<DeviceWork> work;
    std::vector<Bitmap> pages;
    for (const Frame& frame : frames) {
        if (frame.patch) {
            texture->update(frame.patchX, 5, *frame.patch);
            page.copy(*frame.patch, frame.patch->bounds(), frame.patchX, 5);
        }
        pages.push_back(page);
        shown.push_back(drawnOver(listOf(frame.fade, texture), {20, 30, 40, 255}));
        work.push_back(device->lastFrameWork());
    }
    texture.reset();
    if (work.front().changedPixels == 0)
        GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
    // Kept by the time the first picture comes, and still kept in that frame and the next.
    for (std::size_t i = unreadCame - 1; i <= unreadCame + 1; ++i)
        EXPECT_LT(work[i].redrawnPixels, work[i].filledPixels / 2) << i;
    EXPECT_GE(work[readCame].redrawnPixels, work[readCame].filledPixels);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        openDevice();
        const Bitmap whole = drawnOver(listOf(frames[i].fade, Texture::create(pages[i])), {20, 30, 40, 255});
        EXPECT_TRUE(std::ranges::equal(shown[i].pixels(), whole.pixels()));
    }
}

TEST_F(WindowDeviceTest, AStillStartTakesInThePlainPictureOverItOnceThatHasFadedIn) {
    // Pictures filling the window several times over, under a plain picture that fades in, as a popup's dimming
    // does, and stays; over them a picture that springs up and down each frame, over a third of the window. The
    // start kept while the plain picture fades holds only what lies beneath it, and takes it in once it stays; or,
    // where taking the window's pixels fails then, goes, every frame still drawn right.
    for (const bool takingFails : {false, true}) {
        SCOPED_TRACE(takingFails ? "taking fails" : "taking works");
        openDevice();
        const Bitmap page = blendedPage();
        struct Frame {
            std::uint8_t fade = 0;
            Vec2 body{10.5f, 20.25f};
        };
        std::vector<Frame> frames;
        for (int i = 0; i < 6; ++i)
            frames.push_back({std::uint8_t(30 + 40 * i)});
        for (int i = 0; i < 12; ++i)
            frames.push_back({230, i % 2 == 0 ? Vec2(12.5f, 34.25f) : Vec2(10.5f, 20.25f)});
        device->startCountingDrawing();
        device->setFramesWatched(false); // what the device makes after a frame it makes at once
        auto texture = Texture::create(page);
        std::vector<Bitmap> shown;
        std::vector<DeviceWork> work;
        for (const Frame& frame : frames) {
            if (takingFails && shown.size() == 8) // the still start was made while fading: the next take takes in more
                device->failTakingFromWindow(1);
            shown.push_back(drawnOver(fadingOver(texture, frame.fade, 0.25f, frame.body), {20, 30, 40, 255}));
            work.push_back(device->lastFrameWork());
        }
        texture.reset();
        if (work.front().changedPixels == 0)
            GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
        // Once taken in, the plain picture is not blended again where the body was and is: less is drawn than that.
        for (std::size_t i = frames.size() - 3; i < frames.size(); ++i) {
            EXPECT_GT(work[i].changedPixels, 64 * 64 / 4) << i;
            if (takingFails) // all the pictures beneath are drawn again there
                EXPECT_GE(work[i].redrawnPixels, 3 * work[i].changedPixels) << i;
            else
                EXPECT_LT(work[i].redrawnPixels, work[i].changedPixels) << i;
        }
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            openDevice();
            const Bitmap whole =
                drawnOver(fadingOver(Texture::create(page), frames[i].fade, 0.25f, frames[i].body), {20, 30, 40, 255});
            EXPECT_TRUE(std::ranges::equal(shown[i].pixels(), whole.pixels()));
        }
        openDevice();
    }
}

TEST_F(WindowDeviceTest, APageDrawnInPartOverAStillStartIsNotHeldOnceItsListsHaveGone) {
    // Pictures filling the window several times over and one over them that fades in, all from one page, so that
    // the still start ends within the page's batch and each frame draws that batch in two parts.
    Bitmap pixels(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            pixels.at(x, y) = {std::uint8_t(x * 15), std::uint8_t(y * 13), 90, 255};
    }
    const auto listOf = [](std::uint8_t fade, const std::shared_ptr<Texture>& texture) {
        DrawList list;
        list.reset(64, 64);
        Mesh mesh;
        for (int layer = 0; layer < 3; ++layer)
            mesh.addQuad({0.25f - float(layer), 0.5f * float(layer), 66, 63.3f}, {255, 255, 255, 160},
                         {0.1f * float(layer), 0}, {1, 1});
        mesh.addQuad({0, 0, 64, 64}, {fade, fade, fade, fade}, {0, 0}, {0.5f, 0.5f});
        list.draw(mesh, texture, {});
        return list;
    };
    device->startCountingDrawing();
    device->setFramesWatched(false); // what the device makes after a frame it makes at once
    auto page = Texture::create(pixels);
    const std::weak_ptr<Texture> watched = page;
    bool wasKept = false;
    for (const std::uint8_t fade : {30, 70, 110, 150, 190}) {
        drawnOver(listOf(fade, page), {20, 30, 40, 255});
        const DeviceWork work = device->lastFrameWork();
        if (work.changedPixels == 0)
            GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
        wasKept = wasKept || work.redrawnPixels < work.filledPixels / 2;
    }
    ASSERT_TRUE(wasKept) << "the still start was never drawn from";
    page.reset();
    EXPECT_TRUE(watched.expired());
}

TEST_F(WindowDeviceTest, AStillStartWithALittleMovingInItIsMendedWhereItMovedAsAFadingPictureGoes) {
    // Pictures filling the window several times over, with a small one among them that moves every frame, as a
    // pressed row springs back; over them a plain picture shown for a while and then fading out, as a popup that
    // closes over the screen beneath it; and once, the small picture beneath changes its colour instead.
    const Bitmap page = blendedPage();
    struct Frame {
        std::uint8_t fade = 0;
        float badgeX = 0;
        std::uint8_t badgeGreen = 200;
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back({230, 5.0f + float(i)});
    for (int i = 0; i < 6; ++i)
        frames.push_back({std::uint8_t(230 - 38 * i), 8.5f + 1.25f * float(i)});
    frames.push_back({10, 16.0f, 90});
    frames.push_back({0, 16.0f, 90});
    const auto listOf = [&](const Frame& frame, const std::shared_ptr<Texture>& texture) {
        return fadingOver(texture, frame.fade, 0.25f, {10.5f, 20.25f}, Badge{frame.badgeX, frame.badgeGreen});
    };
    const Run run = drawnInTurn(frames, page, listOf, {20, 30, 40, 255});
    const std::vector<DeviceWork>& work = run.work;
    if (work.front().changedPixels == 0)
        GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
    // Kept from the fading out's first frame on, which draws them whole, the pictures beneath are drawn again only
    // where the small one was and is.
    for (std::size_t i = 5; i < frames.size(); ++i)
        EXPECT_LT(work[i].redrawnPixels, work[i].filledPixels / 2) << i;
    expectDrawnAsWhole(frames, run, page, listOf, {20, 30, 40, 255});
}

TEST_F(WindowDeviceTest, AStillStartWithMarksPulsingCloseTogetherInItIsMendedAroundThemAsAFadingPictureGoes) {
    // As the test before, with a column of small pictures among those beneath that grow and shrink each frame, as the
    // marks that pulse down a list do: the places they were and are are mended together where that costs less.
    const Bitmap page = blendedPage();
    const auto listOf = [&](int frame, const std::shared_ptr<Texture>& texture) {
        const auto fade = std::uint8_t(frame < 3 ? 230 : std::max(230 - 38 * (frame - 2), 0));
        DrawList list;
        list.reset(64, 64);
        for (int layer = 0; layer < 3; ++layer) {
            Mesh beneath;
            beneath.addQuad({0.25f - float(layer), 0.5f * float(layer), 66, 63.3f}, {255, 255, 255, 255},
                            {0.1f * float(layer), 0}, {1, 1});
            list.draw(beneath, texture, {});
            if (layer == 0) {
                const float grown = frame % 2 == 0 ? 1.5f : 0;
                for (int mark = 0; mark < 4; ++mark) {
                    Mesh small;
                    small.addQuad({50 - grown / 2, 6.5f + 12 * float(mark) - grown / 2, 5 + grown, 5 + grown},
                                  {200, 40, 60, 255}, {0.2f, 0.3f}, {0.4f, 0.5f});
                    list.draw(small, texture, {});
                }
            }
        }
        Mesh dim;
        dim.addQuad({0, 0, 64, 64}, {20, 10, 30, fade});
        list.drawSolid(dim, {});
        return list;
    };
    constexpr int frames = 10;
    device->startCountingDrawing();
    device->setFramesWatched(false); // what the device makes after a frame it makes at once
    auto texture = Texture::create(page);
    std::vector<Bitmap> shown;
    std::vector<DeviceWork> work;
    for (int frame = 0; frame < frames; ++frame) {
        shown.push_back(drawnOver(listOf(frame, texture), {20, 30, 40, 255}));
        work.push_back(device->lastFrameWork());
    }
    texture.reset();
    if (work.front().changedPixels == 0)
        GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
    // Kept as the fading out goes, the pictures beneath are drawn again only around the marks.
    for (int frame = 5; frame < frames; ++frame)
        EXPECT_LT(work[frame].redrawnPixels, work[frame].filledPixels / 2) << frame;
    for (int frame = 0; frame < frames; ++frame) {
        SCOPED_TRACE(frame);
        openDevice();
        const Bitmap whole = drawnOver(listOf(frame, Texture::create(page)), {20, 30, 40, 255});
        EXPECT_TRUE(std::ranges::equal(shown[frame].pixels(), whole.pixels()));
    }
}

TEST_F(WindowDeviceTest, AStillStartThatTheDriverFailsToTakeOrMendLeavesEachFrameAsAFullRedrawWouldDrawIt) {
    // Pictures filling the window several times over, with a small one among them that moves every frame, under a
    // plain picture fading out. Taking the window's pixels fails in the frame that would first keep the still start,
    // and again in one that mends it where the small picture moved: those frames draw without it, and it is kept
    // again afterwards.
    const Bitmap page = blendedPage();
    const auto listOf = [&](int frame, const std::shared_ptr<Texture>& texture) {
        const int out = std::max(frame - 2, 0);
        return fadingOver(texture, std::uint8_t(230 - 20 * out), 0.25f, {10.5f, 20.25f},
                          Badge{5.0f + 1.25f * float(frame), 200});
    };
    constexpr int frames = 11;
    device->startCountingDrawing();
    device->setFramesWatched(false); // what the device makes after a frame it makes at once
    auto texture = Texture::create(page);
    std::vector<Bitmap> shown;
    std::vector<DeviceWork> work;
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == 3 || frame == 6)
            device->failTakingFromWindow(1);
        shown.push_back(drawnOver(listOf(frame, texture), {20, 30, 40, 255}));
        work.push_back(device->lastFrameWork());
    }
    texture.reset();
    if (work.front().changedPixels == 0)
        GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
    EXPECT_GE(work[3].redrawnPixels, work[3].filledPixels);
    EXPECT_LT(work.back().redrawnPixels, work.back().filledPixels / 2);
    for (int frame = 0; frame < frames; ++frame) {
        SCOPED_TRACE(frame);
        openDevice();
        const Bitmap whole = drawnOver(listOf(frame, Texture::create(page)), {20, 30, 40, 255});
        EXPECT_TRUE(std::ranges::equal(shown[std::size_t(frame)].pixels(), whole.pixels()));
    }
}

TEST_F(WindowDeviceTest, AStillStartIsNotTakenFromAWindowOfAnotherSizeThanItsPicture) {
    // Pictures filling the window several times over, under a plain one that fades in; the window shrinks for a
    // frame drawn for its old size, and is its size again for the next.
    Bitmap page(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            page.at(x, y) = {std::uint8_t(x * 15), std::uint8_t(y * 13), 90, 255};
    }
    const auto listOf = [&](std::uint8_t fade, const std::shared_ptr<Texture>& texture) {
        DrawList list;
        list.reset(64, 64);
        for (int layer = 0; layer < 3; ++layer) {
            Mesh beneath;
            beneath.addQuad({0.25f - float(layer), 0.5f * float(layer), 66, 63.3f}, {255, 255, 255, 160},
                            {0.1f * float(layer), 0}, {1, 1});
            list.draw(beneath, texture, {});
        }
        Mesh dim;
        dim.addQuad({0, 0, 64, 64}, {20, 10, 30, fade});
        list.drawSolid(dim, {});
        return list;
    };
    const auto resize = [&](int side) {
        SDL_SetWindowSize(window.get(), side, side);
        int width = 0;
        int height = 0;
        for (int attempt = 0; attempt < 50 && width != side; ++attempt) {
            SDL_PumpEvents();
            SDL_GetRendererOutputSize(SDL_GetRenderer(window.get()), &width, &height);
            if (width != side)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return width == side && height == side;
    };
    auto texture = Texture::create(page);
    device->setFramesWatched(false); // what the device makes after a frame it makes at once
    drawnOver(listOf(30, texture), {20, 30, 40, 255});
    if (device->lastFrameWork().changedPixels == 0)
        GTEST_SKIP() << "This driver does not keep what the window showed, so each frame is drawn whole";
    if (!resize(48))
        GTEST_SKIP() << "The window cannot be made smaller here";
    device->startFrame();
    device->draw(listOf(70, texture), nullptr, {20, 30, 40, 255});
    device->present();
    if (!resize(64))
        GTEST_SKIP() << "The window cannot be made its size again here";
    const Bitmap shown = drawnOver(listOf(110, texture), {20, 30, 40, 255});
    openDevice();
    const Bitmap whole = drawnOver(listOf(110, Texture::create(page)), {20, 30, 40, 255});
    EXPECT_TRUE(std::ranges::equal(shown.pixels(), whole.pixels()));
}

TEST_F(WindowDeviceTest, PicturesFromTwoTexturesInTurnKeepTheirOrderWhereTheyOverlap) {
    constexpr Rgba8 blue{0, 0, 255, 255};
    constexpr Rgba8 background{20, 30, 40, 255};
    const auto reds = Texture::create(Bitmap(8, 8, red));
    const auto blues = Texture::create(Bitmap(8, 8, blue));
    // Upright bands, the height of the window, from the two textures in turn: those that overlap nothing drawn
    // between them may be drawn together, those that do must stay over what they were drawn over.
    const auto listWith = [&](float overlapAt) {
        DrawList list;
        list.reset(64, 64);
        for (const auto& [texture, x, width] :
             {std::tuple(reds, 0.f, 16.f), std::tuple(blues, 20.f, 16.f), std::tuple(reds, 40.f, 16.f),
              std::tuple(blues, overlapAt, 16.f), std::tuple(reds, 30.f, 4.f), std::tuple(blues, 58.f, 4.f)}) {
            Mesh band;
            band.addQuad({x, 0, width, 64}, {255, 255, 255, 255});
            list.draw(band, texture, {});
        }
        EXPECT_EQ(list.batches().size(), 6);
        return list;
    };
    // Drawn whole, and then again where the overlapping band moved.
    for (const float overlapAt : {8.f, 6.f}) {
        SCOPED_TRACE(overlapAt);
        const Bitmap shown = drawnOver(listWith(overlapAt), background);
        const float end = overlapAt + 16;
        for (const auto& [x, expected] :
             {std::pair(3, red), std::pair(int(overlapAt) + 1, blue), std::pair(18, end > 18 ? blue : background),
              std::pair(25, blue), std::pair(31, red), std::pair(35, blue), std::pair(38, background),
              std::pair(45, red), std::pair(60, blue)})
            EXPECT_EQ(shown.at(x, 32), expected) << x;
    }
}

/// A picture in many colours and alphas to draw over, so that a pixel that takes another texel than it should shows.
std::shared_ptr<Texture> manyColoursAndAlphas() {
    Bitmap pixels(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const auto alpha = std::uint8_t(120 + 8 * x);
            pixels.at(x, y) = {std::uint8_t(x * 17 * alpha / 255), std::uint8_t(y * 13 * alpha / 255),
                               std::uint8_t((x * y) % alpha), alpha};
        }
    }
    return Texture::create(pixels);
}

/// A card of one colour inside a rim, of 24 art pixels with borders of 10.
Sprite cardOfOneFill() {
    return Sprite({.size = {24, 24},
                   .pivot = {0, 0},
                   .border = {10, 10, 10, 10},
                   .shapes = R"(<rect x="1" y="1" width="22" height="22" rx="8" fill="#fff4dc" stroke="#2b1d33" )"
                             R"(stroke-width="2"/>)"});
}

TEST_F(WindowDeviceTest, TheUniformMiddlesOfStretchedFramesShowAsFilteredBlendedAndWholeTheyWould) {
    // Frames of one colour inside a rim, stretched, over a picture in many colours and alphas, so that a middle taking
    // a texel from beyond it, drawn unblended where it is not opaque, or left out where it shows, would show.
    const Sprite card = cardOfOneFill();
    const Sprite hud({.size = {24, 24},
                      .pivot = {0, 0},
                      .border = {10, 10, 10, 10},
                      .shapes = R"(<rect x="1" y="1" width="22" height="22" rx="8" fill="#241a36" )"
                                R"(fill-opacity=".84"/>)"});
    const Sprite rim({.size = {24, 24},
                      .pivot = {0, 0},
                      .border = {10, 10, 10, 10},
                      .shapes = R"(<rect x="1" y="1" width="22" height="22" rx="8" fill="none" stroke="#fff3a8" )"
                                R"(stroke-width="3"/>)"});
    const auto under = manyColoursAndAlphas();
    SpriteCache sprites;
    sprites.beginFrame(false);
    struct Framed {
        const Sprite& sprite;
        Rect rect;
        Paint paint;
    };
    const Framed frames[]{{card, {2.5f, 3.25f, 40.5f, 27.3f}, {}},
                          {hud, {20.2f, 30.6f, 41, 30}, {}},
                          {rim, {4, 33.5f, 35.7f, 28}, {}},
                          {card, {30.7f, 1.5f, 31, 26}, {.tint = {0.8f, 1, 0.6f, 0.7f}}}};
    // As drawn, or with each frame's mesh drawn from its raster as any picture is, none of it uniform.
    const auto draw = [&](bool asSprites) {
        DrawList list;
        list.reset(64, 64);
        list.useSprites(sprites);
        Mesh whole;
        whole.addQuad({0, 0, 64, 64}, {255, 255, 255, 255});
        list.draw(whole, under, {});
        for (const Framed& each : frames) {
            Mesh mesh;
            mesh.addSliced(each.sprite, each.rect, {255, 255, 255, 255}, 0.6f, true);
            if (asSprites) {
                list.draw(mesh, each.sprite, {}, each.paint);
                continue;
            }
            const SpriteCache::Raster& raster = sprites.find(each.sprite, 0.6f, SpriteLook::Normal);
            for (Vertex& vertex : mesh.vertices)
                vertex.uv = raster.uvOrigin + vertex.uv * raster.uvSize;
            list.draw(mesh, raster.texture, {}, each.paint);
        }
        EXPECT_EQ(list.uniformRuns().empty(), !asSprites);
        return drawnOver(list, {20, 30, 40, 255});
    };
    const Bitmap plain = draw(false);
    const Bitmap uniform = draw(true);
    ASSERT_EQ(uniform.width(), 64);
    EXPECT_TRUE(std::ranges::equal(uniform.pixels(), plain.pixels()));
}

TEST_F(WindowDeviceTest, FramesPicturesAndFillsMetPixelForPixelAlongAnAxisShowAsFilteredTheyWould) {
    // Frames of one fill at their own scale, a gradient stretched across and down, a picture between two of its sizes
    // and a small plain fill, at whole pixels, over a picture in many colours and alphas, so that a texel taken from
    // beside the one that filtering gives would show.
    const Sprite card = cardOfOneFill();
    const Sprite backdrop(
        {.size = {8, 16},
         .pivot = {0, 0},
         .border = {2, 0, 2, 0},
         .shapes = R"(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">)"
                   R"(<stop offset="0" stop-color="#102040"/><stop offset="1" stop-color="#c03080" )"
                   R"svg(stop-opacity=".6"/></linearGradient></defs><rect width="8" height="16" fill="url(#g)"/>)svg"});
    const Sprite picture({.size = {24, 24},
                          .pivot = {0, 0},
                          .shapes = R"(<circle cx="12" cy="12" r="10" fill="#3a8" stroke="#123" stroke-width="3"/>)"});
    const auto under = manyColoursAndAlphas();
    SpriteCache sprites;
    sprites.beginFrame(false);
    // Each drawing, with the raster that the list takes for it, as the sprite cache gives it.
    struct Drawn {
        const Sprite& sprite;
        Rect rect;
        float density;
        Vec2i stretch;
    };
    // The second card lies half a pixel across, where only its middle and its top and bottom edges meet their texels.
    const Drawn drawings[]{{card, {2, 3, 40, 27}, 1, {}},
                           {card, {30.5f, 1, 32, 22}, 1, {}},
                           {backdrop, {30, 20, 33, 41}, 1, {0, 41}},
                           {picture, {4, 34, 30, 30}, 1.25f, {30, 30}}};
    // As drawn, or with each mesh drawn from its raster as any picture is, none of it in uniform runs.
    const auto draw = [&](bool asSprites) {
        DrawList list;
        list.reset(64, 64);
        list.useSprites(sprites);
        Mesh whole;
        whole.addQuad({0, 0, 64, 64}, {255, 255, 255, 255});
        list.draw(whole, under, {});
        for (const Drawn& each : drawings) {
            Mesh mesh;
            if (each.sprite.hasBorder())
                mesh.addSliced(each.sprite, each.rect, {255, 255, 255, 255}, 1, true);
            else
                mesh.addQuad(each.rect, {255, 255, 255, 255});
            if (asSprites) {
                list.draw(mesh, each.sprite, {});
                continue;
            }
            const SpriteCache::Raster& raster =
                sprites.find(each.sprite, each.density, SpriteLook::Normal, each.stretch);
            for (Vertex& vertex : mesh.vertices)
                vertex.uv = raster.uvOrigin + vertex.uv * raster.uvSize;
            list.draw(mesh, raster.texture, {});
        }
        Mesh fill;
        fill.addQuad({44, 2, 18, 16}, {255, 255, 255, 255});
        if (asSprites) {
            list.drawSolid(fill, {}, {.tint = {0.9f, 0.4f, 0.2f, 1}});
        } else {
            const SpriteCache::Raster& white = sprites.solid();
            for (Vertex& vertex : fill.vertices)
                vertex.uv = white.uvOrigin + vertex.uv * white.uvSize;
            list.draw(fill, white.texture, {}, {.tint = {0.9f, 0.4f, 0.2f, 1}});
        }
        EXPECT_EQ(list.uniformRuns().empty(), !asSprites);
        return drawnOver(list, {20, 30, 40, 255});
    };
    const Bitmap plain = draw(false);
    const Bitmap nearest = draw(true);
    ASSERT_EQ(nearest.width(), 64);
    EXPECT_TRUE(std::ranges::equal(nearest.pixels(), plain.pixels()));
}

} // namespace
} // namespace Engine
