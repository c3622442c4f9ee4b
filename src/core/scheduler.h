#pragma once

#include "core/containers/heap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ZuEngine {

namespace detail {

/// A record that carries one task after another.
struct SchedulerTask {
    /// Ends the current task: its callback is dropped and its handles no longer match.
    void end() {
        ++number;
        const auto dropped = std::exchange(callback, nullptr); // its captures may use this record as they go
    }

    std::function<void()> callback;
    std::uint64_t number = 0;
};

} // namespace detail

/// Cancels one scheduled task. It may be copied, and used at any later time: after the task has run, or the scheduler
/// is gone, it does nothing. Dropping it does not cancel the task.
class TaskCancelAction {
public:
    TaskCancelAction() = default;
    explicit TaskCancelAction(const std::shared_ptr<detail::SchedulerTask>& task) : task(task), number(task->number) {}

    void dispatch() {
        const auto record = std::exchange(task, {}).lock();
        if (record && record->number == number) {
            record->end();
        }
    }

    /// Forgets the task without cancelling it.
    void clear() { task.reset(); }

private:
    std::weak_ptr<detail::SchedulerTask> task;
    std::uint64_t number = 0;
};

/// Callbacks queued by the time they are due, over any ordered time type. It has no clock: its owner tells it the time.
///
/// Tasks that are due at the same time do not run in the order they were added (see Heap). A callback may add, cancel
/// and clear tasks, and may destroy the scheduler.
template <class T>
class Scheduler {
public:
    using Callback = std::function<void()>;
    using NextTime = std::function<T(T currentTime)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler() {
        clear();
        queue->abandoned = true;
    }

    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    /// What the latest `progressTime` outside a pause was given.
    const T& currentTime() const { return queue->currentTime; }

    TaskCancelAction addTask(T targetTime, Callback callback) {
        return queue->add(std::move(targetTime), std::move(callback), {});
    }

    /// After each run the next is due at `nextTargetTime(currentTime())`, so a late run delays the later ones. If that
    /// is due already, it waits for the next `progressTime`. A run that throws is the last.
    TaskCancelAction addRepeatingTask(T targetTime, Callback repeatingAction, NextTime nextTargetTime) {
        return queue->add(std::move(targetTime), std::move(repeatingAction), std::move(nextTargetTime));
    }

    /// Runs what is due, including tasks that the callbacks add. An exception from a callback passes through, and
    /// leaves the remaining tasks for the next call.
    void progressTime(T currentTime) {
        if (!paused_) {
            std::shared_ptr(queue)->runUntil(std::move(currentTime));
        }
    }

    /// Drops the queued tasks without running them.
    void clear() { queue->clear(); }

private:
    struct Task : detail::SchedulerTask {
        NextTime nextTargetTime;
    };

    struct Entry {
        bool operator<(const Entry& other) const { return targetTime < other.targetTime; }

        T targetTime;
        std::shared_ptr<Task> task;
    };

    /// Shared, so that it outlives a callback that destroys the scheduler.
    class Queue {
    public:
        TaskCancelAction add(T targetTime, Callback callback, NextTime nextTargetTime) {
            const std::shared_ptr<Task> task = takeRecord();
            task->callback = std::move(callback);
            task->nextTargetTime = std::move(nextTargetTime);
            heap.push({std::move(targetTime), task});
            return TaskCancelAction(task);
        }

        void runUntil(T time) {
            currentTime = std::move(time);
            admitWaiting();
            while (!abandoned && !heap.empty() && !(currentTime < heap.top().targetTime)) {
                run(heap.pop().task);
            }
        }

        void clear() {
            admitWaiting();
            while (!heap.empty()) {
                recycle(heap.pop().task);
            }
        }

        T currentTime{};
        bool abandoned = false;

    private:
        void run(std::shared_ptr<Task> task) {
            // Taken out of the record, the callback survives being cancelled while it runs.
            Callback callback = std::exchange(task->callback, nullptr);
            const std::uint64_t number = task->number;
            if (callback) {
                callback();
            }
            if (!callback || !task->nextTargetTime || task->number != number || abandoned) {
                return recycle(std::move(task));
            }

            task->callback = std::move(callback);
            Entry next{task->nextTargetTime(currentTime), task};
            if (currentTime < next.targetTime) {
                heap.push(std::move(next));
            } else {
                waiting.push_back(std::move(next));
            }
        }

        void admitWaiting() {
            for (Entry& entry : waiting) {
                heap.push(std::move(entry));
            }
            waiting.clear();
        }

        std::shared_ptr<Task> takeRecord() {
            if (idle.empty()) {
                return std::make_shared<Task>();
            }
            std::shared_ptr<Task> task = std::move(idle.back());
            idle.pop_back();
            return task;
        }

        void recycle(std::shared_ptr<Task> task) {
            task->end();
            task->nextTargetTime = nullptr;
            idle.push_back(std::move(task));
        }

        Heap<Entry> heap;
        std::vector<Entry> waiting; // repetitions that were due again at once
        std::vector<std::shared_ptr<Task>> idle;
    };

    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    bool paused_ = false;
};

} // namespace ZuEngine
