/*
 * Drives the battle clock through enabling, pausing, resuming and disabling, and observes it
 * through scheduled tasks, the engine's time scale and frozen physics. The fixture counts finished
 * tasks in one counter, so a test tells which task ran from the delays it queued.
 */
#include "game/battle/effects/dungeon_time.h"

#include "engine/world/physics.h"
#include "game/battle/effects/dungeon_scheduler.h"
#include "runtime/support/runtime_test.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

class DungeonTimeTest : public RuntimeTest {
protected:
    void queue(double delay) {
        DungeonTime::dungeonScheduler().addTask(delay, [this] { ++runs; });
    }

    int runs = 0;
};

TEST_F(DungeonTimeTest, TasksWaitWhileTheClockStandsAndAreDroppedWhenItIsDisabled) {
    queue(0);
    queue(0.5);
    runSeconds(1);
    EXPECT_EQ(runs, 1);

    DungeonTime::enable();
    DungeonTime::pause(true);
    runSeconds(1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Engine::Physics::isFrozen());

    DungeonTime::resume();
    // Once resumed, the half-second task from before the pause finishes within this second, which
    // makes two runs. The two-second task is still waiting when the clock is disabled, so it is
    // gone even after three more seconds.
    queue(2);
    runSeconds(1);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(Engine::Physics::isFrozen());

    DungeonTime::disable();
    DungeonTime::enable();
    runSeconds(3);
    EXPECT_EQ(runs, 2);
}

TEST_F(DungeonTimeTest, BattleTimeAddsUpTheFramesInSinglePrecision) {
    // Sixty sixtieths of a second make a little less than a second in floats, so what is due after a second waits for
    // the 61st frame.
    DungeonTime::enable();
    queue(1);
    int frames = 0;
    while (runs == 0 && frames < 100) {
        runFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 61);
}

TEST_F(DungeonTimeTest, TheBattlesSpeedHoldsOnlyWhileItRuns) {
    DungeonTime::setTimeScale(2);
    EXPECT_EQ(Engine::Time::timeScale(), 1);
    DungeonTime::enable();
    EXPECT_EQ(Engine::Time::timeScale(), 2);
    DungeonTime::disable();
    EXPECT_EQ(Engine::Time::timeScale(), 1);
    EXPECT_EQ(DungeonTime::timeScale(), 2);
}

TEST_F(DungeonTimeTest, OneOverrideRunsAtATimeAndEndsOnTheLatestScale) {
    DungeonTime::enable();
    DungeonTime::tempOverrideTimeScale(0.25f, 1);
    DungeonTime::tempOverrideTimeScale(4, 1);
    DungeonTime::setTimeScale(2);
    DungeonTime::pause(false);
    // The pause outlasts the one-second override, yet its 0.25 still stands right after resuming.
    // Running on ends it and brings in 2, while the 4 asked for during the override is not taken
    // up.
    runSeconds(2);
    DungeonTime::resume();
    EXPECT_EQ(DungeonTime::timeScale(), 0.25f);
    runFrames();
    EXPECT_EQ(DungeonTime::timeScale(), 2);
}

} // namespace

} // namespace Kelvo::Marchfall::Dungeon
