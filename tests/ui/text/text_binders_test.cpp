/*
 * Checks the binders that write, style, type out or move text. A test usually builds a view from
 * YAML, binds it to an element, changes the element's properties or lets time pass, and then reads
 * the label's text, font, style or count of visible characters. Tests that depend on the language
 * first install the settings and the static text getter, because labels may ask for their text as
 * soon as they are created.
 */
#include "core/futures/future.h"
#include "core/time/date_time.h"
#include "engine/host.h"
#include "runtime/time/synchronized_time.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/support/ui_test.h"
#include "ui/text/fonts.h"
#include "ui/text/zu_text.h"

#include <gmock/gmock.h>

namespace ZuRuntime::UI {
namespace {

class TextBinderTest : public UITest {
protected:
    // The YAML has to declare a ZuText on the root, since the pointer found there is dereferenced
    // at once.
    ZuText& label(UIElement& element, const std::string& yaml) { return *bind(element, yaml).getComponent<ZuText>(); }
};

TEST_F(TextBinderTest, VariablesFollowTheCurrentTemplate) {
    TextElement element;
    element.setProperty("level", 5);
    // The label's designed text serves as the first template. A variable without a property adds
    // nothing: with level 5, "Lv.{level}{unset}" becomes "Lv.5".
    const ZuText& text =
        label(element, R"({ZuText: {text: "Lv.{level}{unset}"}, CanvasTextBinder: {canChangeText: true}})");
    EXPECT_EQ(text.text(), "Lv.5");
    element.setProperty("level", 6);
    EXPECT_EQ(text.text(), "Lv.6");
    // The new text replaces the template. It holds no variable, so the later change to level 7
    // must not bring "Lv." back.
    element.setText("Max");
    element.setProperty("level", 7);
    EXPECT_EQ(text.text(), "Max");
}

TEST_F(TextBinderTest, ABinderWithoutALabelSaysSoAtEachWrite) {
    TextElement element;
    bind(element, "{name: Caption, CanvasTextBinder: {canChangeText: true}}");
    element.setText("Lv.{level}");
    element.setProperty("level", 2);
    // Each also passes on an empty list, so the count below is needed. The two errors belong to
    // the two writes, setText and setProperty; binding alone adds none.
    EXPECT_THAT(log.errors, testing::Each(std::string("Text is null at SceneObject: Caption")));
    EXPECT_EQ(log.errors.size(), 2u);
    log.clear();
}

TEST_F(TextBinderTest, ALanguageBringsItsFontAndTemplate) {
    addDataAsset("ZuLanguageSettings", "settings: [{key: English}, {key: French}]");
    addDataAsset("ZuRichTextFontSettings", "settings: [{language: French, fontPairs: [{fontTag: 0, fontPath: Bold}]}]");
    // The key is ignored on purpose here: the answer is the language's name and a variable, so one
    // string shows both which language is in force and that the template is still filled in.
    LocalizationKey::setGetFunction(
        [](const std::string&) { return LanguageManager::instance().currentLanguage().key + " {level}"; });
    int loads = 0;
    LocalizationFontChanger::setLoader([&](const std::string& path) {
        ++loads;
        return futures::success(Engine::Font::loadAsset(path));
    });
    // Ties a change of language to the loading of its font. Without this step the counting loader
    // above would not be reached through setLanguage.
    LanguageManager::setLanguageLoader(
        [](const ZuLanguage& language) { return LocalizationFontChanger::instance().loadLanguage(language); });
    LabelElement level("level", 5);
    // The two views differ only in the order of their components. Both must end with the same
    // text, whichever of label and binder comes first.
    ZuText& before = label(level, "{ZuText: {localizationKey: level}, CanvasTextBinder: {}}");
    ZuText& after = label(level, "{CanvasTextBinder: {}, ZuText: {localizationKey: level}}");
    EXPECT_EQ(before.text() + after.text(), "English 5English 5");

    // French is chosen twice, with two labels showing it, yet the loader may run only once: a font
    // already loaded has to be reused.
    for (const std::string language : {"French", "English", "French"})
        LanguageManager::instance().setLanguage(language);
    EXPECT_EQ(before.text() + after.text(), "French 5French 5");
    EXPECT_EQ(before.font()->name, "Bold");
    EXPECT_EQ(loads, 1);
    log.clear(); // English has no font here
}

TEST_F(TextBinderTest, KeyChoosingLabelsFollowTheLanguageFromTheirCreation) {
    addDataAsset("ZuLanguageSettings", "settings: [{key: English}, {key: French}]");
    LocalizationKey::setGetFunction(
        [](const std::string& key) { return LanguageManager::instance().currentLanguage().key + " " + key; });
    const auto setLanguage = [](const std::string& language) { LanguageManager::instance().setLanguage(language); };
    setLanguage("English");

    ButtonElement button;
    const ZuText& caption =
        label(button,
              "{ZuText: {text: Designed}, CanvasLocalizedTextInteractableBinder: {activeKey: go, inactiveKey: wait}}");
    // Binding alone chooses no key, so the designed text stays until the language or the
    // interactable state changes.
    EXPECT_EQ(caption.text(), "Designed");
    setLanguage("French"); // no key chosen yet: the text of none
    EXPECT_EQ(caption.text(), "");
    button.setInteractable(false);
    EXPECT_EQ(caption.text(), "French wait");
    button.setInteractable(true);
    // The chosen key outlives the change of language: "go" was picked while French was set and is
    // now looked up again in English.
    setLanguage("English");
    EXPECT_EQ(caption.text(), "English go");

    UIElement shop;
    const ZuText& line =
        label(shop, "{ZuText: {}, GroupedRandomizeTextBinder: {groups: {none: [], one: [only]}, fallback: ''}}");
    // Group "one" holds a single key, which makes the random choice predictable. A group without
    // keys and a group that does not exist must both end in "NULL".
    for (const auto& [group, text] : {std::pair("one", "English only"), {"none", "NULL"}, {"missing", "NULL"}}) {
        shop.setProperty(BinderProperty::group, std::string(group));
        EXPECT_EQ(line.text(), text) << group;
    }
    EXPECT_THAT(log.warnings, testing::Contains("Unknown key, using fallback"));
}

TEST_F(TextBinderTest, ALabelKeepsItsShippedFontAndTakesStylesByState) {
    UIElement element;
    element.setProperty(BinderProperty::state, "On");
    ZuText& text =
        label(element, "{ZuText: {font: Bold}, CanvasStatefulRichTextMaterialBinder: {materials: {On: _Outline}}}");
    EXPECT_EQ(text.font()->name, "Bold");
    // An assertion rather than an expectation, because the next line dereferences the style. The
    // material is listed as "_Outline", while the style found for it is named "Outline".
    ASSERT_TRUE(text.style());
    EXPECT_EQ(text.style()->name, "Outline");
    // "Off" has no entry in the materials, which must clear the style rather than leave the one of
    // "On" in place.
    element.setProperty(BinderProperty::state, "Off");
    EXPECT_FALSE(text.style());
}

TEST_F(TextBinderTest, TypewritersTypeOrShowAllWithoutSpeed) {
    TypeWriterElement element;
    const ZuText& plain =
        label(element, "{ZuText: {}, CanvasTypeWriterBinder: {charsPerSecond: 10, canChangeSpeed: true}}");
    const ZuText& rich =
        label(element, "{ZuText: {}, CanvasRichTextTypeWriterBinder: {charsPerSecond: 10, canChangeSpeed: true}}");
    element.setText("Hé. Go on");
    // At 10 characters a second, 0.45 s is four and a half steps. The plain label is judged by the
    // text it holds so far, the rich one by its count of visible characters.
    runSeconds(0.45);
    EXPECT_EQ(plain.text(), "Hé.");
    EXPECT_EQ(rich.visibleCharacters(), 4);
    // A negative speed turns typing off, so the whole text, 7 characters, is there after the next
    // frames.
    element.setSpeed(-1);
    element.setText("At once");
    runFrames();
    EXPECT_EQ(plain.text(), "At once");
    EXPECT_EQ(rich.visibleCharacters(), 7);
}

TEST_F(TextBinderTest, ARichTypewriterUncoversACharacterOnlyOnceMoreThanItsStepHasPassed) {
    TypeWriterElement element;
    const ZuText& rich = label(element, "{ZuText: {}, CanvasRichTextTypeWriterBinder: {charsPerSecond: 60}}");
    element.setText("abcdef");
    // At 60 characters a second a step lasts 1/60 s. After the first frame exactly one step has
    // passed, which is not yet more than a step, so nothing shows; from then on each frame
    // uncovers one character.
    for (const int visible : {0, 1, 2, 3}) {
        runFrames(); // a frame lasts exactly one step
        EXPECT_EQ(rich.visibleCharacters(), visible);
    }
}

TEST_F(TextBinderTest, LoadingDotsComeOneByOneAndStartOver) {
    UIElement element;
    const ZuText& text = label(element, "{ZuText: {text: Go...}, RichTextLoadingDotEffectBinder: {wrapMode: Loop}}");
    // Half a second of offset puts each check between two changes instead of on one. "Go..." has 5
    // characters: 2 visible means no dots, 5 means all three, and then the loop returns to 2.
    runSeconds(0.5);
    for (const int visible : {2, 3, 4, 5, 2}) {
        EXPECT_EQ(text.visibleCharacters(), visible);
        runSeconds(1);
    }
}

TEST_F(TextBinderTest, AHiddenTimerCatchesUpAndEndsOnce) {
    CountdownTimer timer;
    int ends = 0;
    timer.setTimeUpCallback([&] { ++ends; });
    // With the Custom format the label's own text, "MM:SS", is the pattern that the time is
    // written in.
    const ZuText& text = label(timer, R"({ZuText: {text: "MM:SS"}, CanvasTimerBinder: {timerFormat: Custom}})");
    timer.start(6.5);
    // Time goes on while the timer is disabled: of 6.5 s, 3 pass unseen, and just under 3.5 s are
    // left when it returns, shown as "00:03".
    timer.setEnabled(false);
    runSeconds(3);
    timer.setEnabled(true);
    runFrames();
    EXPECT_EQ(text.text(), "00:03");
    // Runs well past zero, to show that the text stops at "00:00" and that the callback is not
    // called again in later frames.
    runSeconds(5);
    EXPECT_EQ(text.text(), "00:00");
    EXPECT_EQ(ends, 1);
}

TEST_F(TextBinderTest, ATimeAlreadyPastShowsNothingBelowZeroAndEndsOnce) {
    CountdownTimer timer;
    int ends = 0;
    std::vector<float> shown;
    timer.setTimeUpCallback([&] { ++ends; });
    timer.setTimeChangeCallback([&](float seconds) { shown.push_back(seconds); });
    // Started before the view exists, so the binder meets a time that is already over when it
    // first runs.
    timer.start(-5);
    const ZuText& text = label(timer, "{ZuText: {}, CanvasTimerBinder: {timerFormat: SecondsFull}}");
    runFrames();
    EXPECT_EQ(text.text(), "0");
    // Guards the check below, which would pass on an empty list without proving that the callback
    // was called.
    ASSERT_FALSE(shown.empty());
    EXPECT_THAT(shown, testing::Each(testing::Ge(0.0f)));
    EXPECT_EQ(ends, 1);
}

// The game stands still in the background, and so does a timer's own count. One that counts to a moment on the clock
// shows, as the game comes back, what is left to that moment; one that counts its own seconds goes on where it stood.
TEST_F(TextBinderTest, ATimerToAMomentOnTheClockKeepsToItThroughTimeAway) {
    // Both callback and view keep using what they are given by reference, so the timers and floats
    // live in the test's own scope.
    const auto countdown = [&](CountdownTimer& timer, float& shown) {
        timer.setTimeChangeCallback([&shown](float seconds) { shown = seconds; });
        label(timer, "{ZuText: {}, CanvasTimerBinder: {timerFormat: SecondsFull}}");
    };
    CountdownTimer toMoment;
    CountdownTimer ownSeconds;
    CountdownTimer restarted;
    float momentShown = 0, ownShown = 0, restartedShown = 0;
    countdown(toMoment, momentShown);
    countdown(ownSeconds, ownShown);
    countdown(restarted, restartedShown);
    toMoment.startUntil(SynchronizedTime::now() + TimeSpan::fromMinutes(30));
    restarted.startUntil(SynchronizedTime::now() + TimeSpan::fromMinutes(30));
    // The second start must replace the moment set just before; otherwise this timer would lose
    // the ten minutes away as `toMoment` does.
    restarted.start(1800); // a duration of its own ends the following
    ownSeconds.start(1800);
    runSeconds(1);

    // The clock moves on by ten minutes between pause and resume, while no frames run. Only the
    // timer bound to a moment may notice: 1800 - 1 - 600 = 1199 s, against 1800 - 1 = 1799 s for
    // the others. The tolerance covers the frames after the return.
    host().inject({.kind = Engine::HostEvent::Kind::Pause});
    skipTime(TimeSpan::fromMinutes(10));
    host().inject({.kind = Engine::HostEvent::Kind::Resume});
    runFrames(2);
    EXPECT_NEAR(momentShown, 1199, 0.5);
    EXPECT_NEAR(ownShown, 1799, 0.5);
    EXPECT_NEAR(restartedShown, 1799, 0.5);
}

TEST_F(TextBinderTest, AnAnnouncementCrossesItsStripAndHidesIt) {
    UIElement strip;
    UIElement message;
    auto& view = bind(strip, R"({width: 700, children: {Content: {width: 300}},
        CanvasAnnoucementBinder: {content: Content, horizontalDirection: Left, loop: 2, speed: 1000}})");
    strip.setProperty(BinderProperty::itemTrigger, message.map());
    // One crossing is the strip's width and the content's, 700 + 300 = 1000 units, and takes 1 s
    // at speed 1000. After 1.5 s the second of two crossings is halfway, with the content near the
    // middle.
    runSeconds(1.5);
    EXPECT_NEAR(view.children()[0]->rectTransform().worldBounds().center().x, 0, 40);
    // At 2.2 s both crossings are over, so the strip must have switched itself off.
    runSeconds(0.7);
    EXPECT_FALSE(view.activeSelf());
}

} // namespace
} // namespace ZuRuntime::UI
