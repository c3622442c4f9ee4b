/*
 * Tests clocks, server time and the schedulers built on them. Most tests add tasks that each
 * append one letter to a shared string, then run frames or move the device clock, so the string
 * shows which tasks ran and in what order. Several tests depend on the time scale or on whether
 * the server clock has been synchronised.
 */
#include "core/events/registration.h"
#include "core/exception.h"
#include "core/time/date_time.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/idle_scheduler.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/support/runtime_test.h"
#include "runtime/time/game_clock.h"
#include "runtime/time/synchronized_time.h"
#include "runtime/time/time_window.h"

#include <gmock/gmock.h>

namespace ZuRuntime {
namespace {

using testing::ElementsAre;

struct TimeTest : RuntimeTest {
    std::function<void()> note(char letter) {
        return [this, letter] { heard += letter; };
    }

    std::string heard;
};

TEST_F(TimeTest, AClockAnnouncesOnlyRealChangesOfScale) {
    std::vector<float> scales;
    const auto watch =
        EngineClock::instance().onTimeScaleChangedFromTo().subscribe([&](float, float to) { scales.push_back(to); });
    EngineClock::instance().setTimeScale(0);
    // Setting the same scale again is not announced, so the list holds one 0, followed by the 1
    // from the reset.
    EngineClock::instance().setTimeScale(0);
    EXPECT_EQ(Engine::Time::timeScale(), 0);
    EngineClock::instance().reset();
    EXPECT_THAT(scales, ElementsAre(0, 1));
}

TEST_F(TimeTest, ServerTimeKeepsItsOffsetAndWindowsExcludeTheirEnd) {
    const auto once = SynchronizedTime::registerOnSynchronizeOnce(note('o'));
    const auto always = SynchronizedTime::registerOnSynchronize(note('a'));
    const DateTime server(2027, 3, 1);
    SynchronizedTime::synchronize(server.addDays(9));
    SynchronizedTime::synchronize(server.toUnixTimeMilliseconds());
    // The one-time listener hears the first synchronisation, the other hears both. The second
    // call, which takes milliseconds, also puts the server time back from the tenth of March to
    // the first.
    EXPECT_EQ(heard, "oaa");

    struct Offer {
        DateTime expiryTime() const { return startTime.addHours(1); }
        DateTime startTime;
    } const offer{server};
    // The server time equals the start of the window, which belongs to it. An hour later it equals
    // the end, which does not.
    EXPECT_TRUE(ITimedExtension::isActive(offer));
    DeviceClock::instance().advance(TimeSpan::fromHours(1));
    EXPECT_FALSE(SynchronizedTime::isActive(offer));
    EXPECT_EQ(ITimedExtension::remainingSeconds(offer), 0);
}

TEST_F(TimeTest, TheNextDayOfWeekOrMonthIsNeverToday) {
    // The test begins at noon on a Monday. Although 23:00 is still ahead that day, the answer is
    // the Monday after.
    EXPECT_EQ(SynchronizedTime::getNextDayOfWeek(1, 23), DateTime(2027, 1, 11, 23));
    EXPECT_EQ(SynchronizedTime::getNextDayOfWeek(2), DateTime(2027, 1, 5));
    EXPECT_EQ(SynchronizedTime::getNextDayOfWeek(0), DateTime(2027, 1, 10));
    EXPECT_EQ(SynchronizedTime::getNextDayOfMonth(4), DateTime(2027, 2, 4));
    SynchronizedTime::synchronize(DateTime(2027, 1, 31));
    // February 2027 has 28 days, so the 31st runs over by three days, to 3 March.
    EXPECT_EQ(SynchronizedTime::getNextDayOfMonth(31), DateTime(2027, 3, 3));
}

TEST_F(TimeTest, EachSchedulerFollowsItsOwnTimeBase) {
    Engine::Time::setTimeScale(0);
    FrameTimeScheduler::Shared().addTask(1, note('g'));
    PhysicsTimeScheduler::Shared().addTask(2, note('p'));
    LateFrameScheduler::Shared().addTask(3, note('l'));
    UnscaledFrameTimeScheduler::Shared().addTask(1, note('u'));
    DateTimeScheduler::Shared().addTask(2, note('d'));
    // This time has already come, but the task waits until the server time is synchronised.
    SynchronizedScheduler::Shared().addTask(startTime(), note('s'));
    NextFrame::execute(note('n'), 2);
    runFrames();
    EXPECT_EQ(heard, "");
    runSeconds(4);
    // With the time scale at 0, the tasks by frame count, unscaled time and device time run, and
    // those on scaled time stand still.
    EXPECT_EQ(heard, "nud");
    Engine::Time::setTimeScale(1);
    SynchronizedTime::synchronize(DateTime::utcNow());
    runSeconds(4);
    // The synchronised task is overdue and runs first. The others follow after 1, 2 and 3 seconds
    // of scaled time.
    EXPECT_EQ(heard, "nudsgpl");
}

TEST_F(TimeTest, AChangeOfTimeZoneDoesNotHoldUpDeviceTasks) {
    DeviceClock::instance().set(startTime(), TimeSpan::fromHours(2));
    DateTimeScheduler::Shared().addTask(10, note('d'));
    DateTimeScheduler::Shared().addTask(DateTime::now().addSeconds(20), note('a'));
    // The clock moves on 21 seconds while the offset drops by an hour, so the local time falls
    // back. Both tasks are due nonetheless and run in the order of their times.
    DeviceClock::instance().set(startTime().addSeconds(21), TimeSpan::fromHours(1));
    runFrames();
    EXPECT_EQ(heard, "da");
}

// A device task due in ten seconds comes ten seconds on, not an hour later, when the clock is set back an hour.
TEST_F(TimeTest, AClockSetBackDoesNotHoldUpDeviceTasks) {
    DateTimeScheduler::Shared().addTask(10, note('d'));
    runSeconds(4);
    DeviceClock::instance().advance(TimeSpan::fromHours(-1));
    DateTimeScheduler::Shared().addTask(DateTime::now().addSeconds(3), note('a')); // by the clock as it now reads
    // Counting from the start, the second task is due at 7 seconds and the first still at 10. The
    // checks fall at 6, 8 and 11.
    runSeconds(2);
    EXPECT_EQ(heard, "");
    runSeconds(2);
    EXPECT_EQ(heard, "a");
    runSeconds(3);
    EXPECT_EQ(heard, "ad");
}

TEST_F(TimeTest, ARepetitionSurvivesAZeroIntervalAndAFailingNeighbourAndEndsWithItsToken) {
    FrameTimeScheduler::Shared().addTask(0, [] { throw Exception("broken"); });
    // With an interval of zero the task runs once in each frame instead of looping within one.
    Registration token = cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addRepeatingTask(0, 0, note('r')));
    runFrames(3);
    // Dropping the registration cancels the task, so the fourth frame adds no letter.
    token = {};
    runFrames();
    EXPECT_EQ(heard, "rrr");
    EXPECT_THAT(std::exchange(log.exceptions, {}), ElementsAre("broken"));
}

TEST_F(TimeTest, AClockSchedulerRunsAtItsClocksPace) {
    auto& scheduler = SchedulerFactory::makeScheduler<GameClockScheduler>();
    scheduler.addTask(1.9, note('c'));
    // No clock has been set yet, so these 3 seconds do not count towards the delay.
    runSeconds(3);
    TimeManager::instance().getClock("fast").setTimeScale(2);
    scheduler.setClock(&TimeManager::instance().getClock("fast"));
    // At double speed, 0.9 seconds count as 1.8, just short of 1.9; the next 0.1 brings it to 2.
    runSeconds(0.9);
    EXPECT_EQ(heard, "");
    runSeconds(0.1);
    EXPECT_EQ(heard, "c");
}

TEST_F(TimeTest, IdleTimeAddsUpTheFramesInSinglePrecision) {
    // Sixty sixtieths of a second make a little less than a second in floats.
    IdleScheduler::Shared().addTask(1, note('o'));
    int frames = 0;
    // The limit ends the loop if the task never runs.
    while (heard.empty() && frames < 100) {
        runFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 61);
}

TEST_F(TimeTest, IdleTasksRunAgainInEveryIdlePeriod) {
    float idleTime = 0;
    IdleScheduler::Shared().addTask(2.5f, note('o'), [&](float seconds) { idleTime = seconds; });
    TaskCancelAction repeating = IdleScheduler::Shared().addRepeatingTask(1, 1, note('r'));
    // The repeating task runs at 1, 2 and 3 seconds and the single one at 2.5, which gives "rror".
    runSeconds(3.5);
    // The press ends the idle period and reports its length of 3.5 seconds. While the pointer
    // stays down, no idle time builds up.
    host().inject({.kind = Engine::HostEvent::Kind::PointerDown});
    runSeconds(5);
    EXPECT_EQ(heard, "rror");
    EXPECT_NEAR(idleTime, 3.5, 0.05);
    host().inject({.kind = Engine::HostEvent::Kind::PointerUp});
    runSeconds(1.5);
    // In the new period the repeating task has run once, at 1 second. Cancelled here, it leaves
    // just the single task to run again at 2.5.
    repeating.dispatch();
    runSeconds(2);
    EXPECT_EQ(heard, "rrorro");
}

} // namespace
} // namespace ZuRuntime
