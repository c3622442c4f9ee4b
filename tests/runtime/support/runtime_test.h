#pragma once

#include "engine/support/engine_test.h"
#include "runtime/namespaces.h"

#include <functional>
#include <utility>

namespace ZuEngine {
class DateTime;
class TimeSpan;
} // namespace ZuEngine

namespace ZuRuntime {

/// The base of all higher layers' fixtures: an `EngineTest` whose device clock starts at `startTime()`, in UTC, and
/// moves with the frames. The server clock is not synchronised.
class RuntimeTest : public Engine::EngineTest {
protected:
    RuntimeTest();

    /// A Monday.
    static DateTime startTime();

    /// Moves the device clock at a stroke, as time away from the game does, and runs one frame.
    void skipTime(TimeSpan span);
    /// Runs frames until `isDone`, and fails the test if that takes more than so many virtual seconds.
    bool runUntil(const std::function<bool()>& isDone, double seconds = 30);

    /// Runs frames until the future completes, also waiting in real time for requests and worker threads. It takes any
    /// `Future<T>` without naming the type, so that the many tests that wait for no future need none of its names.
    template <typename AnyFuture>
    AnyFuture finish(AnyFuture future) {
        future.onComplete([] {});
        waitUntil([&] { return future.isCompleted(); });
        return future;
    }
    /// The value of the finished future; throws its failure.
    template <typename AnyFuture>
    auto await(AnyFuture future) {
        return finish(std::move(future)).value();
    }
    /// Runs frames until `isDone`, waiting in real time for requests and worker threads as `finish` does.
    void waitUntil(const std::function<bool()>& isDone);
};

} // namespace ZuRuntime
