/*
 * Drives a Scheduler by hand: tests add tasks that append a letter, call runAt with a time and
 * compare the letters that ran. Tasks due at or before that time run, and a repeating task gets
 * its next time from a function of the current one. Cancelling, clearing, exceptions and
 * destruction from inside a callback are checked the same way.
 */
#include "core/errors.h"
#include "core/scheduler.h"

#include <gtest/gtest.h>

namespace ZuEngine {
namespace {

class SchedulerTest : public testing::Test {
protected:
    std::function<void()> note(char name) {
        return [this, name] { ran += name; };
    }
    std::string runAt(double time) {
        scheduler.progressTime(time);
        return std::exchange(ran, {});
    }
    static std::function<double(double)> every(double interval) {
        return [interval](double now) { return now + interval; };
    }

    Scheduler<double> scheduler;
    std::string ran;
};

TEST_F(SchedulerTest, EqualTimesRunInHeapOrder) {
    // As in a binary heap, the last entry moves to the freed top and stays there among equals: for
    // A, B, C, D at time 1, A runs, then D, C and B.
    const std::pair<std::vector<double>, std::string> cases[] = {
        {{1, 1, 1}, "ACB"}, {{1, 1, 1, 1}, "ADCB"}, {{2, 1, 2, 1}, "BDCA"}};
    for (const auto& [times, order] : cases) {
        for (char name = 'A'; const double time : times) {
            scheduler.addTask(time, note(name++));
        }
        EXPECT_EQ(runAt(2), order);
    }
}

TEST_F(SchedulerTest, RunsWhatIsDueUnlessPaused) {
    scheduler.addTask(1, [this] { scheduler.addTask(0, note('A')); });
    scheduler.addTask(1.5, note('B'));
    scheduler.setPaused(true);
    // The 9 is not remembered: after the pause B, due at 1.5, does not run at 1.
    EXPECT_EQ(runAt(9), "");
    scheduler.setPaused(false);
    EXPECT_EQ(runAt(1), "A");
}

TEST_F(SchedulerTest, AHandleCancelsOnlyItsOwnTask) {
    TaskCancelAction stale = scheduler.addTask(1, note('A'));
    EXPECT_EQ(runAt(1), "A");
    scheduler.addTask(2, note('B'));
    scheduler.addTask(2, note('C')).dispatch();
    stale.dispatch();
    EXPECT_EQ(runAt(2), "B");
}

TEST_F(SchedulerTest, RepeatsFromTheTimeItRan) {
    TaskCancelAction handle = scheduler.addRepeatingTask(10, note('A'), every(5));
    // Due at 10 but run at 12, so the next time is 12 + 5 = 17 and not 15.
    EXPECT_EQ(runAt(12), "A");
    EXPECT_EQ(runAt(16), "");
    EXPECT_EQ(runAt(17), "A");
    handle.dispatch();
    EXPECT_EQ(runAt(99), "");
}

TEST_F(SchedulerTest, AnIntervalOfZeroOrLessRunsOncePerCall) {
    for (const double interval : {0.0, -1.0}) {
        scheduler.addRepeatingTask(0, note('A'), every(interval));
        EXPECT_EQ(runAt(1), "A");
        EXPECT_EQ(runAt(1), "A");
        scheduler.clear();
        EXPECT_EQ(runAt(1), "");
    }
}

TEST_F(SchedulerTest, ARunningRepetitionSurvivesClearButNotCancel) {
    TaskCancelAction handle;
    int runs = 0;
    const auto action = [&] {
        // The clear in the first run drops B but not the repetition now running, which comes back
        // at 1 + 1 = 2; the second run cancels itself.
        ++runs == 1 ? scheduler.clear() : handle.dispatch();
        ran += 'A';
    };
    handle = scheduler.addRepeatingTask(0, action, every(1));
    scheduler.addTask(1, note('B'));
    EXPECT_EQ(runAt(1), "A");
    EXPECT_EQ(runAt(2), "A");
    EXPECT_EQ(runAt(3), "");
}

TEST_F(SchedulerTest, AFailureEndsItsTaskAndKeepsTheOthers) {
    scheduler.addRepeatingTask(
        1, [] { throw Exception("broken"); }, every(1));
    scheduler.addTask(2, note('A'));
    // The exception leaves progressTime before A, which is due as well, so A waits for the next
    // call.
    EXPECT_THROW(runAt(2), Exception);
    EXPECT_EQ(runAt(5), "A");
}

TEST_F(SchedulerTest, ACallbackMayDestroyTheScheduler) {
    auto doomed = std::make_unique<Scheduler<double>>();
    TaskCancelAction handle = doomed->addRepeatingTask(
        1, [&] { doomed.reset(); }, every(0));
    doomed->addTask(2, note('A'));
    doomed->progressTime(2);
    handle.dispatch();
    EXPECT_EQ(ran, "");
}

} // namespace
} // namespace ZuEngine
