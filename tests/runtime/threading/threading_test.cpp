/*
 * Checks how work passes between worker threads, the main thread's queue and routines that retry.
 * The tests run frames to let results arrive.
 */
#include "core/errors.h"
#include "core/futures/future.h"
#include "runtime/support/runtime_test.h"
#include "runtime/threading/routine_executor.h"
#include "runtime/threading/thread_futures.h"

namespace ZuRuntime {
namespace {

using ThreadingTest = RuntimeTest;

TEST_F(ThreadingTest, WorkersCompleteTheirFuturesOnTheMainThread) {
    const auto where =
        ThreadUtil::executeInThreadWithFuture(MainThreadUtils::isRunningOnEngineThread).map([](bool jobOnMain) {
            // The pair joins two places: where the job ran, and where its result was handled.
            return std::pair(jobOnMain, MainThreadUtils::isRunningOnEngineThread());
        });
    EXPECT_EQ(await(where), std::pair(false, true));
    EXPECT_THROW(await(ThreadUtil::executeInThreadWithFuture([] { throw IOException("full"); })), IOException);
}

TEST_F(ThreadingTest, ARedirectedFutureWaitsForTheQueue) {
    const Future<int> later = ThreadUtil::currentThreadResolve(futures::success(4));
    // The source is already complete, yet the result waits until a frame has worked through the
    // queue.
    EXPECT_FALSE(later.isCompleted());
    runFrames();
    EXPECT_EQ(later.value(), 4);
}

TEST_F(ThreadingTest, ARoutineIsRetriedAfterTheWaitItAsksFor) {
    int attempts = 0;
    RoutineExecutor::instance().executeWithRetry([&](RetrySupport& support) -> Engine::Routine {
        return [&] {
            EXPECT_EQ(support.retryCount(), attempts++);
            // Attempts fall at about 0, 2 and 4 seconds, so two have run after 3 seconds. The
            // third asks for no retry and ends the series.
            if (attempts < 3)
                support.requestRetry(2);
            return false;
        };
    });
    runSeconds(3);
    EXPECT_EQ(attempts, 2);
    runSeconds(10);
    EXPECT_EQ(attempts, 3);
}

} // namespace
} // namespace ZuRuntime
