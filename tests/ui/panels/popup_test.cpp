#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "engine/ui/canvas.h"
#include "ui/panels/async_popup_impl.h"
#include "ui/panels/request_popup.h"
#include "ui/panels/ui_root.h"
#include "ui/support/probe.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime::UI {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Screen final : UIPanelElement {
    void onPanelShown(const StateParamPtr&, int prevState) override { shownAfter.push_back(prevState); }

    std::vector<int> shownAfter;
};

struct Question final : AnimatedAsyncPopupPanelElement<std::string, int> {
    void setData(const std::string& text) override { events.push_back("draw " + text); }
    void onClickClose() override {}
    void ask(const std::string& text) {
        enquire(text).onComplete([this, text](const Validation<int>& outcome) {
            events.push_back(
                text + ": " +
                (outcome.hasException() ? outcome.exception()->message() : std::to_string(outcome.value())));
        });
    }

    std::vector<std::string> events;
};

struct Notice final : PopupPanelElement {};
struct Confirmation final : AsyncRequestAnimatedPopupPanelElement<bool> {};

class PanelTest : public UITest {
protected:
    void attach(const std::string& path, UIPanelElement& panel, bool load = true) {
        addTemplate(path, "Probe:");
        UIRoot::instance().attachUI(path, panel);
        if (load)
            await(UIRoot::instance().loadLocalPanel(path));
    }
    static const auto& stack() { return PopupPanelElement::popupUIStack(); }
};

TEST_F(PanelTest, AShowWaitsForTheViewAndOnlyTheLastOneCounts) {
    Screen screen;
    EXPECT_THROW(screen.showPanel(), InvalidOperationException);
    attach("Test/Screen", screen, false);
    screen.setProperty("text", "early");
    screen.showPanel(nullptr, 1);
    screen.showPanel(nullptr, 2);
    runFrames(5);
    ZuScope& view = *UIRoot::instance().findPanel("Test/Screen");
    EXPECT_THAT(view.getComponent<Probe>()->heard, ElementsAre("early"));
    screen.hidePanel();
    EXPECT_FALSE(view.sceneObject().activeSelf());
    screen.showPanel(nullptr, 3);
    EXPECT_THAT(screen.shownAfter, ElementsAre(2, 3));

    const Engine::Handle<ZuScope> removed = &view;
    UIRoot::instance().removeUI("Test/Screen");
    runFrames();
    EXPECT_FALSE(removed);
}

TEST_F(PanelTest, AFailedLoadGoesToTheRecoverFunction) {
    Screen screen;
    UIRoot::instance().attachUI("Test/Late", screen);
    UIRoot::instance().setLoadPanelRecoverFn([&](const std::string& path, bool active, auto option, const ErrorPtr&) {
        addTemplate(path, "Probe:");
        return UIRoot::instance().loadPanel(path, active, option);
    });
    screen.showPanel();
    runFrames(10);
    EXPECT_THAT(screen.shownAfter, ElementsAre(-1));
    log.clear();
}

TEST_F(PanelTest, TheNewestRequestIsShownAndSettledLast) {
    Question popup;
    attach("Test/Question", popup);
    popup.ask("A");
    popup.ask("B");
    popup.hideAndResolve(7);
    EXPECT_THAT(stack(), ElementsAre(&popup));
    EXPECT_TRUE(PopupPanelElement::hideTopPopup());
    EXPECT_THAT(popup.events, ElementsAre("draw A", "draw B", "draw A", "B: 7", "A: Forced Clean Up"));
    EXPECT_FALSE(PopupPanelElement::hideTopPopup());

    EXPECT_TRUE(popup.enabled());
    invoke(popup, BinderProperty::animationEndCallback, {"hidePanel"});
    EXPECT_FALSE(popup.enabled());
}

TEST_F(PanelTest, RequestsMadeWhileLoadingStillReachTheStack) {
    Question popup;
    attach("Test/Question", popup, false);
    popup.ask("A");
    popup.ask("B");
    runFrames(5);
    EXPECT_THAT(stack(), ElementsAre(&popup));
    PopupPanelElement::clearPopupStacks();
    EXPECT_THAT(popup.events, ElementsAre("draw A", "draw B", "draw A", "B: Forced Clean Up", "A: Forced Clean Up"));
}

// A soft restart clears the stacks: popups asked for whose views are still loading go too, with their requests,
// rather than come up over what follows once the views arrive.
TEST_F(PanelTest, AClearingTakesDownThePopupsThatStillWaitForTheirViews) {
    Question slow;
    Notice plain;
    attach("Test/Slow", slow, false);
    attach("Test/Plain", plain, false);
    slow.ask("A");
    slow.ask("B");
    plain.showPanel();
    PopupPanelElement::clearPopupStacks();
    runFrames(5);
    EXPECT_THAT(stack(), IsEmpty());
    EXPECT_THAT(slow.events, ElementsAre("draw A", "draw B", "draw A", "B: Forced Clean Up", "A: Forced Clean Up"));
    for (const char* path : {"Test/Slow", "Test/Plain"})
        EXPECT_FALSE(UIRoot::instance().findPanel(path)->sceneObject().activeSelf()) << path;

    slow.ask("C"); // and the next request comes up as ever
    runFrames(5);
    EXPECT_THAT(stack(), ElementsAre(&slow));
}

// A popup joins the stack as it comes up: one whose view is still loading, when the view arrives, in front of one that
// was asked for after it but came up first. A request to a popup that is up is shown at once and keeps its place.
TEST_F(PanelTest, PopupsLieInTheOrderTheyCameUpAndANewRequestKeepsItsPlace) {
    Question slow;
    Notice quick;
    attach("Test/Slow", slow, false);
    attach("Test/Quick", quick);
    slow.ask("A");
    quick.showPanel();
    EXPECT_THAT(stack(), ElementsAre(&quick));
    runFrames(5);
    EXPECT_THAT(stack(), ElementsAre(&quick, &slow));
    EXPECT_TRUE(quick.isCovered());

    quick.showPanel(); // shown again, it comes up anew
    slow.ask("B");
    EXPECT_THAT(stack(), ElementsAre(&slow, &quick));
    EXPECT_TRUE(slow.isCovered());
    EXPECT_THAT(slow.events, ElementsAre("draw A", "draw B"));
}

TEST_F(PanelTest, AListOfRequestsIsAnsweredInTheOrderItWasQueued) {
    Question popup;
    attach("Test/Question", popup);
    const auto reversed = popup.enquire({"1", "2"}, true);
    popup.hideAndResolve(1);
    popup.hideAndResolve(2);
    EXPECT_THAT(reversed.value(), ElementsAre(2, 1));
    const auto cutShort = popup.enquireOr({"3", "4"}, -1);
    popup.abortRemaining();
    popup.hideAndResolve(4);
    EXPECT_THAT(cutShort.value(), ElementsAre(-1, 4));
    EXPECT_THAT(popup.events, ElementsAre("draw 1", "draw 2", "draw 4"));
}

TEST_F(PanelTest, AnEntryThatItsPopupLeavesBehindDoesNotBlockTheStack) {
    struct Stubborn final : PopupPanelElement {
        void hidePanel() override {}
    } stubborn;
    Notice lower, upper;
    attach("Test/Stubborn", stubborn);
    attach("Test/Lower", lower);
    attach("Test/Upper", upper);
    stubborn.showPanel();
    lower.showPanel();
    upper.showPanel();
    lower.hidePanel();
    EXPECT_THAT(stack(), ElementsAre(&stubborn, &upper));
    PopupPanelElement::clearPopupStacks();
    EXPECT_THAT(stack(), IsEmpty());
    EXPECT_FALSE(upper.enabled());
}

TEST_F(PanelTest, APopupStandsInTheStackOnceAndLeavesItFromBelowTheTop) {
    Notice lower, upper;
    attach("Test/Lower", lower);
    attach("Test/Upper", upper);
    lower.showPanel();
    upper.showPanel();
    lower.showPanel(); // shown again while up: it comes to the top
    EXPECT_THAT(stack(), ElementsAre(&upper, &lower));

    Confirmation banner;
    attach("Test/Confirmation", banner);
    std::ignore = banner.enquire();
    upper.showPanel();
    banner.hideAndResolve(true); // it closes behind the popup above it
    EXPECT_THAT(stack(), ElementsAre(&lower, &upper));
    EXPECT_TRUE(PopupPanelElement::hideTopPopup());
    EXPECT_TRUE(PopupPanelElement::hideTopPopup());
    EXPECT_FALSE(PopupPanelElement::hideTopPopup());
    EXPECT_THAT(log.problems(), IsEmpty());
}

TEST_F(PanelTest, APopupInFrontHidesThoseBehindItUnlessItLeavesThemInSight) {
    struct Tip final : PopupPanelElement {
        bool coversPopupsBehind() const override { return false; }
    } tip;
    Notice lower, upper;
    const auto attachWindow = [this](const std::string& path, UIPanelElement& panel) {
        addTemplate(path, "Canvas: {}\nCanvasCanvasBinder: {hideWhenCovered: true, canSetActive: false}");
        UIRoot::instance().attachUI(path, panel);
        await(UIRoot::instance().loadLocalPanel(path));
    };
    attachWindow("Test/Lower", lower);
    attachWindow("Test/Upper", upper);
    attachWindow("Test/Tip", tip);
    const auto seen = [](const std::string& path) {
        return UIRoot::instance().findPanel(path)->sceneObject().getComponent<Engine::Canvas>()->enabled();
    };
    lower.showPanel();
    upper.showPanel();
    EXPECT_TRUE(lower.isCovered());
    EXPECT_FALSE(seen("Test/Lower")) << "no second title or close button around the front one";
    EXPECT_TRUE(seen("Test/Upper"));

    tip.showPanel();
    EXPECT_TRUE(seen("Test/Upper")) << "a tip leaves what it tells about in sight";
    EXPECT_FALSE(seen("Test/Lower"));
    tip.hidePanel();
    upper.hidePanel();
    EXPECT_FALSE(lower.isCovered());
    EXPECT_TRUE(seen("Test/Lower"));

    upper.showPanel();
    lower.hidePanel(); // it closes behind the one in front, and is seen again when it shows next
    lower.showPanel();
    EXPECT_TRUE(upper.isCovered());
    EXPECT_TRUE(seen("Test/Lower"));
    PopupPanelElement::clearPopupStacks();
    EXPECT_TRUE(seen("Test/Upper"));
}

// A popup that fades in over others leaves them in sight until its opening has ended, however the opening ends:
// otherwise what lies under them all shows through it for the clip's first frames. Only the drawing changes: the
// stack's order, and so the back key, stays as it was.
TEST_F(PanelTest, APopupThatFadesInCoversThoseBehindOnlyOnceItsOpeningEnds) {
    struct Window final : AnimatedPopupPanelElement {
        using AnimatedPopupPanelElement::playAnimation;
    };
    struct Reveal final : AnimatedAsyncPopupPanelElement<std::string, int> {
        void setData(const std::string&) override {}
        void onClickClose() override {}
        void _onNextEnquiryShown() override { playOpening(); } // each request comes in anew
    };
    const auto attachAnimated = [this](const std::string& path, UIPanelElement& panel, const std::string& clips,
                                       int order) {
        addTemplate(path, "Canvas: {sortingOrder: " + std::to_string(order) +
                              "}\nCanvasCanvasBinder: {hideWhenCovered: true, canSetActive: false}\n"
                              "CanvasAnimationBinder: {allowAnimationEndCallback: true}\nAnimation: {clips: {" +
                              clips + "}}");
        UIRoot::instance().attachUI(path, panel);
        await(UIRoot::instance().loadLocalPanel(path));
    };
    const std::string clips = "showPanel: {x: {0: 0, 0.3: 10}}, hidePanel: {x: {0: 0, 0.1: 1}}, "
                              "refresh: {x: {0: 0, 0.1: 1}}";
    Window lower, upper, bare, high;
    Reveal reveal;
    attachAnimated("Test/Lower", lower, clips, 10);
    attachAnimated("Test/Upper", upper, clips, 20);
    attachAnimated("Test/Reveal", reveal, clips, 30);
    attachAnimated("Test/Bare", bare, "hidePanel: {x: {0: 0, 0.1: 1}}", 40);
    attachAnimated("Test/High", high, clips, 50);
    const auto seen = [](const std::string& path) {
        return UIRoot::instance().findPanel(path)->sceneObject().getComponent<Engine::Canvas>()->enabled();
    };
    lower.showPanel();
    runSeconds(0.5);

    upper.showPanel();
    EXPECT_THAT(stack(), ElementsAre(&lower, &upper));
    EXPECT_TRUE(upper.isOpening());
    runSeconds(0.15);
    EXPECT_FALSE(lower.isCovered()) << "under the opening";
    EXPECT_TRUE(seen("Test/Lower"));
    runSeconds(0.3);
    EXPECT_FALSE(upper.isOpening());
    EXPECT_TRUE(lower.isCovered());
    EXPECT_FALSE(seen("Test/Lower"));

    struct Case {
        const char* what;
        std::function<void()> cut; // what happens to the opening of the front one halfway
    };
    const Case cases[] = {
        {"a clip in its place", [&] { upper.playAnimation("refresh"); }},
        {"skipped", [&] { upper.skipAnimation("showPanel"); }},
        {"stopped", [&] { upper.stopAnimation("showPanel"); }},
        {"shown again", [&] { upper.showPanel(); }},
        {"hidden, and shown again",
         [&] {
             upper.hidePanel();
             EXPECT_FALSE(upper.isOpening());
             EXPECT_FALSE(lower.isCovered());
             upper.showPanel();
         }},
    };
    for (const Case& c : cases) {
        upper.hidePanel();
        runSeconds(0.5);
        upper.showPanel();
        runSeconds(0.1);
        c.cut();
        runSeconds(0.5);
        EXPECT_FALSE(upper.isOpening()) << c.what;
        EXPECT_TRUE(lower.isCovered()) << c.what;
        EXPECT_THAT(stack(), ElementsAre(&lower, &upper)) << c.what;
    }

    // A popup that goes on to another request opens anew over the same ones.
    std::ignore = reveal.enquire("A");
    runSeconds(0.5);
    EXPECT_TRUE(upper.isCovered());
    std::ignore = reveal.enquire("B");
    EXPECT_TRUE(reveal.isOpening());
    EXPECT_FALSE(upper.isCovered());
    EXPECT_TRUE(lower.isCovered()) << "the one behind it still covers the rest";
    runSeconds(0.5);
    EXPECT_TRUE(upper.isCovered());

    // One whose view has no opening clip has opened by the next frame.
    bare.showPanel();
    EXPECT_FALSE(reveal.isCovered());
    runFrames(2);
    EXPECT_TRUE(reveal.isCovered());

    // One that is drawn over the opening would hide it: it goes out of sight at once, with what it covers.
    high.showPanel();
    runSeconds(0.5);
    EXPECT_TRUE(bare.isCovered());
    upper.showPanel();
    EXPECT_TRUE(high.isCovered());
    EXPECT_TRUE(bare.isCovered());
    runSeconds(0.5);
    high.hidePanel();
    runSeconds(0.5);

    // The back key works down the stack in its order, opening or not.
    upper.showPanel();
    EXPECT_TRUE(PopupPanelElement::hideTopPopup());
    EXPECT_THAT(stack(), ElementsAre(&lower, &reveal, &bare));
    PopupPanelElement::clearPopupStacks();
    EXPECT_THAT(stack(), IsEmpty());
    EXPECT_FALSE(lower.isCovered());
    EXPECT_THAT(log.problems(), IsEmpty());
}

TEST_F(PanelTest, AClipAskedForWhileAPopupHidesLetsTheHideEnd) {
    struct Reveal final : AnimatedAsyncPopupPanelElement<std::string, int> {
        using AnimatedAsyncPopupPanelElement::playAnimation;
        void setData(const std::string&) override {}
        void onClickClose() override { hideAndResolve(1); }
    };
    Reveal reveal;
    addTemplate("Test/Reveal", "CanvasAnimationBinder: {allowAnimationEndCallback: true}\n"
                               "Animation: {clips: {showPanel: {x: {0: 0, 0.3: 10}}, hidePanel: {x: {0: 0, 0.2: 1}}, "
                               "skip: {x: {0: 0, 0.1: 1}}}}");
    UIRoot::instance().attachUI("Test/Reveal", reveal);
    await(UIRoot::instance().loadLocalPanel("Test/Reveal"));

    // Its skip button, pressed on the way out, would have put its own clip in the hide's place.
    std::ignore = reveal.enquire("A");
    runSeconds(0.1);
    PopupPanelElement::hideTopPopup();
    EXPECT_THAT(stack(), IsEmpty());
    reveal.playAnimation("skip");
    runSeconds(0.5);
    EXPECT_FALSE(reveal.enabled());

    // Up again, it plays its clips as before.
    std::ignore = reveal.enquire("B");
    runSeconds(0.5);
    reveal.playAnimation("skip");
    runSeconds(0.5);
    EXPECT_TRUE(reveal.enabled());
    EXPECT_THAT(stack(), ElementsAre(&reveal));
    PopupPanelElement::clearPopupStacks();
    runSeconds(0.5);
    EXPECT_FALSE(reveal.enabled());
}

TEST_F(PanelTest, APopupAnsweredBeforeItsViewLoadsNeverAppears) {
    Confirmation popup;
    attach("Test/Confirmation", popup, false);
    const Future<bool> first = popup.enquire(), second = popup.enquire();
    popup.hideAndResolve(true);
    runFrames(5);
    EXPECT_TRUE(futures::isAborted(first.exception()));
    EXPECT_TRUE(second.value());
    EXPECT_FALSE(UIRoot::instance().findPanel("Test/Confirmation")->sceneObject().activeSelf());
    EXPECT_THAT(stack(), IsEmpty());
}

// A failure with no error in it is refused before the hide, so that the request is still there to settle.
TEST_F(PanelTest, ARequestToldToFailWithNoErrorStaysUpAndPending) {
    Confirmation popup;
    attach("Test/Confirmation", popup);
    const Future<bool> answer = popup.enquire();
    EXPECT_THROW(popup.hideAndReject(ErrorPtr()), ArgumentNullException);
    EXPECT_TRUE(popup.hasPendingRequest());
    EXPECT_THAT(stack(), ElementsAre(&popup));
    EXPECT_FALSE(answer.isCompleted());
    popup.hideAndResolve(true);
    EXPECT_TRUE(answer.value());
    EXPECT_THAT(stack(), IsEmpty());
}

TEST_F(PanelTest, TheBackKeyClosesTheLatestOpenDetailOnceAndSkipsEndedOnes) {
    std::vector<std::string> closed;
    Registration first = OpenDetails::add([&] { closed.push_back("first"); });
    Registration second = OpenDetails::add([&] { closed.push_back("second"); });
    Registration third = OpenDetails::add([&] { closed.push_back("third"); });
    third.unregister();
    EXPECT_TRUE(OpenDetails::closeLatest());
    // A close that opens another detail leaves the new one listed.
    Registration reopened;
    first = OpenDetails::add([&] {
        closed.push_back("first");
        reopened = OpenDetails::add([&] { closed.push_back("reopened"); });
    });
    EXPECT_TRUE(OpenDetails::closeLatest());
    EXPECT_TRUE(OpenDetails::closeLatest());
    EXPECT_THAT(closed, ElementsAre("second", "first", "reopened"));
    EXPECT_FALSE(OpenDetails::closeLatest());
}

TEST_F(PanelTest, APopupComingUpClosesWhatPoppedOutOnceAndLeavesWhatOpensLater) {
    Notice notice;
    attach("Test/Notice", notice, false);
    std::vector<std::string> closed;
    Registration ended = PoppedOut::add([&] { closed.push_back("ended"); });
    ended.unregister();
    Registration open = PoppedOut::add([&] { closed.push_back("open"); });
    notice.showPanel();
    EXPECT_TRUE(closed.empty()); // the popup comes up only once its view has loaded
    runFrames(5);
    ASSERT_THAT(stack(), ElementsAre(&notice));
    EXPECT_THAT(closed, ElementsAre("open"));

    // Opened over the popup, it stays open until the next one comes up.
    Registration later = PoppedOut::add([&] { closed.push_back("later"); });
    notice.hidePanel();
    EXPECT_THAT(closed, ElementsAre("open"));
    notice.showPanel();
    notice.showPanel();
    EXPECT_THAT(closed, ElementsAre("open", "later"));
}

} // namespace
} // namespace ZuRuntime::UI
