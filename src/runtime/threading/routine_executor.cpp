/*
 * Steps routines on a component that is created on first use. The other calls build on `execute`.
 * A retry is a chain of routine, wait and next attempt, linked by completion callbacks that share
 * one `RetrySupport`.
 */
#include "runtime/threading/routine_executor.h"

#include "core/futures/future.h"
#include "core/singleton.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"

namespace ZuRuntime {
namespace {

class RoutineRunner final : public Engine::Component {};

Engine::Routine waitSeconds(float seconds) {
    return [end = Engine::Time::time() + seconds, begun = false]() mutable {
        // The first step answers true whatever the time, so even a wait of 0 ends on a later step;
        // `nextStep` relies on this.
        return !std::exchange(begun, true) || Engine::Time::time() < end;
    };
}

} // namespace

void RoutineExecutor::execute(Engine::Routine routine, std::function<void()> onComplete) {
    if (!runner)
        runner = &Engine::SceneObject::create("RoutineExecutor").addComponent<RoutineRunner>();
    runner->startRoutine([routine = std::move(routine), onComplete = std::move(onComplete)] {
        if (routine())
            return true;
        if (onComplete)
            onComplete();
        return false;
    });
}

void RoutineExecutor::executeWithRetry(RetryTask task) {
    attempt(std::move(task), std::make_shared<RetrySupport>());
}

void RoutineExecutor::attempt(RetryTask task, std::shared_ptr<RetrySupport> support) {
    // `task` is copied into the callback, not moved: arguments are evaluated in no fixed order,
    // and a move could empty it before the call.
    execute(task(*support), [this, task, support] {
        // Taking the request out also resets it, so an attempt that asks for nothing ends the
        // chain.
        const std::optional<float> wait = std::exchange(support->retryWaitInterval, std::nullopt);
        if (!wait)
            return;
        ++support->retryCount_;
        execute(waitSeconds(*wait), [this, task, support] { attempt(task, support); });
    });
}

Future<> RoutineExecutor::nextStep() {
    const Promise<> promise;
    execute(waitSeconds(0), [promise] { promise.resolve(); });
    return promise.future();
}

ZU_SINGLETON_ACCESSORS(RoutineExecutor)

} // namespace ZuRuntime
