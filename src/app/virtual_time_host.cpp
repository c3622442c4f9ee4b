#include "app/virtual_time_host.h"

#include "core/time/date_time.h"
#include "engine/device/preference_store.h"
#include "engine/net/http.h"
#include "engine/render/picture_workers.h"
#include "runtime/threading/thread_util.h"

namespace Kelvo::Marchfall {

/// Real seconds that a frame waits for news of a request under way, as `playtest` does.
constexpr double networkPatienceSeconds = 10;

VirtualTimeHost::VirtualTimeHost(std::unique_ptr<Engine::Host> window) : window(std::move(window)) {
    DeviceClock::instance().set(DeviceClock::instance().utcNow());
}

double VirtualTimeHost::waitForFrame() {
    // What the frame before set going ends before the next one begins; the first frame, like the replay's, follows
    // the loading of the scene without waiting for it.
    if (frames++ > 0) {
        ThreadUtil::waitForWorkers();
        Engine::PreferenceStore::waitUntilWritten();
        Engine::PictureWorkers::waitUntilIdle();
    }
    window->waitForFrame();
    if (Engine::Http::hasInstance())
        Engine::Http::instance().awaitNews(networkPatienceSeconds);
    return frameSeconds;
}

std::vector<Engine::HostEvent> VirtualTimeHost::takeEvents() {
    std::vector<Engine::HostEvent> events = window->takeEvents();
    for (const Engine::HostEvent& event : events) {
        if (event.kind == Engine::HostEvent::Kind::Pause || event.kind == Engine::HostEvent::Kind::Resume)
            paused = event.kind == Engine::HostEvent::Kind::Pause;
    }
    // Only a frame that the game plays moves the clock, as only those are recorded: a minimised window stands still.
    if (!paused)
        DeviceClock::instance().advance(TimeSpan::fromSeconds(frameSeconds));
    return events;
}

} // namespace Kelvo::Marchfall
