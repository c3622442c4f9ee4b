#pragma once

#include "core/futures/future.h"
#include "runtime/threading/thread_util.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace ZuRuntime::ThreadUtil {

/// The result of `job`, or true when it has none, or what it throws. Completes on the main thread.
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

} // namespace ZuRuntime::ThreadUtil
