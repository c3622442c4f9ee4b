#include "engine/host/thread_slices.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Engine {
namespace {

using std::chrono::microseconds;

int currentThread() {
    return static_cast<int>(syscall(SYS_gettid));
}

/// A thread of the given name that waits until it is told to end, and tells its number.
class NamedThread {
public:
    explicit NamedThread(const char* name) {
        thread = std::thread([this, name] {
            pthread_setname_np(pthread_self(), name);
            std::unique_lock lock(mutex);
            id = currentThread();
            changed.notify_all();
            changed.wait(lock, [this] { return isEnding; });
        });
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return id != 0; });
    }
    ~NamedThread() {
        {
            const std::scoped_lock lock(mutex);
            isEnding = true;
        }
        changed.notify_all();
        thread.join();
    }
    NamedThread(const NamedThread&) = delete;
    NamedThread& operator=(const NamedThread&) = delete;

    int id = 0;

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool isEnding = false;
    std::thread thread;
};

TEST(ThreadSlices, TheCallerAndTheThreadsOfTheNameTakeTheSliceAndNoOtherDoes) {
    // On its own thread, so that the test's main thread keeps the slice it had.
    std::thread([] {
        const NamedThread drawing0("slicetest-0");
        const NamedThread drawing1("slicetest-1");
        const NamedThread other("unrelated");
        const std::optional<microseconds> otherBefore = sliceOf(other.id);

        const int taken = askForShortSlices("slicetest", microseconds(700));
        if (taken == 0 || !sliceOf(currentThread()))
            GTEST_SKIP() << "This system takes no slices of a thread's own choosing";

        EXPECT_EQ(taken, 3);
        EXPECT_EQ(sliceOf(currentThread()), microseconds(700));
        EXPECT_EQ(sliceOf(drawing0.id), microseconds(700));
        EXPECT_EQ(sliceOf(drawing1.id), microseconds(700));
        EXPECT_EQ(sliceOf(other.id), otherBefore);
    }).join();
}

TEST(ThreadSlices, AThreadOfAnotherClassIsLeftInIt) {
    std::thread([] {
        const NamedThread idle("sliceidle-0");
        const sched_param none{};
        // The named thread moves to the idle class from outside, by its number.
        ASSERT_EQ(sched_setscheduler(idle.id, SCHED_IDLE, &none), 0);

        askForShortSlices("sliceidle", microseconds(700));

        EXPECT_EQ(sched_getscheduler(idle.id), SCHED_IDLE);
        EXPECT_EQ(sliceOf(idle.id), std::nullopt);
    }).join();
}

} // namespace
} // namespace Engine
