#pragma once

#include "core/scheduler.h"
#include "runtime/namespaces.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ZuEngine {
class Registration;
class RegistrationGroup;
class DateTime;
}

namespace ZuRuntime {

class IGameClock;

/// A source of timers that the engine drives. Make one with `SchedulerFactory::makeScheduler`, or use a shared one.
class IScheduler {
public:
    virtual ~IScheduler() = default;

    virtual bool paused() const = 0;
    /// Time goes on during a pause: what fell due runs at the first advance after it.
    virtual void setPaused(bool paused) = 0;
    /// Drops every task.
    virtual void clear() = 0;

protected:
    friend class SchedulerFactory;

    /// Before the components' `onFrame`.
    virtual void onFrame() {}
    virtual void onFixedStep() {}
    /// After the components' `onFrame`.
    virtual void onLateFrame() {}
};

/// Owns the schedulers and advances them, oldest first. A task that throws holds up only its own scheduler, for a
/// frame.
class SchedulerFactory {
public:
    static SchedulerFactory& instance();
    static bool hasInstance();
    SchedulerFactory(const SchedulerFactory&) = delete;
    SchedulerFactory& operator=(const SchedulerFactory&) = delete;

    SchedulerFactory();
    ~SchedulerFactory();

    /// A further scheduler of class `T`, which lasts as long as the game.
    template <typename T>
    static T& makeScheduler() {
        return static_cast<T&>(*instance().schedulers.emplace_back(std::make_unique<T>()));
    }

    /// The one scheduler of class `T` that everybody shares, made on first use.
    template <typename T>
    static T& shared() {
        IScheduler*& scheduler = sharedSlot(typeid(T));
        if (!scheduler)
            scheduler = &makeScheduler<T>();
        return static_cast<T&>(*scheduler);
    }

private:
    static IScheduler*& sharedSlot(const std::type_info& type);

    void advanceAll(void (IScheduler::*step)());

    std::vector<std::unique_ptr<IScheduler>> schedulers;
    std::vector<std::pair<const std::type_info*, IScheduler*>> shareds;
    std::unique_ptr<RegistrationGroup> systems;
};

/// Turns delays into tasks on one time base. Tasks outlive their callers: cancel them, keep a `cancelWhenDropped`
/// token, or guard the callback with a `Lifetime`.
template <typename TimeType, typename DurationType = TimeType>
class EngineScheduler : public IScheduler {
public:
    using Callback = std::function<void()>;

    virtual TimeType currentTime() const = 0;

    TaskCancelAction addTask(DurationType delay, Callback callback) {
        return scheduler.addTask(addDuration(currentTime(), delay), std::move(callback));
    }
    /// Each later run is due one `interval` after the frame of the run before.
    TaskCancelAction addRepeatingTask(DurationType delay, DurationType interval, Callback callback) {
        return scheduler.addRepeatingTask(addDuration(currentTime(), delay), std::move(callback),
                                          [interval](TimeType time) { return addDuration(time, interval); });
    }

    bool paused() const override { return scheduler.paused(); }
    void setPaused(bool paused) override { scheduler.setPaused(paused); }
    void clear() override { scheduler.clear(); }

protected:
    /// Runs the tasks that are due at `currentTime()`.
    void advance() { scheduler.progressTime(currentTime()); }

    Scheduler<TimeType> scheduler;

private:
    static TimeType addDuration(TimeType time, DurationType duration) {
        if constexpr (std::is_same_v<TimeType, DateTime>)
            return time.addSeconds(static_cast<double>(duration));
        else
            return time + duration;
    }
};

/// The base of the schedulers whose time is a number of seconds. Those on the clock, `DateTimeScheduler` and
/// `SynchronizedScheduler`, are in "runtime/scheduler/date_time_schedulers.h".
using EngineTimeScheduler = EngineScheduler<double>;

extern template class EngineScheduler<double>;
extern template class EngineScheduler<std::int64_t>;

/// On game time, which follows the engine's time scale.
class FrameTimeScheduler : public EngineTimeScheduler {
public:
    static FrameTimeScheduler& Shared();
    double currentTime() const override;

protected:
    void onFrame() override { advance(); }
};

/// On real time, whatever the time scale.
class UnscaledFrameTimeScheduler : public EngineTimeScheduler {
public:
    static UnscaledFrameTimeScheduler& Shared();
    double currentTime() const override;

protected:
    void onFrame() override { advance(); }
};

/// On game time, in fixed steps.
class PhysicsTimeScheduler : public EngineTimeScheduler {
public:
    static PhysicsTimeScheduler& Shared();
    double currentTime() const override;

protected:
    void onFixedStep() override { advance(); }
};

/// On game time, after all frame updates.
class LateFrameScheduler : public EngineTimeScheduler {
public:
    static LateFrameScheduler& Shared();
    double currentTime() const override;

protected:
    void onLateFrame() override { advance(); }
};

/// Delays are numbers of frames.
class FrameNumberScheduler : public EngineScheduler<std::int64_t> {
public:
    static FrameNumberScheduler& Shared();
    std::int64_t currentTime() const override;

protected:
    void onFrame() override { advance(); }
};

/// On the accumulated time of a clock; it stands still without one.
class GameClockScheduler : public EngineTimeScheduler {
public:
    /// The clock must last until it is replaced.
    void setClock(const IGameClock* newClock) { clock = newClock; }
    double currentTime() const override { return time; }

protected:
    void onFrame() override;

private:
    const IGameClock* clock = nullptr;
    double time = 0;
};

namespace NextFrame {
TaskCancelAction execute(std::function<void()> action, int frameDelay = 1);
} // namespace NextFrame

/// A token that cancels the task when it ends. As a member, it lets the task capture `this`.
Registration cancelWhenDropped(TaskCancelAction task);

} // namespace ZuRuntime
