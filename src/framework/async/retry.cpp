/*
 * Runs an operation until it succeeds, is cancelled or uses up its retries, with a growing pause
 * after each failure. One shared Retry object holds the count, the errors and the promise; run
 * leads to onFailure, which schedules the next run until the promise is settled.
 */
#include "framework/async/retry.h"

#include "core/aggregate_exception.h"
#include "core/errors.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/random.h"
#include "runtime/scheduler/date_time_schedulers.h"

#include <cmath>
#include <fmt/core.h>

namespace ZuGameEngine::FutureRetryHelper {
namespace {

/// Kept alive by the attempt or the pause that it is waiting for.
struct Retry : std::enable_shared_from_this<Retry> {
    void run() {
        futures::exceptionToFailure(attempt)
            .onSuccess([promise = promise] { promise.resolve(); })
            .onFailure([self = shared_from_this()](const ErrorPtr& error) { self->onFailure(error); });
    }

    void onFailure(const ErrorPtr& error) {
        if (error.is<OperationCanceledException>())
            return promise.reject(error);
        LogUtil::logException(error);
        // Errors are gathered only under a limit, so an endless retry does not pile them up. With
        // a limit of 2, the third failure finds retryCount at 2 and rejects with three errors.
        if (maxRetryCount) {
            errors.push_back(error);
            if (retryCount >= *maxRetryCount)
                return promise.reject(AggregateException(errors));
        }
        const float cooldown = getRetryCooldown(baseCooldown, retryCount++);
        LogUtil::logWarning(fmt::format("Retry operation after {} seconds: retryCount={}", cooldown, retryCount));
        DateTimeScheduler::Shared().addTask(cooldown, [self = shared_from_this()] { self->run(); });
    }

    std::function<Future<>()> attempt;
    std::optional<int> maxRetryCount;
    float baseCooldown = 0;
    int retryCount = 0;
    std::vector<ErrorPtr> errors;
    Promise<> promise;
};

} // namespace

float getRetryCooldown(float baseRetryCooldown, int retryCount) {
    // A base of 1 gives 1, 2 and 4 seconds for counts 0, 1 and 2, before the random part.
    return std::ldexp(baseRetryCooldown, retryCount) + Random::instance().value();
}

Future<> retry(std::function<Future<>()> attempt, std::optional<int> maxRetryCount, float baseRetryCooldown) {
    const auto state = std::make_shared<Retry>();
    state->attempt = std::move(attempt);
    state->maxRetryCount = maxRetryCount;
    // A base of 0 would stay 0 however often it is doubled, hence the lower bound.
    state->baseCooldown = std::max(baseRetryCooldown, minBaseRetryCooldown);
    state->run();
    return state->promise.future();
}

} // namespace ZuGameEngine::FutureRetryHelper
