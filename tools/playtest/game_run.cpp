#include "playtest/game_run.h"

#include "core/log.h"
#include "core/random.h"
#include "engine/application.h"
#include "engine/device/preference_store.h"
#include "engine/net/http.h"
#include "engine/render/picture_workers.h"
#include "engine/render/renderer.h"
#include "engine/render/software_device.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "playtest/drawing_comparison.h"
#include "playtest/step_failure.h"
#include "runtime/threading/thread_util.h"

#include <algorithm>
#include <chrono>
#include <fmt/core.h>
#include <optional>
#include <span>
#include <vector>

namespace Playtest {
namespace {

/// Real seconds that a frame waits for news of a request under way.
constexpr double networkPatienceSeconds = 10;
/// A game that logs more than this between two steps, none of them tolerated by the run, has failed long before the
/// last of them.
constexpr std::size_t maxErrorsHeld = 64;

/// Whether every sprite that the list took is where its cache had it when it was taken (`SpriteCache::placesVersion`):
/// not so where a cache moved or dropped rasters after it was taken, or where a nearer size came later in the frame
/// than a part copied from before, which the next frame draws again.
bool isTakenFromWhereItIs(const Engine::DrawList& list) {
    return std::ranges::all_of(list.spritesTakenWithin({}, list.mark()),
                               [](const Engine::DrawList::SpriteTaken& taken) {
                                   return !taken.cache || taken.places == taken.cache->placesVersion();
                               });
}

/// The screen as a device draws the list, on a background of its own.
Engine::Bitmap pixelsOf(const Engine::DrawList& list) {
    Engine::SoftwareDevice device;
    device.draw(list, nullptr, Engine::Rgba8{0, 0, 0, 255});
    return device.screen();
}

std::string textOf(Engine::Rgba8 pixel) {
    return fmt::format("rgba ({}, {}, {}, {})", pixel.r, pixel.g, pixel.b, pixel.a);
}

/// The first pixel, row by row, at which two pictures of the same size differ.
std::optional<std::string> pixelDifferenceOf(const Engine::Bitmap& copied, const Engine::Bitmap& afresh) {
    if (copied.width() != afresh.width() || copied.height() != afresh.height())
        return fmt::format("{}x{} pixels copied, {}x{} drawn", copied.width(), copied.height(), afresh.width(),
                           afresh.height());
    const auto [a, b] = std::ranges::mismatch(copied.pixels(), afresh.pixels());
    if (a == copied.pixels().end())
        return std::nullopt;
    const auto at = static_cast<int>(a - copied.pixels().begin());
    return fmt::format("pixel ({}, {}), {} copied and {} drawn", at % copied.width(), at / copied.width(), textOf(*a),
                       textOf(*b));
}

bool startsWithAny(std::string_view text, const std::vector<std::string>& starts) {
    return std::ranges::any_of(starts, [&](const std::string& start) { return text.starts_with(start); });
}

/// What drew a vertex of the screen's last list: the graphic of the canvases' last drawing, or another view.
std::string describeDrawer(std::optional<int> vertex) {
    const auto drawn = Engine::Renderer::instance().lastDrawingOf(Engine::CanvasSystem::instance());
    if (!vertex || !drawn)
        return "nothing";
    if (*vertex < drawn->from.vertices)
        return "a view below the canvases";
    if (*vertex >= drawn->to.vertices)
        return "a view above the canvases";
    const Engine::Graphic* graphic =
        Engine::CanvasSystem::instance().lastDrawnAt(std::size_t(drawn->to.vertices - *vertex));
    return graphic ? graphic->description() : std::string("no graphic");
}

} // namespace

GameRun::GameRun(RunSettings runSettings) : settings(std::move(runSettings)) {
    if (settings.launch.dataFolder.empty())
        settings.launch.dataFolder = scratch.dataFolder();
    const auto print = [](std::string_view message) { fmt::print(stderr, "{}\n", LogUtil::plainText(message)); };
    previousLoggers = std::make_unique<LogUtil::Loggers>(LogUtil::setLoggers({
        .logger = settings.logsAll ? LogUtil::Logger(print) : nullptr,
        .warningLogger =
            [](std::string_view message) { fmt::print(stderr, "warning: {}\n", LogUtil::plainText(message)); },
        .errorLogger = [this](std::string_view message) { noteError(message); },
        .exceptionLogger = [this](const Exception& error) { noteError(error.toString()); },
    }));
}

GameRun::~GameRun() {
    stop();
    LogUtil::setLoggers(std::move(*previousLoggers));
}

void GameRun::start() {
    isRunning = true;
    DeviceClock::instance().set(settings.clock);
    Random::instance().seed(settings.seed + launchCount++);
    Engine::Device::instance().openDataFolder(settings.launch.dataFolder);
    Engine::Device::instance().overrideReachability(reachability);
    if (settings.launch.screenSize)
        host().setScreenSize(*settings.launch.screenSize);
    host().setFrameDuration(frameDuration);
    settings.start(settings.launch);
    runFrame();
}

void GameRun::stop() {
    if (std::exchange(isRunning, false))
        endGame();
}

void GameRun::runFrame() {
    Engine::Application& application = Engine::Application::instance();
    skipTime(frameDuration);
    // In virtual time the network is never slow: a frame takes a sliver of real time, so a request under way is waited
    // for rather than outrun by the clock, however loaded the machine. The bound is only for a server that never
    // answers.
    if (Engine::Http::hasInstance())
        Engine::Http::instance().awaitNews(networkPatienceSeconds);
    const auto began = std::chrono::steady_clock::now();
    application.runFrame();
    if (isDrawing)
        Engine::Renderer::instance().record(application.screenSize().x, application.screenSize().y);
    frameTimes.push_back(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - began).count());
    ThreadUtil::waitForWorkers(); // in virtual time, the disk is never slow either, nor are the picture workers
    Engine::PreferenceStore::waitUntilWritten();
    Engine::PictureWorkers::waitUntilIdle();
    if (isDrawing && copyCheckInterval > 0 && ++framesToCopyCheck >= copyCheckInterval) {
        framesToCopyCheck = 0;
        checkCopiedDrawing();
    }
    checkLog();

    if (!application.isQuitting())
        return;
    if (!Engine::Device::instance().isRelaunchRequested())
        throw StepFailure("the game quit");
    stop();
    start();
}

void GameRun::checkCopiedDrawing() {
    Engine::Application& application = Engine::Application::instance();
    Engine::Renderer& renderer = Engine::Renderer::instance();
    Engine::CanvasSystem& canvases = Engine::CanvasSystem::instance();
    const Engine::Vec2i size = application.screenSize();
    // The canvases with all their letters, and every view with its sprites at the sizes wanted.
    const auto isWhole = [&](const Engine::DrawList& list) {
        const auto drawn = renderer.lastDrawingOf(canvases);
        return drawn && drawn->whole &&
               std::ranges::all_of(list.spritesTakenWithin({}, list.mark()), &Engine::DrawList::SpriteTaken::isWhole);
    };
    // The frame is recorded again as it stands, once as the views would copy it and once with nothing to copy: a
    // view that the renderer has just been given has no last drawing, and the others of the screen draw afresh as
    // well. Drawings that made do with sprites or letters still to come are not compared, nor those that a cache
    // changed its places under after they took sprites, moving its pictures, which leaves the same pixels elsewhere, or
    // taking in a nearer size, which the next frame draws in place of what was copied; the check waits for the next
    // frame then.
    copiedFrame = renderer.record(size.x, size.y);
    const bool isCopiedWhole = isWhole(copiedFrame);
    Engine::Renderer::remove(canvases);
    renderer.add(canvases);
    const Engine::DrawList& afreshFrame = renderer.record(size.x, size.y);
    const bool hasStayed = isTakenFromWhereItIs(copiedFrame) && isTakenFromWhereItIs(afreshFrame);
    if (!isCopiedWhole || !isWhole(afreshFrame) || !hasStayed) {
        ++copiesLeftOut;
        framesToCopyCheck = copyCheckInterval;
        return;
    }
    ++copiesCompared;
    const DrawingComparison comparison = compareDrawings(copiedFrame, afreshFrame);
    // A copy that fills more pixels for the same picture is a fault all the same: it lost a cover that what it copied
    // had found.
    if (!comparison.difference && comparison.cutLess > 0)
        throw StepFailure(fmt::format("the copied drawing leaves {} triangles uncut around a cover that a drawing from "
                                      "scratch cuts them around, the first drawn by {}; their pixels are alike",
                                      comparison.cutLess, describeDrawer(comparison.firstCutLess)));
    if (!comparison.difference)
        return;
    // A view below the canvases that shows a picture of what it drew, as a still ground does, makes that picture in
    // a frame of its own once it has stood still, and the second drawing may be that frame: drawn from its picture,
    // it is what its own triangles drew, in pixels that only a device fills, and no copy of the canvases'.
    const auto canvasesDrawn = renderer.lastDrawingOf(canvases);
    if (comparison.difference->isOfPicture && comparison.difference->vertex && canvasesDrawn &&
        *comparison.difference->vertex < canvasesDrawn->from.vertices) {
        --copiesCompared;
        ++copiesLeftOut;
        framesToCopyCheck = copyCheckInterval;
        return;
    }
    // The pixels tell whether the difference shows where a device takes every texel filtered and blends every
    // triangle; a device that draws some of them otherwise may show it all the same.
    const std::optional<std::string> shown = pixelDifferenceOf(pixelsOf(copiedFrame), pixelsOf(afreshFrame));
    throw StepFailure(fmt::format("the copied drawing gives a device other triangles than one from scratch: {}, drawn "
                                  "by {}; {}",
                                  comparison.difference->what, describeDrawer(comparison.difference->vertex),
                                  shown ? "its pixels differ at " + *shown : "their pixels are alike"));
}

void GameRun::runFor(double seconds) {
    runUntil([] { return false; }, seconds);
}

bool GameRun::runUntil(const std::function<bool()>& condition, double seconds) {
    for (double left = seconds; !condition(); left -= frameDuration) {
        if (left < 1e-6)
            return false;
        runFrame();
    }
    return true;
}

void GameRun::skipTime(double seconds) {
    const TimeSpan span = TimeSpan::fromSeconds(seconds);
    settings.clock = settings.clock + span;
    if (isRunning)
        DeviceClock::instance().advance(span);
}

void GameRun::noteError(std::string_view message) {
    fmt::print(stderr, "error: {}\n", message);
    // The run's own list never changes, so it is read here, on whichever thread logs; `toleratedError` is the main
    // thread's and is read as the step ends.
    if (startsWithAny(message, settings.toleratedErrors))
        return;
    const std::scoped_lock lock(errorMutex);
    if (errors.size() < maxErrorsHeld)
        errors.emplace_back(message);
}

void GameRun::checkLog() {
    std::vector<std::string> logged;
    {
        const std::scoped_lock lock(errorMutex);
        logged = std::exchange(errors, {});
    }
    for (const std::string& error : logged) {
        if (toleratedError.empty() || !error.starts_with(toleratedError))
            throw StepFailure("the game logged an error: " + error);
    }
}

Engine::WindowlessHost& GameRun::host() {
    return dynamic_cast<Engine::WindowlessHost&>(Engine::Application::instance().host());
}

void GameRun::setFrameRate(double framesPerSecond) {
    frameDuration = 1 / framesPerSecond;
    host().setFrameDuration(frameDuration);
}

void GameRun::setNetwork(bool reachable) {
    reachability = reachable;
    Engine::Device::instance().overrideReachability(reachable);
}

void GameRun::setScreenSize(Engine::Vec2i size) {
    settings.launch.screenSize = size;
    host().setScreenSize(size);
}

} // namespace Playtest
