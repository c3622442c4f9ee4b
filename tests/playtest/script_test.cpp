/*
 * Plays short text scripts through playScript and checks what comes back: nothing when a script
 * passes, or a message naming the line and step that failed. The first group runs on a one-screen
 * game made here, whose template wires buttons to a component that counts taps, logs errors,
 * relaunches and moves an object. The second group runs on the real game and checks how steps
 * behave before the player's data is there. One last test checks that the command line refuses a
 * blank data folder.
 */
#include "core/log.h"
#include "engine/scene/component_class.h"
#include "playtest/script.h"

#include "app/command_line.h"

#include "content/templates/template_library.h"
#include "engine/content/resources.h"
#include "engine/device/preference_store.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <span>
#include <sstream>

namespace Playtest {
namespace {

using testing::HasSubstr;
using testing::Optional;

/// A game of one screen, which counts taps across launches and shows the hour.
class Counter final : public Engine::Component {
    // The count is kept in the preference store and not in a member, because a relaunch builds the
    // component anew and a member would start from zero again.
    void add() { Engine::PreferenceStore::instance().setInt("taps", taps() + 1); }
    void complain() { LogUtil::logError("ouch"); }
    void mutter() { LogUtil::logError("known trouble"); }
    // The order matters: the error that a run may tolerate comes first, so a check that looked
    // only at a step's first error would miss the second.
    void grumble() {
        mutter();
        complain();
    }
    void restart() { Engine::Device::instance().relaunch(); }
    // Five frames of 10 units each lift the slider by 50 in all, long enough for a script to catch
    // it still moving.
    void slide() { slideFrames = 5; }
    static int taps() { return Engine::PreferenceStore::instance().getInt("taps"); }

    // Both labels are rewritten on every frame, so a script sees a new count, hour or network
    // state only once a frame has run. The colour tags are there to be dropped: scripts compare
    // with the plain "0 at 12".
    void onFrame() override {
        label->setText(fmt::format("<color=#ff0000>{}</color> at {}", taps(), DateTime::utcNow().hour()));
        network->setText(Engine::Device::instance().isNetworkReachable() ? "online" : "offline");
        if (slideFrames > 0) {
            --slideFrames;
            slider->rectTransform().setAnchoredPosition(slider->rectTransform().anchoredPosition() +
                                                        Engine::Vec2(0, 10));
        }
    }

    Engine::Handle<Engine::Text> label;
    Engine::Handle<Engine::Text> network;
    Engine::Handle<Engine::SceneObject> slider;
    int slideFrames = 0;

    // These names are what the template refers to: the fields as keys under Counter, the actions
    // after "Game." in onClick. Rename one here and the screen text must follow. The frame count
    // is left out, so a template cannot set it.
    ENGINE_FIELDS(Engine::Component, label, network, slider)
    ENGINE_ACTIONS(Engine::Component, add, complain, mutter, grumble, restart, slide)
};

// Two objects share the name Row so that scripts must tell them apart as Row[1] and Row[2]. Cover
// comes last and fills the screen, so once the second Row shows it, it takes the presses meant for
// everything else. Long has a box too small for its text even at its minimum size.
constexpr const char* screen = R"(
    Canvas:
    Counter: {label: Count, network: Network, slider: Slider}
    children:
      Count: {anchor: top-left, size: [400, 100], Text: }
      Network: {anchor: top-right, size: [400, 100], Text: }
      Panel:
        children:
          - Row: {pos: [0, 300], size: 100, Image: , Button: {onClick: Game.add}}
          - Row: {pos: [0, 150], size: 100, Image: , Button: {onClick: Cover.setActive(true)}}
      Complain: {pos: [200, 0], size: 100, Image: , Button: {onClick: Game.complain}}
      Restart: {pos: [-200, 0], size: 100, Image: , Button: {onClick: Game.restart}}
      Mutter: {pos: [-200, -200], size: 100, Image: , Button: {onClick: Game.mutter}}
      Grumble: {pos: [200, -200], size: 100, Image: , Button: {onClick: Game.grumble}}
      Long: {pos: [0, -400], size: [200, 60], Text: {text: "A line far too long for its box", size: 40, minSize: 30}}
      Slide: {pos: [400, -600], size: 100, Image: , Button: {onClick: Game.slide}}
      Slider: {pos: [200, -600], size: 50, Image: }
      Cover: {active: false, anchor: fill, Image: }
)";

class ScriptTest : public testing::Test {
protected:
    // The fixed clock makes the hour on the label start at 12. The output stream belongs to the
    // fixture, so several plays in one test add to the same text.
    std::optional<std::string> play(const std::string& text) {
        std::istringstream script(text);
        return playScript(
            script, "test",
            {.clock = DateTime::parse("2027-01-04T12:00:00Z"), .start = start, .toleratedErrors = tolerated}, output);
    }

    // Counter is registered before the scene loads, since the template names it as a component.
    // Loading the scene puts Cover back to hidden, which scripts rely on after a relaunch.
    static void start(const LaunchOptions&) {
        registerComponents(Engine::ComponentRegistry::instance());
        Engine::ComponentRegistry::instance().add<Counter>();
        ContentTools::TemplateLibrary library;
        library.add("Game", ContentTools::parseYaml(screen, "screen"));
        Engine::Resources::instance().mount("Game.template", library.compile("Game").encode());
        Engine::Scene::instance().load("Game");
    }

    std::ostringstream output;
    // Empty unless a test fills it before calling play, so by default any logged error fails the
    // step.
    std::vector<std::string> tolerated;
};

// The tap and the hold make 2. An hour away turns 12 into 13, and the relaunch two hours later
// makes it 15. The later relaunches add no time, so the tree still shows 15.
TEST_F(ScriptTest, PlaysThroughRealInputAndKeepsDataAndClockAcrossLaunches) {
    EXPECT_EQ(play(R"(
        until state None 0   # a comment
        tap Game/Row
        hold Row[1] 0.5
        away 3600
        until text Count "2 at 13" 0
        relaunch 7200
        until text Game "2 at 15" 0
        until apart Row[1] Row[2] 0
        tap Panel/Row[2]
        until shown Cover 0
        until covered Row 0
        relaunch
        tap Restart
        until hidden Cover 0
        until contains Count "2 at" 0
        until fits Count 0
        until settled Slider 0
        tap Slide
        until settled Slider
        until settled Slider 0
        tree
    )"),
              std::nullopt);
    EXPECT_THAT(output.str(), HasSubstr("  Count [0,0 400x100] \"2 at 15\"\n"));
    EXPECT_THAT(output.str(), HasSubstr("\"A line far too long for its box\" spills out\n"));
}

TEST_F(ScriptTest, TheNetworkStaysCutOffWhenTheGameStartsAgain) {
    EXPECT_EQ(play(R"(
        network off
        until text Network offline 1
        relaunch
        until text Network offline 1
        network on
        relaunch
        until text Network online 1
    )"),
              std::nullopt);
}

// The rectangles in the messages run from the top left corner in screen pixels. Complain sits 200
// right of the middle of a 1080x1920 screen, so its 100-wide box starts at 540 + 200 - 50 = 690
// across and 960 - 50 = 910 down.
TEST_F(ScriptTest, AFailureNamesItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"\njump", "test:2: jump: there is no such command"},
        {"wait soon", "SECONDS must be a number"},
        {"back twice", "'twice' is one word too many"},
        {"monkey 3 often", "monkey takes only 'holds' after its number"},
        {"tap Count/Row", "Count/Row is not shown"},
        {"tap Row[2]\ntap Row", "test:2: tap Row: Row cannot be reached: a press there hits Game/Cover"},
        {"until text Count other 1", "it still reads \"0 at 12\""},
        {"until state UI_Home 1", "the state is still None"},
        {"tap Row[2]\nuntil apart Complain Cover 1",
         "Game/Complain [690,910 100x100] overlaps Game/Cover [0,0 1080x1920]"},
        {"until covered Row 1", "it can still be pressed"},
        {"until seen Row",
         "expected state, stage, has, lacks, shown, hidden, text, contains, apart, fits, settled or covered"},
        {"tap Slide\nuntil settled Slider 0", "test:2: until settled Slider 0: it still moves"},
        {"until settled Nothing 1", "it is not shown"},
        {"until fits Game 1", "out of its box: Long \"A line far too long for its box\""},
        {"tap Complain\nwait 1", "test:1: tap Complain: the game logged an error: ouch"},
        {"if seen Cover back", "expected shown or hidden"},
        {"if hidden Cover", "a command is missing"},
        {"if shown Cover jump", "there is no such command"},
        {"if hidden Cover tap Row[2]\nif shown Cover tap Row", "test:2: if shown Cover tap Row: Row cannot be reached"},
    };
    for (const auto& [script, failure] : cases)
        EXPECT_THAT(play(script), Optional(HasSubstr(failure)));
}

// Cover starts hidden, so the first line does nothing and the second counts 1. The third shows
// Cover, so the fourth is skipped; had it run, the press would have hit Cover and failed the
// script.
TEST_F(ScriptTest, AConditionalLineRunsItsCommandOnlyWhileItsObjectIsAsItSays) {
    EXPECT_EQ(play(R"(
        if shown Cover tap Row
        if hidden Cover tap Row
        if hidden Cover tap Row[2]
        if hidden Cover tap Row
        until text Count "1 at 12" 0
    )"),
              std::nullopt);
}

TEST_F(ScriptTest, ErrorsThatTheRunToleratesFailNothingButHideNoOtherErrorOfTheStep) {
    // An entry matches as part of a message: "known" covers "known trouble". The first entry
    // matches nothing, which shows that every entry is tried.
    tolerated = {"unrelated", "known"};
    EXPECT_EQ(play("tap Mutter\nwait 1\ntap Mutter"), std::nullopt);
    EXPECT_THAT(play("tap Mutter\ntap Grumble\nwait 1"),
                Optional(HasSubstr("test:2: tap Grumble: the game logged an error: ouch")));
}

/// Plays each script on the real game, from an empty folder, and expects it to fail saying that text, or to pass
/// where there is none.
void expectOutcomes(std::span<const std::pair<const char*, const char*>> cases) {
    // A null second member means that the script must pass; otherwise the text need only occur
    // somewhere in the failure.
    for (const auto& [text, failure] : cases) {
        SCOPED_TRACE(text);
        std::istringstream script(text);
        std::ostringstream output;
        const std::optional<std::string> failed =
            playScript(script, "test", {.clock = DateTime::parse("2027-01-04T12:00:00Z")}, output);
        if (failure)
            EXPECT_THAT(failed, Optional(HasSubstr(failure)));
        else
            EXPECT_EQ(failed, std::nullopt);
    }
}

// The shortcuts work on the player's data and the main battle: before the game has them, a step says what must come
// first, where it used to fail deep inside the game.
TEST(ScriptOnTheGameTest, AShortcutBeforeTheGameHasStartedAsksForPlayFirst) {
    // Some expected texts stop before the state's name, so those cases do not depend on how far
    // the start-up has come.
    const std::pair<const char*, const char*> cases[] = {
        {"autoplay 1", "test:1: autoplay 1: autoplay needs the game started, and it is still in "},
        {"until state TutorialCinematic 60\nautoplay 1", "autoplay needs the game started, and it is still in "
                                                         "TutorialCinematic: play must come first"},
        {"give currency(softCurrency,1)", "give needs the game started"},
        {"play\nrestart\nprogress world_1-3", "test:3: progress world_1-3: progress needs the game started, and it "
                                              "is still in Restart"},
        {"play\ngive currency(softCurrency,1)\nuntil has currency(softCurrency,1) 0", nullptr},
    };
    expectOutcomes(cases);
}

// A wait on the player's data given before the game has it waits for the game to start, for as long as it is told,
// and an assertion there says that the game has not started yet, where both used to fail on the missing tables.
TEST(ScriptOnTheGameTest, AWaitOnThePlayersDataBeforeTheGameHasStartedWaitsForIt) {
    // An amount of 0 is held as soon as the data exists, so the first script waits for the data
    // alone and can then give at once. A time of 0 turns a wait into an assertion.
    const std::pair<const char*, const char*> cases[] = {
        {"until has currency(softCurrency,0) 60\ngive currency(softCurrency,1)", nullptr},
        {"until stage world_1-1 60", nullptr},
        {"until lacks currency(softCurrency,1) 0", "test:1: until lacks currency(softCurrency,1) 0: the game is "
                                                   "still in Bootstrapping, without the player's data: play must "
                                                   "come first"},
        {"until stage world_1-1 1", "test:1: until stage world_1-1 1: the game is still in "},
        {"play\nuntil stage world_1-2 0", "test:2: until stage world_1-2 0: the stage is still world_1-1"},
    };
    expectOutcomes(cases);
}

TEST(CommandLineTest, RefusesAnEmptyDataFolder) {
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"game", "--data-dir", ""}, std::vector<const char*>{"game", "--data-dir", " "}}) {
        // A name of one space must be refused just like an empty one.
        Kelvo::Marchfall::CommandLine commandLine("test");
        std::vector<char*> argv;
        argv.reserve(arguments.size());
        for (const char* argument : arguments)
            argv.push_back(const_cast<char*>(argument));
        // Capturing has to begin before parse writes its message. Reading the text ends the
        // capture, so each round starts its own.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(commandLine.parse(static_cast<int>(argv.size()), argv.data()).has_value());
        EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("the data folder must be named"));
    }
}

} // namespace
} // namespace Playtest
