#pragma once

#include "engine/render/bitmap.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {

/// The threads that make pixels, and decode sound, away from the frame. A job has bytes of its own and touches nothing
/// of the game; it answers a bitmap or another value, and its answer comes back through the main thread's queue, so
/// whoever asked hears of it on the main thread at the start of a later frame. Jobs start in the order they were
/// given. When the workers go, the jobs that have not started are dropped and the running ones are waited for.
class PictureWorkers {
public:
    using Job = std::function<Bitmap()>;
    using Answer = std::function<void(Bitmap)>;

    static PictureWorkers& instance();

    PictureWorkers();
    ~PictureWorkers();

    /// `answer` gets what `job` made, or an empty bitmap if it threw, which is logged. Main thread only.
    void submit(Job job, Answer answer) { submitWork<Bitmap>(std::move(job), std::move(answer)); }
    /// The same for a job that answers some other value: `answer`, which may be empty, gets a value-initialised one
    /// if `job` threw. The job, and what it holds, ends on the worker.
    template <typename Result>
    void submitWork(std::function<Result()> job, std::function<void(Result)> answer) {
        // Written by the job before its answer is posted, and read by the answer.
        auto result = std::make_shared<Result>();
        enqueue([job = std::move(job), result]() mutable { *result = std::exchange(job, nullptr)(); },
                [answer = std::move(answer), result] {
                    if (answer)
                        answer(std::move(*result));
                });
    }
    /// Gives what the heap holds free back to the system, on a worker, as walking the heap would hold up a frame. A
    /// call while one is still waiting adds nothing. Main thread only.
    void releaseFreeMemory();
    /// How long a worker that has run out of work keeps what its jobs freed at the top of its part of the heap before
    /// it gives that back to the system: two seconds, over which a screen's pictures come, unless set otherwise. Each
    /// worker takes it as it next runs out of work. Any thread.
    static void setFreeTopKeptFor(std::chrono::milliseconds time);
    /// How many workers keep what their jobs freed at the moment, not having given it back yet: none once each has
    /// been out of work for that long. Any thread.
    int workersKeepingFreeTop() const;
    /// Blocks until every job given so far has ended and posted its answer; does nothing if there are no workers. In
    /// virtual time a worker is never slow. Not while a `Pause` lasts, as the jobs waiting could not start.
    static void waitUntilIdle();

    /// While one lasts, the workers run only on processors that no other thread wants: for a graphics driver that
    /// spreads its drawing over every processor and waits for the slowest of them, which a worker holding a processor
    /// for a time slice, at whatever niceness, holds up. Otherwise they are ordinary threads a little below the main
    /// thread, as a machine busy with other programs would starve them of all time and the pictures would come late.
    /// Each worker takes its place as it takes its next job. Any thread.
    class GivingWay {
    public:
        GivingWay();
        ~GivingWay();
        GivingWay(const GivingWay&) = delete;
        GivingWay& operator=(const GivingWay&) = delete;
    };

    /// While one lasts, the workers run as ordinary threads again, whatever gives way: for a time in which nothing is
    /// drawn and what is awaited is their pictures, which a machine busy with other programs would otherwise leave
    /// them no time for. Each worker takes its place as it takes its next job. Any thread.
    class Hurrying {
    public:
        Hurrying();
        ~Hurrying();
        Hurrying(const Hurrying&) = delete;
        Hurrying& operator=(const Hurrying&) = delete;
    };

    /// Keeps the workers from starting a job while it lasts; the jobs that have started go on. For the time that a
    /// graphics driver spreads its drawing over every processor and waits for the slowest of them. Nothing is held
    /// where no workers have been made. Main thread only.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        PictureWorkers* workers;
    };

private:
    struct State;

    /// `work` runs on a worker, and `answer` then on the main thread, also when `work` threw.
    void enqueue(std::function<void()> work, std::function<void()> answer);

    std::unique_ptr<State> state;
    /// Set while a release of free memory waits for a worker or runs.
    std::shared_ptr<std::atomic<bool>> isReleasing = std::make_shared<std::atomic<bool>>(false);
};

} // namespace Engine
