/*
 * Runs retry helpers and a request batcher on time that the tests advance themselves, checking
 * when calls are made and how their futures end.
 */
#include "core/aggregate_exception.h"
#include "core/errors.h"
#include "framework/async/request_batcher.h"
#include "framework/async/retry.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using RetryAndBatching = RuntimeTest;

TEST_F(RetryAndBatching, RetriesWithGrowingPausesUntilSuccessLimitOrCancellation) {
    int attempts = 0;
    // The 2 counts retries on top of the first call, so three calls fail and three errors are
    // gathered. The third call comes only after 2.9 seconds.
    const auto failing =
        FutureRetryHelper::futureWithRetry([&] { return ++attempts, futures::failure<int>("down"); }, 2);
    runSeconds(2.9);
    EXPECT_EQ(attempts, 2);
    runSeconds(2.2);
    ASSERT_TRUE(failing.exception().is<AggregateException>());
    EXPECT_EQ(failing.exception().as<AggregateException>()->exceptions().size(), 3);

    // The counter goes on from 3: two calls make it 4 and 5 and fail, the third makes it 6 and
    // yields 7.
    const auto thirdTime = [&] { return ++attempts < 6 ? futures::failure<int>("down") : futures::success(7); };
    EXPECT_EQ(await(FutureRetryHelper::futureWithInfiniteRetry(thirdTime, 0)), 7);
    EXPECT_TRUE(FutureRetryHelper::futureWithInfiniteRetry(futures::abort).isFailure());
    log.clear();
}

TEST_F(RetryAndBatching, SendsOneCallPerIdentifierAndWindow) {
    std::vector<std::string> calls;
    RequestBatcher<std::string, char, int> batcher(
        [&](const std::string& id, const std::vector<char>& payloads) {
            calls.push_back(id + ":" + std::string(payloads.begin(), payloads.end()));
            return futures::success(static_cast<int>(payloads.size()));
        },
        1);
    batcher.submit("a", 'x');
    const Future<int> first = batcher.future();
    batcher.submit("a", 'y');
    batcher.submit("b", 'z');
    // Submitting for b has already sent the batch of a, so its future has a value before any time
    // runs.
    EXPECT_EQ(first.value(), 2);
    runSeconds(3);
    batcher.flush();
    EXPECT_THAT(calls, testing::ElementsAre("a:xy", "b:z"));
}

} // namespace
} // namespace ZuGameEngine
