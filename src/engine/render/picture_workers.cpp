#include "engine/render/picture_workers.h"

#include "core/log.h"
#include "core/singleton.h"
#include "core/threading/main_thread.h"
#include "core/throw_error.h"
#include "engine/namespaces.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Engine {
namespace {

/// Where the system has no class of threads that run only on a processor nobody else wants.
constexpr int backgroundNiceness = 19;

/// One is left for the main thread, and a few are enough for the pictures of one screen.
unsigned workerCount() {
    return std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
}

/// Puts the calling thread below every ordinary one. A software graphics driver splits each frame over a thread for
/// each processor and waits for the slowest, so a worker that holds a processor for a time slice, even at a lower
/// priority, holds up the whole frame; a thread of the idle class gives its processor up as soon as another wants it.
void giveWayToEveryone() {
#ifdef SCHED_IDLE
    const sched_param none{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0)
        return;
#endif
    // On Linux a thread has a niceness of its own.
    setpriority(PRIO_PROCESS, 0, backgroundNiceness);
}

} // namespace

struct PictureWorkers::State {
    struct Task {
        Job job;
        Answer answer;
    };

    void work() {
        // A busy machine delays the pictures rather than the frames.
        giveWayToEveryone();
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || (!tasks.empty() && pauses == 0); });
            if (stopping)
                return;
            Task task = std::move(tasks.front());
            tasks.pop_front();
            ++running;
            lock.unlock();

            Bitmap pixels;
            ErrorPtr failure;
            try {
                pixels = task.job();
            } catch (...) {
                failure = currentError();
            }
            task.job = nullptr;
            MainThreadUtils::post(
                [answer = std::move(task.answer), pixels = std::move(pixels), failure = std::move(failure)]() mutable {
                    if (failure)
                        LogUtil::logException(failure);
                    answer(std::move(pixels));
                });

            lock.lock();
            if (--running == 0 && tasks.empty())
                idle.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Task> tasks;
    int running = 0;
    int pauses = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

PictureWorkers& PictureWorkers::instance() {
    return Singletons::get<PictureWorkers>();
}

PictureWorkers::PictureWorkers() : state(std::make_unique<State>()) {}

PictureWorkers::~PictureWorkers() {
    std::deque<State::Task> dropped;
    {
        const std::scoped_lock lock(state->mutex);
        state->stopping = true;
        dropped.swap(state->tasks);
    }
    state->wake.notify_all();
    for (std::thread& thread : state->threads)
        thread.join();
}

void PictureWorkers::submit(Job job, Answer answer) {
    if (state->threads.empty()) {
        for (unsigned i = 0; i < workerCount(); ++i)
            state->threads.emplace_back([shared = state.get()] { shared->work(); });
    }
    {
        const std::scoped_lock lock(state->mutex);
        state->tasks.push_back({std::move(job), std::move(answer)});
    }
    state->wake.notify_one();
}

void PictureWorkers::releaseFreeMemory() {
    if (isReleasing->exchange(true))
        return;
    submit(
        [releasing = isReleasing] {
#ifdef __GLIBC__
            malloc_trim(0);
#endif
            *releasing = false;
            return Bitmap();
        },
        [](const Bitmap&) {});
}

void PictureWorkers::waitUntilIdle() {
    PictureWorkers* workers = Singletons::find<PictureWorkers>();
    if (!workers)
        return;
    State& state = *workers->state;
    std::unique_lock lock(state.mutex);
    if (state.pauses > 0 && !state.tasks.empty())
        throwError<InvalidOperationException>("The picture workers cannot become idle while they are paused.");
    state.idle.wait(lock, [&] { return state.running == 0 && state.tasks.empty(); });
}

PictureWorkers::Pause::Pause() : workers(Singletons::find<PictureWorkers>()) {
    if (workers) {
        const std::scoped_lock lock(workers->state->mutex);
        ++workers->state->pauses;
    }
}

PictureWorkers::Pause::~Pause() {
    if (!workers)
        return;
    bool isWaited = false;
    {
        const std::scoped_lock lock(workers->state->mutex);
        isWaited = --workers->state->pauses == 0 && !workers->state->tasks.empty();
    }
    if (isWaited)
        workers->state->wake.notify_all();
}

} // namespace Engine
