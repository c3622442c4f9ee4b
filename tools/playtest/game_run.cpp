#include "playtest/game_run.h"

#include "core/log.h"
#include "core/random.h"
#include "engine/application.h"
#include "engine/device/preference_store.h"
#include "engine/net/http.h"
#include "engine/render/picture_workers.h"
#include "engine/render/renderer.h"
#include "engine/render/software_device.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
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

/// The first vertex at which two drawings differ in place or colour, counted from their ends. Texture coordinates are
/// left out: a sprite that the cache moved on its pages between the two drawings draws the same pixels from elsewhere.
struct Difference {
    std::size_t verticesFromEnd = 0;
    std::string what;
};

bool isSameVertex(const Engine::DrawVertex& a, const Engine::DrawVertex& b) {
    return a.x == b.x && a.y == b.y && a.color == b.color;
}

std::string textOf(const Engine::DrawVertex& v) {
    return fmt::format("({}, {}) rgba ({}, {}, {}, {})", v.x, v.y, v.color.r, v.color.g, v.color.b, v.color.a);
}

std::optional<Difference> differenceOf(std::span<const Engine::DrawVertex> copied,
                                       std::span<const Engine::DrawVertex> afresh) {
    const std::size_t common = std::min(copied.size(), afresh.size());
    for (std::size_t fromEnd = 1; fromEnd <= common; ++fromEnd) {
        const Engine::DrawVertex& a = copied[copied.size() - fromEnd];
        const Engine::DrawVertex& b = afresh[afresh.size() - fromEnd];
        if (!isSameVertex(a, b))
            return Difference{fromEnd, fmt::format("a vertex copied as {} and drawn as {}", textOf(a), textOf(b))};
    }
    if (copied.size() != afresh.size())
        return Difference{common + 1, fmt::format("{} vertices copied, {} drawn", copied.size(), afresh.size())};
    return std::nullopt;
}

/// The canvases' part of the screen's last frame, if they drew it whole.
std::optional<std::vector<Engine::DrawVertex>> wholeCanvasDrawing(const Engine::DrawList& list) {
    const auto drawn = Engine::Renderer::instance().lastDrawingOf(Engine::CanvasSystem::instance());
    if (!drawn || !drawn->whole)
        return std::nullopt;
    const auto vertices = list.vertices().subspan(std::size_t(drawn->from.vertices),
                                                  std::size_t(drawn->to.vertices - drawn->from.vertices));
    return std::vector(vertices.begin(), vertices.end());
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
    const Engine::Vec2i size = application.screenSize();
    // The frame is recorded again as it stands, once as the canvases would copy it and once with nothing to copy: a
    // view that the renderer has just been given has no last drawing. Drawings that made do with sprites or letters
    // still to come are not compared, and the check waits for the next frame.
    copiedFrame = renderer.record(size.x, size.y);
    const std::optional copied = wholeCanvasDrawing(copiedFrame);
    Engine::CanvasSystem& canvases = Engine::CanvasSystem::instance();
    Engine::Renderer::remove(canvases);
    renderer.add(canvases);
    const Engine::DrawList& afreshFrame = renderer.record(size.x, size.y);
    const std::optional afresh = wholeCanvasDrawing(afreshFrame);
    if (!copied || !afresh) {
        ++copiesLeftOut;
        framesToCopyCheck = copyCheckInterval;
        return;
    }
    ++copiesCompared;
    const std::optional<Difference> difference = differenceOf(*copied, *afresh);
    if (!difference)
        return;
    // Triangles wholly hidden under something opaque over the whole screen may stay as a drawing before left them,
    // and a device is not even given them: what counts is what the screen shows. A difference of triangles that is
    // seen is one of pixels, where a device draws both frames whole; the triangles name the graphic to look at.
    const std::optional<std::string> shown = pixelDifferenceOf(pixelsOf(copiedFrame), pixelsOf(afreshFrame));
    if (!shown) {
        ++copiesAlikeInPixels;
        return;
    }
    const Engine::Graphic* graphic = canvases.lastDrawnAt(difference->verticesFromEnd);
    throw StepFailure(fmt::format("the canvases' copied drawing shows other pixels than one from scratch at {}; their "
                                  "triangles differ at {}, drawn by {}",
                                  *shown, difference->what,
                                  graphic ? graphic->description() : std::string("no graphic")));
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

void GameRun::setScreenSize(Engine::Vec2i size) {
    settings.launch.screenSize = size;
    host().setScreenSize(size);
}

} // namespace Playtest
