#pragma once

#include "core/futures/fwd.h"
#include "framework/namespaces.h"

/// Repeats a failing operation after pauses that double each time. A cancellation is never repeated.
namespace ZuGameEngine::FutureRetryHelper {

inline constexpr float defaultBaseRetryCooldown = 1;
inline constexpr float minBaseRetryCooldown = 0.1f;

/// In seconds, with up to one more at random.
float getRetryCooldown(float baseRetryCooldown, int retryCount);

/// The work behind the two below. Without a limit it goes on for ever.
Future<> retry(std::function<Future<>()> attempt, std::optional<int> maxRetryCount, float baseRetryCooldown);

/// Calls `futureFn` at most 1 + `maxRetryCount` times, and then fails with an aggregate of all its errors.
template <class FutureFn>
auto futureWithRetry(FutureFn futureFn, std::optional<int> maxRetryCount,
                     float baseRetryCooldown = defaultBaseRetryCooldown) {
    using T = typename decltype(futureFn())::Value;
    const auto result = std::make_shared<std::optional<T>>();
    const auto attempt = [futureFn, result]() mutable {
        return futureFn().map([result](const T& value) { *result = value; }).asAny();
    };
    return retry(attempt, maxRetryCount, baseRetryCooldown).map([result] { return **result; });
}

template <class FutureFn>
auto futureWithInfiniteRetry(FutureFn futureFn, float baseRetryCooldown = defaultBaseRetryCooldown) {
    return futureWithRetry(std::move(futureFn), std::nullopt, baseRetryCooldown);
}

} // namespace ZuGameEngine::FutureRetryHelper
