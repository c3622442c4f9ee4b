#include "engine/render/picture_workers.h"

#include "core/errors.h"
#include "core/threading/main_thread.h"
#include "engine/host/memory_ahead.h"
#include "engine/namespaces.h"
#include "engine/support/engine_test.h"

#include <gmock/gmock.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace Engine {
namespace {

using PictureWorkersTest = EngineTest;

#ifdef SCHED_IDLE
TEST_F(PictureWorkersTest, JobsRunBelowEveryoneOnlyWhileTheyGiveWayToDrawing) {
    // Beside a driver that draws on a card, a busy machine must not starve the pictures.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(policyOfAPictureJob(), SCHED_OTHER);

    {
        const PictureWorkers::GivingWay givingWay;
        { const PictureWorkers::GivingWay goneAlready; } // leaves the one that lasts
        for (int i = 0; i < 4; ++i) // every worker, as it takes its next job, while any asks it to give way
            EXPECT_EQ(policyOfAPictureJob(), SCHED_IDLE);
        {
            // While nothing is drawn, and what is awaited is their pictures.
            const PictureWorkers::Hurrying hurrying;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(policyOfAPictureJob(), SCHED_OTHER);
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(policyOfAPictureJob(), SCHED_IDLE);

        // The thread that asked is left as it was.
        int policy = -1;
        sched_param parameters{};
        pthread_getschedparam(pthread_self(), &policy, &parameters);
        EXPECT_EQ(policy, SCHED_OTHER);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(policyOfAPictureJob(), SCHED_OTHER);
}
#endif

TEST_F(PictureWorkersTest, StartNoJobWhilePausedAndTakeUpWhatWaitedAfterwards) {
    auto started = std::make_shared<std::atomic<int>>(0);
    int answers = 0;
    const auto submit = [&] {
        PictureWorkers::instance().submit(
            [started] {
                ++*started;
                return Bitmap(1, 1);
            },
            [&](const Bitmap&) { ++answers; });
    };
    submit(); // the workers are there before the pause
    awaitPictures();
    {
        const PictureWorkers::Pause pause;
        const PictureWorkers::Pause inner; // pauses nest
        for (int i = 0; i < 3; ++i)
            submit();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(started->load(), 1);
        EXPECT_THROW(PictureWorkers::waitUntilIdle(), InvalidOperationException) << "it would wait forever";
    }
    awaitPictures();
    EXPECT_EQ(started->load(), 4);
    EXPECT_EQ(answers, 4);
}

/// What a job that a worker ran took: its thread, and the faults that it took there.
struct JobFaults {
    std::thread::id thread;
    std::int64_t faults = 0;
};

/// What `writtenAndFreedOnAWorker` takes: blocks under a megabyte, as a raster and its parser's work take them.
constexpr int jobBlocks = 32;
constexpr std::size_t jobBlockBytes = std::size_t{64} << 10;
constexpr std::int64_t jobPages = std::int64_t{jobBlocks} * std::int64_t{jobBlockBytes} / 4096;

/// Has a worker write and free 2 MB of such blocks, and waits for it.
JobFaults writtenAndFreedOnAWorker() {
    auto result = std::make_shared<JobFaults>();
    PictureWorkers::instance().submit(
        [result] {
            const auto threadFaults = [] {
                rusage usage{};
                return getrusage(RUSAGE_THREAD, &usage) == 0 ? std::int64_t{usage.ru_minflt} : 0;
            };
            const std::int64_t before = threadFaults();
            std::vector<char*> taken;
            taken.reserve(jobBlocks);
            for (int i = 0; i < jobBlocks; ++i) {
                auto* const block = static_cast<char*>(std::malloc(jobBlockBytes));
                for (std::size_t at = 0; block && at < jobBlockBytes; at += 4096)
                    static_cast<volatile char*>(block)[at] = 1;
                taken.push_back(block);
            }
            for (char* block : taken)
                std::free(block);
            *result = {std::this_thread::get_id(), threadFaults() - before};
            return Bitmap(1, 1);
        },
        [](const Bitmap&) {});
    PictureWorkers::waitUntilIdle();
    MainThreadUtils::drain();
    return *result;
}

TEST_F(PictureWorkersTest, AWorkerOutOfWorkKeepsWhatItsJobsFreedForAWhileAndThenGivesItBack) {
    if (!heapTakesSettings())
        GTEST_SKIP() << "Another allocator stands in for the heap here";
    giveLargeBlocksMemoryOfTheirOwn();
    // Long beside the gap between two jobs, which a loaded machine can stretch past a second by leaving this thread
    // without a processor.
    PictureWorkers::setFreeTopKeptFor(std::chrono::seconds(5));
    // The jobs are given one at a time, each waited for, so that a worker runs out of work after each; only a worker's
    // first job is bound to find nothing kept.
    const auto jobsOneByOne = [] {
        std::vector<JobFaults> jobs;
        for (int i = 0; i < 12; ++i)
            jobs.push_back(writtenAndFreedOnAWorker());
        return jobs;
    };
    const auto isFirstOnItsThread = [](const std::vector<JobFaults>& jobs, std::size_t i) {
        return std::ranges::none_of(jobs.begin(), jobs.begin() + std::ptrdiff_t(i),
                                    [&](const JobFaults& job) { return job.thread == jobs[i].thread; });
    };
    const std::vector<JobFaults> first = jobsOneByOne();
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (!isFirstOnItsThread(first, i)) {
            EXPECT_LT(first[i].faults, jobPages / 4)
                << "job " << i << ": its worker gave back what the one before freed";
        }
    }

    // Once the workers have had nothing to do for longer than that, each gives it back: waited for as it happens, as
    // a busy machine may leave a worker that has waited its time without a processor for a while.
    for (int waited = 0; PictureWorkers::instance().workersKeepingFreeTop() > 0; ++waited) {
        ASSERT_LT(waited, 6000) << "a worker kept its memory for a minute";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<JobFaults> later = jobsOneByOne();
    for (std::size_t i = 0; i < later.size(); ++i) {
        if (isFirstOnItsThread(later, i)) {
            EXPECT_GT(later[i].faults, jobPages * 3 / 4) << "job " << i << ": its worker kept its memory while idle";
        }
    }
    PictureWorkers::setFreeTopKeptFor(std::chrono::seconds(2));
}

} // namespace
} // namespace Engine
