#include "app/virtual_time_host.h"
#include "core/time/date_time.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

using Kind = Engine::HostEvent::Kind;

class VirtualTime : public testing::Test {
protected:
    VirtualTime() {
        auto window = std::make_unique<Engine::WindowlessHost>();
        windowless = window.get();
        windowless->setFrameDuration(0.5); // a window's own frames take whatever time they take
        host = std::make_unique<VirtualTimeHost>(std::move(window));
        start = DeviceClock::instance().utcNow();
    }
    ~VirtualTime() override { DeviceClock::instance().restore(); }

    /// As the application plays a frame: it waits, then takes what happened.
    std::vector<Engine::HostEvent> frame() {
        EXPECT_DOUBLE_EQ(host->waitForFrame(), 1.0 / 60);
        return host->takeEvents();
    }
    TimeSpan elapsed() const { return DeviceClock::instance().utcNow() - start; }

    Engine::WindowlessHost* windowless = nullptr;
    std::unique_ptr<VirtualTimeHost> host;
    DateTime start;
};

TEST_F(VirtualTime, TheClockMovesAFrameAtATimeAndStandsStillWhileMinimised) {
    EXPECT_EQ(DeviceClock::instance().utcOffset(start), TimeSpan());
    EXPECT_EQ(elapsed(), TimeSpan());
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(elapsed(), TimeSpan::fromSeconds(1.0 / 60) * 3);

    // The frame that brings the pause is not played, nor are those until the one that brings the resume.
    windowless->inject({.kind = Kind::Pause});
    EXPECT_EQ(frame().size(), 1u);
    frame();
    windowless->inject({.kind = Kind::Resume});
    frame();
    EXPECT_EQ(elapsed(), TimeSpan::fromSeconds(1.0 / 60) * 4);
}

} // namespace
} // namespace Kelvo::Marchfall
