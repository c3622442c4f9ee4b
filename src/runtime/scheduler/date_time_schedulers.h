#pragma once

#include "core/time/date_time.h"
#include "runtime/scheduler/schedulers.h"

// The schedulers on a clock, apart from the others, as only these need the whole `DateTime`.
namespace ZuRuntime {

extern template class EngineScheduler<DateTime, double>;

/// On the device's clock, read in UTC so that a change of time zone cannot hold up a task. Delays are seconds. Its time
/// never goes back: a clock set back would hold every task up by as much, so from there on it runs that far ahead of
/// the clock.
class DateTimeScheduler : public EngineScheduler<DateTime, double> {
public:
    static DateTimeScheduler& Shared();
    DateTime currentTime() const override;

    using EngineScheduler::addTask;
    /// At a reading of the device's wall clock.
    TaskCancelAction addTask(DateTime localTarget, Callback callback);

protected:
    void onFrame() override { advance(); }

private:
    mutable DateTime lastReading;
    mutable TimeSpan setBack; ///< how far the clock has been set back in all while this ran
};

/// On the server's clock. Nothing runs before the first synchronisation. Delays are seconds.
class SynchronizedScheduler : public EngineScheduler<DateTime, double> {
public:
    static SynchronizedScheduler& Shared();
    DateTime currentTime() const override;

    using EngineScheduler::addTask;
    TaskCancelAction addTask(DateTime target, Callback callback);

protected:
    void onFrame() override;
};

} // namespace ZuRuntime
