#pragma once

#include "runtime/scheduler/schedulers.h"

namespace ZuRuntime {

/// Counts only the real seconds in which the player neither touches the screen nor holds a key, and runs its tasks
/// anew in every such idle period, until they are cancelled.
class IdleScheduler : public IScheduler {
public:
    using Callback = std::function<void()>;
    /// Told how long an idle period lasted when input ends it.
    using IdleEndCallback = std::function<void(float)>;

    static IdleScheduler& Shared();

    TaskCancelAction addTask(float delay, Callback callback, IdleEndCallback onIdleAction = {});
    /// At `delay`, and every `interval` after it while the idle period lasts.
    TaskCancelAction addRepeatingTask(float delay, float interval, Callback callback,
                                      IdleEndCallback onIdleAction = {});

    bool paused() const override { return paused_; }
    void setPaused(bool paused) override { paused_ = paused; }
    void clear() override;

protected:
    void onFrame() override;

private:
    struct Task;

    bool trackInput();
    void runDueTasks();
    void endIdlePeriod();

    std::vector<std::shared_ptr<Task>> tasks;
    std::vector<int> heldInputs;
    float timer = 0; // idle seconds, summed in single precision like the delays
    bool paused_ = false;
};

} // namespace ZuRuntime
