#pragma once

#include "core/futures/fwd.h"
#include "core/lifetime.h"

#include <functional>
#include <memory>

namespace ZuEngine {

namespace detail {
template <typename T>
struct FutureState;
} // namespace detail

/// Keeps only the latest of a series of requests: one that is still pending when the next is set, or on `clear`, is
/// aborted and its result is never applied. Nothing is called once the control is destroyed, so the callbacks of a
/// member control may capture `this`.
template <typename T>
class FutureControl {
public:
    FutureControl() = default;
    FutureControl(const FutureControl&) = delete;
    FutureControl& operator=(const FutureControl&) = delete;

    bool isCompleted() const { return !latestState || latestState->isCompleted(); }

    /// `onSuccess` may leave out its parameter. `onFailure` hears of every failure but an abort.
    template <typename OnSuccess>
    void setFuture(Future<T> future, OnSuccess onSuccess, std::function<void(const ErrorPtr&)> onFailure = {}) {
        const Future<T> latest = track(std::move(future));
        latest.onSuccess(std::move(onSuccess));
        if (onFailure)
            latest.onFailure([onFailure = std::move(onFailure)](const ErrorPtr& error) {
                if (!futures::isAborted(error))
                    onFailure(error);
            });
    }

    /// Makes `future` the latest request and returns its mirror, which fails with `FutureAbortedException` when it is
    /// superseded. Chain `onComplete` or `map` on that.
    Future<T> setFuture(Future<T> future) { return track(std::move(future)); }

    void clear() {
        if (!isCompleted())
            Promise<T>(latestState).reject(futures::abortedError());
    }

private:
    Future<T> track(Future<T> future) {
        while (!isCompleted()) // an abort handler may have set another request
            clear();
        if (future.isCompleted())
            return future;
        const Promise<T> mirror(future.progressFn());
        latestState = mirror.state;
        future.onComplete(lifetime.guard([mirror](const Validation<T>& outcome) { mirror.completeWith(outcome); }));
        return mirror.future();
    }

    /// The state of the promise of the latest request: the control holds no more of the promise, so that its header
    /// needs only the futures' names.
    std::shared_ptr<detail::FutureState<T>> latestState;
    Lifetime lifetime;
};

} // namespace ZuEngine
