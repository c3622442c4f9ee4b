#include "engine/render/picture_workers.h"

#include "core/errors.h"
#include "engine/support/engine_test.h"

#include <gmock/gmock.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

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

} // namespace
} // namespace Engine
