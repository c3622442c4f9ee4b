/*
 * Plays a script line by line against a game run and returns the first failure as text, naming the
 * line it came from. Each line is split into words, its first word picks a member function from a
 * table, and that function takes the further words it needs. Commands report trouble by throwing,
 * which ends the script. The game, the player and the autoplayer last for the whole script, so a
 * line starts from the state the one before it left.
 */
#include "playtest/script.h"

#include "engine/scene/component_class.h"
#include "ui/panels/panel.h"

#include "app/command_line.h"
#include "core/io/files.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/application.h"
#include "engine/content/resources.h"
#include "engine/host/image_codec.h"
#include "engine/input/event_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "engine/world/camera.h"
#include "framework/game_states/game_state_machine.h"
#include "playtest/autoplayer.h"
#include "playtest/player.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"
#include "playtest/step_failure.h"
#include "ui/core/scope.h"
#include "ui/core/unbound_keys.h"
#include "ui/panels/panel.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace Playtest {

using Engine::SceneObject;
using Engine::Vec2;

namespace {

// Seconds that `until` waits when its line gives no number. 0 can be given to turn the wait into
// an assertion.
constexpr double defaultTimeout = 30;

/// The words of one line, taken one by one. Double quotes keep spaces in a word; '#' starts a comment.
class Words {
public:
    explicit Words(const std::string& line) {
        std::istringstream stream(line);
        // A '#' counts only where a word would begin: in `type a#b` it is part of the word, and
        // `type "#1"` types #1, since that word begins with a quote. At the end of the line the
        // read fails and ends the loop.
        for (std::string word; (stream >> std::ws).peek() != '#' && stream >> std::quoted(word);)
            words.push_back(word);
    }

    bool any() const { return next < words.size(); }
    // `meaning` is used only in the failure, so a line `tap` alone reports "PATH is missing".
    std::string word(const char* meaning) {
        if (!any())
            throw StepFailure(fmt::format("{} is missing", meaning));
        return words[next++];
    }
    double number(const char* meaning) {
        const std::string text = word(meaning);
        const std::optional<double> value = tryParseDouble(text);
        // Written as a negation so that NaN, for which the comparison is false, is refused too.
        // The bound also lets callers convert the number to an int without overflow.
        if (!value || !(std::abs(*value) < 1e9))
            throw StepFailure(fmt::format("{} must be a number, not '{}'", meaning, text));
        return *value;
    }
    double numberOr(double fallback, const char* meaning) { return any() ? number(meaning) : fallback; }
    /// The words not read yet, as a line of their own; this has none left.
    Words rest() {
        // Emptying this list matters to `execute`, which would otherwise take the words handed on
        // as too many.
        Words tail;
        tail.words.assign(words.begin() + static_cast<std::ptrdiff_t>(next), words.end());
        next = words.size();
        return tail;
    }
    bool onOrOff() {
        const std::string text = word("on or off");
        if (text != "on" && text != "off")
            throw StepFailure(fmt::format("expected on or off, not '{}'", text));
        return text == "on";
    }

private:
    Words() = default;

    std::vector<std::string> words;
    std::size_t next = 0;
};

double residentMegabytes() {
    // The file gives sizes in pages, the total first and the resident part second. With pages of
    // 4096 bytes, 2560 of them make 10 MB. If it cannot be read, the result is 0.
    long total = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> total >> resident;
    return static_cast<double>(resident * sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Joins the texts of all the objects the path names, so a condition on a text holds when any label
// under any of them matches. An object inside another that the path also names adds its texts
// twice.
std::vector<std::string> textsAt(const std::string& path) {
    std::vector<std::string> all;
    for (const SceneObject* object : findShown(path)) {
        const std::vector<std::string> texts = textsOf(*object);
        all.insert(all.end(), texts.begin(), texts.end());
    }
    return all;
}

// Measured from the top left, as in `describeTree`, so that a failure can be compared with the
// tree or a screenshot.
std::string pixelRect(const SceneObject& object) {
    const Engine::Rect area = object.rectTransform().worldBounds();
    const auto screenHeight = static_cast<float>(Engine::Application::instance().screenSize().y);
    return fmt::format("{} [{:.0f},{:.0f} {:.0f}x{:.0f}]", object.path(), area.x, screenHeight - area.yMax(),
                       area.width, area.height);
}

/// How the first of the shown objects that `path` names overlaps one that `otherPath` names; none when none does.
std::optional<std::string> firstOverlap(const std::string& path, const std::string& otherPath) {
    for (const SceneObject* object : findShown(path)) {
        for (const SceneObject* other : findShown(otherPath)) {
            const Engine::Rect area = object->rectTransform().worldBounds();
            // Both paths may name the same object, which does not count as overlapping itself. An
            // empty area is passed over as well.
            if (object != other && !area.isEmpty() && area.overlaps(other->rectTransform().worldBounds()))
                return pixelRect(*object) + " overlaps " + pixelRect(*other);
        }
    }
    return std::nullopt;
}

std::string gameStateName() {
    return toStr(GameStateMachine::instance().currentState());
}

/// The commands of a script.
class Interpreter {
public:
    // One player serves all the lines, so its random draws carry on from one `monkey` line to the
    // next rather than starting over from the seed.
    Interpreter(GameRun& game, std::ostream& output)
        : game(game), player(game), autoplayer(game, output), output(output) {}

    // The words are taken by value, as the command uses them up. A blank line or a mere comment
    // does nothing, not even check the log.
    void execute(Words words) {
        // These work on the player's data and the main battle, which the game has only once it is past its start.
        static constexpr std::string_view shortcuts[] = {"give", "progress", "count",   "goto",
                                                         "save", "boss",     "autoplay"};
        if (!words.any())
            return;
        const std::string name = words.word("a command");
        // Looked up before the check for a started game, so that an unknown name is reported as
        // such in any state.
        const Command command = commandNamed(name);
        if (std::ranges::find(shortcuts, name) != std::end(shortcuts))
            Shortcuts::expectStarted(name);
        (this->*command)(words);
        // Checked only after the command has run, since just the command knows how many words it
        // takes. An extra word thus fails the line although its effect has already happened.
        if (words.any())
            throw StepFailure(fmt::format("'{}' is one word too many", words.word("")));
        // Errors logged in the frames this command ran are charged to this line, not to a later
        // one.
        game.checkLog();
        output.flush();
    }

private:
    using Command = void (Interpreter::*)(Words&);

    // Apart from `execute`, `onlyIf` calls this to check a name without running the command. The
    // table is searched in order and names must match exactly.
    static Command commandNamed(const std::string& name) {
        static constexpr std::pair<std::string_view, Command> commands[] = {
            {"wait", &Interpreter::wait},         {"until", &Interpreter::until},
            {"tap", &Interpreter::tap},           {"hold", &Interpreter::hold},
            {"drag", &Interpreter::drag},         {"swipe", &Interpreter::swipe},
            {"wheel", &Interpreter::wheel},       {"type", &Interpreter::type},
            {"key", &Interpreter::key},           {"back", &Interpreter::back},
            {"away", &Interpreter::away},         {"relaunch", &Interpreter::relaunch},
            {"monkey", &Interpreter::monkey},     {"tree", &Interpreter::tree},
            {"shot", &Interpreter::shot},         {"stats", &Interpreter::stats},
            {"show", &Interpreter::show},         {"resize", &Interpreter::resize},
            {"network", &Interpreter::network},   {"fps", &Interpreter::frameRate},
            {"draw", &Interpreter::draw},         {"unbound", &Interpreter::unbound},
            {"play", &Interpreter::play},         {"give", &Interpreter::give},
            {"progress", &Interpreter::progress}, {"count", &Interpreter::count},
            {"goto", &Interpreter::goTo},         {"save", &Interpreter::save},
            {"restart", &Interpreter::restart},   {"autoplay", &Interpreter::autoplay},
            {"boss", &Interpreter::boss},         {"close", &Interpreter::close},
            {"copies", &Interpreter::copies},     {"if", &Interpreter::onlyIf},
        };
        const auto command = std::find_if(std::begin(commands), std::end(commands),
                                          [&](const auto& known) { return known.first == name; });
        if (command == std::end(commands))
            throw StepFailure("there is no such command");
        return command->second;
    }

    void wait(Words& words) { game.runFor(words.number("SECONDS")); }

    void until(Words& words) {
        const std::string kind = words.word("what to wait for");
        const std::string subject = words.word("what it concerns");
        const auto holdsInTime = [&](const std::function<bool()>& condition) {
            // The optional time is read when this is called, so a branch must take its own words
            // first: in `until text Title Hello 5` the word Hello has to be gone before 5 can be
            // read as the time. A second call would take yet another word.
            return game.runUntil(condition, words.numberOr(defaultTimeout, "SECONDS"));
        };
        // The stage and the items are the player's data, which the game has only once it is past its start, the
        // tables they are read by too: until then neither such a condition nor its opposite holds, so that a wait
        // given before `play` waits for the game to start, and an assertion then fails saying why.
        const auto holdsOnData = [&](const std::function<bool()>& condition,
                                     const std::function<std::string()>& failure) {
            // The order matters: the condition reads the player's data and must not be asked
            // before the game has started. This also keeps `lacks` from holding merely because
            // nothing is loaded yet.
            if (holdsInTime([&] { return Shortcuts::isStarted() && condition(); }))
                return;
            // Tells a game that never got started apart from one whose data did not come to match,
            // as only the latter can report a stage or an item.
            if (!Shortcuts::isStarted())
                throw StepFailure(fmt::format(
                    "the game is still in {}, without the player's data: play must come first", gameStateName()));
            throw StepFailure(failure());
        };
        if (kind == "state") {
            if (!holdsInTime([&] { return gameStateName() == subject; }))
                throw StepFailure("the state is still " + gameStateName());
        } else if (kind == "stage") {
            holdsOnData([&] { return Shortcuts::currentStage() == subject; },
                        [] { return "the stage is still " + Shortcuts::currentStage(); });
        } else if (kind == "has" || kind == "lacks") {
            // One comparison serves both words: for `lacks` the right side is false, so it holds
            // when the player does not have the item.
            holdsOnData(
                [&] { return Shortcuts::has(subject) == (kind == "has"); },
                [&] { return std::string(kind == "has" ? "the player still lacks it" : "the player still has it"); });
        } else if (kind == "shown" || kind == "hidden") {
            // A path that names nothing at all counts as hidden, so a misspelled one passes
            // `hidden` at once but fails `shown`.
            if (!holdsInTime([&] { return findShown(subject).empty() == (kind == "hidden"); }))
                throw StepFailure(kind == "shown" ? "it is still not shown" : "it is still shown");
        } else if (kind == "text" || kind == "contains") {
            const std::string wanted = words.word("TEXT");
            const auto matches = [&](const std::string& text) {
                return kind == "text" ? text == wanted : text.find(wanted) != std::string::npos;
            };
            // The texts are read afresh for the failure, which lists all of them, not just the one
            // that came closest.
            if (!holdsInTime([&] { return std::ranges::any_of(textsAt(subject), matches); }))
                throw StepFailure(fmt::format("it still reads \"{}\"", join(textsAt(subject), "\", \"")));
        } else if (kind == "apart") {
            const std::string other = words.word("the second PATH");
            // Holds as well when either path shows nothing, so presence has to be asserted by a
            // line of its own. The overlap is worked out again for the failure, and the fallback
            // text covers one that has ended meanwhile.
            if (!holdsInTime([&] { return !firstOverlap(subject, other); }))
                throw StepFailure(firstOverlap(subject, other).value_or("they are no longer shown"));
        } else if (kind == "fits") {
            const auto spilled = [&] {
                std::vector<std::string> texts;
                for (const SceneObject* object : findShown(subject))
                    std::ranges::move(spilledTexts(*object), std::back_inserter(texts));
                return texts;
            };
            // Unlike `apart`, this demands that something is shown, since no labels at all would
            // otherwise pass as fitting.
            if (!holdsInTime([&] { return !findShown(subject).empty() && spilled().empty(); }))
                throw StepFailure(findShown(subject).empty() ? std::string("it is not shown")
                                                             : "out of its box: " + join(spilled(), ", "));
        } else if (kind == "settled") {
            // Where each shown object of the path lies on the screen; a popup that grows in moves from frame to frame.
            const auto places = [&] {
                std::vector<Engine::Rect> areas;
                for (const SceneObject* object : findShown(subject))
                    areas.push_back(object->rectTransform().worldBounds());
                return areas;
            };
            // It takes a frame to tell: even with no time given, the next frame is compared with this one.
            std::vector<Engine::Rect> before = places();
            game.runFrame();
            const auto isSettled = [&] {
                std::vector<Engine::Rect> now = places();
                // Two successive checks must agree. With x at 10, then 20, then 20 again, the
                // second check fails and the third holds. A change in the number of shown objects
                // also counts as movement, and none shown never counts as settled.
                const bool still = !now.empty() && now == before;
                before = std::move(now);
                return still;
            };
            if (!holdsInTime(isSettled))
                throw StepFailure(findShown(subject).empty() ? "it is not shown" : "it still moves");
        } else if (kind == "covered") {
            const auto isCovered = [&] {
                const std::vector<SceneObject*> shown = findShown(subject);
                // All the shown objects must be out of reach: a single one that can be pressed is
                // enough to keep this from holding.
                return !shown.empty() && std::ranges::none_of(shown, [](const SceneObject* object) {
                    return Engine::EventSystem::instance().reachablePoint(*object).has_value();
                });
            };
            if (!holdsInTime(isCovered))
                throw StepFailure(findShown(subject).empty() ? "it is not shown" : "it can still be pressed");
        } else {
            throw StepFailure(
                "expected state, stage, has, lacks, shown, hidden, text, contains, apart, fits, settled or covered");
        }
    }

    void tap(Words& words) { player.tap(player.reach(words.word("PATH"))); }

    void hold(Words& words) {
        const Vec2 point = player.reach(words.word("PATH"));
        player.hold(point, words.number("SECONDS"));
    }

    /// What is dragged onto need not take presses itself. A number of seconds holds the finger still first.
    void drag(Words& words) {
        const Vec2 from = player.reach(words.word("PATH"));
        // Looked up after the wait for the first object and without a wait of its own, so the
        // target must be shown by then.
        const Vec2 to = firstShown(words.word("the second PATH")).rectTransform().worldBounds().center();
        player.drag(from, to, words.numberOr(0, "SECONDS"));
    }

    void swipe(Words& words) {
        const Vec2 from = player.reach(words.word("PATH"));
        // The braces make RIGHT be read before DOWN, as they stand on the line. Down is negated
        // because y grows upwards: `0 100` moves the pointer by (0, -100).
        const Vec2 way{words.number("RIGHT"), -words.number("DOWN")};
        player.drag(from, from + way);
    }

    void wheel(Words& words) {
        const Vec2 point = player.reach(words.word("PATH"));
        player.turnWheel(point, static_cast<float>(words.number("NOTCHES")));
    }

    void type(Words& words) {
        std::string text = words.word("TEXT");
        // Words are joined by one space each, whatever stood between them. Text with several
        // spaces in a row, or with a '#' at the start of a word, needs quotes.
        while (words.any())
            text += " " + words.word("TEXT");
        player.type(text);
    }

    void key(Words& words) {
        const std::string name = words.word("KEY");
        if (name != "enter" && name != "backspace")
            throw StepFailure("expected enter or backspace");
        // A fraction is rounded up, so 2.5 presses the key three times. Zero or less presses it
        // not at all.
        for (auto left = static_cast<int>(std::ceil(words.numberOr(1, "TIMES"))); left > 0; --left)
            player.pressKey(name == "enter" ? Engine::Key::Enter : Engine::Key::Backspace);
    }

    void back(Words&) { player.pressKey(Engine::Key::Escape); }

    void close(Words& words) {
        // The order is that of the numbers `closeTopPopup` takes: the index found here is passed
        // on as the way.
        static constexpr std::string_view ways[] = {"button", "back", "outside"};
        const std::string way = words.word("button, back or outside");
        const auto found = std::find(std::begin(ways), std::end(ways), way);
        if (found == std::end(ways))
            throw StepFailure("expected button, back or outside");
        if (!player.closeTopPopup(static_cast<int>(found - std::begin(ways)))) {
            const auto& popups = ZuRuntime::UI::PopupPanelElement::popupUIStack();
            // The stack is looked at again to tell the two reasons for false apart. It may have
            // changed during the wait.
            throw StepFailure(popups.empty() ? std::string("no popup is up")
                                             : popups.back()->panelPath() + " cannot be closed that way");
        }
    }

    /// The rest of the line runs only while the object is shown, or hidden: for what the game's chances bring up or
    /// not, such as the notice of a defeat that the battle's luck decides.
    void onlyIf(Words& words) {
        const std::string kind = words.word("shown or hidden");
        if (kind != "shown" && kind != "hidden")
            throw StepFailure("expected shown or hidden");
        // Decided at once, without waiting: an object that appears a frame later counts as hidden
        // here.
        const bool holds = findShown(words.word("PATH")).empty() == (kind == "hidden");
        Words command = words.rest();
        if (!command.any())
            throw StepFailure("a command is missing");
        if (holds)
            execute(std::move(command));
        else
            commandNamed(command.word("a command"));
    }

    void away(Words& words) { player.stayAway(words.number("SECONDS")); }

    void relaunch(Words& words) {
        // Read before the game is stopped, so that a bad number fails while it still runs. The
        // time then passes between the two runs, unlike `away`, which leaves the game in memory.
        const double seconds = words.numberOr(0, "SECONDS");
        game.stop();
        game.skipTime(seconds);
        game.start();
    }

    void play(Words&) { Shortcuts::reachHome(game, player); }

    void give(Words& words) {
        // Takes at least one item, as the loop asks for a word before it looks whether any are
        // left. Items before a bad one have already been given.
        do
            Shortcuts::give(words.word("ITEM"));
        while (words.any());
    }

    void progress(Words& words) {
        // The stages are cleared first, and then the game is brought to its home the same way as
        // by `play`.
        Shortcuts::clearStagesBefore(words.word("STAGE"));
        Shortcuts::reachHome(game, player);
    }

    void count(Words& words) {
        const std::string feature = words.word("FEATURE");
        Shortcuts::count(feature, static_cast<int>(words.numberOr(1, "TIMES")));
    }

    void autoplay(Words& words) {
        // The hours are read only after the minutes have been played, so a mistake in them shows
        // late.
        autoplayer.play(words.number("MINUTES"));
        if (words.any())
            autoplayer.rest(words.number("HOURS"));
    }

    void goTo(Words& words) {
        const std::string name = words.word("STATE");
        std::vector<std::string> arguments;
        while (words.any())
            arguments.push_back(words.word("an argument"));
        Shortcuts::goTo(name, arguments);
        // Running a frame before the line ends lets errors from it fail this line rather than the
        // next. `boss` and `restart` do the same.
        game.runFrame();
    }

    void save(Words&) { Shortcuts::save(game); }

    void boss(Words&) {
        Shortcuts::fightBoss();
        game.runFrame();
    }

    void restart(Words&) {
        GameStateMachine::instance().restartGame();
        game.runFrame();
    }

    void monkey(Words& words) {
        const auto times = static_cast<int>(std::ceil(words.number("N")));
        const bool holds = words.any();
        // The second word has to be exactly `holds`, as it changes which random draws are made and
        // so the whole session.
        if (holds && words.word("holds") != "holds")
            throw StepFailure("monkey takes only 'holds' after its number");
        for (int left = times; left > 0; --left)
            player.fumble(holds);
    }

    void tree(Words& words) {
        if (words.any()) {
            // With a path, only the first shown object it names is described, and it stands at the
            // left edge as the root of its own list.
            output << describeTree(firstShown(words.word("PATH")));
            return;
        }
        for (const SceneObject* root : Engine::Scene::instance().roots()) {
            // Without a path, roots that hold no canvas are left out, which keeps the objects of
            // the world off the list.
            if (root->getComponentInChildren<Engine::Canvas>())
                output << describeTree(*root);
        }
    }

    void unbound(Words&) {
        for (const std::string& key : ZuRuntime::UI::findUnboundKeys())
            output << key << '\n';
    }

    void shot(Words& words) {
        const Engine::Vec2i size = game.host().screenSize();
        // Drawn here because the frames of a run need not draw: drawing is off until `draw on`.
        Engine::Application::instance().drawNow();
        const std::string png = Engine::encodePng(Engine::Renderer::instance().screenshot(size.x, size.y));
        Files::writeBytes(words.word("FILE"), asBytes(png));
    }

    void stats(Words&) {
        // Taking the times also clears them, so each `stats` covers just the frames since the one
        // before.
        std::vector<float> times = game.takeFrameTimes();
        const std::size_t frames = times.size();
        // Without any frames a single zero is put in, so that the median and the worst below have
        // an element to read. `frames` keeps the true count.
        times.resize(std::max<std::size_t>(frames, 1));
        std::sort(times.begin(), times.end());
        Engine::Renderer& renderer = Engine::Renderer::instance();
        // Recorded before the counts are read, so that draw calls and triangles describe the
        // screen as it is now.
        renderer.record(game.host().screenSize().x, game.host().screenSize().y);
        output << fmt::format(
            "{} frames, median {:.3f} ms, worst {:.3f} ms, {} draw calls, {} triangles, {:.1f} MB resident\n", frames,
            times[times.size() / 2], times.back(), renderer.stats().drawCalls, renderer.stats().triangles,
            residentMegabytes());
    }

    /// A piece of interface goes on a canvas above all others; anything else goes in front of a camera.
    void show(Words& words) {
        const SceneObject& original = Engine::Resources::instance().loadTemplate(words.word("TEMPLATE"));
        // One template is on show at a time: the next `show` removes the stand along with what was
        // placed under it.
        if (stand)
            stand->destroy();
        stand = &SceneObject::create("Shown");
        stand->addComponent<ZuRuntime::UI::ZuScope>(); // an empty one, for the binders of a view
        // Inactive parts are searched too, since a template whose graphics are switched off would
        // otherwise be taken for an object of the world. A camera is added only when the scene has
        // none.
        if (original.getComponentInChildren<Engine::Graphic>(Engine::Search::IncludeInactive))
            stand->addComponent<Engine::Canvas>([](Engine::Canvas& canvas) { canvas.setSortingOrder(30'000); });
        else if (Engine::Scene::instance().findComponents<Engine::Camera>().empty())
            stand->addComponent<Engine::Camera>();
        // Switched on explicitly, because a template may be stored inactive and would then show
        // nothing.
        original.instantiate(stand.get()).setActive(true);
        game.runFrame();
    }

    void resize(Words& words) {
        const std::optional<Engine::Vec2i> size = parseScreenSize(words.word("WxH"));
        if (!size)
            throw StepFailure("expected a size such as 540x960");
        game.setScreenSize(*size);
        game.runFrame();
    }

    void network(Words& words) { game.setNetwork(words.onOrOff()); }

    void frameRate(Words& words) {
        const double rate = words.number("RATE");
        // The bounds keep a frame between 1 ms and a third of a second of virtual time.
        if (rate < 3 || rate > 1000)
            throw StepFailure("the rate must be between 3 and 1000");
        game.setFrameRate(rate);
    }

    void draw(Words& words) { game.setDrawing(words.onOrOff()); }
    void copies(Words& words) {
        game.setCheckingCopies(static_cast<int>(words.number("N")));
        // These are totals for the whole run, not since the last `copies`, and are printed only
        // once there are some. `copies 0` therefore ends the checks and reports them.
        const auto [compared, leftOut] = game.copyChecks();
        if (compared + leftOut > 0)
            output << fmt::format("{} frames compared with a drawing from scratch, {} left out\n", compared, leftOut);
    }

    // Fails at once if nothing is shown, whereas `Player::reach` waits. The reference is good only
    // as long as the object lives, so callers use it before running further frames.
    static const SceneObject& firstShown(const std::string& path) {
        const std::vector<SceneObject*> shown = findShown(path);
        if (shown.empty())
            throw StepFailure(path + " is not shown");
        return *shown.front();
    }

    // Held by reference, as the output is, so both must outlive the interpreter. `playScript`
    // makes the game first, and it is therefore destroyed last.
    GameRun& game;
    Player player;
    Autoplayer autoplayer;
    std::ostream& output;
    Engine::Handle<SceneObject> stand; // holds what `show` made
};

} // namespace

std::optional<std::string> playScript(std::istream& script, const std::string& name, RunSettings settings,
                                      std::ostream& output) {
    // Kept outside the try block, as the handler needs it to say how far the script got.
    std::string step = name + ": starting";
    try {
        // Made inside the try block, so that a failure to set up is returned as text too. When an
        // exception leaves the block, the interpreter and then the game are destroyed before the
        // handler runs.
        GameRun game(std::move(settings));
        Interpreter interpreter(game, output);
        game.start();
        std::string line;
        // Blank lines and comments are counted as well, so the number matches the one an editor
        // shows.
        for (int number = 1; std::getline(script, line); ++number) {
            step = fmt::format("{}:{}: {}", name, number, trim(line));
            interpreter.execute(Words(line));
        }
        step = name + ": quitting";
        game.stop();
        // Checked once more after the stop, as errors logged while quitting belong to no line of
        // the script and would otherwise go unnoticed.
        game.checkLog();
        return std::nullopt;
    } catch (const std::exception& error) {
        return step + ": " + error.what();
    }
}

} // namespace Playtest
