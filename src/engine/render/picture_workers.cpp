#include "engine/render/picture_workers.h"

#include "core/error_ptr.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/threading/main_thread.h"
#include "core/throw_error.h"
#include "engine/host/memory_ahead.h"
#include "engine/namespaces.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Engine {
namespace {

/// One is left for the main thread, and a few are enough for the pictures of one screen.
unsigned workerCount() {
    return std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
}

/// Below the main thread, so that a busy machine delays the pictures rather than the frames. On Linux a thread has a
/// niceness of its own.
constexpr int backgroundNiceness = 5;

/// How long a worker that has run out of work keeps what its jobs freed at the top of its part of the heap, in
/// milliseconds (`setFreeTopKeptFor`): a screen's pictures are ordered over several frames, a few in each, and what
/// one frame's jobs gave back the next frame's would fault in again, a page at a time. Each worker keeps a few
/// megabytes at most, as the heap keeps no more at the top of an arena (`giveLargeBlocksMemoryOfTheirOwn`).
std::atomic<std::int64_t> freeTopKeptFor{2000};

/// How many `GivingWay` last: while any does, the workers run only on processors that nobody else wants.
std::atomic<int> givingWays{0};
/// How many `Hurrying` last: while any does, they do not give way.
std::atomic<int> hurryings{0};

bool isGivingWay() {
    return givingWays > 0 && hurryings == 0;
}

/// Puts the calling worker in its place: below ordinary threads, or, while the workers give way to the drawing, in the
/// class of threads that run only where no other wants the processor.
void takeItsPlace(bool belowEveryone) {
#ifdef SCHED_IDLE
    const sched_param none{};
    if (pthread_setschedparam(pthread_self(), belowEveryone ? SCHED_IDLE : SCHED_OTHER, &none) == 0 && belowEveryone)
        return;
#endif
    setpriority(PRIO_PROCESS, 0, backgroundNiceness);
}

} // namespace

struct PictureWorkers::State {
    struct Task {
        std::function<void()> work;
        std::function<void()> answer;
    };

    void work() {
#ifdef __linux__
        pthread_setname_np(pthread_self(), "pictures");
#endif
        bool isBelowEveryone = isGivingWay();
        takeItsPlace(isBelowEveryone);
        // Whether what the jobs freed at the top of this worker's part of the heap is still there, kept for its next
        // jobs: a frame never comes on this thread to take it again.
        bool keepsFreeTop = false;
        const auto hasWork = [this] { return stopping || (!tasks.empty() && pauses == 0); };
        std::unique_lock lock(mutex);
        for (;;) {
            if (!keepsFreeTop) {
                wake.wait(lock, hasWork);
            } else if (!wake.wait_for(lock, std::chrono::milliseconds(freeTopKeptFor.load()), hasWork)) {
                // Nothing came for a while: what is kept goes back to the system, unless jobs wait for a pause to end.
                if (tasks.empty()) {
                    lock.unlock();
                    giveBackThisThreadsFreeTop();
                    lock.lock();
                    keepsFreeTop = false;
                    --keepingFreeTop;
                }
                continue;
            }
            if (stopping)
                return;
            Task task = std::move(tasks.front());
            tasks.pop_front();
            ++running;
            lock.unlock();
            if (const bool belowEveryone = isGivingWay(); belowEveryone != isBelowEveryone)
                takeItsPlace(isBelowEveryone = belowEveryone);

            ErrorPtr failure;
            try {
                task.work();
            } catch (...) {
                failure = currentError();
            }
            task.work = nullptr;
            MainThreadUtils::post([answer = std::move(task.answer), failure = std::move(failure)] {
                if (failure)
                    LogUtil::logException(failure);
                answer();
            });

            if (!std::exchange(keepsFreeTop, true))
                ++keepingFreeTop;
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
    std::atomic<int> keepingFreeTop{0}; ///< the workers that keep what their jobs freed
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

void PictureWorkers::enqueue(std::function<void()> work, std::function<void()> answer) {
    if (state->threads.empty()) {
        for (unsigned i = 0; i < workerCount(); ++i)
            state->threads.emplace_back([shared = state.get()] { shared->work(); });
    }
    {
        const std::scoped_lock lock(state->mutex);
        state->tasks.push_back({std::move(work), std::move(answer)});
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

int PictureWorkers::workersKeepingFreeTop() const {
    return state->keepingFreeTop.load();
}

void PictureWorkers::setFreeTopKeptFor(std::chrono::milliseconds time) {
    freeTopKeptFor = std::max<std::int64_t>(time.count(), 0);
}

PictureWorkers::GivingWay::GivingWay() {
    ++givingWays;
}

PictureWorkers::GivingWay::~GivingWay() {
    --givingWays;
}

PictureWorkers::Hurrying::Hurrying() {
    ++hurryings;
}

PictureWorkers::Hurrying::~Hurrying() {
    --hurryings;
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
