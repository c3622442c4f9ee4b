#include "engine/host/window_host.h"

#include "core/errors.h"
#include "core/support/log_capture.h"
#include "engine/host/thread_slices.h"
#include "engine/host/window_device.h"
#include "engine/render/render_device.h"
#include "engine/support/engine_test.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <thread>

namespace Engine {
namespace {

/// A small window of the game's, where this machine can open one.
struct SmallWindow : testing::Test {
    void SetUp() override {
        try {
            host = openWindow({.title = "test", .size = Vec2i(64, 64)});
        } catch (const NotSupportedException& error) {
            GTEST_SKIP() << error.what();
        }
    }

    /// Where the game is told that a press of the left button at `x`, `y` of the window's points lands.
    Vec2 pressedAt(int x, int y) {
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button = {.type = SDL_MOUSEBUTTONDOWN, .button = SDL_BUTTON_LEFT, .state = SDL_PRESSED, .x = x, .y = y};
        EXPECT_EQ(SDL_PushEvent(&press), 1);
        const std::vector<HostEvent> events = host->takeEvents();
        const auto down = std::ranges::find(events, HostEvent::Kind::PointerDown, &HostEvent::kind);
        EXPECT_NE(down, events.end());
        return down == events.end() ? Vec2(-1) : down->position;
    }

    std::unique_ptr<Host> host;
};

/// Whatever stands between the window and its driver (the device that keeps the picture workers off the processors
/// while a driver draws on them) says what the driver's device says of bringing pixels across: the sprite caches bound
/// what a frame takes in by it.
TEST_F(SmallWindow, ItsDeviceTellsWhatBringingPixelsAcrossCosts) {
    RenderDevice* device = host->renderDevice();
    ASSERT_NE(device, nullptr);
    const RenderDevice::UploadCost cost = device->uploadCost();
    EXPECT_GT(cost.perUpload, 0);
    EXPECT_GT(cost.perPixel, 0);
}

/// Ending the game, by its window's close or by a signal, tells it first that the player looked away, as a phone does
/// before it ends an application: what the game does then for a player who is away (its reminders) is done. Each of
/// the signals that end a program started from a terminal is a quit, which writes the save before the game ends.
TEST_F(SmallWindow, TellsOfTheLostFocusBeforeTheQuit) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        host->takeEvents();
        ASSERT_EQ(std::raise(signal), 0);
        std::vector<HostEvent::Kind> kinds;
        for (int frame = 0; frame < 100 && std::ranges::find(kinds, HostEvent::Kind::Quit) == kinds.end(); ++frame) {
            for (const HostEvent& event : host->takeEvents()) {
                if (event.kind == HostEvent::Kind::FocusLost || event.kind == HostEvent::Kind::Quit)
                    kinds.push_back(event.kind);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(kinds, (std::vector{HostEvent::Kind::FocusLost, HostEvent::Kind::Quit})) << strsignal(signal);
    }
}

/// A click that comes in the same moment as a change of the window's size is left to the frame after, when the screens
/// are laid out for the new size and its place is counted from the new window's bottom.
TEST_F(SmallWindow, LeavesWhatFollowsAChangeOfSizeToTheNextFrame) {
    host->takeEvents();
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button = {.type = SDL_MOUSEBUTTONDOWN, .button = SDL_BUTTON_LEFT, .state = SDL_PRESSED, .x = 10, .y = 20};
    ASSERT_EQ(SDL_PushEvent(&resized), 1);
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    const auto presses = [](const std::vector<HostEvent>& events) {
        return std::ranges::count(events, HostEvent::Kind::PointerDown, &HostEvent::kind);
    };
    EXPECT_EQ(presses(host->takeEvents()), 0);
    EXPECT_EQ(presses(host->takeEvents()), 1);
}

/// At a render resolution of its own, the game is told the screen's size is that resolution, and where the pointer is
/// in its pixels, while the window keeps its size.
TEST_F(SmallWindow, PlacesThePointerInThePixelsOfTheRenderResolution) {
    host->takeEvents();
    const Vec2i window = host->windowSize(); // no smaller than the smallest the game allows
    ASSERT_EQ(window % 4, Vec2i(0, 0));
    host->setRenderResolution(Vec2i(window.x / 2, window.y / 4));
    EXPECT_EQ(host->screenSize(), Vec2i(window.x / 2, window.y / 4));
    EXPECT_EQ(host->windowSize(), window);
    const Vec2 down = pressedAt(10, 20);
    EXPECT_FLOAT_EQ(down.x, 10.5f / 2);
    EXPECT_FLOAT_EQ(down.y, (float(window.y) - 20 - 0.5f) / 4);
    host->setRenderResolution(std::nullopt);
    EXPECT_EQ(host->screenSize(), window);
}

/// A render resolution that the driver cannot draw offscreen is given up whole: the game is told the window's size and
/// the pointer is placed in the window's pixels, as the frames are drawn there. A later change of size tries again.
TEST_F(SmallWindow, GivesUpARenderResolutionThatCannotBeDrawnOffscreen) {
    host->takeEvents();
    auto* const device = dynamic_cast<WindowDevice*>(host->renderDevice());
    ASSERT_NE(device, nullptr);
    const Vec2i window = host->windowSize();
    const LogCapture log;
    device->failDrawingOffscreen(true);
    host->setRenderResolution(window / 2);
    EXPECT_EQ(host->screenSize(), window);
    EXPECT_EQ(log.warnings.size(), 1u);
    const Vec2 down = pressedAt(10, 20);
    EXPECT_FLOAT_EQ(down.x, 10.5f);
    EXPECT_FLOAT_EQ(down.y, float(window.y) - 20 - 0.5f);
    device->failDrawingOffscreen(false);
    host->setRenderResolution(window / 4);
    EXPECT_EQ(host->screenSize(), window / 4);
    EXPECT_EQ(log.warnings.size(), 1u);
}

using WindowHostTest = EngineTest;

/// A window whose driver draws on the processors has the picture workers give way to it and the thread that opened it
/// take short slices, for as long as it is open: later windows and tests in the process find both as they were.
TEST_F(WindowHostTest, LeavesThePictureWorkersAndTheOpeningThreadsSliceAsTheyWereOnceItCloses) {
    const std::optional<std::chrono::microseconds> sliceBefore = ownSlice();
    ASSERT_EQ(policyOfAPictureJob(), SCHED_OTHER);
    try {
        const std::unique_ptr<Host> window = openWindow({.title = "test", .size = Vec2i(64, 64)});
        ASSERT_NE(window->renderDevice(), nullptr);
    } catch (const NotSupportedException& error) {
        GTEST_SKIP() << error.what();
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(policyOfAPictureJob(), SCHED_OTHER);
    EXPECT_EQ(ownSlice(), sliceBefore);
}

} // namespace
} // namespace Engine
