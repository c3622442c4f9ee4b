/*
 * Plays clips on a small tree, a root with `Frame` and `Bar` inside it, and checks the values that
 * their tracks have reached after a counted number of frames. Finished clips are collected by name
 * through a subscription, so that the tests can also tell which clips stay silent.
 */
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/content/content_check.h"
#include "engine/support/canvas_test.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class AnimationTest : public CanvasTest {
protected:
    Animation& showClips(const std::string& clips) {
        // The clips are pasted behind `clips:`, so they are either one inline map or lines
        // indented deeper than that key.
        show("children: {Frame: {children: {Bar: {Image: {}}}}}\nAnimation:\n  clips: " + clips);
        auto& animation = get<Animation>("Root");
        watch = animation.onFinished().subscribe([this](const std::string& name) { finished.push_back(name); });
        return animation;
    }

    std::vector<std::string> finished;
    Registration watch;
};

TEST_F(AnimationTest, TracksReachFieldsByPathAndRunOnUnscaledTime) {
    Animation& animation = showClips(R"(
    show:
      alpha: {0: 0, 1: 1}
      Frame.x: {0: 0, 1 in: 100}
      Bar.color: {0: "000000", 1: ff0000}
      Frame/Bar.Image.color.a: {0: 0, 2: 1}
      Bar.active: {0: false, 0.25: true})");
    Time::setTimeScale(0);
    animation.play("show");
    // No frame has run since `play`, so the values at time 0 are applied at once.
    EXPECT_FALSE(object("Bar").activeSelf());
    runFrames(30);
    // Thirty frames are half a second. The plain track is halfway, the `in` track has reached 0.5
    // squared or 25 of its 100, and the two-second track a quarter. The colour and its alpha come
    // from separate tracks that leave each other's part alone.
    EXPECT_NEAR(get<CanvasGroup>("Root").alpha(), 0.5, 1e-3);
    EXPECT_NEAR(boundsOf("Frame").x, 540 + 25, 0.1);
    EXPECT_NEAR(get<Image>("Bar").color().r, 0.5, 1e-3);
    EXPECT_NEAR(get<Image>("Bar").color().a, 0.25, 1e-3);
    EXPECT_TRUE(object("Bar").activeSelf());

    // The clip goes on without the object that some of its tracks lead to, and still reports its
    // end.
    object("Bar").destroy();
    runSeconds(2);
    EXPECT_THAT(finished, ElementsAre("show"));
}

TEST_F(AnimationTest, FinishedAndEmptyClipsReportButReplacedAndLoopingOnesDoNot) {
    Animation& animation = showClips(
        "{a: {x: {0: 100, 1: 100}}, b: {x: {0: 0, 1: 0}}, empty: {}, spin: {loop: true, rotation: {0: 0, 0.1: 9}}}");
    animation.play("a");
    animation.crossFade("b", 0.5f);
    runFrames(15);
    // Fifteen frames are half of the fade, so x lies midway between the 100 of `a` and the 0 of
    // `b`.
    EXPECT_NEAR(animation.rectTransform().anchoredPosition().x, 50, 0.1);
    runSeconds(1);
    animation.play("empty");
    // An empty clip reports in the next frame and not from within `play`.
    EXPECT_THAT(finished, ElementsAre("b"));
    runFrames();
    animation.play("spin");
    runSeconds(1);
    EXPECT_TRUE(animation.isPlaying("spin"));
    object("Root").setActive(false);
    runFrames();
    EXPECT_THAT(finished, ElementsAre("b", "empty"));
}

TEST_F(AnimationTest, TheContentCheckNamesTracksThatLeadNowhere) {
    struct Check final : ContentCheck {
        void require(Kind, const std::string&) override {}
        void fail(const std::string& reason) override { problems.push_back(reason); }
        std::vector<std::string> problems;
    } check;
    showClips("{a: {Gone.x: {0: 0}, Bar.glow: {0: 0}, Bar.color.q: {0: 0}, scale: {0: big}, alpha: {0: 1}}}")
        .checkContent(check);
    // The problems come in the order of the tracks, and the sound `alpha` track adds none.
    EXPECT_THAT(check.problems, ElementsAre(HasSubstr("Gone"), HasSubstr("glow"), HasSubstr("'q'"), HasSubstr("big")));
}

} // namespace
} // namespace Engine
