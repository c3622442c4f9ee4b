/*
 * Drives the game frame by frame until a quit is asked for, then announces it and destroys the
 * scene. Each frame waits for the host and sorts its events into state changes and stored input,
 * then alternates between systems and scene steps in a fixed order. Systems sit in one list per
 * phase, and their registrations only mark them as ended, which the next pass over that phase
 * cleans up. While paused, a frame stops after the host's events, before the clock begins a frame.
 */
#include "engine/application.h"

#include "core/events/event_fire_exception.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/threading/main_thread.h"
#include "engine/frame_clock.h"
#include "engine/scene/scene.h"

#include <algorithm>

namespace Engine {
namespace {

/// Tells the components, and then the event's listeners, whose failures the event logs itself.
template <class... Args>
void announce(void (Component::*callback)(Args...), SmartEvent<Args...>& event, Args... args) {
    Scene::instance().broadcast([&](Component& component) { (component.*callback)(args...); });
    try {
        event.fire(args...);
    } catch (const EventFireException&) {
    }
}

} // namespace

struct Application::System {
    std::function<void()> run;
    bool ended = false;
};

struct Application::Events {
    SmartEvent<bool> pause;
    SmartEvent<bool> focus;
    SmartEvent<> quit;
};

Application::Application() : events(std::make_unique<Events>()), host_(std::make_unique<WindowlessHost>()) {
    if (!MainThreadUtils::isRunningOnEngineThread())
        MainThreadUtils::captureEngineThreadInfo();
}

Application::~Application() {
    MainThreadUtils::cancelAndResetTaskToken();
}

SmartEvent<bool>& Application::onPause() {
    return events->pause;
}

SmartEvent<bool>& Application::onFocus() {
    return events->focus;
}

SmartEvent<>& Application::onQuit() {
    return events->quit;
}

void Application::setHost(std::unique_ptr<Host> host) {
    host_ = std::move(host);
}

Registration Application::addSystem(Phase phase, std::function<void()> system) {
    const auto entry = std::make_shared<System>(System{std::move(system)});
    // The phase's value is the index, and the array is sized from Draw, so Draw must stay the last
    // phase.
    systems[static_cast<std::size_t>(phase)].push_back(entry);
    // Only marks the entry, so a system may end itself or another while runPhase walks the list.
    // The closure shares the entry, so it stays valid after the list has dropped it.
    return Registration::ending([entry] { entry->ended = true; });
}

bool Application::wasKeyPressed(Key key) const {
    return std::any_of(input.begin(), input.end(), [key](const HostEvent& event) {
        return event.kind == HostEvent::Kind::KeyDown && event.key == key && !event.isRepeat;
    });
}

void Application::run() {
    while (!quitting)
        runFrame();
    shutDown();
}

void Application::runFrame() {
    const double seconds = host_->waitForFrame();
    takeHostEvents();
    // Tested after the events are taken, so a Resume among them lets this same frame run, and a
    // Pause ends it here.
    if (paused)
        return;

    Scene& scene = Scene::instance();
    FrameClock::instance().beginFrame(seconds);
    runPhase(Phase::Input);
    runFixedSteps();
    MainThreadUtils::drain();
    runPhase(Phase::Queue);
    runPhase(Phase::Schedulers);
    scene.runStep(ComponentType::Frame);
    scene.runRoutines();
    runPhase(Phase::Animation);
    runPhase(Phase::Layout);
    scene.runStep(ComponentType::LateFrame);
    settleLayout();
    if (host_->wantsDrawing())
        runPhase(Phase::Draw);
    scene.destroyPending();
}

void Application::drawNow() {
    settleLayout();
    runPhase(Phase::Draw);
}

void Application::shutDown() {
    quitting = true;
    // The flag is set before the announcement, so a second call, even from an onQuit callback,
    // does not announce again.
    if (!std::exchange(hasShutDown, true))
        announce(&Component::onQuit, events->quit);
    Scene::instance().destroyAll();
}

void Application::takeHostEvents() {
    // Input that arrives during a pause is kept for the next frame, so that no release of a button is lost.
    if (!paused)
        input.clear();
    for (HostEvent& event : host_->takeEvents()) {
        switch (event.kind) {
        case HostEvent::Kind::Pause: setPaused(true); break;
        case HostEvent::Kind::Resume: setPaused(false); break;
        case HostEvent::Kind::FocusGained: setFocused(true); break;
        case HostEvent::Kind::FocusLost: setFocused(false); break;
        case HostEvent::Kind::Quit: quit(); break;
        default: input.push_back(std::move(event));
        }
    }
}

void Application::setPaused(bool value) {
    // The new value is stored before the announcement, so a listener that asks isPaused gets it,
    // and a repeated Pause announces nothing.
    if (std::exchange(paused, value) != value)
        announce(&Component::onPause, events->pause, value);
}

void Application::setFocused(bool value) {
    if (std::exchange(focused, value) != value)
        announce(&Component::onFocus, events->focus, value);
}

void Application::runPhase(Phase phase) {
    auto& list = systems[static_cast<std::size_t>(phase)];
    std::erase_if(list, [](const auto& system) { return system->ended; });
    // Walks by index against the current size, because a system may add another to this phase and
    // so move the list's storage. The added one runs in this same pass.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The copied pointer keeps the system alive while it runs, and the flag is read again
        // because an earlier system in this pass may have ended it.
        if (const auto system = list[i]; !system->ended)
            LogUtil::logFailures(system->run);
    }
}

void Application::runFixedSteps() {
    while (FrameClock::instance().nextFixedStep()) {
        Scene::instance().runStep(ComponentType::FixedStep);
        runPhase(Phase::FixedStep);
    }
}

/// Layout can activate objects, such as the rows of a list, and those must start before they are drawn.
void Application::settleLayout() {
    constexpr int maxRounds = 4;
    Scene& scene = Scene::instance();
    // The first round runs even with nothing pending, so Layout runs at least once. If it
    // activates a row and the second round activates nothing, the loop stops after two; a chain of
    // activations is cut off after four.
    for (int round = 0; round == 0 || (round < maxRounds && scene.hasPendingStarts()); ++round) {
        scene.runPendingStarts();
        runPhase(Phase::Layout);
    }
}

ZU_SINGLETON_ACCESSORS(Application)

} // namespace Engine
