#include "core/destroy_singletons.h"
#include "core/threading/main_thread.h"
#include "engine/application.h"
#include "engine/host/image_codec.h"
#include "engine/host/memory_ahead.h"
#include "engine/host/window_device.h"
#include "engine/render/draw_list.h"
#include "engine/render/picture_workers.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/texture.h"
#include "engine/render/vector_picture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace Engine {
namespace {

/// Keeps a copy of each texture that it is asked for, as a device on a graphics card does, and brings the changes
/// across to it: what a frame asks of a driver, as pixels copied.
struct CopyingDevice {
    void bringAcross(const std::shared_ptr<Texture>& texture) {
        auto [found, isNew] = copies.try_emplace(texture);
        Bitmap& copy = found->second;
        if (isNew) {
            copy = texture->bitmap();
            texture->takeChanges();
            pixels += std::int64_t{copy.width()} * copy.height();
        }
        for (const PixelRect& changes : texture->takeChanges()) {
            copy.copy(texture->bitmap(), changes, changes.x, changes.y);
            pixels += std::int64_t{changes.width} * changes.height;
        }
    }

    std::map<std::shared_ptr<Texture>, Bitmap> copies;
    std::int64_t pixels = 0;
};

Sprite portrait(std::size_t i) {
    return Sprite({.size = {400, 300 + 0.001f * float(i)},
                   .shapes = fmt::format(R"(<rect width="400" height="301" fill="#{:02x}00ff"/>)", 7 * i)});
}

void awaitPictures() {
    PictureWorkers::waitUntilIdle();
    MainThreadUtils::drain();
}

/// A large picture rasterised as a picture worker does, with the margin of a pixel that a page keeps around it: in one
/// bitmap with room for the margin (`withRoom`), or, the anchor, rasterised at its own size and copied into a bitmap
/// larger by the margin. The time is a raster's; "faults" the page faults that it took, as its bitmaps' memory, a
/// megabyte or more, is new to the process each time.
void pictureWithMargin(benchmark::State& state, bool withRoom) {
    constexpr int side = 1024;
    const std::string document =
        fmt::format(R"svg(<svg width="{0}" height="{0}"><circle cx="512" cy="512" r="480" fill="#3070c0"/>)svg"
                    R"svg(<rect x="100" y="200" width="800" height="300" fill="#e0a020" opacity="0.7"/></svg>)svg",
                    side);
    const VectorPicture picture = VectorPicture::parse(document);
    double faults = 0;
    for (auto _ : state) {
        const std::int64_t before = pageFaultsSoFar();
        Bitmap framed(1, 1);
        if (withRoom) {
            framed = picture.rasterise(1);
        } else {
            const Bitmap pixels = picture.rasterise();
            framed = Bitmap(pixels.width() + 2, pixels.height() + 2);
            framed.copy(pixels, pixels.bounds(), 1, 1);
        }
        benchmark::DoNotOptimize(framed.at(1, 1));
        faults += double(pageFaultsSoFar() - before);
    }
    state.counters["faults"] = faults / double(state.iterations());
}
BENCHMARK_CAPTURE(pictureWithMargin, copied, false)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureWithMargin, withRoom, true)->Iterations(30)->Unit(benchmark::kMillisecond);

/// A figure's picture of 200 by 200, as the team's cards and slots show: a rimmed disc over a gradient, with a few
/// shapes of one colour on it; each of its own shade, so that none is made twice.
Sprite figure(std::size_t i) {
    const std::string shapes =
        fmt::format(R"(<defs><linearGradient id="sky" x2="0" y2="1"><stop stop-color="#{0:02x}80c0"/>)"
                    R"(<stop offset="1" stop-color="#203040"/></linearGradient></defs>)"
                    R"svg(<rect width="200" height="200" rx="24" fill="url(#sky)"/>)svg"
                    R"(<circle cx="100" cy="92" r="62" fill="#e0b090" stroke="#402010" stroke-width="6"/>)"
                    R"(<rect x="40" y="150" width="120" height="50" fill="#{0:02x}3030"/>)"
                    R"(<path d="M50 60 L100 20 L150 60 Z" fill="#604020"/>)",
                    (11 * i) % 256);
    return Sprite({.name = fmt::format("figure{}", i), .size = {200, 200}, .shapes = shapes});
}

/// What `pictureMadeInFrame` does with each figure.
enum class FigureWork { Made, RasterisedOnly, RasterisedByLibrary };

/// A figure's picture made in the frame that draws it, as a worker makes one: read, rasterised with its margin, what
/// its pixels tell of how to draw them cheaply found (the opaque part, the part of one colour, the bands of alike rows
/// and columns), and placed on the page. The anchors rasterise the same pictures and do nothing more: read and drawn by
/// the sprite (`rasterisedOnly`), or their documents given to the image library's reader, as the workers did before
/// (`rasterisedByLibrary`).
void pictureMadeInFrame(benchmark::State& state, FigureWork work) {
    {
        SpriteCache cache;
        cache.beginFrame(false);
        // The page is there before the first that is timed.
        benchmark::DoNotOptimize(cache.find(figure(1000), 1, SpriteLook::Normal).area);
        std::size_t i = 0;
        for (auto _ : state) {
            const Sprite sprite = figure(i++);
            if (work == FigureWork::RasterisedOnly) {
                const Bitmap pixels = sprite.picture()->rasterise(200, 200, 1);
                benchmark::DoNotOptimize(pixels.at(1, 1));
            } else if (work == FigureWork::RasterisedByLibrary) {
                const Bitmap pixels = rasteriseSvg(sprite.document(200, 200), 1);
                benchmark::DoNotOptimize(pixels.at(1, 1));
            } else {
                const PixelRect area = cache.find(sprite, 1, SpriteLook::Normal).area;
                state.counters["side"] = area.width - 2;
            }
        }
    }
    Application::instance().shutDown();
    destroySingletons();
}
// Twenty fit on the first page, which then neither grows nor is packed again.
BENCHMARK_CAPTURE(pictureMadeInFrame, made, FigureWork::Made)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pictureMadeInFrame, rasterisedOnly, FigureWork::RasterisedOnly)
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pictureMadeInFrame, rasterisedByLibrary, FigureWork::RasterisedByLibrary)
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

/// A page of 2048 by 2048 that thirty portraits fill, of which every other stays on the screen until three new ones
/// find the page full and it is packed afresh in its own place: the coarse frames from then until all eighteen show,
/// each bringing what it changed across to a device's copy. Its time is the longest of those frames; it counts them,
/// and the most pixels that one of them brought across.
void pagePackedAfresh(benchmark::State& state) {
    std::vector<Sprite> sprites;
    for (std::size_t i = 0; i < 33; ++i)
        sprites.push_back(portrait(i));
    double frames = 0;
    double mostPixels = 0;
    double allPixels = 0;
    for (auto _ : state) {
        SpriteCache cache;
        CopyingDevice device;
        // Draws coarse frames of `shown` until each is there; answers the longest frame, and counts what the device
        // brought across.
        const auto showAll = [&](const std::vector<std::size_t>& shown, bool isCounted) {
            std::chrono::nanoseconds longest{};
            for (int frame = 0; frame < 400; ++frame) {
                cache.checkOrderedPage([](const Texture&) { return true; });
                const std::int64_t before = device.pixels;
                const auto start = std::chrono::steady_clock::now();
                cache.beginFrame(true);
                cache.takeOrderedPage();
                std::size_t count = 0;
                for (const std::size_t i : shown) {
                    if (const SpriteCache::Raster* raster = cache.findInTime(sprites[i], 1, SpriteLook::Normal)) {
                        device.bringAcross(raster->texture);
                        ++count;
                    }
                }
                longest = std::max<std::chrono::nanoseconds>(longest, std::chrono::steady_clock::now() - start);
                if (isCounted) {
                    ++frames;
                    mostPixels = std::max(mostPixels, double(device.pixels - before));
                    allPixels += double(device.pixels - before);
                }
                if (count == shown.size())
                    return longest;
                awaitPictures();
            }
            state.SkipWithError("not shown");
            return longest;
        };
        std::vector<std::size_t> filling(30);
        for (std::size_t i = 0; i < filling.size(); ++i)
            filling[i] = i;
        showAll({filling.begin(), filling.begin() + 24}, false);
        showAll(filling, false);
        std::vector<std::size_t> staying;
        for (std::size_t i = 0; i < filling.size(); i += 2)
            staying.push_back(i);
        for (int frame = 0; frame < 130; ++frame)
            showAll(staying, false);
        staying.insert(staying.end(), {30, 31, 32});
        const std::chrono::nanoseconds longest = showAll(staying, true);
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
    }
    const auto iterations = double(state.iterations());
    state.counters["frames"] = frames / iterations;
    state.counters["mostPixelsInAFrame"] = mostPixels;
    state.counters["pixelsBroughtAcross"] = allPixels / iterations;
    Application::instance().shutDown();
    destroySingletons();
}
BENCHMARK(pagePackedAfresh)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

/// A small hidden window and its device, or none, the benchmark skipped, where there is no display.
struct HiddenWindow {
    explicit HiddenWindow(benchmark::State& state) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError("no display");
            return;
        }
        isOpen = true;
        window.reset(SDL_CreateWindow("benchmark", 0, 0, 64, 64, SDL_WINDOW_HIDDEN));
        device = window ? createWindowDevice(*window) : nullptr;
        if (!device)
            state.SkipWithError("no window");
    }
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;
    ~HiddenWindow() {
        device.reset();
        window.reset();
        if (isOpen)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window{nullptr, SDL_DestroyWindow};
    mutable std::unique_ptr<WindowDevice> device;
    bool isOpen = false;
};

/// The largest size of a sprite page, on a side.
constexpr int side = 2048;

/// A new sprite page of the largest size, clear.
std::shared_ptr<Texture> clearLargePage() {
    auto page = Texture::create(side, side);
    page->fill(Bitmap(side, side), Texture::Filled::clear);
    return page;
}

/// The window's device with a page of 2048 by 2048 whose copy was made after a frame that left no room for clearing
/// it, as a page expected late is: the frames that draw a raster from it, each busy for 12 ms before it draws, until
/// the page's pixels are all on the card. Its time is the longest of their drawing, where what the frame needs of the
/// page is brought across; it counts them, and the most pixels brought across in one, after showing it included.
/// Needs a display: `xvfb-run -a`.
void firstFramesFromALatePage(benchmark::State& state) {
    const HiddenWindow window(state);
    std::unique_ptr<WindowDevice>& device = window.device;
    if (!device)
        return;
    double frames = 0;
    double mostPixels = 0;
    // Answers the longest frame's drawing.
    const auto drawFromALatePage = [&] {
        const auto page = clearLargePage();
        page->update(100, 1800, Bitmap(64, 64, Rgba8{255, 255, 255, 255}));
        device->expect(page);
        // Frames that leave no room, until the copy is made after one of them, and a few bands cleared.
        for (int frame = 0; frame < 100; ++frame) {
            device->startFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            device->present();
            if (device->lastFrameWork().texturesMade > 0)
                break;
        }
        Mesh mesh;
        mesh.addQuad({0, 0, 64, 64}, {}, Vec2(100, 1800) / float(side), Vec2(164, 1864) / float(side));
        DrawList list;
        list.reset(64, 64);
        list.draw(mesh, page, {});
        std::chrono::nanoseconds longest{};
        for (int frame = 0; frame < 100 && (frame == 0 || page->hasPixels()); ++frame) {
            // The rest of a busy frame comes first, and leaves a few milliseconds after showing it.
            device->startFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(12));
            const auto start = std::chrono::steady_clock::now();
            device->draw(list, nullptr, {0, 0, 0, 255});
            longest = std::max<std::chrono::nanoseconds>(longest, std::chrono::steady_clock::now() - start);
            device->present();
            ++frames;
            mostPixels = std::max(mostPixels, double(device->lastFrameWork().uploadedPixels));
        }
        return longest;
    };
    drawFromALatePage(); // the first copy of its size is made in the frame, as the device learns what it takes
    frames = 0;
    mostPixels = 0;
    for (auto _ : state)
        state.SetIterationTime(std::chrono::duration<double>(drawFromALatePage()).count());
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["mostPixelsInAFrame"] = mostPixels;
}
BENCHMARK(firstFramesFromALatePage)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

/// The window's device with a new page of 2048 by 2048 expected, in frames that each leave some 7 ms of room after
/// showing them, until the page's copy is clear: the time is the most that the device spent after showing one frame.
/// It counts the frames, and the longest making of a texture in one. A page of that size is never kept as a spare or
/// made ahead, so each iteration makes one anew. Needs a display: `xvfb-run -a`.
void expectedLargePage(benchmark::State& state) {
    const HiddenWindow window(state);
    std::unique_ptr<WindowDevice>& device = window.device;
    if (!device)
        return;
    double frames = 0;
    double longestMaking = 0;
    const auto expectAPage = [&] {
        const auto page = clearLargePage();
        device->expect(page);
        double mostAfter = 0;
        for (int frame = 0; frame < 200 && !device->hasReadied(*page); ++frame) {
            device->startFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(9));
            device->present();
            mostAfter = std::max(mostAfter, device->lastFrameWork().afterShownMilliseconds);
            longestMaking = std::max(longestMaking, device->lastFrameWork().makingMilliseconds);
            ++frames;
        }
        return mostAfter;
    };
    expectAPage(); // the device learns what a page's making takes
    frames = 0;
    longestMaking = 0;
    for (auto _ : state)
        state.SetIterationTime(expectAPage() / 1000);
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["longestMakingMs"] = longestMaking;
}
BENCHMARK(expectedLargePage)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

/// What the window's device takes to bring pixels across to the copy of a sprite page of 2048 by 1024 whose pixels it
/// holds: a piece of the argument's side written into the page (up to 1024, a piece of 1024 by 1024 at most), or with
/// 0 the whole page filled anew, or with -1 a new page of about that size, whose copy is made first. The time is that
/// of the driver's calls that bring the pixels across, from the device's own count (`uploading`), which a frame's
/// drawing waits for; "made" is the time of making a new copy, "pixels" those brought across in one frame, and
/// "nsPerPixel" the time over those. Needs a display: `xvfb-run -a`.
void pageUploads(benchmark::State& state) {
    const HiddenWindow window(state);
    std::unique_ptr<WindowDevice>& device = window.device;
    if (!device)
        return;
    device->startCountingDrawing();
    const int piece = static_cast<int>(state.range(0));
    constexpr Vec2i pageSize{2048, 1024};
    // Draws a little of the page, which brings what changed in it across first.
    const auto drawFrom = [&](const std::shared_ptr<Texture>& page) {
        Mesh mesh;
        mesh.addQuad({0, 0, 16, 16}, {}, {}, Vec2(16.0f / float(page->width()), 16.0f / float(page->height())));
        DrawList list;
        list.reset(64, 64);
        list.draw(mesh, page, {});
        device->startFrame();
        device->draw(list, nullptr, {0, 0, 0, 255});
        device->present();
        return device->lastFrameWork();
    };
    const auto drawnPage = [&](Vec2i size, std::uint8_t shade) {
        auto page = Texture::create(size.x, size.y);
        page->fill(Bitmap(size.x, size.y, Rgba8{shade, 0, 0, 255}));
        return page;
    };
    std::shared_ptr<Texture> page = drawnPage(pageSize, 1);
    drawFrom(page);
    double pixels = 0, making = 0, uploading = 0;
    int frame = 0;
    for (auto _ : state) {
        const auto shade = static_cast<std::uint8_t>(++frame);
        if (piece < 0) {
            page.reset(); // its copy is kept aside for a texture of its size, which the next is not
            page = drawnPage({pageSize.x, pageSize.y - 8 * (frame % 64)}, shade);
        } else if (piece == 0) {
            page->fill(Bitmap(pageSize.x, pageSize.y, Rgba8{shade, 0, 0, 255}));
        } else {
            const int side = std::min(piece, pageSize.y);
            page->update((frame * 97) % (pageSize.x - side), (frame * 61) % (pageSize.y - side + 1),
                         Bitmap(side, side, Rgba8{shade, 0, 0, 255}));
        }
        const DeviceWork work = drawFrom(page);
        state.SetIterationTime(work.uploadingMilliseconds / 1000);
        pixels += double(work.uploadedPixels);
        making += work.makingMilliseconds;
        uploading += work.uploadingMilliseconds;
    }
    const auto iterations = double(state.iterations());
    state.counters["pixels"] = pixels / iterations;
    state.counters["made"] = making / iterations;
    state.counters["nsPerPixel"] = pixels > 0 ? uploading * 1e6 / pixels : 0;
}
BENCHMARK(pageUploads)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(0)
    ->Arg(-1)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

/// The window's device with new sprite pages of 2048 by 1024 expected one after another, those before each staying,
/// so that none finds a spare copy of its size (a page that went would leave one), each as a screen opens: its first
/// six frames are busy for the argument's milliseconds before they are shown, and those after it for 5. What the device
/// makes after showing a frame (the expected page's copy, or a copy made ahead of its size, which the next page takes)
/// holds back the start of the next. The time is the longest that a frame was held back and busy together, as a frame
/// log counts a frame's busy time; "late" the frames of an iteration for which that was over a sixtieth of a second;
/// "makingMs" and "faults" what a texture's making took after showing a frame, and the page faults of those frames'
/// time after showing them, over the textures made. Needs a display: `xvfb-run -a`.
void pagesMadeAfterShowing(benchmark::State& state) {
    // Without the refresh's wait, so that a frame is busy for as long as the argument says.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    const HiddenWindow window(state);
    SDL_ResetHint(SDL_HINT_RENDER_VSYNC);
    std::unique_ptr<WindowDevice>& device = window.device;
    if (!device)
        return;
    device->startCountingDrawing();
    const auto heavy = std::chrono::milliseconds(state.range(0));
    constexpr auto light = std::chrono::milliseconds(5);
    constexpr double budget = 1000.0 / 60;
    double late = 0;
    double made = 0;
    double making = 0;
    double faults = 0;
    std::vector<std::shared_ptr<Texture>> staying;
    // Answers the longest that a frame was held back and busy.
    const auto expectAPage = [&] {
        auto expected = Texture::create(2048, 1024);
        expected->fill(Bitmap(2048, 1024), Texture::Filled::clear);
        device->expect(expected);
        staying.push_back(expected);
        double longest = 0;
        double heldBack = 0;
        // Until it is readied, and a few frames more, as copies ahead of its size follow it.
        for (int frame = 0, after = 0; frame < 200 && after < 30; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            device->startFrame();
            std::this_thread::sleep_for(frame < 6 ? heavy : light);
            const std::int64_t faultsBefore = pageFaultsSoFar();
            device->present();
            if (const DeviceWork work = device->lastFrameWork(); work.texturesMade > 0) {
                made += work.texturesMade;
                making += work.makingMilliseconds;
                faults += double(pageFaultsSoFar() - faultsBefore);
            }
            const double own =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() -
                device->lastFrameWork().afterShownMilliseconds;
            longest = std::max(longest, heldBack + own);
            late += heldBack + own > budget ? 1 : 0;
            heldBack = device->lastFrameWork().afterShownMilliseconds;
            if (device->hasReadied(*expected))
                ++after;
        }
        return longest;
    };
    for (int i = 0; i < 4; ++i)
        expectAPage(); // the device learns what each size's making takes
    late = 0;
    made = 0;
    making = 0;
    faults = 0;
    for (auto _ : state)
        state.SetIterationTime(expectAPage() / 1000);
    state.counters["late"] = late / double(state.iterations());
    state.counters["makingMs"] = made > 0 ? making / made : 0;
    state.counters["faults"] = made > 0 ? faults / made : 0;
}
BENCHMARK(pagesMadeAfterShowing)
    ->Arg(8)
    ->Arg(9)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Engine
