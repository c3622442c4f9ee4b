/*
 * Plays pointer input, screen changes and passing time against the layout behaviours and checks
 * where things end up. Scenes are built from template text by show(), or by bind() when elements
 * feed them, and are then looked up by object name. Layout, glides and loading need frames, so
 * checks mostly follow runFrames() or runSeconds(); those made without one show that an effect is
 * immediate. Several tables are sequences, in which a row starts from the state the row before it
 * left.
 */
#include "engine/scene/component_class.h"
#include "runtime/asset/template_preload.h"
#include "ui/core/sequence.h"
#include "ui/layout/page_scroller.h"
#include "ui/layout/pinch_zoom.h"
#include "ui/layout/rect_following.h"
#include "ui/layout/screen_fitting.h"
#include "ui/layout/scroll_views.h"
#include "ui/layout/template_slots.h"
#include "ui/layout/zu_slider.h"
#include "ui/support/view_test.h"

namespace ZuRuntime::UI {
namespace {

using namespace Engine;
using enum HostEvent::Kind;
using BehavioursTest = ViewTest;

TEST_F(BehavioursTest, ASliderTellsHowFarAlongItsRangeItStands) {
    const struct {
        // The share is (value - min) / (max - min), so 25 in 10..30 gives 15 / 20 = 0.75. In 5..5
        // that would be 0 / 0, and the slider tells 1 instead.
        float min, max, value, percentage;
    } cases[] = {{10, 30, 25, 0.75f}, {10, 30, 10, 0}, {5, 5, 5, 1}, {-10, 10, 0, 0.5f}};
    for (const auto& each : cases) {
        // Doubled braces are fmt's escape for the literal braces of the template; the single pairs
        // take the numbers.
        auto& slider = *show(fmt::format("{{size: 400, ZuSlider: {{min: {}, max: {}}}}}", each.min, each.max))
                            .getComponent<ZuSlider>();
        std::vector<float> told;
        const Registration watch = slider.onPercentageChanged.subscribe([&](float share) { told.push_back(share); });
        // Going by way of another value gives the slider a move to report even where it may
        // already stand at the value, as at the min of 10.
        slider.setValue(each.value + 1);
        slider.setValue(each.value);
        ASSERT_FALSE(told.empty()) << each.min << ".." << each.max;
        EXPECT_FLOAT_EQ(told.back(), each.percentage) << each.min << ".." << each.max << " at " << each.value;
    }
}

TEST_F(BehavioursTest, ANestedListLeavesCrossDragsToItsPager) {
    show(R"(
size: 800
ScrollRect: {horizontal: true, vertical: false}
PageScroller:
ScrollRectPageScroller:
children:
  Pages:
    children:
      List: {NestedScrollRect: , children: {Rows: {anchor: fill-top, height: 3000}}}
      Second: {}
)");
    // The drag is vertical, along the list and across the pager, so the list leaves its top, which
    // is 1, and the page stays.
    drag({540, 900}, {540, 1100});
    EXPECT_LT(get<ScrollRect>("List").normalizedPosition().y, 1);
    EXPECT_EQ(get<PageScroller>("Root").currentPage(), 0);
    // Sideways the list has nothing to scroll and the drag belongs to the pager, although it
    // starts over the list. 150 of a page 800 wide is enough to turn it.
    drag({600, 900}, {450, 900});
    runSeconds(2);
    EXPECT_EQ(get<PageScroller>("Root").currentPage(), 1);
    EXPECT_NEAR(boundsOf("Second").x, boundsOf("Root").x, 0.1f);
}

TEST_F(BehavioursTest, AQuickSwipeTurnsOnePageAndAnyOtherDragEndsOnTheNearest) {
    show(R"(
size: 800
ScrollRect:
PageScroller: {scrollDirection: Vertical}
ScrollRectPageScroller:
children:
  Pages: {children: {"P${index}": {each: 3}}}
)");
    const auto& pager = get<PageScroller>("Root");
    ASSERT_EQ(pager.pageCount(), 3);
    const struct {
        float up;
        int frames; // a sixtieth of a second each
        // The page reached, counting from where the drag before ended, so the order of the rows
        // matters. 200 in 10 frames is a swipe and turns from 0 to 1. The same 200 in 40 frames is
        // a quarter of a page and falls back to 1, while a slow 500 is past the half and goes on
        // to 2. The quick 900 is longer than a page and still turns one.
        int page;
    } drags[] = {{200, 10, 1}, {200, 40, 1}, {500, 40, 2}, {-200, 10, 1}, {-300, 10, 0}, {900, 10, 1}};
    const Vec2 centre = boundsOf("Root").center();
    for (const auto& [up, frames, page] : drags) {
        drag(centre, centre + Vec2(0, up), frames);
        runSeconds(2);
        EXPECT_EQ(pager.currentPage(), page) << up << " in " << frames << " frames";
        EXPECT_NEAR(boundsOf(fmt::format("P{}", page)).y, boundsOf("Root").y, 0.5f) << up;
    }
}

TEST_F(BehavioursTest, AnAutomaticPagerGoesRoundUntilItsPagesAreGone) {
    show(R"(
size: 800
PageScroller: {container: Pages}
AutoPageScroller: {autoScrollSeconds: 2}
children:
  Pages: {ScrollSnapContainer: , children: {"P${index}": {each: 3}}}
  Lone: {size: 400, NestedScrollRect: {vertical: true, horizontal: false}, children: {Rows: {anchor: fill-top, height: 3000}}}
)");
    const auto& pager = get<PageScroller>("Root");
    std::vector<int> pages;
    for (int turn = 0; turn < 4; ++turn) {
        // The first turn comes later than autoScrollSeconds alone would suggest: after 5.1 seconds
        // just one page has turned. From there two seconds make one turn, and the last of the
        // three pages is followed by page 0.
        runSeconds(turn == 0 ? 5.1 : 2);
        pages.push_back(pager.currentPage());
    }
    EXPECT_EQ(pages, (std::vector{1, 2, 0, 1}));

    object("P0").destroy();
    object("P1").destroy();
    // Pages destroyed leave the count once frames have run. With a single page left the pager has
    // nowhere to turn and must stay at 0.
    runFrames(3);
    ASSERT_EQ(pager.pageCount(), 1);
    runSeconds(5);
    EXPECT_EQ(pager.currentPage(), 0);
    object("P2").destroy();
    runFrames(3);
    ASSERT_EQ(pager.pageCount(), 0);
    runSeconds(5); // no turn is left to look for a page

    // Not inside another scroll view, it takes its drags itself.
    drag(boundsOf("Lone").center(), boundsOf("Lone").center() + Vec2(0, 200));
    EXPECT_LT(get<ScrollRect>("Lone").normalizedPosition().y, 1);
}

TEST_F(BehavioursTest, AGlideArrivesAndAsksForTheNextPage) {
    UIElement element;
    int asked = 0;
    // Sums the amounts asked for, so that a second request shows as 24. A request is for 12, which
    // is also how many whole cells fit the 1000 x 600 view: four columns, 830 wide, by three rows,
    // 470 high.
    element.setCallback<int>(BinderProperty::scrollExpandCallback, [&](int count) { asked += count; });
    bind(element, R"(
size: [1000, 600]
LerpingScrollRect:
children:
  Grid: {anchor: fill-top, height: 2400, GridLayout: {cellSize: [200, 150], spacing: 10},
         CanvasScrollCallbackBinder: {myScrollRect: ..}}
)");
    auto& view = get<LerpingScrollRect>("Root");
    for (const float place : {0.1f, 0.9f}) {
        // The glide lasts one second and is given slightly more. The way down to 0.1 passes the
        // mark and asks once; the way back up to 0.9 asks for nothing, so the sum stays at 12.
        view.lerpToNormalizedPosition(place, 1);
        runSeconds(1.1);
        EXPECT_NEAR(view.normalizedPosition().y, place, 0.001f);
        EXPECT_EQ(asked, 12);
    }

    // A quarter of the content is in view: going down, its end is in sight from 0.25 on, the mark itself included.
    const struct {
        float position;
        // Pages asked for so far, the one of the glide included. Reaching 0.25 asks once, and 0.2
        // is still within sight of the end and adds nothing. Moving up to 0.3 leaves it, so the
        // next 0.25 asks again. The jump from 1 to 0 counts as one arrival.
        int pages;
    } steps[] = {{0.5f, 1}, {0.25f, 2}, {0.2f, 2}, {0.3f, 2}, {0.25f, 3}, {0, 3}, {1, 3}, {0, 4}};
    for (const auto& [position, pages] : steps) {
        view.setNormalizedPosition(1, position);
        runFrames(2);
        ASSERT_FLOAT_EQ(view.normalizedPosition().y, position);
        EXPECT_EQ(asked, 12 * pages) << "at " << position;
    }
}

TEST_F(BehavioursTest, TwoFingersZoomUpToTheLimit) {
    show("{size: 800, PinchInputDetector: , PinchableScrollRect: {horizontal: true}, children: {Map: {size: 800}}}");
    pointer(PointerDown, {500, 960}, 0);
    pointer(PointerDown, {580, 960}, 1);
    for (int step = 1; step < 15; ++step) {
        // The fingers start 80 apart and end at 220 and 860, which is 640 or eight times as far.
        // The scale must stop at 2 all the same.
        const auto spread = static_cast<float>(20 * step);
        pointer(PointerMove, {500 - spread, 960}, 0);
        pointer(PointerMove, {580 + spread, 960}, 1);
    }
    EXPECT_EQ(object("Map").transform().localScale(), Vec2(2));
    get<PinchableScrollRect>("Root").ResetContent();
    EXPECT_EQ(boundsOf("Map"), boundsOf("Root"));
}

TEST_F(BehavioursTest, APinchIgnoresAThirdFingerAndEndsWithTheFirstThatLifts) {
    show("{size: 800, PinchInputDetector: , PinchableScrollRect: {horizontal: true}, children: {Map: {size: 800}}}");
    const Transform& map = object("Map").transform();
    pointer(PointerDown, {500, 960}, 0);
    pointer(PointerDown, {580, 960}, 1);
    for (const float spread : {10, 20, 70}) {
        pointer(PointerMove, {500 - spread, 960}, 0);
        pointer(PointerMove, {580 + spread, 960}, 1);
    }
    // Scale and place are compared exactly further down, so they are read after a second in which
    // the fingers rest.
    runSeconds(1);
    const Vec2 zoomed = map.localScale();
    const Rect placed = boundsOf("Map");
    EXPECT_GT(zoomed.x, 1.5f);

    // The third finger goes down and moves while the first two are held; neither the scale nor the
    // place may follow it.
    pointer(PointerDown, {540, 1100}, 2);
    pointer(PointerMove, {300, 1100}, 2);
    runSeconds(0.5);
    EXPECT_EQ(map.localScale(), zoomed);
    EXPECT_EQ(boundsOf("Map"), placed);

    // Lifting one finger of the pair ends the pinch, and the other goes on as a plain drag. It was
    // left at 650 by the spread of 70, so moving it to 430 takes the map 220 to the left at an
    // unchanged scale.
    pointer(PointerUp, {430, 960}, 0);
    pointer(PointerMove, {530, 960}, 1);
    pointer(PointerMove, {430, 960}, 1);
    runFrames();
    EXPECT_EQ(map.localScale(), zoomed);
    EXPECT_NEAR(boundsOf("Map").x, placed.x - 220, 1); // from where the finger was
    pointer(PointerUp, {430, 960}, 1);
    pointer(PointerUp, {300, 1100}, 2);
    EXPECT_THAT(log.problems(), testing::IsEmpty());

    PointerEvent stray;
    // No pointer with this id was pressed, so the end of its drag matches no touch the detector
    // counts. It reports that once.
    stray.pointerId = 7;
    get<PinchInputDetector>("Root").onEndDrag(stray);
    EXPECT_THAT(log.problems(), testing::ElementsAre("PinchInputDetector - Touch Count Mismatch"));
    log.clear();
}

TEST_F(BehavioursTest, GridsCentreTheirLastRowAndFillTheirWidth) {
    show(R"(
size: 1000
children:
  Scaled:
    anchor: fill
    ZuGridLayoutGroup: {childScale: 0.5, spacing: 10, columns: 3, alignFinalRow: true}
    children: {"A${index}": {each: 7}}
  Adaptive:
    anchor: fill
    AdaptiveGridLayoutGroup: {cellSize: 200, columns: 4}
    children: {"B${index}": {each: 4}}
)");
    // A step of 60 is a cell of 50 at half scale plus the spacing of 10.
    EXPECT_FLOAT_EQ(boundsOf("A1").x - boundsOf("A0").x, 60);
    // Seven cells in three columns leave A6 alone in the last row. It is centred in the root,
    // which spans 40 to 1040 of the 1080 wide canvas.
    EXPECT_FLOAT_EQ(boundsOf("A6").center().x, 540);
    // Four columns share the width of 1000, so a cell is 250 wide although cellSize says 200.
    EXPECT_FLOAT_EQ(boundsOf("B3").width, 250);
}

TEST_F(BehavioursTest, ASafeRectKeepsOutOfTheNotchAndCatchesUpWhenShownAgain) {
    canvas().addComponent<CanvasScaler>(); // 1080 x 1920
    show("{anchor: fill, children: {Safe: {SafeRect: }}}");
    const RectTransform& safe = object("Safe").rectTransform();
    const struct {
        Vec2 screen;
        std::optional<Rect> safeArea;
        // The lower inset raises offsetMin and the upper one lowers offsetMax, both in canvas
        // units. At 2160 x 3840 the scale is 2: 240 below becomes 120, and the 120 left above 240
        // + 3480 becomes -60.
        Vec2 offsetMin, offsetMax;
    } screens[] = {
        {{1080, 2400}, Rect{0, 0, 1080, 2310}, {0, 0}, {0, -90}},      // narrower than 9:16: matched by width
        {{1080, 2400}, Rect{0, 120, 1080, 2160}, {0, 120}, {0, -120}}, // a notch and a home bar
        {{2160, 3840}, Rect{0, 240, 2160, 3480}, {0, 120}, {0, -60}},  // in canvas units, at twice the scale
        {{1920, 1080}, std::nullopt, {0, 0}, {0, 0}},                  // landscape, matched by height
    };
    // In the second pass the screen changes while the object is inactive. The offsets are read
    // straight after it is shown again, with no frame between, so it has to catch up on being
    // enabled.
    for (const bool whileHidden : {false, true}) {
        for (const auto& [screen, safeArea, offsetMin, offsetMax] : screens) {
            object("Safe").setActive(!whileHidden);
            host().setScreenSize(screen);
            ZuResolutionManager::instance().setSafeArea(safeArea);
            runFrames(2);
            object("Safe").setActive(true);
            EXPECT_EQ(safe.offsetMin(), offsetMin) << screen.x << " x " << screen.y;
            EXPECT_EQ(safe.offsetMax(), offsetMax) << screen.x << " x " << screen.y;
        }
    }
}

TEST_F(BehavioursTest, AScreenLargerThanThePreferenceRendersAtItInItsOwnProportions) {
    const struct {
        // The side that exceeds the preference is cut to it and the other follows in proportion,
        // with fractions dropped: 2560 x 2000 at a height of 1920 is 2457.6 wide, rendered as
        // 2457.
        Vec2i preference, window, rendered;
    } cases[] = {
        {{1080, 1920}, {1440, 3200}, {864, 1920}},  // taller: at the preference's height
        {{1080, 1920}, {1080, 2400}, {864, 1920}},  // taller, of the preference's width
        {{1080, 1920}, {720, 1600}, {720, 1600}},   // at or below the preference: its own size
        {{1080, 1920}, {1080, 1920}, {1080, 1920}}, // not taller
        {{1080, 1920}, {2560, 2000}, {2457, 1920}}, // a wide screen taller than a portrait preference
        {{1920, 1080}, {3840, 2160}, {1920, 1080}}, // wider: at the preference's width
        {{1920, 1080}, {2560, 1200}, {1920, 900}},  // wider, and below the preference's height
        {{1920, 1080}, {1080, 1920}, {1080, 1920}}, // not wider
        {{0, 0}, {1440, 3200}, {1440, 3200}},       // no preference
    };
    ZuResolutionManager& manager = ZuResolutionManager::instance();
    for (const auto& [preference, window, rendered] : cases) {
        host().setScreenSize(window);
        manager.setPreferredResolution(preference.x, preference.y);
        // Applies the preference at once; without this call it would wait for the window to
        // change, as the next test shows.
        manager.trigger();
        EXPECT_EQ(Application::instance().screenSize(), rendered) << window.x << " x " << window.y;
        EXPECT_EQ(host().windowSize(), window);
        // Drops the rendered size, so that the next row starts from its window's own size.
        host().setRenderResolution(std::nullopt);
    }
}

/// The preference waits for the next change of the screen, which the manager sees in the window's size: a window
/// resized is adjusted again, and the screens are laid out once for each change, at the size rendered.
TEST_F(BehavioursTest, ThePreferredResolutionTakesEffectWhenTheWindowNextChanges) {
    host().setScreenSize({1440, 3200});
    canvas().addComponent<CanvasScaler>();
    show("{ScreenAspectFitter: }");
    ZuResolutionManager& manager = ZuResolutionManager::instance();
    manager.setPreferredResolution(1080, 1920);
    int changes = 0;
    const Registration watch = manager.onResolutionChange().subscribe([&] { ++changes; });
    runFrames(2);
    EXPECT_EQ(Application::instance().screenSize(), Vec2i(1440, 3200));
    EXPECT_EQ(changes, 0);
    const struct {
        Vec2i window, rendered;
    } windows[] = {{{1440, 3000}, {921, 1920}}, {{720, 1280}, {720, 1280}}, {{1080, 2400}, {864, 1920}}};
    for (const auto& [window, rendered] : windows) {
        host().setScreenSize(window);
        runFrames(3);
        EXPECT_EQ(Application::instance().screenSize(), rendered) << window.x << " x " << window.y;
        // The switch to the rendered size is not told as a second change: going to 1440 x 3000 and
        // then rendering at 921 x 1920 counts as one.
        EXPECT_EQ(changes, 1);
        EXPECT_NEAR(boundsOf("Root").height, float(rendered.y), 0.5f) << "laid out at the size rendered";
        changes = 0;
    }
}

TEST_F(BehavioursTest, ABackgroundReachesTheScreensEdgesAtAnyScale) {
    host().setScreenSize({900, 960});
    canvas().addComponent<CanvasScaler>();
    show("{ScreenAspectFitter: , children: {Back: {anchor: fill, RectExpandToSafeArea: {expandLeft: true}}}}");
    // The screen widens after the first layout, so the margin on the left, 180 until now, has to
    // be worked out again.
    host().setScreenSize({1000, 960});
    runFrames(2);
    // The root keeps 9:16 at the full height, 960 * 9 / 16 = 540, and stands from 230 to 770. The
    // background grows to the left edge at 0 and keeps its right side at 770.
    EXPECT_NEAR(boundsOf("Root").width, 540, 0.01f);
    EXPECT_NEAR(boundsOf("Back").x, 0, 0.01f);
    EXPECT_NEAR(boundsOf("Back").xMax(), 770, 0.01f);
}

TEST_F(BehavioursTest, AnOverlayCoversTheNewestClaimant) {
    show(R"(
children:
  A: {size: 100, pos: [-200, 0], RectFollowingTarget: , UIScopeRequester: {id: pick}}
  B: {size: 200, pivot: 0, active: false, RectFollowingTarget: , UIScopeRequester: {id: pick}}
  Frame: {RectFollower: , UIRectFollowingScopeObserver: {id: pick}}
)");
    EXPECT_EQ(boundsOf("Frame"), boundsOf("A"));
    // B was inactive until now, so its claim is the newer one. Its size and pivot differ from A's,
    // and the frame must match its bounds nonetheless.
    object("B").setActive(true);
    object("A").setActive(false);
    runFrames();
    EXPECT_EQ(boundsOf("Frame"), boundsOf("B"));
    object("B").setActive(false);
    // With no claimant left the frame is hidden at once, without waiting for a frame to run.
    EXPECT_FALSE(object("Frame").activeSelf());
}

TEST_F(BehavioursTest, AClaimInTurnGoesToTheFirstShownAndPassesOnWhenItEnds) {
    show(R"(
children:
  A: {size: 100, pos: [-200, 0], RectFollowingTarget: , UIScopeRequester: {id: pick, inTurn: true}}
  B: {size: 100, pos: [0, 0], RectFollowingTarget: , UIScopeRequester: {id: pick, inTurn: true}}
  C: {size: 100, pos: [200, 0], RectFollowingTarget: , UIScopeRequester: {id: pick, inTurn: true}}
  Frame: {RectFollower: , UIRectFollowingScopeObserver: {id: pick}}
)");
    runFrames();
    EXPECT_EQ(boundsOf("Frame"), boundsOf("A")); // not the newest, as a plain claim would be
    object("B").setActive(false);                // a wait ends without a claim
    object("A").setActive(false);
    runFrames();
    EXPECT_EQ(boundsOf("Frame"), boundsOf("C"));
    object("B").setActive(true); // back in the queue, behind nobody
    // C held the claim when B returned, so B has waited for this moment to take over.
    object("C").setActive(false);
    runFrames();
    EXPECT_EQ(boundsOf("Frame"), boundsOf("B"));
    object("B").setActive(false);
    EXPECT_FALSE(object("Frame").activeSelf());
}

TEST_F(BehavioursTest, TheSelectionBarGlidesToTheTappedTab) {
    addTemplate("Test/Tab", "{size: 200, Button: , RectFollowingTarget: , CanvasSelectionBarTweenGraphic: }");
    UISequence<UIElement> tabs;
    tabs.setSequence(std::vector{std::make_shared<UIElement>(), std::make_shared<UIElement>()});
    bind(tabs, R"(
children:
  Bar: {PositionToTween: , RectSizeFollower: }
  Tabs:
    RowLayout:
    CanvasSelectionBarListBinder: {subUITemplate: "@Test/Tab", toggleGraphic: Bar, rectFollower: Bar}
)");
    for (const SceneObject* tab : object("Tabs").children()) {
        tap(tab->rectTransform().worldBounds().center());
        runSeconds(0.5);
        // Exact equality needs the glide to be over, and it covers both the place and the size of
        // the tab.
        EXPECT_EQ(boundsOf("Bar"), tab->rectTransform().worldBounds());
    }
}

TEST_F(BehavioursTest, ToastsArePushedOutAndExpire) {
    addTemplate("Test/Toast", "size: 10");
    UIElement queue, toast;
    const auto& shown =
        bind(queue, R"(CanvasTriggerQueueBinder: {subUITemplate: "@Test/Toast", canSetMaxItem: true})").children();
    // The same element is sent seven times, and a repeat still counts as a new toast. Five remain,
    // as the older ones are pushed out.
    for (int i = 0; i < 7; ++i)
        queue.setProperty(BinderProperty::itemTrigger, toast.map());
    EXPECT_EQ(shown.size(), 5u);
    // A limit of 0 does not keep toasts away: the next one pushes out the others and is shown
    // alone.
    queue.setProperty(BinderProperty::maxQueue, 0);
    queue.setProperty(BinderProperty::itemTrigger, toast.map());
    EXPECT_EQ(shown.size(), 1u);
    runSeconds(3.1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(BehavioursTest, AReusableTemplateThatFailedToLoadIsLoadedAgainWhenNextAskedFor) {
    ReusableTemplateElement byPath;
    const auto& shown = bind(byPath, "CanvasReusableTemplatePreloadBinder:").children();
    byPath.setAssetPath("Test/Late");
    runFrames(3);
    EXPECT_TRUE(shown.empty());
    // The failure is reported and leaves nothing on show. The template is added only after it, so
    // the second request must load anew and not recall the failure.
    EXPECT_FALSE(log.problems().empty());
    log.clear();

    addTemplate("Test/Late", "size: 10");
    byPath.setAssetPath("");
    byPath.setAssetPath("Test/Late");
    runFrames(3);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->name(), "Late");
}

TEST_F(BehavioursTest, TheLastTemplateAskedForIsTheOneShown) {
    for (const char* path : {"Test/A", "Test/B", "Test/C"})
        addTemplate(path, "size: 10");
    ReusableTemplateElement byPath;
    const auto& shown = bind(byPath, "CanvasReusableTemplatePreloadBinder:").children();
    byPath.setAssetPath("Test/A");
    runFrames(3);
    // B is replaced by A before a frame has run, so a late arrival of B must neither take A's
    // place nor join it.
    byPath.setAssetPath("Test/B");
    byPath.setAssetPath("Test/A");
    runFrames(3);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->name(), "A");

    TemplatePreloadElement byTicket;
    bind(byTicket, "CanvasTemplatePreloadBinder:");
    byTicket.setTicket(TemplatePreloadManager::instance().request("Test/C", 1));
    // Taking the ticket back does not undo the load: C exists after the frames but stays inactive.
    // With a new ticket it is shown at once, as no frame runs before the check.
    byTicket.setTicket(nullptr);
    runFrames(3);
    EXPECT_FALSE(object("C").activeSelf());
    byTicket.setTicket(TemplatePreloadManager::instance().request("Test/C", 1));
    EXPECT_TRUE(object("C").activeSelf());
}

} // namespace
} // namespace ZuRuntime::UI
