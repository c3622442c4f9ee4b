/*
 * Binds UI elements to small views written as YAML and checks both directions of the link.
 * Properties set on an element travel through its map and the view's scope to a binder component,
 * which changes the engine's widget; taps, holds and keys go the other way and end in the
 * element's callbacks. The input tests simulate the pointer and keyboard and compare a log of
 * calls, so the order and number of callbacks count as much as their kind. The picture tests watch
 * sprites, colours, fills and skeleton figures while loads finish late or objects are used again.
 */
#include "core/futures/future.h"
#include "engine/support/canvas_test.h"
#include "engine/ui/input_field.h"
#include "engine/world/canvas_graphics.h"
#include "ui/binders/canvas_audio_manager.h"
#include "ui/binders/image_binder.h"
#include "ui/components.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/elements/value_input.h"
#include "ui/support/ui_test.h"

namespace ZuRuntime::UI {
namespace {

using Engine::Vec2;
using Kind = Engine::HostEvent::Kind;
using Calls = std::vector<std::string>;

// Logs callbacks in `calls` in the order they come, so one comparison shows missing, extra and
// misplaced ones alike.
class InputBinderTest : public Engine::CanvasTest {
protected:
    InputBinderTest() { registerUIComponents(registry()); }

    // Puts `yaml` inside a flow mapping that is already open, so it has to be a bare list such as
    // "Button: {}, CanvasButtonBinder: {}" without outer braces. Frames run before the bounds are
    // read, and the result is the point at which the tests aim the pointer.
    Vec2 bind(UIElement& element, const std::string& yaml) {
        show("{name: Widget, size: [400, 100], ZuScope: {}, " + yaml + "}")
            .getComponent<ZuScope>()
            ->setProperty(element.map());
        runFrames();
        return boundsOf("Widget").center();
    }
    // Keeps the pointer and not a copy of the text, so `call` must outlive the action; string
    // literals do.
    UIElement::Action note(const char* call) {
        return [this, call] { calls.emplace_back(call); };
    }
    void hold(Vec2 position, double seconds) {
        pointer(Kind::PointerDown, position);
        runSeconds(seconds);
        pointer(Kind::PointerUp, position);
    }

    Calls calls;
};

// Of three taps the first clicks, the second follows closely enough to count as a double click in
// place of another click, and the third meets a disabled button. That leaves two calls and two
// sounds.
TEST_F(InputBinderTest, ButtonClicksAndSoundsOnlyWhileInteractable) {
    struct Audio final : IAudioManager {
        void loadAudio(const std::string&) override {}
        void playOneShot(const std::string& eventId) override { played.push_back(eventId); }
        Calls played;
    } audio;
    // The manager is shared by the whole program and points at a local here, so it has to be taken
    // out again before the test returns.
    CanvasAudioManager::setAudioManager(&audio);
    ButtonElement button(note("click"));
    button.setDoubleClick(note("double"));
    const Vec2 at = bind(button, "Button: {}, CanvasButtonBinder: {canChangeInteractable: true, useDoubleClick: true}, "
                                 "CanvasAudioEventTrigger: {monitorInteractable: true, settings: {Submitted: tap}}");
    tap(at);
    tap(at);
    button.setInteractable(false);
    tap(at);
    EXPECT_EQ(calls, (Calls{"click", "double"}));
    EXPECT_EQ(audio.played, (Calls{"tap", "tap"}));
    CanvasAudioManager::setAudioManager(nullptr);
}

// Holding for 0.6 s passes the threshold of 0.5 s and hovers without a click, while 0.2 s falls
// short and clicks. One "on" stands against two "off", so a hover callback must bear an "off" that
// no "on" came before.
TEST_F(InputBinderTest, LongPressHoversInPlaceOfClicking) {
    ButtonElement button(note("click"));
    button.setLongPressHover([&](Engine::Component*, bool isOver) { calls.push_back(isOver ? "on" : "off"); });
    const Vec2 at = bind(button, "Button: {}, CanvasButtonBinder: {mobileLongPressThreshold: 0.5}");
    hold(at, 0.6);
    hold(at, 0.2);
    EXPECT_EQ(calls, (Calls{"on", "off", "off", "click"}));
}

TEST_F(InputBinderTest, HoldRepeatsUntilReleased) {
    ButtonElement button(note("click"));
    hold(bind(button, "Button: {}, CanvasButtonHoldBinder: {}"), 0.75);
    // The count is taken a second after the release, so a repeat that went on by itself would push
    // it past three.
    runSeconds(1);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(InputBinderTest, ShortPressReleasedElsewhereIsNoLongPress) {
    ButtonElement button(note("click"));
    button.setCallback(BinderProperty::leftLongPressCallback, note("long"));
    const Vec2 at = bind(button, "Button: {}, CanvasButtonLongPressBinder: {}");
    // The widget is 100 high and the drag starts at its centre, so 300 away is well outside. The
    // two seconds after it would let a timer that survived the release fire.
    drag(at, at + Vec2(0, 300));
    runSeconds(2);
    EXPECT_EQ(calls, Calls{});
    // The click callback is set as well, yet a long press must not report a click on top.
    hold(at, 1.2);
    EXPECT_EQ(calls, Calls{"long"});
}

TEST_F(InputBinderTest, ToggleReportsOnlyThePlayersChanges) {
    ToggleElement toggle;
    // Set before the callback exists, so the toggle starts on and the tap turns it off. The later
    // write from code turns the widget on again without a report, which leaves "off" alone in the
    // log.
    toggle.setCurrentValue(true);
    toggle.setOnToggle([&](bool isOn) { calls.push_back(isOn ? "on" : "off"); });
    tap(bind(toggle, "Toggle: {}, CanvasToggleBinder: {canChangeValue: true}"));
    toggle.setCurrentValue(true);
    EXPECT_TRUE(get<Engine::Toggle>("Widget").isOn());
    EXPECT_EQ(calls, Calls{"off"});
}

TEST_F(InputBinderTest, InputFieldSubmitsOnceAndCancels) {
    ValueInputElement input;
    // Of the nine letters typed, the limit of 4 lets "Marc" through.
    input.setCharacterLimit(4);
    input.setSubmitCallback(note("submit"));
    input.setCancelCallback(note("cancel"));
    const Vec2 at =
        bind(input, "InputField: {}, CanvasInputFieldBinder: {canChangeValue: true, canChangeCharacterLimit: true}");
    tap(at);
    type("Marchfall");
    pressKey(Engine::Key::Enter);
    EXPECT_EQ(input.currentValue(), "Marc");
    // The second tap takes the field up again after Enter. Escape then has to cancel without
    // submitting a second time.
    tap(at);
    pressKey(Engine::Key::Escape);
    EXPECT_EQ(calls, (Calls{"submit", "cancel"}));
}

using PictureBinderTest = UITest;

TEST_F(PictureBinderTest, TheLatestSpriteWinsAndTheColourComesBack) {
    const auto near = std::make_shared<const Engine::Sprite>(Engine::Sprite::Definition{"near"});
    const auto far = std::make_shared<const Engine::Sprite>(Engine::Sprite::Definition{"far"});
    Promise<Engine::SpritePtr> load;
    // Knows "near" alone; the null for other names sends the binder to the asynchronous loader.
    BaseSpriteBinder::setSpriteLoader([=](const std::string& name) { return name == "near" ? near : nullptr; });
    // Each request replaces the promise, so `load` stands for the latest one and the test decides
    // when it is answered.
    BaseSpriteBinder::setSpriteAsyncLoader([&](const std::string&) { return (load = {}).future(); });
    SpriteElement icon("far");
    const auto& image =
        *bind(icon, "{Image: {color: [1, 0, 0, 1]}, CanvasImageBinder: {}}").getComponent<Engine::Image>();
    // Nothing is loaded yet, so the image is kept invisible through its alpha. The template's red
    // has to return with the sprite.
    EXPECT_EQ(image.color().a, 0);

    icon.setSpriteName("near");
    // Answers the first request for "far" after "near" has taken its place; the late answer must
    // not be shown.
    load.resolve(far);
    EXPECT_EQ(image.sprite(), near);
    EXPECT_EQ(image.color(), (Engine::Color{1, 0, 0, 1}));

    // Both names go to the asynchronous loader, and the answer given below belongs to the second.
    icon.setSpriteName("further");
    icon.setSpriteName("far");
    load.resolve(far);
    EXPECT_EQ(image.sprite(), far);
    EXPECT_EQ(image.color(), (Engine::Color{1, 0, 0, 1}));
}

TEST_F(PictureBinderTest, MovingFillsReportEachEndOnce) {
    for (const std::string binder :
         {"CanvasImageFillTweenedBinder: {fillRate: 2}", "CanvasSlicedFillImageTweenBinder: {tweenDuration: 0.3}"}) {
        UIElement bar;
        int ends = 0;
        bar.setCallback(BinderProperty::fillEndCallback, [&] { ++ends; });
        const auto& image =
            *bind(bar, "{SlicedFilledImage: {fillAmount: 0.2}, " + binder + "}").getComponent<Engine::Image>();
        for (const int round : {1, 2}) { // the second finds the target met
            bar.setProperty(BinderProperty::fillTarget, 0.8f);
            // Three frames leave the fill on its way from 0.2 to 0.8, so the binder is switched
            // off and on in mid-movement. It still has to arrive, and to report the end once.
            runFrames(3);
            bar.setEnabled(false);
            bar.setEnabled(true);
            runSeconds(0.5);
            EXPECT_FLOAT_EQ(image.fillAmount(), 0.8f) << binder;
            EXPECT_EQ(ends, round) << binder;
        }
    }
}

// A key such as "A, C" names several states. In state C the first child goes and the second stays,
// and "B, C" gives red because it is listed before C's own green. State 7 matches no key, so the
// second child goes too and the colour falls back to white.
TEST_F(PictureBinderTest, StatesPickChildrenAndTheFirstListedColour) {
    UIElement element;
    auto& view = bind(element, R"({Image: {}, CanvasStatefulBinder: {}, children: {A: {}, "A, C": {}},
        CanvasStatefulGraphicColorBinder: {colors: {"B, C": [1, 0, 0, 1], C: [0, 1, 0, 1]}}})");
    element.setProperty(BinderProperty::state, "C");
    EXPECT_FALSE(view.children()[0]->activeSelf());
    EXPECT_TRUE(view.children()[1]->activeSelf());
    EXPECT_EQ(view.getComponent<Engine::Image>()->color(), (Engine::Color{1, 0, 0, 1}));
    element.setProperty(BinderProperty::state, 7);
    EXPECT_FALSE(view.children()[1]->activeSelf());
    EXPECT_EQ(view.getComponent<Engine::Image>()->color(), Engine::Color::white());
}

// Slot and template both ask for a flip, and the two cancel out, hence the expected false. The
// second round would differ if a flip from the first were carried over into it.
TEST_F(PictureBinderTest, AClearedModelCanBeShownAgain) {
    addTemplate("Template/Figure", "{SkeletonGraphicController: {}, SkeletonGraphic: {flipX: true}}");
    UIElement slot;
    auto& view = bind(slot, "CanvasSkeletonGraphicBinder: {flipX: true}");
    for (int round = 0; round < 2; ++round) {
        slot.setProperty(BinderProperty::animatedModel, "Figure");
        // The figure does not have to be there at once, so frames run until it is. The lines below
        // dereference it, which is why this is an assertion that ends the test.
        ASSERT_TRUE(runUntil([&] { return view.getComponentInChildren<Engine::SkeletonGraphic>(); }));
        EXPECT_FALSE(view.getComponentInChildren<Engine::SkeletonGraphic>()->initialFlipX());
        slot.setProperty(BinderProperty::clearAnimatedModel, true);
        EXPECT_FALSE(view.getComponentInChildren<Engine::SkeletonGraphic>());
    }
}

// The figure fills a frame of 100 that is scaled by half. Its size is measured in the frame's own
// units and so has to be 100 by 100 in both rounds; a size corrected for the scale on the way in
// or out of the pool would show here.
TEST_F(PictureBinderTest, AFigureBackFromItsPoolHasItsTemplatesSizeUnderAScaledFrame) {
    addTemplate("Template/Figure", "{anchor: fill, SkeletonGraphicController: {}, SkeletonGraphic: {}}");
    UIElement slot;
    auto& view = bind(slot, "{size: 100, CanvasSkeletonGraphicBinder: {}}");
    view.transform().setLocalScale({0.5f, 0.5f});
    for (int round = 0; round < 2; ++round) {
        slot.setProperty(BinderProperty::animatedModel, "Figure");
        ASSERT_TRUE(runUntil([&] { return view.getComponentInChildren<Engine::SkeletonGraphic>(); }));
        EXPECT_EQ(view.getComponentInChildren<Engine::SkeletonGraphic>()->rectTransform().size(),
                  (Engine::Vec2{100, 100}))
            << round;
        slot.setProperty(BinderProperty::clearAnimatedModel, true);
        runFrames(2);
    }
}

} // namespace
} // namespace ZuRuntime::UI
