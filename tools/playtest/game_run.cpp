#include "playtest/game_run.h"

#include "core/log.h"
#include "core/random.h"
#include "engine/application.h"
#include "engine/net/http.h"
#include "engine/render/picture_workers.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "runtime/threading/thread_util.h"

#include <algorithm>
#include <chrono>
#include <fmt/core.h>
#include <optional>

namespace Playtest {
namespace {

/// Real seconds that a frame waits for news of a request under way.
constexpr double networkPatienceSeconds = 10;
/// A game that logs more than this between two steps, none of them tolerated by the run, has failed long before the
/// last of them.
constexpr std::size_t maxErrorsHeld = 64;

/// The first vertex at which the canvases' parts of two lists differ, counted from their ends, where the canvases
/// drew last.
struct Difference {
    std::size_t verticesFromEnd = 0;
    std::string what;
};

bool isSameVertex(const Engine::DrawVertex& a, const Engine::DrawVertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color == b.color;
}

std::string vertexDifference(const Engine::DrawVertex& copied, const Engine::DrawVertex& afresh) {
    const auto text = [](const Engine::DrawVertex& v) {
        return fmt::format("({}, {}) uv ({}, {}) rgba ({}, {}, {}, {})", v.x, v.y, v.u, v.v, v.color.r, v.color.g,
                           v.color.b, v.color.a);
    };
    return fmt::format("a vertex copied as {} and drawn as {}", text(copied), text(afresh));
}

std::optional<Difference> differenceOf(const Engine::DrawList& copied, std::size_t copiedLength,
                                       const Engine::DrawList& afresh, std::size_t afreshLength) {
    // Only the canvases' part, at the end of the lists: the views below them may sway on their own.
    const auto a = copied.vertices().last(copiedLength), b = afresh.vertices().last(afreshLength);
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t fromEnd = 1; fromEnd <= common; ++fromEnd) {
        if (!isSameVertex(a[a.size() - fromEnd], b[b.size() - fromEnd]))
            return Difference{fromEnd, vertexDifference(a[a.size() - fromEnd], b[b.size() - fromEnd])};
    }
    if (a.size() != b.size())
        return Difference{common + 1, fmt::format("{} vertices copied, {} drawn", a.size(), b.size())};
    return std::nullopt;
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
    // view that the renderer has just been given has no last drawing.
    const Engine::DrawList copied = renderer.record(size.x, size.y);
    Engine::CanvasSystem& canvases = Engine::CanvasSystem::instance();
    const auto copiedLength = std::size_t(canvases.lastDrawnVertices());
    Engine::Renderer::remove(canvases);
    renderer.add(canvases);
    const Engine::DrawList& afresh = renderer.record(size.x, size.y);
    const std::optional<Difference> difference =
        differenceOf(copied, copiedLength, afresh, std::size_t(canvases.lastDrawnVertices()));
    if (!difference)
        return;
    const Engine::Graphic* graphic = canvases.lastDrawnAt(difference->verticesFromEnd);
    throw StepFailure(fmt::format("the canvases' copied drawing differs from one from scratch at {}, drawn by {}",
                                  difference->what, graphic ? graphic->description() : std::string("no graphic")));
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
