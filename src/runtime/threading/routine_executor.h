#pragma once

#include "core/futures/fwd.h"
#include "engine/scene/component.h"
#include "runtime/namespaces.h"

namespace ZuRuntime {

/// Lets an attempt of `RoutineExecutor::executeWithRetry` ask for another.
class RetrySupport {
public:
    /// Takes effect when the attempt ends; `after` is in seconds of scaled time.
    void requestRetry(float after) { retryWaitInterval = after; }
    /// 0 during the first attempt.
    int retryCount() const { return retryCount_; }

private:
    friend class RoutineExecutor;

    std::optional<float> retryWaitInterval;
    int retryCount_ = 0;
};

/// Runs routines for code that is not a component. A routine takes its first step at once and then one a frame, for
/// as long as it answers true.
class RoutineExecutor {
public:
    static RoutineExecutor& instance();
    static bool hasInstance();
    RoutineExecutor(const RoutineExecutor&) = delete;
    RoutineExecutor& operator=(const RoutineExecutor&) = delete;
    RoutineExecutor() = default;

    using RetryTask = std::function<Engine::Routine(RetrySupport&)>;

    void execute(Engine::Routine routine, std::function<void()> onComplete = {});
    /// Runs the routine that `task` makes, again and again for as long as an attempt asks for it.
    void executeWithRetry(RetryTask task);

    /// Succeeds at the next step of the routines: after this call has returned, and within a frame.
    Future<> nextStep();

private:
    void attempt(RetryTask task, std::shared_ptr<RetrySupport> support);

    Engine::Handle<Engine::Component> runner;
};

} // namespace ZuRuntime
