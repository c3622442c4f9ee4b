#pragma once

#include "core/threading/main_thread.h"
#include "runtime/namespaces.h"

#include <functional>
#include <utility>

namespace ZuRuntime {

/// Runs actions from any thread, in order, at the start of a frame on the main thread.
class MainThreadExecutor {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static MainThreadExecutor& instance();
    static bool hasInstance();

    MainThreadExecutor() = default;
    MainThreadExecutor(const MainThreadExecutor&) = delete;
    MainThreadExecutor& operator=(const MainThreadExecutor&) = delete;

    static void submit(std::function<void()> action) { MainThreadUtils::post(std::move(action)); }
};

/// Single-job worker threads. A job touches nothing of the game: it is given bytes and answers a value.
/// Jobs are started on the main thread, and shutdown waits for them.
namespace ThreadUtil {

/// What `action` throws is logged on the main thread.
void executeInThread(std::function<void()> action);
void executeInMainThread(std::function<void()> action);
/// Blocks until every job so far has ended.
void waitForWorkers();

// The jobs that answer futures are in "runtime/threading/thread_futures.h".

} // namespace ThreadUtil
} // namespace ZuRuntime
