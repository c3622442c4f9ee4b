/*
 * Sets up the clock and the waiting loops on which the runtime tests rest. Time here is virtual
 * and moves with the frames, except in the wait for futures, which also lets real time pass.
 */
#include "runtime/support/runtime_test.h"

#include "core/time/date_time.h"
#include "runtime/components.h"

#include <chrono>
#include <thread>

namespace ZuRuntime {

DateTime RuntimeTest::startTime() {
    return {2027, 1, 4, 12};
}

RuntimeTest::RuntimeTest() {
    registerRuntimeComponents(registry());
    // Unscaled time keeps the device clock going while a test sets the time scale to 0.
    DeviceClock::instance().replace([] { return startTime().addSeconds(Engine::Time::unscaledTime()); });
}

void RuntimeTest::skipTime(TimeSpan span) {
    // The clock moves first, so that the frame already sees the new time.
    DeviceClock::instance().advance(span);
    runFrames();
}

bool RuntimeTest::runUntil(const std::function<bool()>& isDone, double seconds) {
    // The condition is checked before each frame, so one that already holds runs none.
    for (double passed = 0; !isDone(); passed += host().frameDuration()) {
        if (passed > seconds) {
            ADD_FAILURE() << "Still not done after " << seconds << " seconds";
            return false;
        }
        runFrames();
    }
    return true;
}

void RuntimeTest::waitUntil(const std::function<bool()>& isDone) {
    using namespace std::chrono_literals;
    constexpr int framesAtFullSpeed = 10;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (int frame = 0; !isDone(); ++frame) {
        // On failure this leaves just this function, and the caller goes on with a future that is
        // still pending.
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "The future is still pending";
        // Work that needs nothing but frames ends without sleeping; after ten frames the pauses
        // give other threads real time.
        if (frame >= framesAtFullSpeed)
            std::this_thread::sleep_for(500us);
        runFrames();
    }
}

} // namespace ZuRuntime
