/*
 * Measures stretches without input and runs tasks at set points within each. A frame first updates
 * the held inputs, then either adds its length to `timer` and runs what is due, or, on input,
 * closes the period and rewinds the tasks. Target times count from the start of the period, so
 * resetting them to `delay` readies the tasks for the next one.
 */
#include "runtime/scheduler/idle_scheduler.h"

#include "engine/application.h"
#include "engine/time.h"

#include <algorithm>
#include <limits>

namespace ZuRuntime {
namespace {

constexpr float notThisPeriod = std::numeric_limits<float>::infinity();

/// Pointers count up from 0 and keys down from -1.
int inputId(const Engine::HostEvent& event) {
    using enum Engine::HostEvent::Kind;
    // Key code 0 becomes -1 and 4 becomes -5, so no key shares an id with pointer 0.
    return event.kind == KeyDown || event.kind == KeyUp ? -1 - static_cast<int>(event.key) : event.pointerId;
}

} // namespace

struct IdleScheduler::Task : detail::SchedulerTask {
    bool isCancelled() const { return !callback; }

    float delay = 0;
    float interval = 0;
    float targetTime = 0; // in the current idle period
    IdleEndCallback onIdleAction;
};

IdleScheduler& IdleScheduler::Shared() {
    return SchedulerFactory::shared<IdleScheduler>();
}

TaskCancelAction IdleScheduler::addTask(float delay, Callback callback, IdleEndCallback onIdleAction) {
    return addRepeatingTask(delay, 0, std::move(callback), std::move(onIdleAction));
}

TaskCancelAction IdleScheduler::addRepeatingTask(float delay, float interval, Callback callback,
                                                 IdleEndCallback onIdleAction) {
    const auto task = std::make_shared<Task>();
    // An empty callback marks a cancelled task, so a missing one becomes a function that does
    // nothing.
    task->callback = callback ? std::move(callback) : [] {};
    task->delay = task->targetTime = delay;
    task->interval = interval;
    task->onIdleAction = std::move(onIdleAction);
    tasks.push_back(task);
    return TaskCancelAction(task);
}

void IdleScheduler::clear() {
    for (const auto& task : std::exchange(tasks, {}))
        task->end();
}

void IdleScheduler::onFrame() {
    // Read even while paused, or a release during the pause would be missed and stay in
    // `heldInputs`.
    const bool hasInput = trackInput();
    if (paused_)
        return;
    std::erase_if(tasks, [](const auto& task) { return task->isCancelled(); });
    if (!hasInput)
        runDueTasks();
    else if (timer > 0)
        endIdlePeriod();
}

bool IdleScheduler::trackInput() {
    using enum Engine::HostEvent::Kind;
    bool pressed = false;
    for (const Engine::HostEvent& event : Engine::Application::instance().inputEvents()) {
        if (event.kind == PointerDown || event.kind == KeyDown) {
            heldInputs.push_back(inputId(event));
            pressed = true;
        } else if (event.kind == PointerUp || event.kind == KeyUp) {
            std::erase(heldInputs, inputId(event));
        }
    }
    return pressed || !heldInputs.empty();
}

void IdleScheduler::runDueTasks() {
    timer += Engine::Time::unscaledDeltaTime();
    // A separate list, as callbacks may add tasks or clear `tasks`.
    std::vector<std::shared_ptr<Task>> due;
    std::copy_if(tasks.begin(), tasks.end(), std::back_inserter(due),
                 [&](const auto& task) { return task->targetTime <= timer; });
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->targetTime < b->targetTime; });

    for (const auto& task : due) {
        const float next = task->targetTime + task->interval;
        // With delay 5, interval 0 and `timer` 5.01, `next` is 5 and the task waits for the next
        // period; with interval 2 it is due again at 7. Set before the call, so a throwing
        // callback is not repeated next frame.
        task->targetTime = next > timer ? next : notThisPeriod;
        // The copy keeps the function alive if the task is cancelled during its own call.
        if (const Callback callback = task->callback)
            callback();
    }
}

void IdleScheduler::endIdlePeriod() {
    // Back at 0, so further frames of the same input do not end the period again.
    const float idleTime = std::exchange(timer, 0.f);
    for (const auto& task : tasks)
        task->targetTime = task->delay;
    for (const auto& task : std::vector(tasks)) {
        if (task->onIdleAction && !task->isCancelled())
            task->onIdleAction(idleTime);
    }
}

} // namespace ZuRuntime
