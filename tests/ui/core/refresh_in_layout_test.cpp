/*
 * Checks that a refresh asked for many times in a frame runs once, before that frame's Draw phase,
 * and that cancelling or destroying it drops the run still pending.
 */
#include "engine/application.h"
#include "ui/core/refresh_in_layout.h"
#include "ui/support/ui_test.h"

#include <memory>

namespace ZuRuntime::UI {
namespace {

using RefreshInLayoutTest = UITest;

TEST_F(RefreshInLayoutTest, ManyRequestsOfAFrameRunOnceBeforeItIsDrawnAndACancelledOneNever) {
    int runs = 0;
    // Starts at -1, so a Draw system that was not run cannot pass for one that saw no refresh.
    int runsWhenDrawn = -1;
    host().setDrawing(true);
    auto refresh = std::make_unique<RefreshInLayout>([&runs] { ++runs; });
    const Registration draw =
        Engine::Application::instance().addSystem(Engine::Phase::Draw, [&] { runsWhenDrawn = runs; });

    for (int i = 0; i < 5; ++i)
        refresh->request();
    // A request leaves the work for the frame; the callback must not run inside request().
    EXPECT_EQ(runs, 0);
    runFrames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(runsWhenDrawn, 1);
    EXPECT_FALSE(refresh->isPending());
    runFrames(1);
    EXPECT_EQ(runs, 1); // nothing asked, nothing run

    refresh->request();
    refresh->cancel();
    runFrames(1);
    EXPECT_EQ(runs, 1);

    refresh->request();
    refresh.reset(); // its owner gone, the step goes with it
    runFrames(1);
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace ZuRuntime::UI
