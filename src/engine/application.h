#pragma once

#include "engine/host.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ZuEngine {
class Registration;
template <typename... Args>
class SmartEvent;
} // namespace ZuEngine

namespace Engine {

/// The places in a frame where a system can run. The whole frame is:
///
///     Input; for each fixed step { pending starts, onFixedStep, FixedStep }; main-thread queue, Queue; Schedulers;
///     pending starts; onFrame; routines; Animation; Layout; onLateFrame; pending starts; Layout; Draw; destruction
///
/// Draw runs only when the host wants the frame drawn.
enum class Phase { Input, FixedStep, Queue, Schedulers, Animation, Layout, Draw };

/// The frame loop. It starts out in a `WindowlessHost`, so a test needs no set-up to step through frames.
class Application {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static Application& instance();
    static bool hasInstance();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Application();
    ~Application();

    Host& host() { return *host_; }
    /// Replaces the host; done before anything is drawn.
    void setHost(std::unique_ptr<Host> host);
    Vec2i screenSize() const { return host_->screenSize(); }

    /// Runs `system` in that phase of every frame, after those added earlier. What it throws is logged.
    Registration addSystem(Phase phase, std::function<void()> system);

    /// The pointer, wheel, key and text events of this frame, in order.
    const std::vector<HostEvent>& inputEvents() const { return input; }
    /// Whether the key went down in this frame; repeats do not count.
    bool wasKeyPressed(Key key) const;

    /// Runs frames until asked to quit, then shuts down.
    void run();
    /// Waits for the host and runs one frame. While paused it only listens to the host.
    void runFrame();
    /// Between frames: runs the pending starts, Layout and Draw, without moving time.
    void drawNow();
    /// Ends `run` after this frame.
    void quit() { quitting = true; }
    /// Announces the quit and destroys every scene object. Singletons are still there afterwards.
    void shutDown();

    bool isPaused() const { return paused; }
    bool hasFocus() const { return focused; }
    bool isQuitting() const { return quitting; }

    // Fired after the components' own onPause, onFocus and onQuit.
    SmartEvent<bool>& onPause();
    SmartEvent<bool>& onFocus();
    SmartEvent<>& onQuit();

private:
    struct System;
    struct Events;

    void takeHostEvents();
    void setPaused(bool value);
    void setFocused(bool value);
    void runPhase(Phase phase);
    void runFixedSteps();
    void settleLayout();

    std::unique_ptr<Events> events;
    std::unique_ptr<Host> host_;
    std::array<std::vector<std::shared_ptr<System>>, static_cast<std::size_t>(Phase::Draw) + 1> systems;
    std::vector<HostEvent> input;
    bool paused = false;
    bool focused = true;
    bool quitting = false;
    bool hasShutDown = false;
};

} // namespace Engine
