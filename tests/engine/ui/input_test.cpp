/*
 * Feeds pointer, wheel and key input into small scenes and checks what the hit tests and widgets
 * make of it. Each test shows a scene, acts through the fixture's helpers or the host, and then
 * reads widget state, the name of the object hit, or the words a Recorder gathered. The pointer
 * keeps its place from one step to the next, so what a Recorder hears depends on the steps before:
 * a second tap on the same spot brings no second enter.
 */
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/scene/component_class.h"
#include "engine/support/canvas_test.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using Kind = HostEvent::Kind;

// Keeps the events that reach its object in one string, in the order they come, so that a missing,
// extra or misplaced one shows in a single comparison.
class Recorder final : public Component,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler {
public:
    void onPointerEnter(PointerEvent&) override { heard += "enter "; }
    void onPointerExit(PointerEvent&) override { heard += "exit "; }
    void onPointerDown(PointerEvent&) override { heard += "down "; }
    void onPointerUp(PointerEvent&) override { heard += "up "; }
    void onPointerClick(PointerEvent& event) override { heard += "click" + std::to_string(event.clickCount) + " "; }

    // Empties the record, so each expectation covers just the events since the take before.
    std::string take() { return std::exchange(heard, {}); }

private:
    std::string heard;
};

/// A hit area of its own that tells nobody when it comes or goes.
class BareHitArea final : public Component, public IHitArea {
public:
    bool isHit(Vec2 point) const override { return rectTransform().rect().contains(point); }
};

class InputTest : public CanvasTest {
protected:
    std::string hitAt(Vec2 point) {
        const SceneObject* hit = EventSystem::instance().hitTest(point);
        return hit ? hit->name() : "";
    }

    // The content is 2400 high in a view of 400, which leaves 2000 units to scroll. The Row fills
    // the content and takes the hits, so a drag starts on a descendant of the list, not on the
    // list itself.
    ScrollRect& showList(const std::string& fields = "") {
        show("{size: 400, RectMask: {}, ScrollRect: {" + fields +
             "}, children: {Content: {anchor: fill-top, height: 2400, children: {Row: {anchor: fill, HitArea: {}}}}}}");
        return get<ScrollRect>("Root");
    }

    const Vec2 middle{540, 960};
};

TEST_F(InputTest, EventsBubbleAndAClickNeedsPressAndReleaseOnTheSameObject) {
    // The Icon lies under the pointer while the Recorder sits on its parent, so what it hears has
    // bubbled up.
    auto& recorder = show("{size: 200, children: {Icon: {size: 100, Image: {}}}}").addComponent<Recorder>();
    tap(middle);
    tap(middle);
    EXPECT_EQ(recorder.take(), "enter down up click1 down up click2 ");
    drag(middle, {0, 0});
    EXPECT_EQ(recorder.take(), "down exit up ");

    pointer(Kind::PointerDown, middle);
    // Losing the focus ends the press with an up and no click. The release that follows finds no
    // press and adds nothing.
    pointer(Kind::FocusLost, {});
    pointer(Kind::PointerUp, middle);
    EXPECT_EQ(recorder.take(), "enter down up ");
    EXPECT_TRUE(Input::instance().touches().empty());
}

TEST_F(InputTest, HitsFollowSortingMasksGroupsAndDisabledCanvases) {
    show(R"(
children:
  Popup: {size: 100, Canvas: {sortingOrder: 5}, HitArea: }
  Mask: {size: 200, RectMask: , CanvasGroup: , children: {Wide: {size: 600, HitArea: }}})");
    EXPECT_EQ(hitAt(middle), "Popup");
    // The mask reaches 100 from the middle, so 90 off on both axes is inside and 110 is outside,
    // though Wide itself reaches 300.
    EXPECT_EQ(hitAt(middle + 90.f), "Wide");
    EXPECT_EQ(hitAt(middle + 110.f), "");
    get<Canvas>("Popup").setEnabled(false);
    EXPECT_EQ(hitAt(middle), "Wide");
    get<CanvasGroup>("Mask").blocksRaycasts = false;
    EXPECT_EQ(hitAt(middle), "");
}

TEST_F(InputTest, NestedCanvasesAreHitByTheirSortingOrderAndThenAsTheyStand) {
    // Orders scattered through the hierarchy, some of them shared: with a few orders and with more than a screen has.
    for (const int distinct : {3, 40}) {
        std::string children;
        std::vector<std::pair<int, int>> expected; // order, then place in the hierarchy
        for (int i = 0; i < 60; ++i) {
            // The factor 7 scatters the orders: with 3 of them, places 0 to 3 get 1, 0, -1 and 1.
            // With 40 they run from 20 down to -19, and the last 20 canvases repeat orders already
            // given.
            const int order = distinct / 2 - (i * 7) % distinct;
            children += "  C" + std::to_string(i) + ": {size: 100, Canvas: {sortingOrder: " + std::to_string(order) +
                        "}, HitArea: }\n";
            expected.emplace_back(order, i);
        }
        SceneObject& shown = show("children:\n" + children);
        // Sorted downwards, the highest order comes first and, among equal orders, the later
        // sibling, which stands in front. With 3 orders the first hit is C57, the last place whose
        // order is 1.
        std::ranges::sort(expected, std::greater());
        const std::vector<SceneObject*> hits = CanvasSystem::instance().objectsAt(middle);
        ASSERT_EQ(hits.size(), expected.size()) << distinct;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(hits[i]->name(), "C" + std::to_string(expected[i].second)) << distinct << " at " << i;
        shown.destroy();
        runFrames();
    }
}

// Hit tests between frames answer from what was last collected only while nothing has changed since.
TEST_F(InputTest, HitsBetweenFramesFollowEachChangeAtOnce) {
    show("{children: {Back: {size: 300, Canvas: , HitArea: }, Front: {size: 100, HitArea: }, Scroller: {size: 40, "
         "ScrollRect: }}}");
    EXPECT_EQ(hitAt(middle), "Scroller");
    get<ScrollRect>("Scroller").setEnabled(false);
    EXPECT_EQ(hitAt(middle), "Front");
    object("Front").setActive(false);
    EXPECT_EQ(hitAt(middle), "Back");
    object("Front").setActive(true);
    EXPECT_EQ(hitAt(middle), "Front");
    object("Front").rectTransform().setAnchoredPosition({300, 0});
    // Front now spans 250 to 350 right of the middle, clear of Back, which reaches 150.
    EXPECT_EQ(hitAt(middle), "Back");
    EXPECT_EQ(hitAt(middle + Vec2(300, 0)), "Front");
    object("Back").setAsLastSibling();
    EXPECT_EQ(hitAt(middle + Vec2(100, 0)), "Back");
    get<Canvas>("Back").raycasts = false;
    EXPECT_EQ(hitAt(middle + Vec2(100, 0)), "");
}

// What one event hit may be gone by the next, whether its end was noted or not: it is neither hit nor read.
TEST_F(InputTest, WhatIsDestroyedBetweenTwoEventsIsNotHit) {
    SceneObject& root = show("{children: {Back: {size: 300, HitArea: }, Front: {size: 100, Canvas: , CanvasGroup: , "
                             "HitArea: }}}");
    SceneObject& spot = SceneObject::create("Spot", &root);
    spot.rectTransform().setSizeDelta(Vec2(50));
    auto& bare = spot.addComponent<BareHitArea>();
    EXPECT_EQ(hitAt(middle), "Spot");
    bare.destroyComponent();
    runFrames();
    EXPECT_EQ(hitAt(middle), "Front");

    auto& back = object("Back").addComponent<Recorder>();
    auto& front = object("Front").addComponent<Recorder>();
    pointer(Kind::PointerMove, middle);
    EXPECT_EQ(front.take(), "enter ");
    // The pointer was last over Front, so the tap must cope with having nobody to send an exit to,
    // and Back still gets its enter before the press. The front reference must not be used after
    // this.
    object("Front").destroy();
    runFrames();
    tap(middle);
    EXPECT_EQ(back.take(), "enter down up click1 ");
}

// A mask moves without a note of it, and the hits below it follow its place all the same.
TEST_F(InputTest, AMovedMaskClipsTheHitsAtOnce) {
    SceneObject& root = show("{size: 100, RectMask: }");
    SceneObject& spot = SceneObject::create("Spot", &root);
    spot.rectTransform().setSizeDelta(Vec2(600));
    spot.addComponent<BareHitArea>();
    EXPECT_EQ(hitAt(middle), "Spot");
    EXPECT_EQ(hitAt(middle + Vec2(150, 0)), "");
    // The mask covered 50 to either side of the middle and now covers 100 to 200 right of it. The
    // Spot moves along as its child but still lies under the middle, so it is the mask alone that
    // empties the last hit.
    root.rectTransform().setAnchoredPosition({150, 0});
    EXPECT_EQ(hitAt(middle + Vec2(150, 0)), "Spot");
    EXPECT_EQ(hitAt(middle), "");
}

TEST_F(InputTest, AButtonObeysItsSwitchesAndMayDestroyItself) {
    show("{CanvasGroup: {interactable: false}, children: {Ok: {size: 100, Button: {}}, Cover: {size: 200, HitArea: {}, "
         "active: false}}}");
    int clicks = 0;
    const Registration watch = get<Button>("Ok").onClick().subscribe([&] {
        // The third click destroys the button from within its own report, so whatever sends the
        // click must cope with the button going away.
        if (++clicks == 3)
            object("Ok").destroy();
    });
    tap("Ok");
    EXPECT_EQ(clicks, 0);
    get<CanvasGroup>("Root").interactable = true;
    tap("Ok");
    pressKey(Key::Enter);
    EXPECT_EQ(clicks, 2);

    object("Cover").setActive(true);
    // Cover is a later sibling and twice as wide, so it hides the button, and a hidden button must
    // not answer to the key either.
    pressKey(Key::Enter);
    EXPECT_EQ(clicks, 2);
    object("Cover").setActive(false);
    tap(middle);
    // The tap before this one made the third click and destroyed the button, so this one finds
    // nothing. Both go by place, as there is no Ok left to name.
    tap(middle);
    EXPECT_EQ(clicks, 3);
}

TEST_F(InputTest, ADragScrollsInsteadOfClickingAndCoastsOn) {
    ScrollRect& list = showList();
    auto& row = object("Row").addComponent<Recorder>();
    EXPECT_EQ(list.normalizedPosition().y, 1);
    // A move of 3 on each axis is too short to count as a drag, so it still clicks.
    drag(middle, middle + Vec2(3, 3));
    EXPECT_EQ(row.take(), "enter down up click1 ");

    pull(middle, middle + Vec2(50, 150));
    // The content follows by the full 150, with nothing taken off for the distance that tells a
    // drag from a tap, and it does not move sideways.
    EXPECT_EQ(list.content()->anchoredPosition(), Vec2(0, 150));
    pointer(Kind::PointerUp, middle + Vec2(50, 150));
    // There is no enter, as the pointer never left the Row, and no click, as the press became a
    // drag of the list.
    EXPECT_EQ(row.take(), "down up ");
    runSeconds(4);
    EXPECT_GT(list.content()->anchoredPosition().y, 400);
    EXPECT_EQ(list.velocity(), Vec2(0));
}

TEST_F(InputTest, AnElasticViewSpringsBackAndComesToRest) {
    ScrollRect& list = showList();
    pull(middle, middle - Vec2(0, 300));
    // Pulled 300 past its top, the content gives way by only a part of that.
    EXPECT_THAT(list.content()->anchoredPosition().y, testing::AllOf(testing::Lt(-50), testing::Gt(-200)));
    pointer(Kind::PointerUp, middle - Vec2(0, 300));
    runSeconds(2);
    EXPECT_NEAR(list.normalizedPosition().y, 1, 1e-4);

    // Subscribed only once the view is at rest, so any report in the next frames means that it has
    // not settled.
    const Registration watch = list.onValueChanged().subscribe([](Vec2) { ADD_FAILURE() << "still moving"; });
    runFrames(5);
}

TEST_F(InputTest, AClampedViewStopsAtItsEndsAndTakesWheelAndPosition) {
    ScrollRect& list = showList("movement: Clamped, scrollSensitivity: 100");
    host().inject({.kind = Kind::Wheel, .position = middle, .wheel = {0, -2}});
    runFrames();
    // The wheel's 2 times the sensitivity of 100 moves 200 of the 2000 units, so the position
    // drops from 1 to 0.9.
    EXPECT_FLOAT_EQ(list.normalizedPosition().y, 0.9f);
    // At 0.05 the end is 100 units away, which 5000 units a second covers in 0.02 seconds. The
    // view has to stop there and lose its speed.
    list.setNormalizedPosition(1, 0.05f);
    list.setVelocity({0, 5000});
    runFrames(5);
    EXPECT_NEAR(list.normalizedPosition().y, 0, 1e-4);
    EXPECT_EQ(list.velocity(), Vec2(0));
}

TEST_F(InputTest, TogglesInAGroupExcludeEachOther) {
    show(R"(
ToggleGroup:
children:
  A: {size: 100, Toggle: {isOn: true, onMark: Mark}, children: {Mark: }}
  B: {size: 100, pos: [200, 0], Toggle: })");
    tap("B");
    // Tapping the toggle that is already on leaves it on, so the group does not end up with none
    // chosen.
    tap("B");
    EXPECT_TRUE(get<Toggle>("B").isOn());
    EXPECT_FALSE(get<Toggle>("A").isOn());
    EXPECT_FALSE(object("Mark").activeSelf());
}

TEST_F(InputTest, ASliderFollowsThePointerWithinItsRange) {
    show("{size: [400, 100], Slider: {max: 8, wholeNumbers: true, handle: Knob}, children: {Knob: {size: 50}}}");
    std::vector<float> values;
    const Registration watch = get<Slider>("Root").onValueChanged().subscribe([&](float v) { values.push_back(v); });
    drag(middle + Vec2(90, 0), middle + Vec2(900, 0), 2);
    get<Slider>("Root").setMaxValue(4);
    // The slider starts 200 left of the middle, so the press at 90 right of it is at 290 of 400,
    // or 5.8 of 8, which rounds to 6. Dragged far past the end it gives 8, and the lower maximum
    // then cuts that to 4 and reports it.
    EXPECT_THAT(values, ElementsAre(6, 8, 4));
    EXPECT_EQ(boundsOf("Knob").center(), middle + Vec2(200, 0));
}

TEST_F(InputTest, AValueSetWhileTheSliderReportsOneIsReportedAfterItWithoutAWarning) {
    show("{size: [400, 100], Slider: {max: 8, wholeNumbers: true, handle: Knob}, children: {Knob: {size: 50}}}");
    auto& slider = get<Slider>("Root");
    std::vector<float> values;
    const Registration least = slider.onValueChanged().subscribe([&](float v) {
        if (v < 2)
            slider.setValue(2); // as a screen keeps it to a least amount
    });
    const Registration watch = slider.onValueChanged().subscribe([&](float v) { values.push_back(v); });
    // The first subscriber sets 2 while 1 is still being reported. Were 2 sent out at once, the
    // second subscriber would hear it before the 1.
    slider.setValue(1);
    EXPECT_THAT(values, ElementsAre(1, 2));
    EXPECT_EQ(slider.value(), 2);
    EXPECT_THAT(log.warnings, testing::IsEmpty());
}

TEST_F(InputTest, AFieldEditsByCharacterAndKeepsEscapeToItself) {
    show("{size: [600, 100], InputField: {characterLimit: 5}, children: {Label: {anchor: fill, Text: {}}}}");
    auto& field = get<InputField>("Root");
    tap("Root");
    type("aé\n★cdefg");
    // The line break is left out, and the limit counts characters, not bytes: é and ★ count one
    // each although UTF-8 takes 2 and 3 bytes for them. Five fit, and efg is dropped.
    EXPECT_EQ(field.text(), "aé★cd");
    pressKey(Key::Left);
    pressKey(Key::Left);
    // The caret stands between ★ and c, so this removes the whole ★. Four characters remain with
    // room for one more: < goes in and > does not.
    pressKey(Key::Backspace);
    type("<>");
    pressKey(Key::Enter);
    EXPECT_EQ(get<Text>("Label").text(), "aé<cd");
    EXPECT_FALSE(field.isEditing());

    tap("Root");
    pressKey(Key::A, true);
    pressKey(Key::X, true);
    EXPECT_EQ(host().clipboardText(), "aé<cd");
    EXPECT_EQ(field.text(), "");
    // While the field is being edited, Escape gives up the edit and brings back the text from
    // before it. Only the next Escape, with nothing being edited, counts as going back.
    pressKey(Key::Escape);
    EXPECT_EQ(field.text(), "aé<cd");
    EXPECT_FALSE(Input::instance().wasBackPressed());
    pressKey(Key::Escape);
    EXPECT_TRUE(Input::instance().wasBackPressed());
}

TEST_F(InputTest, ADropdownChoosesARowOrClosesOnAPressElsewhere) {
    show(R"(
size: [400, 100]
Dropdown: {options: [One, Two], caption: Caption, list: List}
children:
  Caption: {Text: }
  List:
    active: false
    size: [400, 200]
    pos: [0, -150]
    ColumnLayout:
    children: {Row: {height: 100, Toggle: , Text: }})");
    auto& dropdown = get<Dropdown>("Root");
    tap("Root");
    // Option1 is not in the scene as written. It comes with opening the list, and the numbers
    // start at 0, so it is the row for Two.
    tap("Option1");
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_EQ(get<Text>("Caption").text(), "Two");
    tap("Root");
    EXPECT_TRUE(dropdown.isOpen());
    tap(Vec2(10, 10));
    EXPECT_FALSE(dropdown.isOpen());
}

} // namespace
} // namespace Engine
