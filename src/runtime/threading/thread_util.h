#pragma once

#include "core/futures/fwd.h"
#include "core/threading/main_thread.h"
#include "runtime/namespaces.h"

#include <functional>
#include <memory>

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

/// The result of `job`, or true when it has none, or what it throws. Completes on the main thread. Callers include
/// "core/futures/future.h".
template <typename Job>
auto executeInThreadWithFuture(Job job) {
    if constexpr (std::is_void_v<std::invoke_result_t<Job&>>) {
        return executeInThreadWithFuture([job = std::move(job)]() mutable { return job(), true; });
    } else {
        using T = std::invoke_result_t<Job&>;
        auto promise = std::make_shared<Promise<T>>();
        Future<T> result = promise->future();
        // The promise is handed on, not copied, so that only the main thread ever releases its handlers.
        executeInThread([job = std::move(job), promise = std::move(promise)]() mutable {
            executeInMainThread([outcome = Validation<T>::of(job), promise = std::move(promise)]() mutable {
                promise->completeWith(std::move(outcome));
            });
        });
        return result;
    }
}

/// Completes like `future`, but from the main-thread queue: never inside this call, nor inside the code that
/// completes `future`.
template <typename T>
Future<T> currentThreadResolve(const Future<T>& future) {
    const Promise<T> promise(future.progressFn());
    future.onComplete([promise](const Validation<T>& outcome) {
        executeInMainThread([promise, outcome] { promise.completeWith(outcome); });
    });
    return promise.future();
}

} // namespace ThreadUtil
} // namespace ZuRuntime
