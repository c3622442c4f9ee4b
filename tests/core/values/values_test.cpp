/*
 * Exercises small value types, variables, callbacks and object pools. Many tests compare results
 * directly, while the variable and callback tests make changes from inside a running call. The
 * pool tests share a fixture that writes its callbacks into one string, so that their order can be
 * checked as well as their effect.
 */
#include "core/callbacks.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/pooling/object_pool.h"
#include "core/support/log_capture.h"
#include "core/values/counters.h"
#include "core/values/either.h"
#include "core/values/pair.h"
#include "core/values/version_code.h"
#include "core/variable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ZuEngine {
namespace {

using testing::ElementsAre;

TEST(VersionCode, IsOrderedPartByPart) {
    EXPECT_GT(VersionCode("1.10.0"), VersionCode("1.9.9"));
    EXPECT_GT(VersionCode("1.2.0"), VersionCode("1.2"));
    EXPECT_EQ(VersionCode("1_02", '_').toString(), "1.2");
    EXPECT_THROW(VersionCode("1.256"), OverflowException);
    EXPECT_THROW(VersionCode("1..2"), FormatException);
}

TEST(Pair, HashesWithoutOrderAndReadsAsItsParts) {
    // For integers the hash is the xor of the parts: 3 ^ 5 = 6 either way round, and equal parts
    // cancel to 0.
    EXPECT_EQ((Pair{3, 5}.hash()), 6u);
    EXPECT_EQ((Pair{5, 3}.hash()), 6u);
    EXPECT_NE((Pair{3, 5}), (Pair{5, 3}));
    EXPECT_EQ((Pair{7, 7}.hash()), 0u);
    EXPECT_EQ((Pair{true, 2}.hash()), 3u);
    EXPECT_EQ((Triplet{1, 2, 3}.hash()), (Triplet{1, 2, 3}.hash()));

    EXPECT_EQ((Pair{3, std::shared_ptr<Pair<int, int>>()}.toString()), "(3, )");
    EXPECT_EQ((Pair{std::string("a"), std::optional<int>(4)}.toString()), "(a, 4)");
    EXPECT_EQ((Triplet{1, 2, 3}.toString()), "((1, 2), 3)");
    EXPECT_EQ((Pair{Pair{1, false}, 2.5}.toString()), "((1, False), 2.5)");
}

TEST(Counters, WrapAverageAndGate) {
    EXPECT_EQ(CircularInt(3).dec(), 2);
    EXPECT_THROW(CircularInt(3, 3), ArgumentException);

    MovingAverage average(2);
    // The mean covers the last two samples: 1, then (1+3)/2 = 2, then (3+5)/2 = 4.
    for (const auto& [sample, mean] : {std::pair{1.f, 1.f}, {3, 2}, {5, 4}}) {
        average.add(sample);
        EXPECT_EQ(average.average(), mean);
    }

    TimerGate gate(1);
    // A braced list is evaluated from left to right, so the ticks run in this order. The first
    // yields false though 2 exceeds the limit of 1.
    EXPECT_EQ((std::array{gate.tick(2), gate.tick(9, false), gate.tick(9), gate.tick(9), gate.tick(0)}),
              (std::array{false, true, true, true, false}));
    // Three frames of 0.1 add up to 0.3 in float, though not in double: the gate opens on the fourth tick.
    TimerGate frames(0.3f);
    EXPECT_EQ((std::array{frames.tick(0.1f), frames.tick(0.1f), frames.tick(0.1f), frames.tick(0.1f)}),
              (std::array{false, false, false, true}));
}

TEST(Either, TellsSidesOfOneTypeApart) {
    EXPECT_EQ((Either<int, int>::right(2).match(std::negate(), [](int n) { return n; })), 2);
}

TEST(Variable, AnnouncesEveryAssignmentInOrder) {
    LogCapture log;
    Variable<int> health(1);
    std::vector<int> heard;
    // Sets 3 from inside the announcement of 2; the listener below must still hear 2 before 3.
    health.handle([&](int value) { value == 2 ? health.setValue(3) : void(); });
    const Registration token = health.explicitHandle([&](int value) { heard.push_back(value); });

    health.setValue(1);
    health += 1;
    // Removes the handler above but not the one behind the token, so the next 2 is heard without a
    // 3 after it.
    health.unhandle();
    health.setValue(2);
    health.setValueNoTrigger(8);
    health.clear();
    health.setValue(9);
    EXPECT_THAT(heard, ElementsAre(1, 2, 3, 2));
}

TEST(Callbacks, MayChangeThemselvesWhileRunning) {
    int calls = 0;
    // step is copied since the inner function outlives this call. The assignment replaces the
    // function that is running, so dispatchAndClear() must not clear the new one afterwards.
    std::function<void(int)> callback = [&](int step) { callback = onceOnly([&, step](int) { calls += step; }); };
    dispatchAndClear(callback, 5);
    dispatch(callback, 0);
    dispatchAndClear(callback, 0);
    dispatch(callback, 0);
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(callback);
}

// Names objects a, b, c in order of creation and notes each callback as a sign and a name: '-' for
// deactivating, '+' for activating and 'x' for disposing.
class ObjectPoolTest : public testing::Test {
protected:
    using Ptr = std::shared_ptr<char>;

    ObjectPool<Ptr>::Action noting(char step) {
        return [this, step](const Ptr& object) { steps += {step, *object}; };
    }

    LogCapture log;
    std::string steps;
    char nextName = 'a';
    ObjectPool<Ptr>::Callbacks callbacks{[this] { return std::make_shared<char>(nextName++); }, noting('-'),
                                         noting('+'), noting('x')};
};

TEST_F(ObjectPoolTest, ReusesTheLatestAndCountsLoans) {
    ObjectPool<Ptr> pool(callbacks, 2);
    const Ptr loan = pool.pop();
    pool.push(nullptr);
    pool.preload(3);
    pool.dispose();
    // a and b are loaded at first, and b, the latest, is lent. Loading up to 3 adds just c, since
    // the loan counts. Disposal ends c and a but not the lent b.
    EXPECT_EQ(steps, "-a-b+b-cxcxa");

    EXPECT_THROW(pool.pop(), InvalidOperationException);
    pool.push(loan);
    EXPECT_EQ(pool.count(), 0);
    EXPECT_EQ(log.exceptions.size(), 1u);
}

TEST_F(ObjectPoolTest, ABulkOperationDeactivatesOnlyWhatIsLeftOver) {
    BulkObjectPool<Ptr> pool(callbacks);
    const std::array rows{pool.pop(), pool.pop()};
    pool.beginBulkOp();
    pool.push(rows[0]);
    pool.push(rows[1]);
    pool.pop();
    pool.finishBulkOp();
    // Both rows came back, but one is taken out again, so a single '-' is noted, for a.
    EXPECT_EQ(steps, "+a+b+b+a-a");
}

TEST_F(ObjectPoolTest, AnObjectReturnedTwiceIsReportedAndLentOnce) {
    struct Record : IMonitoredPoolObject {
        void clear() override {}
    };
    MonitoredCtorObjectPool<Record> pool(1);
    const auto record = pool.pop();
    pool.push(record);
    pool.push(record);
    // A second entry for the record would have made both pops return it.
    EXPECT_NE(pool.pop(), pool.pop());
    EXPECT_THAT(log.errors, ElementsAre(testing::StartsWith("Error! Object is already in pool! ")));
}

} // namespace
} // namespace ZuEngine
