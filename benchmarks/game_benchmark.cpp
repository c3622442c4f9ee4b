#include "app/processor_load.h"
#include "core/futures/future.h"
#include "core/threading/main_thread.h"
#include "core/throw_error.h"
#include "engine/application.h"
#include "engine/content/resources.h"
#include "engine/host/drawing_work.h"
#include "engine/host/image_codec.h"
#include "engine/host/window_device.h"
#include "engine/host/window_host.h"
#include "engine/render/drawn_frame.h"
#include "engine/render/picture_workers.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/vector_picture.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "framework/economy/claims.h"
#include "framework/economy/reward_data.h"
#include "framework/game_states/game_state_machine.h"
#include "game/screens/dialogs/battle_banners.h"
#include "game/screens/widgets/item_popups.h"
#include "playtest/game_run.h"
#include "playtest/player.h"
#include "playtest/screen.h"
#include "playtest/script.h"
#include "playtest/shortcuts.h"
#include "runtime/scheduler/schedulers.h"
#include "support/thread_time.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/core.h>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <malloc.h>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>
#include <unordered_map>

// The whole game without a window, in virtual time, as the scripted player runs it.

namespace Playtest {
namespace {

constexpr Engine::Vec2i phoneScreen{1080, 1920};

double residentMegabytes() {
    long total = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> total >> resident;
    return static_cast<double>(resident * sysconf(_SC_PAGESIZE)) / (1 << 20);
}

RunSettings settingsFor(const std::string& folder) {
    RunSettings settings{.seed = 7, .clock = *DateTime::tryParse("2027-01-04T12:00:00Z")};
    settings.launch.dataFolder = folder;
    settings.launch.screenSize = phoneScreen;
    // Another start-up to compare with the shipped one, as a JSON object of settings.
    if (const char* overrides = std::getenv("MARCHFALL_BENCHMARK_SETTINGS"))
        settings.launch.settingsFile = overrides;
    return settings;
}

/// A temporary folder that goes at exit.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "marchfall-benchmark-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throwError<IOException>("Cannot create " + pattern);
        path = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

/// A folder that holds the save of a player who is past the story and fights on the sixth stage.
const std::string& returningPlayer() {
    static const ScratchFolder scratch;
    static const std::string folder = [] {
        std::string made = scratch.path + "/player";
        GameRun game(settingsFor(made));
        Player player(game);
        game.start();
        Shortcuts::reachHome(game, player);
        Shortcuts::clearStagesBefore("world_1-6");
        Shortcuts::give("currency(softCurrency,1000000)");
        Shortcuts::give("currency(hardCurrency,5000)");
        Shortcuts::give("character(hero_1003)");
        Shortcuts::reachHome(game, player);
        Shortcuts::save(game);
        return made;
    }();
    return folder;
}

bool isAtHome() {
    return GameStateMachine::instance().currentState() == GameStateID::UI_Home;
}

/// From the start of the program's work to the home screen over the battle, in processor time on every thread.
void launchToHome(benchmark::State& state) {
    const std::string& folder = returningPlayer();
    for (auto _ : state) {
        GameRun game(settingsFor(folder));
        game.start();
        if (!game.runUntil(isAtHome, 60))
            state.SkipWithError("the home screen did not come");
        state.PauseTiming();
        game.stop();
        state.ResumeTiming();
    }
    state.counters["residentMB"] = residentMegabytes();
}
BENCHMARK(launchToHome)->MeasureProcessCPUTime()->Iterations(5)->Unit(benchmark::kMillisecond);

/// A frame of the home screen over an ordinary battle, up to its triangles: the game's own work, without the pixels.
void homeFrame(benchmark::State& state) {
    GameRun game(settingsFor(returningPlayer()));
    Player player(game);
    game.start();
    Shortcuts::reachHome(game, player);
    game.setDrawing(true);
    game.runFor(5);
    int viewsDrawn = 0;
    for (auto _ : state) {
        game.runFrame();
        viewsDrawn += Engine::Renderer::instance().stats().viewsDrawn;
    }
    const Engine::RenderStats stats = Engine::Renderer::instance().stats();
    state.counters["viewsDrawn"] = benchmark::Counter(viewsDrawn, benchmark::Counter::kAvgIterations);
    state.counters["drawCalls"] = static_cast<double>(stats.drawCalls);
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["residentMB"] = residentMegabytes();
}
BENCHMARK(homeFrame)->Iterations(1800)->Unit(benchmark::kMicrosecond);

/// Counts what each list asks of a device and draws nothing.
class CountingDevice final : public Engine::RenderDevice {
public:
    void draw(const Engine::DrawList& list, const std::shared_ptr<Engine::Texture>& target,
              Engine::Rgba8 /*background*/) override {
        Engine::countDrawing(list, work);
        ++work.targets;
        std::erase_if(drawnInto, [](const auto& each) { return each.expired(); });
        if (target && !holds(*target))
            drawnInto.push_back(target);
    }
    void drawOver(const Engine::DrawList& list, const std::shared_ptr<Engine::Texture>& /*target*/,
                  std::span<const Engine::PixelRect> /*regions*/, Engine::Rgba8 /*background*/) override {
        Engine::countDrawing(list, work);
        ++work.targets;
    }
    bool holds(const Engine::Texture& target) const override {
        return std::ranges::any_of(drawnInto, [&](const auto& each) { return each.lock().get() == &target; });
    }
    void present() override { shown = std::exchange(work, {}); }
    Engine::DeviceWork lastFrameWork() const override { return shown; }

private:
    Engine::DeviceWork work;
    Engine::DeviceWork shown;
    std::vector<std::weak_ptr<Engine::Texture>> drawnInto; ///< render textures, as a device holds their pixels
};

/// What a frame of the home screen over an ordinary battle asks a device to fill, in screens: on average, of it
/// pixels of triangles that are not opaque, and in the heaviest frame. A driver that draws on the processor takes
/// about as long as that. `targets` are the lists drawn a frame, the screen's among them.
void homeFill(benchmark::State& state) {
    GameRun game(settingsFor(returningPlayer()));
    Player player(game);
    game.start();
    Shortcuts::reachHome(game, player);
    game.runFor(5);
    CountingDevice device;
    Engine::Renderer& renderer = Engine::Renderer::instance();
    const auto screens = [](std::int64_t pixels) { return double(pixels) / (phoneScreen.x * phoneScreen.y); };
    double filled = 0, faded = 0, heaviest = 0;
    int targets = 0;
    for (auto _ : state) {
        game.runFrame();
        renderer.render(device, phoneScreen.x, phoneScreen.y);
        const Engine::DeviceWork& work = renderer.stats().device;
        filled += screens(work.filledPixels);
        faded += screens(work.fadedPixels);
        heaviest = std::max(heaviest, screens(work.filledPixels));
        targets += work.targets;
    }
    state.counters["filled"] = benchmark::Counter(filled, benchmark::Counter::kAvgIterations);
    state.counters["faded"] = benchmark::Counter(faded, benchmark::Counter::kAvgIterations);
    state.counters["heaviest"] = heaviest;
    state.counters["targets"] = benchmark::Counter(targets, benchmark::Counter::kAvgIterations);
}
BENCHMARK(homeFill)->Iterations(1800)->Unit(benchmark::kMicrosecond);

/// Launches the game, reaches the home screen and lets it draw for a few seconds.
void settleAtHome(GameRun& game, Player& player) {
    game.start();
    Shortcuts::reachHome(game, player);
    game.setDrawing(true);
    game.runFor(3);
}

/// How a screen is opened from the home screen, or the battle behind it changed. `Notice` asks the notice of rewards
/// for what the opener names, as a reset of the traits gives its orbs back.
enum class Opening { Tap, Shortcut, StageRestart, StageChange, SoftRestart, Notice };

/// A frame of a screen's opening. Kept out of line, and not left by a jump, so that an instruction count can be
/// limited to those frames and taken after each of them.
[[gnu::noinline]] void openingFrame(GameRun& game) {
    game.runFrame();
    benchmark::ClobberMemory();
}

/// Runs opening frames until `condition` holds, for at most that many seconds at sixty frames a second.
bool openingFramesUntil(GameRun& game, const std::function<bool()>& condition, double seconds) {
    for (double left = seconds; !condition(); left -= 1.0 / 60) {
        if (left < 1e-6)
            return false;
        openingFrame(game);
    }
    return true;
}

/// A tap as the scripted player makes it, its frames counted among the opening's.
void openingTap(GameRun& game, Engine::Vec2 point) {
    using Kind = Engine::HostEvent::Kind;
    game.host().inject({.kind = Kind::PointerMove, .position = point});
    game.host().inject({.kind = Kind::PointerDown, .position = point});
    openingFrame(game);
    game.host().inject({.kind = Kind::PointerUp, .position = point});
    openingFrame(game);
    openingFrame(game);
}

const std::string& freshWindowRunPlayer();

/// A copy of the returning player's save that no run has changed yet: a run saves the stage that it goes to, and the
/// next would find itself there already, with nothing left to load.
const std::string& freshReturningPlayer() {
    static const ScratchFolder scratch;
    static const std::string copy = scratch.path + "/player";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(returningPlayer(), copy, std::filesystem::copy_options::recursive);
    return copy;
}

/// The frame time below which that share of `times` lies, by the nearest rank, in milliseconds; 0 for none.
double percentileOf(std::vector<float> times, double share) {
    if (times.empty())
        return 0;
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(times.size())));
    const auto nth = times.begin() + static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(rank, 1, times.size()) - 1);
    std::nth_element(times.begin(), nth, times.end());
    return *nth;
}

/// How the game's scenes run: three times, each timed by the case itself, in milliseconds.
void threeTimedRuns(benchmark::internal::Benchmark* scene) {
    scene->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

/// The longest frame from the tap that opens a screen until it has been shown for a second, on its first opening
/// since the launch; the home screen has settled for a few seconds before. The time reported is that frame's. Without
/// a path to wait for, the screen is shown once its state is the current one. A stage change goes to the first stage of
/// the next world, with its new scenery and enemies, from inside a frame as a won stage goes on; a soft restart, also
/// made inside a frame, waits for the home screen to come back. "p99" is the frame below which 99 in a hundred of those
/// frames lie, on average over the runs. A popup of a screen is tapped open over that screen (`over`), once it has been
/// shown for a few seconds; so is the notice of rewards asked for, as the traits' reset asks for it over their screen.
/// `save` gives the folder played from. "pictures" is how long the picture workers ran over those frames, in
/// milliseconds: what the opening ordered of them, which in a window shares the processors with its frames. "made" is
/// how many pictures those frames rasterised themselves, and "missed" how many they lacked as they drew them and
/// ordered then, showing them a frame or more later.
void firstOpening(benchmark::State& state, Opening opening, const std::string& opener, const std::string& shownPath,
                  const std::string& over = "", const std::string& (*save)() = returningPlayer) {
    double p99Sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameRun game(settingsFor(save()));
        Player player(game);
        settleAtHome(game, player); // the home screen's own first frames are not the opening's
        if (!over.empty()) {
            Shortcuts::goTo(over, {});
            game.runFor(3);
        }
        const std::optional<Engine::Vec2> point =
            opening == Opening::Tap ? std::optional(player.reach(opener)) : std::nullopt;
        const GameState* target = GameStateMachine::instance().tryGetStateByName(opener);
        game.takeFrameTimes();
        ProcessorLoadReader load;
        const Engine::Renderer::PicturesInFrames picturesBefore = Engine::Renderer::instance().picturesInFrames();
        if (point)
            openingTap(game, *point);
        else if (opening == Opening::Shortcut)
            Shortcuts::goTo(opener, {});
        else if (opening == Opening::StageChange)
            // Inside a frame, as the task that follows a won stage makes the change: that frame carries the old
            // stage's release and the start of the new one's loads.
            UnscaledFrameTimeScheduler::Shared().addTask(0, [opener] { Shortcuts::clearStagesBefore(opener); });
        else if (opening == Opening::SoftRestart)
            // As the answer to the error dialog makes it, inside a frame, which carries all that the restart clears.
            UnscaledFrameTimeScheduler::Shared().addTask(0, [] { GameStateMachine::instance().restartGame(); });
        else if (opening == Opening::Notice)
            Kelvo::Marchfall::UI::RewardNoticeUI::instance()
                .inquire(ZuGameEngine::Claims::give({opener}))
                .onFailure([] {});
        else
            Shortcuts::fightBoss();
        if (opening == Opening::SoftRestart)
            openingFrame(game); // it leaves the home screen first
        const auto isShown = [&] {
            if (opening == Opening::StageChange)
                return Shortcuts::currentStage() == opener;
            if (!shownPath.empty())
                return !findShown(shownPath).empty();
            return !target || GameStateMachine::instance().currentState() == target->stateId();
        };
        if (!openingFramesUntil(game, isShown, 10)) {
            state.ResumeTiming();
            state.SkipWithError("the screen did not open");
            break;
        }
        openingFramesUntil(
            game, [] { return false; }, opening == Opening::Tap || opening == Opening::Shortcut ? 1 : 3);
        const std::vector<float> times = game.takeFrameTimes();
        const float worst = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
        state.SetIterationTime(worst / 1000);
        state.counters["frames"] = static_cast<double>(times.size());
        p99Sum += percentileOf(times, 0.99);
        state.counters["p99"] = benchmark::Counter(p99Sum, benchmark::Counter::kAvgIterations);
        state.counters["pictures"] = load.sinceLast().picturesRunning;
        const Engine::Renderer::PicturesInFrames picturesAfter = Engine::Renderer::instance().picturesInFrames();
        state.counters["made"] = static_cast<double>(picturesAfter.made - picturesBefore.made);
        state.counters["missed"] = static_cast<double>(picturesAfter.missed - picturesBefore.missed);
        game.stop();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(firstOpening, heroes, Opening::Tap, "UI_Character", "HeroRow")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, formation, Opening::Tap, "UI_Formation", "FormationUI/Card")
    ->UseManualTime()
    ->Iterations(3);
// The player of the windowed runs: eighteen heroes, a full team and the strongest of them in it.
BENCHMARK_CAPTURE(firstOpening, formationLate, Opening::Tap, "UI_Formation", "FormationUI/Card", "",
                  freshWindowRunPlayer)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, summoning, Opening::Tap, "UI_Gacha", "GachaUI/RollButton")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, achievements, Opening::Shortcut, "UI_Achievement", "AchievementUI")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, powers, Opening::Shortcut, "UI_Traits", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, dungeons, Opening::Tap, "UI_Challenge", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, shop, Opening::Tap, "UI_Shop", "")->UseManualTime()->Iterations(3);
// The screens that the menu bars of the groups lead to, beside the tabs above.
BENCHMARK_CAPTURE(firstOpening, pets, Opening::Shortcut, "UI_Pet", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, codex, Opening::Shortcut, "UI_Codex", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, dailyDish, Opening::Shortcut, "UI_DailyDish", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, monthCard, Opening::Shortcut, "UI_MonthCard", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, potions, Opening::Shortcut, "UI_Potion", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, dishes, Opening::Shortcut, "UI_Dish", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, goods, Opening::Shortcut, "UI_GeneralGood", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, specialDungeons, Opening::Shortcut, "UI_SpecialDungeon", "")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, relics, Opening::Shortcut, "UI_Relics", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, influence, Opening::Shortcut, "UI_Influence", "")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, stages, Opening::Tap, "HomeUI/stageProgressButton", "StageSelectUI/confirmButton")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, currencies, Opening::Tap, "HomeMenuUI/softCurrency", "HomeMenuUI/currencyList/Card")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, summonDropRates, Opening::Tap, "GachaUI/detailButton", "GachaDropRateUI/Rates",
                  "UI_Gacha")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, traitsNotice, Opening::Notice, "currency(MasteryOrb,60)", "RewardNoticeUI", "UI_Traits")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, stageRestart, Opening::StageRestart, "", "", "", freshReturningPlayer)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, stageChange, Opening::StageChange, "world_2-21", "", "", freshReturningPlayer)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, softRestart, Opening::SoftRestart, "UI_Home", "", "", freshReturningPlayer)
    ->UseManualTime()
    ->Iterations(3);

/// A folder that holds the save of a collector: the returning player with eighteen heroes and ten pets, the strongest
/// of them in the team, and shards and currencies enough to advance each of them by a star several times.
const std::string& collector() {
    static const ScratchFolder scratch;
    static const std::string folder = [] {
        std::string made = scratch.path + "/collector";
        std::filesystem::copy(returningPlayer(), made, std::filesystem::copy_options::recursive);
        GameRun game(settingsFor(made));
        Player player(game);
        game.start();
        Shortcuts::reachHome(game, player);
        Shortcuts::clearStagesBefore("world_2-21");
        for (const char* currency : {"softCurrency,100000000", "hardCurrency,200000", "vuzidarozEXP,500000"})
            Shortcuts::give(std::string("currency(") + currency + ")");
        for (const int number : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1015, 1016,
                                 1017, 1018, 1019, 1020}) {
            const std::string hero = "hero_" + std::to_string(number);
            Shortcuts::give("character(" + hero + ")");
            Shortcuts::give("characterShard(" + hero + ",500)");
        }
        for (const char* pet : {"pet_pudding", "pet_bumble", "pet_hopper", "pet_lambkin", "pet_batling", "pet_ember",
                                "pet_wisp", "pet_scout", "pet_pebble", "pet_sunny"}) {
            Shortcuts::give(std::string("pet(") + pet + ")");
            Shortcuts::give(std::string("petShard(") + pet + ",500)");
        }
        // A full team, as a player who has collected this much fields: each advance of a fighter or a pet then also
        // changes the stats of the squads in the battle and the team's power on the menu.
        Shortcuts::reachHome(game, player);
        Shortcuts::goTo("UI_Formation", {});
        for (const char* button : {"FormationUI/autoButton", "FormationUI/saveButton"}) {
            game.runFor(1);
            while (player.closeTopPopup(0)) // an offer may come up over the screen meanwhile
                game.runFor(1);
            player.tap(player.reach(button));
        }
        game.runFor(1);
        Shortcuts::goTo("UI_Home", {});
        Shortcuts::reachHome(game, player);
        Shortcuts::save(game);
        return made;
    }();
    return folder;
}

/// A folder that holds the save of the player whom the windowed frame runs play (`window_frames.py`), made as they make
/// it: an hour of play with every feature open, eighteen heroes and ten pets with shards to advance them, six days of
/// logins with their letters, a full team, and the battle on the third world's last stage. Its collections, quests and
/// mail are a late player's, and each change that a tap makes is heard by far more than in the saves above. The save
/// ends a few minutes before the clock that the benchmarks start from, as the runs' does.
const std::string& windowRunPlayer() {
    static const ScratchFolder scratch;
    static const std::string folder = [] {
        std::string made = scratch.path + "/late";
        std::ostringstream script;
        script << "play\n"
                  "give currency(softCurrency,100000000) currency(hardCurrency,50000)\n"
                  "autoplay 60\n"
                  "count AdvanceCharacterStar-hero_1002\n"
                  "give currency(softCurrency,1000000000) currency(hardCurrency,200000) currency(basicSummonTicket,400)"
                  " currency(basicVuzidarozTicket,200) currency(vuzidarozEXP,500000) currency(ArtifactsShard,200000)"
                  " currency(MasteryOrb,20000) currency(GoldVaultKey,3000) currency(ChallengeDungeonKey,50)"
                  " currency(ShardHollowKey,50) currency(MoonHuntTrail,50) consumable(chestSupply,50)"
                  " consumable(chestChoice,50) consumable(mealJerky,50)\n";
        for (const int number : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1015, 1016,
                                 1017, 1018, 1019, 1020})
            script << "give characterShard(hero_" << number << ",500)\n";
        for (const char* pet : {"pet_pudding", "pet_bumble", "pet_hopper", "pet_lambkin", "pet_batling", "pet_ember",
                                "pet_wisp", "pet_scout", "pet_pebble", "pet_sunny"})
            script << "give petShard(" << pet << ",500)\n";
        for (const char* relic :
             {"relic_ember_flask", "relic_iron_buckle", "relic_fletch_charm", "relic_hearthstone", "relic_drill_horn"})
            script << "give relicShard(" << relic << ",20)\n";
        script << "save\n";
        for (int day = 0; day < 6; ++day)
            script << "relaunch 86400\nplay\n";
        script << "goto UI_Formation\nwait 1.5\ntap FormationUI/autoButton\nwait 1\ntap FormationUI/saveButton\n"
                  "wait 1\ngoto UI_Home\nprogress world_3-50\nsave\n";
        RunSettings settings = settingsFor(made);
        // The hour, the six days and a few minutes away before the clock of the benchmarks.
        settings.clock = settings.clock.addMinutes(-(60 + 6 * 24 * 60 + 10));
        std::istringstream commands(script.str());
        std::ostringstream output;
        if (const std::optional<std::string> failure = playScript(commands, "late player", settings, output))
            throwError<InvalidOperationException>("The late player could not be made: " + *failure);
        return made;
    }();
    return folder;
}

/// A copy of the collector's save that no run has changed yet: a run saves what it advances, and the next would find
/// the heroes a star further, or none left to advance.
const std::string& freshCollector() {
    static const ScratchFolder scratch;
    static const std::string copy = scratch.path + "/collector";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(collector(), copy, std::filesystem::copy_options::recursive);
    return copy;
}

/// Likewise a copy of the save of `windowRunPlayer`.
const std::string& freshWindowRunPlayer() {
    static const ScratchFolder scratch;
    static const std::string copy = scratch.path + "/late";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(windowRunPlayer(), copy, std::filesystem::copy_options::recursive);
    return copy;
}

/// The frame in which a tap's release clicks, and the two after it, in which a popup that the click asked for opens and
/// first shows its rows. Kept out of line, so that an instruction count can be limited to each by its name: each ends
/// on a mark of its own after the frame, so that the compiler neither folds them into one nor leaves them by a jump.
[[gnu::noinline]] void clickFrame(GameRun& game) {
    game.runFrame();
    benchmark::DoNotOptimize(1);
}
[[gnu::noinline]] void popupOpenFrame(GameRun& game) {
    game.runFrame();
    benchmark::DoNotOptimize(2);
}
[[gnu::noinline]] void popupRowsFrame(GameRun& game) {
    game.runFrame();
    benchmark::DoNotOptimize(3);
}

/// A frame of the list's first three seconds, which open it and then make its popup's view ahead. Kept out of line, so
/// that an instruction count can be dumped after each.
[[gnu::noinline]] void listFrame(GameRun& game) {
    game.runFrame();
    benchmark::DoNotOptimize(4);
}

/// The frames of a tap on a list's advance-all button, with every hero or pet of the collector able to advance: the
/// time reported is the longest of them, the one that runs the advances; "worstAfter" is the longest frame of the
/// second that follows, its popup's opening included. "worstOpening" is the longest of the list's first three seconds,
/// and "worstSettled" the longest of them after its first quarter of a second: the frames that make the popup's view.
/// With `seenFirst`, that screen was opened for two seconds and left again before the list, as a player who looked at
/// the team first has it: what it keeps while hidden then hears of every advance. `save` gives the folder played from.
/// With `pageFirst`, the list's first hero has had their page opened first, as the windowed rounds do: a level, a star,
/// the story, the accessories, the stats and the level reset's popup, each closed again, and the page too; what those
/// keep while hidden hears of the advances as well.
void advanceAll(benchmark::State& state, const std::string& screen, const std::string& button,
                const std::string& resultPopup, const std::string& seenFirst = "",
                const std::string& (*save)() = freshCollector, bool pageFirst = false) {
    constexpr int listFrames = 180;
    constexpr std::ptrdiff_t openingFrames = 15;
    for (auto _ : state) {
        state.PauseTiming();
        GameRun game(settingsFor(save()));
        Player player(game);
        settleAtHome(game, player);
        if (!seenFirst.empty()) {
            Shortcuts::goTo(seenFirst, {});
            game.runFor(2);
            Shortcuts::goTo("UI_Home", {});
            game.runFor(1);
        }
        game.takeFrameTimes();
        Shortcuts::goTo(screen, {});
        for (int frame = 0; frame < listFrames; ++frame)
            listFrame(game);
        const std::vector<float> opening = game.takeFrameTimes();
        if (pageFirst) {
            const auto tapped = [&](const std::string& path) {
                player.tap(player.reach(path));
                game.runFor(1.5);
            };
            const auto back = [&] {
                player.pressKey(Engine::Key::Escape);
                game.runFor(1);
            };
            tapped("HeroRow");
            tapped("levelUpButton");
            tapped("advanceButton");
            back();
            game.runFor(2); // the offer that a star may bring
            if (!findShown("PopupBundleUI").empty())
                back();
            for (const char* popup : {"storyButton", "accessoryButton"}) {
                tapped(popup);
                back();
            }
            tapped("detailButton");
            tapped("resetButton");
            back();
            back();
        }
        const Engine::Vec2 point = player.reach(button);
        game.takeFrameTimes();
        game.host().inject({.kind = Engine::HostEvent::Kind::PointerMove, .position = point});
        game.host().inject({.kind = Engine::HostEvent::Kind::PointerDown, .position = point});
        game.runFrame();
        game.host().inject({.kind = Engine::HostEvent::Kind::PointerUp, .position = point});
        clickFrame(game);
        popupOpenFrame(game);
        popupRowsFrame(game);
        const std::vector<float> tap = game.takeFrameTimes();
        game.runFor(1);
        const std::vector<float> after = game.takeFrameTimes();
        if (findShown(resultPopup).empty()) {
            state.ResumeTiming();
            state.SkipWithError("nothing was advanced");
            break;
        }
        state.SetIterationTime((tap.empty() ? 0 : *std::max_element(tap.begin(), tap.end())) / 1000);
        state.counters["worstAfter"] = after.empty() ? 0 : *std::max_element(after.begin(), after.end());
        state.counters["worstOpening"] = opening.empty() ? 0 : *std::max_element(opening.begin(), opening.end());
        state.counters["worstSettled"] = std::ssize(opening) <= openingFrames
                                             ? 0
                                             : *std::max_element(opening.begin() + openingFrames, opening.end());
        game.stop();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(advanceAll, heroes, "UI_Character", "advanceAllButton", "CharacterAdvanceAllResultUI")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(advanceAll, pets, "UI_Pet", "PetUI/advanceAllButton", "PetAdvanceAllResultUI")
    ->UseManualTime()
    ->Iterations(3);
// The player of the windowed runs, whose advances are heard by more.
BENCHMARK_CAPTURE(advanceAll, heroesLate, "UI_Character", "advanceAllButton", "CharacterAdvanceAllResultUI", "",
                  freshWindowRunPlayer)
    ->UseManualTime()
    ->Iterations(3);
// As the windowed rounds play it: the late player, a hero's page seen first.
BENCHMARK_CAPTURE(advanceAll, heroesLateAfterPage, "UI_Character", "advanceAllButton", "CharacterAdvanceAllResultUI",
                  "", freshWindowRunPlayer, true)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(advanceAll, heroesAfterTeam, "UI_Character", "advanceAllButton", "CharacterAdvanceAllResultUI",
                  "UI_Formation")
    ->UseManualTime()
    ->Iterations(3);

/// Kept out of line, so that an instruction count can be limited to it.
[[gnu::noinline]] void idleFrame(GameRun& game) {
    game.runFrame();
}

/// A frame of a screen that the player only looks at, over the battle, up to its triangles: the game's own work,
/// without the pixels. The screen is opened from the home screen (a popup over the screen named `over`) and has been
/// shown for a few seconds. The home screen itself is the anchor. "collections" is how often a frame walked the
/// canvases' hierarchy to collect what they draw.
void idleScreenFrame(benchmark::State& state, const std::string& screen, const std::string& popupButton = "") {
    GameRun game(settingsFor(returningPlayer()));
    Player player(game);
    settleAtHome(game, player);
    if (!screen.empty())
        Shortcuts::goTo(screen, {});
    game.runFor(3);
    if (!popupButton.empty()) {
        player.tap(player.reach(popupButton));
        game.runFor(3);
    }
    int viewsDrawn = 0;
    const std::uint64_t collectionsBefore = Engine::CanvasSystem::collectionCount();
    for (auto _ : state) {
        idleFrame(game);
        viewsDrawn += Engine::Renderer::instance().stats().viewsDrawn;
    }
    state.counters["viewsDrawn"] = benchmark::Counter(viewsDrawn, benchmark::Counter::kAvgIterations);
    state.counters["collections"] = benchmark::Counter(
        double(Engine::CanvasSystem::collectionCount() - collectionsBefore), benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = static_cast<double>(Engine::Renderer::instance().stats().triangles);
}
BENCHMARK_CAPTURE(idleScreenFrame, home, "")->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(idleScreenFrame, heroes, "UI_Character")->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(idleScreenFrame, summoning, "UI_Gacha")->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(idleScreenFrame, achievements, "UI_Achievement")->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(idleScreenFrame, dropRates, "UI_Gacha", "GachaUI/detailButton")
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
// A hero's page standing over the heroes' list, its figure moving.
BENCHMARK_CAPTURE(idleScreenFrame, heroPage, "UI_Character", "HeroRow")->Iterations(600)->Unit(benchmark::kMicrosecond);

/// The window device's comparison of a frame's list with the one before it (`DrawnFrame::changesFor`), over the lists
/// of a hero's page as it opens over the heroes' list and for two and a half seconds after, recorded at 540 by 960
/// without a window: the time reported is one list's comparison, "triangles" a list's on average. "copied" is the
/// anchor, in microseconds: copying the same list's vertices and indices alone, as the comparison keeps them.
void frameComparison(benchmark::State& state) {
    constexpr Engine::Vec2i size{540, 960};
    RunSettings settings = settingsFor(returningPlayer());
    settings.launch.screenSize = size;
    GameRun game(settings);
    Player player(game);
    settleAtHome(game, player);
    Shortcuts::goTo("UI_Character", {});
    game.runFor(3);
    game.setDrawing(false); // the lists are recorded here, once a frame
    player.tap(player.reach("HeroRow"));
    std::vector<Engine::DrawList> lists;
    std::int64_t triangles = 0;
    for (int frame = 0; frame < 150; ++frame) {
        game.runFrame();
        lists.push_back(Engine::Renderer::instance().record(size.x, size.y));
        for (const Engine::DrawBatch& batch : lists.back().batches())
            triangles += batch.indexCount / 3;
    }
    game.stop();
    const auto sourcesOf = [](const Engine::DrawList& list, std::vector<Engine::DrawnFrame::Source>& sources) {
        sources.clear();
        for (const Engine::DrawBatch& batch : list.batches())
            sources.push_back({batch.texture.get(), 1});
    };
    Engine::DrawnFrame drawn;
    std::vector<Engine::DrawnFrame::Source> sources;
    std::size_t next = 0;
    for (auto _ : state) {
        const Engine::DrawList& list = lists[next++ % lists.size()];
        sourcesOf(list, sources);
        benchmark::DoNotOptimize(drawn.changesFor(list, sources, {}));
    }
    // The anchor, over as many lists.
    std::vector<Engine::DrawVertex> vertices;
    std::vector<int> indices;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < next; ++i) {
        const Engine::DrawList& list = lists[i % lists.size()];
        sourcesOf(list, sources);
        vertices.assign(list.vertices().begin(), list.vertices().end());
        indices.assign(list.indices().begin(), list.indices().end());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    const double copied = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.counters["copied"] = next > 0 ? copied / double(next) : 0;
    state.counters["triangles"] = double(triangles) / double(lists.size());
}
BENCHMARK(frameComparison)->Iterations(3000)->Unit(benchmark::kMicrosecond);

/// Opens a hero's page from the heroes' list, as a player does, and lets it settle.
void openHeroPage(GameRun& game, Player& player) {
    settleAtHome(game, player);
    Shortcuts::goTo("UI_Character", {});
    game.runFor(3);
    player.tap(player.reach("HeroRow"));
    game.runFor(2);
}

/// Kept out of line, so that an instruction count can be limited to it.
[[gnu::noinline]] void tapFrame(Player& player, Engine::Vec2 point) {
    player.tap(point);
}

/// The frame of a tap on an arrow of a hero's page, which shows the hero beside in its place: the time reported is
/// that frame's, "worstAfter" the longest frame of the second that follows. The taps go back and forth between the
/// first two heroes of the list, both owned and each shown before.
void heroPageTurn(benchmark::State& state) {
    GameRun game(settingsFor(collector()));
    Player player(game);
    openHeroPage(game, player);
    game.setDrawing(true);
    const Engine::Vec2 arrows[] = {player.reach("CharacterDetailUI/nextButton"),
                                   player.reach("CharacterDetailUI/previousButton")};
    for (int tap = 0; tap < 4; ++tap) {
        player.tap(arrows[tap % 2]);
        game.runFor(0.5);
    }
    int taps = 0;
    for (auto _ : state) {
        game.takeFrameTimes();
        tapFrame(player, arrows[taps++ % 2]);
        const std::vector<float> tap = game.takeFrameTimes();
        game.runFor(1);
        const std::vector<float> after = game.takeFrameTimes();
        state.SetIterationTime((tap.empty() ? 0 : tap.back()) / 1000);
        state.counters["worstAfter"] = std::max(state.counters["worstAfter"].value,
                                                after.empty() ? 0.0 : *std::max_element(after.begin(), after.end()));
    }
}
BENCHMARK(heroPageTurn)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

/// The frames from a tap on a row of the heroes' list until the hero's page has been shown for a second; the time
/// reported is the longest of them, "heaviestFill" the most that one of them asks a device to fill, in screens (the
/// page fades in over the list). The page is closed again between taps: the first tap opens it for the first time
/// since the launch, the later ones again.
void heroPageOpening(benchmark::State& state) {
    GameRun game(settingsFor(collector()));
    Player player(game);
    settleAtHome(game, player);
    Shortcuts::goTo("UI_Character", {});
    game.runFor(3);
    game.setDrawing(true);
    CountingDevice device;
    Engine::Renderer& renderer = Engine::Renderer::instance();
    const Engine::Vec2 row = player.reach("HeroRow");
    double heaviest = 0;
    for (auto _ : state) {
        game.takeFrameTimes();
        tapFrame(player, row);
        for (int frame = 0; frame < 60; ++frame) {
            renderer.render(device, phoneScreen.x, phoneScreen.y);
            heaviest =
                std::max(heaviest, double(renderer.stats().device.filledPixels) / (phoneScreen.x * phoneScreen.y));
            game.runFrame();
        }
        const std::vector<float> times = game.takeFrameTimes();
        state.SetIterationTime(*std::max_element(times.begin(), times.end()) / 1000);
        player.pressKey(Engine::Key::Escape);
        game.runFor(1);
    }
    state.counters["heaviestFill"] = heaviest;
}
BENCHMARK(heroPageOpening)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

/// A folder that holds the save of the collector with what the powers ask for: mastery orbs for traits, and the shards
/// of the relics of the first summon level with fragments and gold to level them.
const std::string& empowered() {
    static const ScratchFolder scratch;
    static const std::string folder = [] {
        std::string made = scratch.path + "/empowered";
        std::filesystem::copy(collector(), made, std::filesystem::copy_options::recursive);
        GameRun game(settingsFor(made));
        Player player(game);
        game.start();
        Shortcuts::reachHome(game, player);
        for (const char* item :
             {"currency(softCurrency,1000000000)", "currency(ArtifactsShard,200000)", "currency(MasteryOrb,20000)"})
            Shortcuts::give(item);
        for (const char* relic :
             {"relic_ember_flask", "relic_iron_buckle", "relic_fletch_charm", "relic_hearthstone", "relic_drill_horn"})
            Shortcuts::give(std::string("relicShard(") + relic + ",20)");
        Shortcuts::reachHome(game, player);
        Shortcuts::save(game);
        return made;
    }();
    return folder;
}

/// Kept out of line, as are the two below, so that an instruction count can be limited to a tap's frames or to the
/// second after it, and told a frame at a time.
[[gnu::noinline]] void frameAfterTap(GameRun& game) {
    game.runFrame();
    benchmark::ClobberMemory(); // not left by a jump, so that a count can be taken after each of them
}

[[gnu::noinline]] void secondAfterTap(GameRun& game) {
    for (int frame = 0; frame < 60; ++frame)
        frameAfterTap(game);
}

/// A frame that begins with a pointer's event.
[[gnu::noinline]] void pointerFrame(GameRun& game, Engine::HostEvent::Kind kind, Engine::Vec2 point) {
    game.host().inject({.kind = kind, .position = point});
    game.runFrame();
    benchmark::ClobberMemory();
}

/// A tap as the player's hands make it, a frame at a time: the press, the release that runs the click, and the frame
/// after it. A press held for `heldSeconds` has the frames of the hold between them, at sixty a second.
[[gnu::noinline]] void tapFrames(GameRun& game, Engine::Vec2 point, double heldSeconds = 0) {
    using Kind = Engine::HostEvent::Kind;
    game.host().inject({.kind = Kind::PointerMove, .position = point});
    pointerFrame(game, Kind::PointerDown, point);
    for (int frame = 0; frame < static_cast<int>(heldSeconds * 60); ++frame)
        frameAfterTap(game);
    pointerFrame(game, Kind::PointerUp, point);
    frameAfterTap(game);
}

/// A run of the game from its own copy of the save of `empowered`, which it writes what it does into, settled on the
/// home screen and then on `screen` for three seconds.
struct EmpoweredRun {
    explicit EmpoweredRun(const std::string& screen) : game(settingsFor(copied())), player(game) {
        settleAtHome(game, player);
        Shortcuts::goTo(screen, {});
        game.runFor(3);
    }

    const std::string& copied() {
        std::filesystem::copy(empowered(), folder, std::filesystem::copy_options::recursive);
        return folder;
    }

    const ScratchFolder scratch;
    const std::string folder = scratch.path + "/player";
    GameRun game;
    Player player;
};

/// The frames of one tap on a screen of the menu, on the screen's first opening since the launch of the game: the
/// screen is opened and settles, the taps of `before` are made a second and a half apart, and then the tap on `tapped`:
/// the time reported is the longest of its frames (the press, the release that runs its click, and the one after),
/// "worstAfter" the longest frame of the second that follows, a popup's opening included. With `heldSeconds` the press
/// is held that long, and the hold's frames are the tap's.
void screenTap(benchmark::State& state, const std::string& screen, const std::vector<std::string>& before,
               const std::string& tapped, double heldSeconds = 0) {
    for (auto _ : state) {
        state.PauseTiming();
        EmpoweredRun run(screen);
        GameRun& game = run.game;
        Player& player = run.player;
        for (const std::string& path : before) {
            player.tap(player.reach(path));
            game.runFor(1.5);
        }
        const Engine::Vec2 point = player.reach(tapped);
        game.takeFrameTimes();
        tapFrames(game, point, heldSeconds);
        const std::vector<float> tap = game.takeFrameTimes();
        secondAfterTap(game);
        const std::vector<float> after = game.takeFrameTimes();
        state.SetIterationTime((tap.empty() ? 0 : *std::max_element(tap.begin(), tap.end())) / 1000);
        state.counters["worstAfter"] = after.empty() ? 0 : *std::max_element(after.begin(), after.end());
        game.stop();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(screenTap, relicsLevelUpAll, "UI_Relics", {}, "levelUpAllButton")->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(screenTap, achievementsWeekly, "UI_Achievement", {}, "Weekly")->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(screenTap, traitNode, "UI_Traits", {}, "Nodes[1]/Place[10]")->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(screenTap, traitsReset, "UI_Traits",
                  {"Nodes[1]/Place[10]", "traitSkillDetailUI/upgradeButton", "TraitUpgradeResultUI/Ok",
                   "TraitUI/resetAllButton"},
                  "ConfirmCurrencyMessageUI/confirmButton")
    ->Apply(threeTimedRuns);

BENCHMARK_CAPTURE(screenTap, relicsSummonMultiple, "UI_Relics", {}, "summonMultipleRelicsButton")
    ->Apply(threeTimedRuns);

// Taps that open a screen or a popup for the first time since the launch, from the screen that leads to it.
BENCHMARK_CAPTURE(screenTap, teamHeroDetail, "UI_Formation", {}, "FormationUI/detailButton")->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(screenTap, heroesPets, "UI_Character", {}, "HomeMenuUI/menuBar/Tab[3]")->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(screenTap, traitsRelics, "UI_Traits", {}, "HomeMenuUI/menuBar/Tab[2]")->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(screenTap, homeStages, "UI_Home", {}, "HomeUI/stageProgressButton")->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(screenTap, homeSettings, "UI_Home", {}, "HomeUI/settingButton")->Apply(threeTimedRuns);
// The hold on a fighter's slot that shows its stats: the second fighter, as the first has fallen by then.
BENCHMARK_CAPTURE(screenTap, homeFighterStats, "UI_Home", {}, "HomeUI/FormationSlot[2]", 1.5)->Apply(threeTimedRuns);

/// The frames of a tap on the victory of a side dungeon's level, from the save of `windowRunPlayer`: the dungeon is
/// entered from its card and fought until its victory has been shown for a second. `Leave` ends the dungeon: its battle
/// goes, the stage's comes back behind the screens and the dungeon's detail opens again; `Next` goes on to the next
/// level's battle in its place. The time reported is the longest of the tap's frames (the press, the release that runs
/// its click, and the one after), "worstAfter" the longest frame of the second that follows. "worstSettled" is the
/// longest frame of the victory's last half second before the tap, the anchor: the dungeon's ordinary frame.
enum class VictoryChoice { Leave, Next };

void sideDungeonVictory(benchmark::State& state, VictoryChoice choice) {
    for (auto _ : state) {
        state.PauseTiming();
        GameRun game(settingsFor(freshWindowRunPlayer()));
        Player player(game);
        settleAtHome(game, player);
        Shortcuts::goTo("UI_Challenge", {});
        game.runFor(2);
        player.tap(player.reach("DungeonCard"));
        game.runFor(1.5);
        player.tap(player.reach("enterButton"));
        if (!game.runUntil([] { return !findShown("SideDungeonVictoryUI").empty(); }, 120)) {
            state.ResumeTiming();
            state.SkipWithError("the dungeon was not won");
            break;
        }
        game.runFor(0.5);
        game.takeFrameTimes();
        game.runFor(0.5);
        const std::vector<float> settled = game.takeFrameTimes();
        const Engine::Vec2 point = player.reach(choice == VictoryChoice::Leave ? "SideDungeonVictoryUI/Leave"
                                                                               : "SideDungeonVictoryUI/nextButton");
        tapFrames(game, point);
        const std::vector<float> tap = game.takeFrameTimes();
        secondAfterTap(game);
        const std::vector<float> after = game.takeFrameTimes();
        const GameStateID expected =
            choice == VictoryChoice::Leave ? GameStateID::UI_SideDungeon : GameStateID::SIDE_DUNGEON_GAME;
        if (GameStateMachine::instance().currentState() != expected || !findShown("SideDungeonVictoryUI").empty()) {
            state.ResumeTiming();
            state.SkipWithError("the victory's choice did not lead on");
            break;
        }
        state.SetIterationTime((tap.empty() ? 0 : *std::max_element(tap.begin(), tap.end())) / 1000);
        state.counters["worstAfter"] = after.empty() ? 0 : *std::max_element(after.begin(), after.end());
        state.counters["worstSettled"] = settled.empty() ? 0 : *std::max_element(settled.begin(), settled.end());
        game.stop();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(sideDungeonVictory, leave, VictoryChoice::Leave)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(sideDungeonVictory, next, VictoryChoice::Next)->Apply(threeTimedRuns);

/// A frame of a summon's reveal, from the frame after the tap until the result offers its buttons again. Kept out of
/// line, so that an instruction count can be limited to those frames.
[[gnu::noinline]] void revealFrame(GameRun& game) {
    game.runFrame();
    benchmark::DoNotOptimize(5);
}

/// The frames of a tap on one of the summoning screen's roll buttons, from the save of `empowered`, and of the reveal
/// that follows, as the player sees it: each hero presented on its own is tapped on once it has shown for a second. The
/// time reported is the longest of the tap's frames (the press, the release that runs the roll, and the one after);
/// "worstAfter" is the longest frame of the second after the tap, in which the result opens, and "worstReveal" the
/// longest frame until the result offers its buttons again.
void summonTap(benchmark::State& state, const std::string& rollButton) {
    constexpr int presentedFrames = 60;
    constexpr int mostFrames = 60 * 60;
    for (auto _ : state) {
        state.PauseTiming();
        EmpoweredRun run("UI_Gacha"); // the result's view is made meanwhile
        GameRun& game = run.game;
        Player& player = run.player;
        const Engine::Vec2 point = player.reach(rollButton);
        game.takeFrameTimes();
        tapFrames(game, point);
        const std::vector<float> tap = game.takeFrameTimes();
        float worstAfter = 0, worstReveal = 0;
        int shownFor = 0, frame = 0;
        for (; frame < mostFrames && findShown("GachaResultUI/finish/closeButton").empty(); ++frame) {
            if (findShown("NewCharacterUI/Dim").empty()) {
                shownFor = 0;
            } else if (++shownFor == presentedFrames) {
                const Engine::Vec2 presented = player.reach("NewCharacterUI/Dim");
                game.host().inject({.kind = Engine::HostEvent::Kind::PointerMove, .position = presented});
                game.host().inject({.kind = Engine::HostEvent::Kind::PointerDown, .position = presented});
                revealFrame(game);
                game.host().inject({.kind = Engine::HostEvent::Kind::PointerUp, .position = presented});
            }
            revealFrame(game);
            for (const float time : game.takeFrameTimes()) {
                worstReveal = std::max(worstReveal, time);
                if (frame < 60)
                    worstAfter = std::max(worstAfter, time);
            }
        }
        if (frame == mostFrames) {
            state.ResumeTiming();
            state.SkipWithError("the result did not settle");
            break;
        }
        state.SetIterationTime((tap.empty() ? 0 : *std::max_element(tap.begin(), tap.end())) / 1000);
        state.counters["worstAfter"] = worstAfter;
        state.counters["worstReveal"] = worstReveal;
        state.counters["revealFrames"] = frame;
        game.stop();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(summonTap, one, "GachaUI/RollButton[1]")->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(summonTap, ten, "GachaUI/RollButton[2]")->Apply(threeTimedRuns);

/// A frame, and its drawing as a window draws it once a frame, in milliseconds: the time of the game's own frame and
/// that of the drawing, without the wait for the workers that virtual time adds. Kept out of line, so that an
/// instruction count can be limited to it.
[[gnu::noinline]] double popupFrame(GameRun& game, Engine::RenderDevice& device, Engine::Vec2i size) {
    game.takeFrameTimes();
    game.runFrame();
    const std::vector<float> own = game.takeFrameTimes();
    const auto start = std::chrono::steady_clock::now();
    Engine::Renderer::instance().render(device, size.x, size.y);
    return (own.empty() ? 0 : own.back()) +
           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// A popup that comes up over a screen, and what is under it.
enum class PopupOpening { HeroPage, BossBanner, SlotUnlock };

/// The frames from the moment a popup comes up until it has been shown for a second (the boss's banner for the two
/// seconds that it lasts), each drawn as the window draws it: the time reported is the longest of them, with its
/// drawing by a device that only counts; "heaviestFill" is the most that one of them asks a device to fill,
/// "openingFill" what the frames of its first quarter second fill on average and "shownFill" what the last fills, in
/// screens. The game is laid out for the window's size. The hero's page opens from the heroes' list, the others come
/// up over the home screen, with the battle moving behind them. The page is opened once before, as its first opening
/// has costs of its own (`firstOpening`).
void popupOpening(benchmark::State& state, PopupOpening popup) {
    constexpr Engine::Vec2i windowSize{540, 960};
    const auto screens = [&](std::int64_t pixels) { return double(pixels) / (windowSize.x * windowSize.y); };
    for (auto _ : state) {
        state.PauseTiming();
        RunSettings settings = settingsFor(popup == PopupOpening::HeroPage ? collector() : returningPlayer());
        settings.launch.screenSize = windowSize;
        GameRun game(settings);
        Player player(game);
        settleAtHome(game, player);
        if (popup == PopupOpening::HeroPage) {
            Shortcuts::goTo("UI_Character", {});
            game.runFor(3);
            player.tap(player.reach("HeroRow"));
            game.runFor(2);
            player.pressKey(Engine::Key::Escape);
            game.runFor(2);
        }
        game.setDrawing(false); // drawn below, as a window draws, once a frame
        CountingDevice device;
        Engine::Renderer& renderer = Engine::Renderer::instance();
        for (int frame = 0; frame < 60; ++frame) // a new device first fills every render texture
            popupFrame(game, device, windowSize);
        state.ResumeTiming();
        if (popup == PopupOpening::HeroPage)
            player.tap(player.reach("HeroRow"));
        else if (popup == PopupOpening::BossBanner)
            Shortcuts::fightBoss();
        else
            Kelvo::Marchfall::UI::UnlockFormationSlotUI::instance().showPanel();
        double heaviest = 0, opening = 0, worst = 0, last = 0;
        constexpr int openingFrames = 15;
        for (int frame = 0; frame < (popup == PopupOpening::BossBanner ? 130 : 60); ++frame) {
            worst = std::max(worst, popupFrame(game, device, windowSize));
            const double filled = screens(renderer.stats().device.filledPixels);
            heaviest = std::max(heaviest, filled);
            if (frame < openingFrames)
                opening += filled / openingFrames;
            last = filled;
        }
        state.SetIterationTime(worst / 1000);
        state.counters["heaviestFill"] = heaviest;
        state.counters["openingFill"] = opening;
        state.counters["shownFill"] = last;
        state.PauseTiming();
        game.stop();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(popupOpening, heroPage, PopupOpening::HeroPage)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupOpening, bossBanner, PopupOpening::BossBanner)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupOpening, slotUnlock, PopupOpening::SlotUnlock)->Apply(threeTimedRuns);

/// A frame back on the home screen after a screen that covered the battle, with its drawing by a device that only
/// counts. Kept out of line, so that an instruction count can be limited to those frames.
[[gnu::noinline]] double returnFrame(GameRun& game, Engine::RenderDevice& device, Engine::Vec2i size) {
    const double time = popupFrame(game, device, size);
    benchmark::DoNotOptimize(5);
    return time;
}

/// What covered the battle before the home screen shows it.
enum class HomeCover { Loading, Heroes };

/// The frames from the moment the home screen shows the battle again, after the launch's loading screens or after the
/// heroes' list covered it for twenty seconds, until it has been shown for a second, each drawn as the window draws
/// it: the time reported is the longest of them. The ground's picture is made then, while sprites may still be to
/// come: at the launch all of it, after the list the bands that the camera newly reaches, as the battle went on under
/// the cover. "returnFill" is what the first frames back (`returnFrames` of them) ask a device to fill, in all,
/// "secondFill" what all the frames of the second ask, "heaviestFill" the most that one of them asks, and "shownFill"
/// what the last fills, in screens.
void homeReturn(benchmark::State& state, HomeCover cover) {
    constexpr int returnFrames = 4;
    const auto screens = [](std::int64_t pixels) { return double(pixels) / (phoneScreen.x * phoneScreen.y); };
    for (auto _ : state) {
        state.PauseTiming();
        GameRun game(settingsFor(returningPlayer()));
        Player player(game);
        CountingDevice device;
        Engine::Renderer& renderer = Engine::Renderer::instance();
        if (cover == HomeCover::Loading) {
            game.start();
            for (int frame = 0; frame < 60 * 60 && !isAtHome(); ++frame)
                popupFrame(game, device, phoneScreen);
        } else {
            settleAtHome(game, player);
            game.setDrawing(false);                  // drawn below, as a window draws, once a frame
            for (int frame = 0; frame < 60; ++frame) // a new device first fills every render texture
                popupFrame(game, device, phoneScreen);
            Shortcuts::goTo("UI_Character", {});
            for (int frame = 0; frame < 20 * 60; ++frame)
                popupFrame(game, device, phoneScreen);
            player.pressKey(Engine::Key::Escape);
        }
        state.ResumeTiming();
        double returning = 0, second = 0, heaviest = 0, worst = 0, last = 0;
        for (int frame = 0; frame < 60; ++frame) {
            worst = std::max(worst, returnFrame(game, device, phoneScreen));
            const double filled = screens(renderer.stats().device.filledPixels);
            second += filled;
            heaviest = std::max(heaviest, filled);
            if (frame < returnFrames)
                returning += filled;
            last = filled;
        }
        state.SetIterationTime(worst / 1000);
        state.counters["returnFill"] = returning;
        state.counters["secondFill"] = second;
        state.counters["heaviestFill"] = heaviest;
        state.counters["shownFill"] = last;
        state.PauseTiming();
        const bool isHome = isAtHome();
        game.stop();
        state.ResumeTiming();
        if (!isHome) {
            state.SkipWithError("the home screen did not come");
            break;
        }
    }
}
BENCHMARK_CAPTURE(homeReturn, afterLoading, HomeCover::Loading)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(homeReturn, afterHeroes, HomeCover::Heroes)->Apply(threeTimedRuns);

/// The faults that the calling thread has taken so far on pages of memory new to the process: on the thread that
/// draws, each is a few microseconds of the frame, where the workers' are not.
std::int64_t threadPageFaults() {
    rusage usage{};
    return getrusage(RUSAGE_THREAD, &usage) == 0 ? std::int64_t{usage.ru_minflt} : 0;
}

/// A window of that size that does not wait for the display's refresh, or null when there is no display to open one
/// on, the benchmark then skipped with the reason.
std::unique_ptr<Engine::Host> benchmarkWindow(benchmark::State& state, Engine::Vec2i size) {
    setenv("SDL_RENDER_VSYNC", "0", 0);
    try {
        return Engine::openWindow({.title = "benchmark", .size = size});
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return nullptr;
    }
}

/// What a frame drawn with a window's device cost, in milliseconds: the time in the device's drawing calls and in
/// showing the frame, as the frame's times count the driver's, and the processor time of the thread that drew it. A
/// driver that draws on the processor on threads of its own does most of its work on them; with none
/// (`LP_NUM_THREADS=0`) it does all of it on the calling thread, whose processor time then varies far less with what
/// else the machine runs than the time does.
struct WindowFrameCost {
    double driver = 0;
    double processor = 0;
    /// Of `driver`, the time in the drawing calls. A driver that draws on threads of its own is waited for in the
    /// first call that needs what they are still drawing (a target drawn into earlier in the frame, say), which can be
    /// any call that sends the queued drawing on, so the split says where the waiting fell rather than what it cost.
    double drawing = 0;
    /// Of `processor`, spent after the frame was shown drawing render textures for the next one.
    double ahead = 0;
    /// The page faults that the thread that drew took in the frame, in the game's work and in the driver's calls,
    /// where the caller counts them.
    std::int64_t faults = 0;
};

/// Draws a frame with a window's device and shows it; `isStarted` where the frame was begun before the game's own work,
/// as a window begins it.
WindowFrameCost windowFrame(Engine::WindowDevice& device, Engine::Vec2i size, bool isStarted = false) {
    const double processorBefore = threadMilliseconds();
    if (!isStarted)
        device.startFrame();
    Engine::Renderer& renderer = Engine::Renderer::instance();
    renderer.render(device, size.x, size.y);
    const auto driver = renderer.stats().drawingTime + renderer.stats().presentingTime;
    return {std::chrono::duration<double, std::milli>(driver).count(), threadMilliseconds() - processorBefore,
            std::chrono::duration<double, std::milli>(renderer.stats().drawingTime).count(),
            std::chrono::duration<double, std::milli>(renderer.stats().drawingAheadTime).count()};
}

/// What a window's graphics driver is asked to draw: a screen over the battle, or a popup that comes up over one: a
/// hero's page over the heroes' list or over the team's screen, the heroes' advance-all result, the notice of rewards
/// over the side dungeons, as a sweep shows it, or the chances of a summoning page over the summoning screen; or a
/// screen that the player looks at, the heroes' list or the pets' collection, from its fourth second on, or the
/// summoning screen as its tab opens it; or from the back key that closes a popup over a screen (a hero's page, the
/// pets' collection effects, the chances of a summoning page), which fades out over the whole screen; or a side
/// dungeon, its boss moving, from its third second on; or the team's screen standing, from its fourth second on; or a
/// hero's page over the team's screen again, after a round of other screens since it was first opened
/// (`HeroDetailAfterRound`); or the notice of what a reset of the traits gave back, over the traits screen
/// (`TraitsNotice`).
enum class DriverScene {
    Home,
    HeroPage,
    AdvanceAll,
    HeroDetail,
    RewardNotice,
    Heroes,
    Pets,
    HeroesAfterPage,
    PetsAfterPopup,
    Summon,
    SummonRates,
    SummonRatesClosing,
    SideDungeon,
    // The team's screen standing, from its fourth second on.
    Team,
    HeroDetailAfterRound,
    // The notice of what a reset of the traits gave back, over the traits screen, from the moment it is asked for.
    TraitsNotice,
    // A hero's page as the windowed run opens it, a second and a half after its screen: over the heroes' list or over
    // the team, at its first opening, or over the list again after half a minute at home, in which the pictures that
    // only the page shows have gone from the sprite pages.
    HeroPageFirst,
    HeroDetailFirst,
    HeroPageLater
};

/// The driver's time for each frame from the moment a popup comes up until it has been shown for a second, as a window
/// draws them, at the window's size and without waiting for the display's refresh: the time reported is the average
/// frame's, "worst" the longest, "processor" the processor time of the thread that drew them (`WindowFrameCost`), with
/// what the frames asked of the device on average ("batches", and in screens "filled", "scaled", "redrawn"). A hero's
/// page is opened once before, so that its pictures are made and the device holds them. The home screen, its frames
/// over the battle, is the anchor. Needs a display: under `xvfb-run -a -s '-screen 0 1080x1920x24'`.
/// "drawing" is the average frame's time in the drawing calls, the rest of it going in showing the frame; "ahead" the
/// time after showing it spent drawing a figure's render texture for the next frame, which the driver's time leaves out
/// and "processor" counts; "faults" the page faults that the thread took in the average frame, in the game's work and
/// the driver's calls, and "mostFaults" in the frame with the most; "driver1" to "driver6", "filled1" to "filled6" and
/// "redrawn1" to "redrawn6" the driver's time, the screens that the lists filled and those redrawn in each of the first
/// six frames, the whole of a fade's.
/// "busiest" is the longest frame, the game's own work and the driver's, and "ownWorst" the most of the game's own
/// work in a frame; "pictures5" how long the picture workers ran over the first five frames, in milliseconds, and
/// "workerFaults5" the page faults that they and the program's other threads took then, as what they make meanwhile
/// slows the main thread and the driver's.
void popupDriver(benchmark::State& state, DriverScene scene) {
    constexpr Engine::Vec2i windowSize{540, 960};
    constexpr int framesShown = 60;
    const auto screens = [&](std::int64_t pixels) { return double(pixels) / (windowSize.x * windowSize.y); };
    const std::unique_ptr<Engine::Host> window = benchmarkWindow(state, windowSize);
    if (!window)
        return;
    Engine::RenderDevice& device = *window->renderDevice();
    device.startCountingDrawing();
    // A frame drawn by the window's device, as the window draws it.
    const auto drawnFrame = [&](GameRun& game) {
        const std::int64_t faultsBefore = threadPageFaults();
        window->takeEvents();
        game.runFrame();
        WindowFrameCost cost = windowFrame(static_cast<Engine::WindowDevice&>(device), windowSize);
        cost.faults = threadPageFaults() - faultsBefore;
        return cost;
    };
    const auto drawnFor = [&](GameRun& game, double seconds) {
        for (int frame = 0; frame < int(seconds * 60); ++frame)
            drawnFrame(game);
    };
    double worst = 0, processor = 0, drawing = 0, ahead = 0, batches = 0, filled = 0, scaled = 0, redrawn = 0;
    double faults = 0, mostFaults = 0;
    // The longest frame, its own work and the driver's, and the longest of its own work alone; what the picture
    // workers ran in the first frames, and the faults that they and the program's other threads took, summed over the
    // iterations.
    constexpr int framesFirst = 5;
    double busiest = 0, ownWorst = 0, picturesFirst = 0, workerFaultsFirst = 0;
    // The driver's time and the screens filled and redrawn in each of the first frames, a fade's, summed over the
    // iterations.
    constexpr int framesApart = 6;
    std::array<double, framesApart> driverIn{}, filledIn{}, redrawnIn{};
    int frames = 0, iterations = 0, texturesMade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunSettings settings = settingsFor(scene == DriverScene::AdvanceAll ? freshCollector() : collector());
        settings.launch.screenSize = windowSize;
        GameRun game(settings);
        Player player(game);
        settleAtHome(game, player);
        game.setDrawing(false); // drawn by the window's device, once a frame
        drawnFor(game, 2);
        // The press of a tap; its release comes with the first frame measured.
        std::optional<Engine::Vec2> tapped;
        const auto press = [&](Engine::Vec2 point) {
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerMove, .position = point});
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerDown, .position = point});
            drawnFrame(game);
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerUp, .position = point});
        };
        // The screen under the popup, and what opens the popup on it, once before: its view is made and its pictures
        // are on the device then.
        const auto openedBefore = [&](const char* screen, const char* opener) {
            Shortcuts::goTo(screen, {});
            drawnFor(game, 3);
            tapped = player.reach(opener);
            press(*tapped);
            drawnFor(game, 2);
            player.pressKey(Engine::Key::Escape);
            drawnFor(game, 2);
        };
        std::string popup;
        if (scene == DriverScene::HeroPage) {
            openedBefore("UI_Character", "HeroRow");
            popup = "CharacterDetailUI";
        } else if (scene == DriverScene::AdvanceAll) {
            Shortcuts::goTo("UI_Character", {});
            drawnFor(game, 3);
            tapped = player.reach("advanceAllButton");
            popup = "CharacterAdvanceAllResultUI";
        } else if (scene == DriverScene::HeroDetail) {
            openedBefore("UI_Formation", "FormationUI/detailButton");
            popup = "CharacterDetailUI";
        } else if (scene == DriverScene::RewardNotice) {
            Shortcuts::goTo("UI_Challenge", {});
            drawnFor(game, 3);
            press(player.reach("DungeonCard"));
            drawnFor(game, 2);
            popup = "RewardNoticeUI";
        } else if (scene == DriverScene::Heroes || scene == DriverScene::Pets) {
            Shortcuts::goTo(scene == DriverScene::Heroes ? "UI_Character" : "UI_Pet", {});
            drawnFor(game, 3);
            popup = scene == DriverScene::Heroes ? "CharacterUI" : "PetUI";
        } else if (scene == DriverScene::HeroesAfterPage || scene == DriverScene::PetsAfterPopup) {
            const bool isHeroes = scene == DriverScene::HeroesAfterPage;
            Shortcuts::goTo(isHeroes ? "UI_Character" : "UI_Pet", {});
            drawnFor(game, 3);
            press(player.reach(isHeroes ? "HeroRow" : "collectionEffectButton"));
            drawnFor(game, 2);
            if (findShown(isHeroes ? "CharacterDetailUI" : "PetCollectionEffectUI").empty()) {
                state.ResumeTiming();
                state.SkipWithError("the popup to close did not come");
                break;
            }
            player.pressKey(Engine::Key::Escape); // taken in the first frame measured
            popup = isHeroes ? "CharacterUI" : "PetUI";
        } else if (scene == DriverScene::Summon) {
            Shortcuts::goTo("UI_Gacha", {}); // its pictures are on the device then
            drawnFor(game, 3);
            Shortcuts::goTo("UI_Formation", {});
            drawnFor(game, 3);
            tapped = player.reach("navigationBar/Tabs/UI_Gacha");
            popup = "GachaUI";
        } else if (scene == DriverScene::SummonRates || scene == DriverScene::SummonRatesClosing) {
            openedBefore("UI_Gacha", "MusterPanel/Rates/detailButton");
            popup = "GachaDropRateUI";
            if (scene == DriverScene::SummonRatesClosing) {
                press(*std::exchange(tapped, std::nullopt));
                drawnFor(game, 2);
                if (findShown(popup).empty()) {
                    state.ResumeTiming();
                    state.SkipWithError("the popup to close did not come");
                    break;
                }
                player.pressKey(Engine::Key::Escape); // taken in the first frame measured
                popup = "GachaUI";
            }
        } else if (scene == DriverScene::SideDungeon) {
            Shortcuts::goTo("UI_Challenge", {});
            drawnFor(game, 3);
            press(player.reach("DungeonCard"));
            drawnFor(game, 2);
            popup = "SideDungeonDetailUI";
        }
        if (scene == DriverScene::HeroPageFirst || scene == DriverScene::HeroDetailFirst ||
            scene == DriverScene::HeroPageLater) {
            const bool overList = scene != DriverScene::HeroDetailFirst;
            if (scene == DriverScene::HeroPageLater) {
                openedBefore("UI_Character", "HeroRow");
                Shortcuts::goTo("UI_Home", {});
                drawnFor(game, 31);
            }
            Shortcuts::goTo(overList ? "UI_Character" : "UI_Formation", {});
            drawnFor(game, 1.5);
            tapped = player.reach(overList ? "HeroRow" : "FormationUI/detailButton");
            popup = "CharacterDetailUI";
        }
        if (scene == DriverScene::Team) {
            Shortcuts::goTo("UI_Formation", {});
            drawnFor(game, 3);
            popup = "FormationUI";
        }
        // The hero's page over the team's screen again, after a round of other screens: the sprite cache repacks its
        // pages as the page's pictures come back, on a worker, while the first frames of the popup are drawn.
        if (scene == DriverScene::HeroDetailAfterRound) {
            openedBefore("UI_Formation", "FormationUI/detailButton");
            for (const char* screen : {"UI_Character", "UI_Gacha", "UI_Pet", "UI_Relics", "UI_Shop", "UI_Challenge"}) {
                Shortcuts::goTo(screen, {});
                drawnFor(game, 4);
            }
            Shortcuts::goTo("UI_Formation", {});
            drawnFor(game, 3);
            tapped = player.reach("FormationUI/detailButton");
            popup = "CharacterDetailUI";
        }
        // The traits screen standing, its pictures on the device, before its reset's notice comes up over it.
        if (scene == DriverScene::TraitsNotice) {
            Shortcuts::goTo("UI_Traits", {});
            drawnFor(game, 3);
            popup = "RewardNoticeUI";
        }
        if (tapped)
            press(*tapped);
        state.ResumeTiming();
        if (scene == DriverScene::TraitsNotice) // the orbs that the reset gave back
            Kelvo::Marchfall::UI::RewardNoticeUI::instance()
                .inquire(ZuGameEngine::Claims::give({"currency(MasteryOrb,60)"}))
                .onFailure([] {});
        if (scene == DriverScene::RewardNotice) // as a sweep tells what it gave
            Kelvo::Marchfall::UI::RewardNoticeUI::instance()
                .inquire(ZuGameEngine::Claims::give(
                    {"currency(softCurrency,1000)", "currency(hardCurrency,50)", "characterShard(hero_1003,5)"}))
                .onFailure([] {});
        double total = 0;
        ProcessorLoadReader load;
        for (int frame = 0; frame < framesShown; ++frame) {
            const auto frameStart = std::chrono::steady_clock::now();
            const WindowFrameCost cost = drawnFrame(game);
            const double busy =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count();
            busiest = std::max(busiest, busy);
            ownWorst = std::max(ownWorst, busy - cost.driver);
            if (frame + 1 == framesFirst) {
                const ProcessorLoad first = load.sinceLast();
                picturesFirst += first.picturesRunning;
                workerFaultsFirst += double(first.workerFaults);
            }
            total += cost.driver;
            processor += cost.processor;
            drawing += cost.drawing;
            ahead += cost.ahead;
            worst = std::max(worst, cost.driver);
            faults += double(cost.faults);
            mostFaults = std::max(mostFaults, double(cost.faults));
            const Engine::DeviceWork& work = Engine::Renderer::instance().stats().device;
            batches += work.batches;
            filled += screens(work.filledPixels);
            scaled += screens(work.scaledPixels);
            redrawn += screens(work.redrawnPixels);
            texturesMade += work.texturesMade;
            if (frame < framesApart) {
                driverIn[std::size_t(frame)] += cost.driver;
                filledIn[std::size_t(frame)] += screens(work.filledPixels);
                redrawnIn[std::size_t(frame)] += screens(work.redrawnPixels);
            }
            ++frames;
        }
        ++iterations;
        state.SetIterationTime(total / framesShown / 1000);
        state.PauseTiming();
        if (!popup.empty() && findShown(popup).empty()) {
            state.ResumeTiming();
            state.SkipWithError((popup + " did not come").c_str());
            break;
        }
        game.stop();
        state.ResumeTiming();
    }
    state.counters["worst"] = worst;
    // Textures the device made while the popup came up, as a page of pictures grows: each a copy made in a frame.
    state.counters["made"] = iterations > 0 ? double(texturesMade) / iterations : 0;
    state.counters["mostFaults"] = mostFaults;
    state.counters["busiest"] = busiest;
    state.counters["ownWorst"] = ownWorst;
    state.counters["pictures5"] = iterations > 0 ? picturesFirst / iterations : 0;
    state.counters["workerFaults5"] = iterations > 0 ? workerFaultsFirst / iterations : 0;
    for (std::size_t frame = 0; frame < framesApart; ++frame) {
        state.counters[fmt::format("driver{}", frame + 1)] = iterations > 0 ? driverIn[frame] / iterations : 0;
        state.counters[fmt::format("filled{}", frame + 1)] = iterations > 0 ? filledIn[frame] / iterations : 0;
        state.counters[fmt::format("redrawn{}", frame + 1)] = iterations > 0 ? redrawnIn[frame] / iterations : 0;
    }
    for (const auto& [name, sum] :
         {std::pair{"processor", processor}, std::pair{"drawing", drawing}, std::pair{"ahead", ahead},
          std::pair{"batches", batches}, std::pair{"filled", filled}, std::pair{"scaled", scaled},
          std::pair{"redrawn", redrawn}, std::pair{"faults", faults}})
        state.counters[name] = frames > 0 ? sum / frames : 0;
}
BENCHMARK_CAPTURE(popupDriver, home, DriverScene::Home)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, heroPage, DriverScene::HeroPage)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, advanceAll, DriverScene::AdvanceAll)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, heroDetail, DriverScene::HeroDetail)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, rewardNotice, DriverScene::RewardNotice)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, heroes, DriverScene::Heroes)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, pets, DriverScene::Pets)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, heroesAfterPage, DriverScene::HeroesAfterPage)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, petsAfterPopup, DriverScene::PetsAfterPopup)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, summon, DriverScene::Summon)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, summonRates, DriverScene::SummonRates)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, summonRatesClosing, DriverScene::SummonRatesClosing)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, heroDetailAfterRound, DriverScene::HeroDetailAfterRound)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, sideDungeon, DriverScene::SideDungeon)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, team, DriverScene::Team)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, traitsNotice, DriverScene::TraitsNotice)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, heroPageFirst, DriverScene::HeroPageFirst)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, heroDetailFirst, DriverScene::HeroDetailFirst)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(popupDriver, heroPageLater, DriverScene::HeroPageLater)->Apply(threeTimedRuns);

/// A screen whose pictures all finish at once: the hero's page over the team's screen at its first opening, or at its
/// second after a round of other screens (`afterRound`), whose pictures have gone from the sprite pages by then, the
/// picture workers let finish all that its first two frames ordered before the third frame, drawn by a window's device
/// at the window's size without the refresh's wait; beside it the home screen over the battle, the anchor, with no tap.
/// The time is the average frame's of the first two seconds from the tap, each frame's being the main thread's
/// processor time over the game's frame, its drawing and showing it, with what the device did after showing the frame
/// before in place of its own, as that is what held the frame back ("worst" the longest). With `LP_NUM_THREADS=0` the
/// software driver does all of its work on that thread. "uploadMost" is the most pixels, in thousands, that a frame
/// brought across to the device's copies, "uploading" the longest that the device's calls bringing pixels across took
/// in one, in ms, and "made" the textures made. Needs `xvfb-run -a -s '-screen 0 1080x1920x24'`.
enum class AtOnce { Home, HeroDetail, AfterRound };
void picturesAtOnce(benchmark::State& state, AtOnce scene) {
    const bool isHome = scene == AtOnce::Home;
    constexpr Engine::Vec2i windowSize{540, 960};
    constexpr int framesShown = 120;
    const std::unique_ptr<Engine::Host> window = benchmarkWindow(state, windowSize);
    if (!window)
        return;
    auto& device = static_cast<Engine::WindowDevice&>(*window->renderDevice());
    device.startCountingDrawing();
    double worst = 0, uploadMost = 0, uploading = 0;
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunSettings settings = settingsFor(collector());
        settings.launch.screenSize = windowSize;
        GameRun game(settings);
        Player player(game);
        settleAtHome(game, player);
        game.setDrawing(false); // drawn by the window's device, once a frame
        double afterBefore = 0;
        // The frame's busy time, with the device's work after showing the frame before in place of its own. The frame
        // begins before the game's work, as the window begins it, so that the device judges its room as it would.
        const auto drawnFrame = [&] {
            const double start = threadMilliseconds();
            device.startFrame();
            window->takeEvents();
            game.runFrame();
            windowFrame(device, windowSize, true);
            const Engine::DeviceWork& work = Engine::Renderer::instance().stats().device;
            const double busy = threadMilliseconds() - start - work.afterShownMilliseconds + afterBefore;
            afterBefore = work.afterShownMilliseconds;
            return busy;
        };
        for (int frame = 0; frame < 120; ++frame)
            drawnFrame();
        const auto drawnFor = [&](int frames) {
            for (int frame = 0; frame < frames; ++frame)
                drawnFrame();
        };
        // The press of a tap; its release comes with the next frame.
        const auto press = [&](Engine::Vec2 point) {
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerMove, .position = point});
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerDown, .position = point});
            drawnFrame();
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerUp, .position = point});
        };
        if (scene == AtOnce::AfterRound) {
            Shortcuts::goTo("UI_Formation", {});
            drawnFor(180);
            press(player.reach("FormationUI/detailButton"));
            drawnFor(120);
            player.pressKey(Engine::Key::Escape);
            drawnFor(120);
            for (const char* screen : {"UI_Character", "UI_Gacha", "UI_Pet", "UI_Relics", "UI_Shop", "UI_Challenge"}) {
                Shortcuts::goTo(screen, {});
                drawnFor(240);
            }
        }
        if (!isHome) {
            Shortcuts::goTo("UI_Formation", {});
            drawnFor(180);
            press(player.reach("FormationUI/detailButton"));
        }
        state.ResumeTiming();
        double sum = 0;
        for (int frame = 0; frame < framesShown; ++frame) {
            if (frame == 2 && !isHome) {
                state.PauseTiming();
                Engine::PictureWorkers::waitUntilIdle();
                ZuEngine::MainThreadUtils::drain();
                state.ResumeTiming();
            }
            const double busy = drawnFrame();
            const Engine::DeviceWork& work = Engine::Renderer::instance().stats().device;
            sum += busy;
            worst = std::max(worst, busy);
            uploadMost = std::max(uploadMost, double(work.uploadedPixels) / 1000);
            uploading = std::max(uploading, work.uploadingMilliseconds);
            made += work.texturesMade;
        }
        state.SetIterationTime(sum / framesShown / 1000);
        state.PauseTiming();
        if (!isHome && findShown("CharacterDetailUI").empty()) {
            state.ResumeTiming();
            state.SkipWithError("the hero's page did not come");
            break;
        }
        game.stop();
        state.ResumeTiming();
    }
    state.counters["worst"] = worst;
    state.counters["uploadMost"] = uploadMost;
    state.counters["uploading"] = uploading;
    state.counters["made"] = state.iterations() > 0 ? double(made) / double(state.iterations()) : 0;
}
BENCHMARK_CAPTURE(picturesAtOnce, home, AtOnce::Home)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(picturesAtOnce, heroDetail, AtOnce::HeroDetail)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(picturesAtOnce, afterRound, AtOnce::AfterRound)->Apply(threeTimedRuns);

/// What a picture that the workers made for `picturesBesideFrames` cost them: their processor time and page faults.
struct PictureCost {
    double milliseconds = 0;
    std::int64_t faults = 0;
};

/// The heap bytes that a vector of them holds, whether in use or spare.
template <typename T>
double heldBytes(const std::vector<T>& values) {
    return double(values.capacity() * sizeof(T));
}

/// The heap bytes that a vector of them holds and does not use.
template <typename T>
double spareBytes(const std::vector<T>& values) {
    return double((values.capacity() - values.size()) * sizeof(T));
}

/// Every sprite of the game's atlases made afresh from their compiled files, then every picture of them read, with
/// what they hold in kilobytes: the main heap in use once they are made ("unreadKB") and once their pictures are read
/// ("readKB"), which their shapes text is no longer part of, beside the anchor, the bytes of that text as the compiled
/// files have it ("textKB"); of the read pictures, the heap that their
/// vectors hold ("picturesKB"), the part of it unused ("spareKB"), and their points' part ("pointsKB"). The heap is the
/// main arena's, which the game's other threads may touch meanwhile, so it is a little blurred.
void everySpriteRead(benchmark::State& state) {
    GameRun game(settingsFor(returningPlayer()));
    game.start();
    const auto heapInUse = [] { return double(mallinfo2().uordblks); };
    for (auto _ : state) {
        std::vector<Engine::SpritePtr> sprites;
        double text = 0;
        const double atStart = heapInUse();
        for (const char* atlas : {"Interface", "Icons", "Portraits", "Battle", "Scenery", "Title"}) {
            const Engine::ContentNode document =
                Engine::Resources::instance().readDocument(Engine::SpriteAtlas::fileOf(atlas));
            for (const Engine::ContentNode& entry : document.items()) {
                sprites.push_back(Engine::Sprite::read(entry));
                text += double(entry.at("shapes").asString().size());
            }
        }
        const double unread = heapInUse() - atStart;
        for (const Engine::SpritePtr& sprite : sprites)
            sprite->picture()->picture();
        const double read = heapInUse() - atStart;
        double held = 0, spare = 0, points = 0;
        for (const Engine::SpritePtr& sprite : sprites) {
            const Engine::VectorPicture& picture = sprite->picture()->picture();
            held += heldBytes(picture.shapes()) + heldBytes(picture.gradients());
            spare += spareBytes(picture.shapes()) + spareBytes(picture.gradients());
            for (const Engine::VectorPicture::Shape& shape : picture.shapes()) {
                held += heldBytes(shape.points) + heldBytes(shape.subpaths) + heldBytes(shape.dashes);
                spare += spareBytes(shape.points) + spareBytes(shape.subpaths) + spareBytes(shape.dashes);
                points += heldBytes(shape.points);
            }
            for (const Engine::VectorPicture::Gradient& gradient : picture.gradients()) {
                held += heldBytes(gradient.stops);
                spare += spareBytes(gradient.stops);
            }
        }
        state.counters["sprites"] = double(sprites.size());
        state.counters["textKB"] = text / 1024;
        state.counters["unreadKB"] = unread / 1024;
        state.counters["readKB"] = read / 1024;
        state.counters["picturesKB"] = held / 1024;
        state.counters["spareKB"] = spare / 1024;
        state.counters["pointsKB"] = points / 1024;
    }
}
BENCHMARK(everySpriteRead)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The shapes text of each sprite of those atlases, by name, from their compiled files: a sprite lets go of its own
/// once its picture has been read.
std::unordered_map<std::string, std::string> shapesInAtlases(std::initializer_list<const char*> atlases) {
    std::unordered_map<std::string, std::string> shapes;
    for (const char* atlas : atlases) {
        const Engine::ContentNode document =
            Engine::Resources::instance().readDocument(Engine::SpriteAtlas::fileOf(atlas));
        for (const Engine::ContentNode& entry : document.items())
            shapes.emplace(entry.at("name").asString(), entry.at("shapes").asString());
    }
    return shapes;
}

/// A screen's worth of pictures, as the sprite cache orders them from the workers for a 540 by 960 window: each sprite
/// of the interface and the icons at half its size (as the window shows the art), from 8 to 512 pixels on its longer
/// side, and the heroes' portraits at 100 pixels, as a list of them shows them. Needs the game's content loaded.
std::vector<std::pair<Engine::SpritePtr, Engine::Vec2i>> screenOfPictures() {
    std::vector<std::pair<Engine::SpritePtr, Engine::Vec2i>> pictures;
    for (const char* atlas : {"Interface", "Icons", "Portraits"}) {
        const auto sprites = Engine::Resources::instance().load<const Engine::SpriteAtlas>(atlas);
        for (const Engine::SpritePtr& sprite : sprites->sprites()) {
            const bool isPortrait = std::string_view(atlas) == "Portraits";
            if (isPortrait && !sprite->name().starts_with("portrait_hero_"))
                continue;
            const float longer = std::max(sprite->size().x, sprite->size().y);
            const float scale = isPortrait ? 100 / longer : std::clamp(longer / 2, 8.0f, 512.0f) / longer;
            pictures.emplace_back(sprite, Engine::Vec2i(std::max(1, int(std::lround(sprite->size().x * scale))),
                                                        std::max(1, int(std::lround(sprite->size().y * scale)))));
        }
    }
    return pictures;
}

/// The home screen over the battle, drawn by a window's device at the window's size without the refresh's wait, while
/// the picture workers make a screen's worth of pictures (`screenOfPictures`), ordered over eight frames as a screen's
/// first frames order what they draw, each rasterised as the sprite cache has it rasterised, with the margin that a
/// page keeps around it, and its pixels let go of on the main thread, as the cache lets go of them once stored; in the
/// first of those frames the workers also ready a page of 2048 by 1024 for a repack, its memory mapped, as the cache
/// orders one when its page is found full. The time is the average frame's from the first orders until the last picture
/// has come, each frame's being the main thread's time over the game's frame, its drawing and showing it. The anchor
/// (`idle`) is the same frames with the workers idle, over as many frames as the first run with them working took.
/// "pictures" is the workers' processor time for the pictures in ms and "faultsPerPicture" their page faults per
/// picture, "page" and "pageFaults" the same of the page; "count" the pictures and "kpx" their pixels in thousands,
/// "frames" the frames that they took and "worst" the longest of them. Needs `xvfb-run -a -s '-screen 0 1080x1920x24'`.
void picturesBesideFrames(benchmark::State& state, bool isWorking) {
    constexpr Engine::Vec2i windowSize{540, 960};
    const std::unique_ptr<Engine::Host> window = benchmarkWindow(state, windowSize);
    if (!window)
        return;
    auto& device = static_cast<Engine::WindowDevice&>(*window->renderDevice());
    // As many frames as the workers took in the first run with them working, for the anchor to span as many.
    static int framesWorking = 30;
    double worst = 0, pictureTime = 0, faults = 0, kilopixels = 0, frames = 0, pageTime = 0, pageFaults = 0;
    int count = 0, runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunSettings settings = settingsFor(collector());
        settings.launch.screenSize = windowSize;
        GameRun game(settings);
        Player player(game);
        settleAtHome(game, player);
        game.setDrawing(false); // drawn by the window's device, once a frame
        // A frame as the window has it, but for the wait for the workers that a scripted frame ends with.
        const auto drawnFrame = [&] {
            const auto start = std::chrono::steady_clock::now();
            device.startFrame();
            window->takeEvents();
            game.skipTime(1.0 / 60);
            Engine::Application::instance().runFrame();
            windowFrame(device, windowSize, true);
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        for (int frame = 0; frame < 120; ++frame)
            drawnFrame();
        Engine::PictureWorkers::waitUntilIdle();
        ZuEngine::MainThreadUtils::drain();
        const auto pictures = screenOfPictures();
        auto costs = std::make_shared<std::vector<PictureCost>>(pictures.size());
        PictureCost pageCost;
        constexpr int ordering = 8;
        std::size_t answered = 0;
        const std::size_t answers = pictures.size() + 1;
        // A job whose cost on the worker is written to `cost`, and whose pixels go once they have come.
        const auto submitCounted = [&answered](PictureCost& cost, std::function<Engine::Bitmap()> job) {
            Engine::PictureWorkers::instance().submit(
                [job = std::move(job), cost = &cost] {
                    const double before = threadMilliseconds();
                    const std::int64_t faultsBefore = threadPageFaults();
                    Engine::Bitmap pixels = job();
                    *cost = {threadMilliseconds() - before, threadPageFaults() - faultsBefore};
                    return pixels;
                },
                [&answered](const Engine::Bitmap&) { ++answered; });
        };
        // The pictures that the frame orders: an eighth of them in each of the first eight frames, as a screen's first
        // frames order what they draw, and in the first the page that the cache would pack them onto.
        const auto order = [&](int frame) {
            if (!isWorking || frame >= ordering)
                return;
            if (frame == 0)
                submitCounted(pageCost, [] {
                    Engine::Bitmap page(2048, 1024);
                    page.commitMemory();
                    return page;
                });
            const std::size_t from = pictures.size() * std::size_t(frame) / ordering;
            const std::size_t to = pictures.size() * std::size_t(frame + 1) / ordering;
            for (std::size_t i = from; i < to; ++i) {
                submitCounted((*costs)[i], [picture = pictures[i].first->picture(), size = pictures[i].second] {
                    return picture->rasterise(size.x, size.y, 1);
                });
            }
        };
        state.ResumeTiming();
        double sum = 0;
        int framesRun = 0;
        while (isWorking ? answered < answers : framesRun < framesWorking) {
            order(framesRun);
            const double busy = drawnFrame();
            sum += busy;
            worst = std::max(worst, busy);
            ++framesRun;
        }
        state.SetIterationTime(sum / framesRun / 1000);
        state.PauseTiming();
        if (isWorking && runs++ == 0)
            framesWorking = framesRun;
        frames += framesRun;
        count = int(pictures.size());
        kilopixels = 0;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            kilopixels += double(pictures[i].second.x + 2) * (pictures[i].second.y + 2) / 1000;
            pictureTime += (*costs)[i].milliseconds;
            faults += double((*costs)[i].faults);
        }
        pageTime += pageCost.milliseconds;
        pageFaults += double(pageCost.faults);
        game.stop();
        state.ResumeTiming();
    }
    const double iterations = std::max<double>(double(state.iterations()), 1);
    state.counters["worst"] = worst;
    state.counters["frames"] = frames / iterations;
    state.counters["count"] = count;
    state.counters["kpx"] = kilopixels;
    state.counters["pictures"] = pictureTime / iterations;
    state.counters["faultsPerPicture"] = count > 0 ? faults / iterations / count : 0;
    state.counters["page"] = pageTime / iterations;
    state.counters["pageFaults"] = pageFaults / iterations;
}
BENCHMARK_CAPTURE(picturesBesideFrames, working, true)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(picturesBesideFrames, idle, false)->Apply(threeTimedRuns);

/// How a screen's worth of pictures is rasterised in `screenOfPicturesRasterised`.
enum class PictureRaster { ReadOnce, ReadEach, LibraryFromText };

/// A screen's worth of pictures (`screenOfPictures`, those with shapes) rasterised one after another on this thread,
/// each with the margin of a pixel that a page keeps around it: from each sprite's shapes read once, as the sprite
/// keeps them (`readOnce`); read afresh for each (`readEach`); or, the anchor, from the document formatted for its size
/// and given to the image library's reader, as the pictures were made before (`libraryFromText`). The time is the
/// screen's; "count" is the pictures and "kpx" their pixels in thousands.
void screenOfPicturesRasterised(benchmark::State& state, PictureRaster raster) {
    auto pictures = screenOfPictures();
    std::erase_if(pictures, [](const auto& picture) { return picture.first->isWhite(); });
    const auto shapes = shapesInAtlases({"Interface", "Icons", "Portraits"});
    for (const auto& [sprite, size] : pictures)
        sprite->picture()->picture(); // read before the clock starts
    double kilopixels = 0;
    for (const auto& [sprite, size] : pictures)
        kilopixels += double(size.x + 2) * (size.y + 2) / 1000;
    for (auto _ : state) {
        for (const auto& [sprite, size] : pictures) {
            Engine::Bitmap pixels;
            if (raster == PictureRaster::ReadOnce) {
                pixels = sprite->picture()->rasterise(size.x, size.y, 1);
            } else if (raster == PictureRaster::ReadEach) {
                const Engine::Vec2 scale = Engine::Vec2(size) / sprite->size();
                pixels = Engine::VectorPicture::parse(shapes.at(sprite->name()))
                             .rasterise(size.x, size.y, Engine::Affine::scaling(scale), 1);
            } else {
                pixels = Engine::rasteriseSvg(
                    Engine::Sprite::document(shapes.at(sprite->name()), sprite->size(), size.x, size.y), 1);
            }
            benchmark::DoNotOptimize(pixels.pixels().data());
        }
    }
    state.counters["count"] = double(pictures.size());
    state.counters["kpx"] = kilopixels;
}

BENCHMARK_CAPTURE(screenOfPicturesRasterised, readOnce, PictureRaster::ReadOnce)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(screenOfPicturesRasterised, readEach, PictureRaster::ReadEach)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(screenOfPicturesRasterised, libraryFromText, PictureRaster::LibraryFromText)
    ->Unit(benchmark::kMillisecond);

/// A round of seven screens from the home screen, headless at 540 by 960 and drawn each frame, each shown for two
/// seconds: the time reported is how long the picture workers ran over it, in milliseconds, all that the screens
/// ordered of them; "main" is the main thread's processor time over the same frames, for scale. From the launch on,
/// "checkRasters" counts the pictures that the canvases' opacity check had to rasterise itself, where the sprite
/// cache's rasters did not tell, and "foundOpaque" those found opaque throughout.
void screensRound(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::uint64_t checkRasters = Engine::Graphic::opacityRasterisations();
        const std::uint64_t foundOpaque = Engine::Graphic::opacityChanges();
        RunSettings settings = settingsFor(collector());
        settings.launch.screenSize = {540, 960};
        GameRun game(settings);
        Player player(game);
        settleAtHome(game, player);
        ProcessorLoadReader load;
        const double mainBefore = threadMilliseconds();
        for (const char* screen :
             {"UI_Formation", "UI_Character", "UI_Gacha", "UI_Pet", "UI_Relics", "UI_Shop", "UI_Challenge"}) {
            Shortcuts::goTo(screen, {});
            game.runFor(2);
        }
        state.SetIterationTime(load.sinceLast().picturesRunning / 1000);
        state.counters["main"] = threadMilliseconds() - mainBefore;
        state.counters["checkRasters"] = double(Engine::Graphic::opacityRasterisations() - checkRasters);
        state.counters["foundOpaque"] = double(Engine::Graphic::opacityChanges() - foundOpaque);
        game.stop();
        state.ResumeTiming();
    }
}
BENCHMARK(screensRound)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/// Where the main thread's own time goes in a popup's first frames over a screen, drawn by a window's device: a hero's
/// page over the heroes' list or over the team's screen, or the chances of a summoning page. The popup is opened once
/// before, so that its pictures are made; then it is opened and closed again `openings` times, and the time reported
/// is the average of the first `openingFrames` frames after each tap, of the main thread's processor time less the
/// driver's ("worst" the longest such frame), as a frame log counts its own work. "update" is the part that runs the
/// game's frame (its routines, layout and the canvases' collecting), "render" the renderer's and the device's own
/// work beside the driver: the driver's part is taken as its time, so on a busy machine that rest is a rough figure,
/// and a profile of the run says better where it goes. `standing` measures those frames once the popup has stood for
/// two seconds after each tap; "collections" how often such a frame walked the canvases' hierarchy; "own1" to "own5"
/// the own work of each of the first five frames, on average over the openings. Run with `LP_NUM_THREADS=0`, under
/// `xvfb-run -a -s '-screen 0 1080x1920x24'`.
enum class OwnWorkScene { HeroPage, HeroDetail, SummonRates };

void popupOwnWork(benchmark::State& state, OwnWorkScene scene, bool standing = false) {
    constexpr Engine::Vec2i windowSize{540, 960};
    constexpr int openings = 6, openingFrames = 12;
    const std::unique_ptr<Engine::Host> window = benchmarkWindow(state, windowSize);
    if (!window)
        return;
    auto& device = static_cast<Engine::WindowDevice&>(*window->renderDevice());
    struct FrameWork {
        double update = 0, render = 0;
    };
    const auto drawnFrame = [&](GameRun& game) {
        window->takeEvents();
        const double before = threadMilliseconds();
        game.runFrame();
        const double update = threadMilliseconds() - before;
        const WindowFrameCost cost = windowFrame(device, windowSize);
        return FrameWork{update, std::max(cost.processor - cost.driver, 0.0)};
    };
    const auto drawnFor = [&](GameRun& game, double seconds) {
        for (int frame = 0; frame < int(seconds * 60); ++frame)
            drawnFrame(game);
    };
    struct Opened {
        const char* screen;
        const char* opener;
        const char* popup;
    };
    const Opened opened = scene == OwnWorkScene::HeroPage ? Opened{"UI_Character", "HeroRow", "CharacterDetailUI"}
                          : scene == OwnWorkScene::HeroDetail
                              ? Opened{"UI_Formation", "FormationUI/detailButton", "CharacterDetailUI"}
                              : Opened{"UI_Gacha", "MusterPanel/Rates/detailButton", "GachaDropRateUI"};
    double total = 0, update = 0, render = 0, worst = 0;
    int frames = 0;
    std::uint64_t collections = 0;
    // The own work of each of the first frames after a tap, summed over the openings.
    constexpr int framesApart = 5;
    std::array<double, framesApart> ownIn{};
    int openingsMeasured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunSettings settings = settingsFor(collector());
        settings.launch.screenSize = windowSize;
        GameRun game(settings);
        Player player(game);
        settleAtHome(game, player);
        game.setDrawing(false); // drawn by the window's device, once a frame
        Shortcuts::goTo(opened.screen, {});
        drawnFor(game, 3);
        const auto tap = [&] {
            const Engine::Vec2 point = player.reach(opened.opener);
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerMove, .position = point});
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerDown, .position = point});
            drawnFrame(game);
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerUp, .position = point});
        };
        tap();
        drawnFor(game, 2);
        player.pressKey(Engine::Key::Escape);
        drawnFor(game, 2);
        bool isShown = true;
        state.ResumeTiming();
        for (int opening = 0; opening < openings && isShown; ++opening) {
            state.PauseTiming();
            tap();
            if (standing)
                drawnFor(game, 2); // opened, and standing
            state.ResumeTiming();
            const std::uint64_t collectionsBefore = Engine::CanvasSystem::collectionCount();
            for (int frame = 0; frame < openingFrames; ++frame) {
                const FrameWork work = drawnFrame(game);
                update += work.update;
                render += work.render;
                total += work.update + work.render;
                worst = std::max(worst, work.update + work.render);
                if (frame < framesApart)
                    ownIn[std::size_t(frame)] += work.update + work.render;
                ++frames;
            }
            ++openingsMeasured;
            collections += Engine::CanvasSystem::collectionCount() - collectionsBefore;
            state.PauseTiming();
            isShown = !findShown(opened.popup).empty();
            drawnFor(game, 1);
            player.pressKey(Engine::Key::Escape);
            drawnFor(game, 1.5);
            state.ResumeTiming();
        }
        state.PauseTiming();
        game.stop();
        state.ResumeTiming();
        if (!isShown) {
            state.SkipWithError((std::string(opened.popup) + " did not come").c_str());
            break;
        }
    }
    state.counters["worst"] = worst;
    state.counters["update"] = frames > 0 ? update / frames : 0;
    state.counters["render"] = frames > 0 ? render / frames : 0;
    state.counters["own"] = frames > 0 ? total / frames : 0;
    state.counters["collections"] = frames > 0 ? double(collections) / frames : 0;
    for (std::size_t frame = 0; frame < framesApart; ++frame)
        state.counters[fmt::format("own{}", frame + 1)] = openingsMeasured > 0 ? ownIn[frame] / openingsMeasured : 0;
}
BENCHMARK_CAPTURE(popupOwnWork, heroPage, OwnWorkScene::HeroPage)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(popupOwnWork, heroDetail, OwnWorkScene::HeroDetail)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(popupOwnWork, summonRates, OwnWorkScene::SummonRates)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same popups once they have stood for two seconds, their opening over: what changes is their own animations and
// those of the screen beside them, and the screens that they cover.
BENCHMARK_CAPTURE(popupOwnWork, heroPageStanding, OwnWorkScene::HeroPage, true)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(popupOwnWork, summonRatesStanding, OwnWorkScene::SummonRates, true)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

/// The main thread's own work in the frames of a tap that changes much at once, drawn by a window's device at the
/// window's size, as a frame log counts it: the game's frame ("update", its routines, layout and the canvases'
/// collecting) and the renderer's and the device's work beside the driver ("render"). `AdvanceAll` is the heroes'
/// advance-all, with every hero of the collector able to advance; `DungeonLeave` the leave from a side dungeon's
/// victory, which ends the dungeon's battle, brings the stage's back behind the screens and opens the dungeon's detail
/// again; `SummonTen` a summon of ten heroes, `RelicSummon` the relics' summon of many, `RelicsLevelUpAll` their
/// level-up-all, and `TraitsReset` the confirmed reset of the traits, after a trait was learned by one level. All play
/// from the save of `windowRunPlayer`. The time reported is the longest of the tap's frames (the press, the release
/// that runs its click, and the two after), with its parts; "settled" is the average frame's of the second before the
/// tap, the anchor. Run with `LP_NUM_THREADS=0`, under `xvfb-run -a -s '-screen 0 1080x1920x24'`.
enum class TapScene { AdvanceAll, DungeonLeave, SummonTen, RelicSummon, RelicsLevelUpAll, TraitsReset };

/// Where a scene's tap is made, and how to tell that it led where it should.
struct TappedScreen {
    std::string screen;
    std::vector<std::string> before; // tapped a second and a half apart, after the screen has settled
    std::string button;
    std::string shownAfter; // shown within a second and a half of the tap
};

const std::map<TapScene, TappedScreen>& tappedScreens() {
    static const std::map<TapScene, TappedScreen> screens{
        {TapScene::AdvanceAll, {"UI_Character", {}, "advanceAllButton", "CharacterAdvanceAllResultUI"}},
        {TapScene::SummonTen, {"UI_Gacha", {}, "GachaUI/RollButton[2]", "GachaResultUI"}},
        {TapScene::RelicSummon, {"UI_Relics", {}, "summonMultipleRelicsButton", "RewardNoticeUI"}},
        {TapScene::RelicsLevelUpAll, {"UI_Relics", {}, "levelUpAllButton", "RelicUpgradeResultUI"}},
        {TapScene::TraitsReset,
         {"UI_Traits",
          {"Nodes[1]/Place[10]", "traitSkillDetailUI/upgradeButton", "TraitUpgradeResultUI/Ok",
           "TraitUI/resetAllButton"},
          "ConfirmCurrencyMessageUI/confirmButton",
          "RewardNoticeUI"}},
    };
    return screens;
}

/// The main thread's own work in a frame drawn by a window's device, as a frame log counts it: the game's frame
/// ("update", its routines, layout and the canvases' collecting) and the renderer's and the device's work beside the
/// driver ("render"), in milliseconds.
struct FrameWork {
    double update = 0, render = 0;
    double own() const { return update + render; }
};

FrameWork ownWorkOf(Engine::Host& window, Engine::WindowDevice& device, Engine::Vec2i size, GameRun& game) {
    window.takeEvents();
    const double before = threadMilliseconds();
    game.runFrame();
    const double update = threadMilliseconds() - before;
    const WindowFrameCost cost = windowFrame(device, size);
    return {update, std::max(cost.processor - cost.driver, 0.0)};
}

void tapOwnWork(benchmark::State& state, TapScene scene) {
    constexpr Engine::Vec2i windowSize{540, 960};
    const std::unique_ptr<Engine::Host> window = benchmarkWindow(state, windowSize);
    if (!window)
        return;
    auto& device = static_cast<Engine::WindowDevice&>(*window->renderDevice());
    const auto drawnFrame = [&](GameRun& game) { return ownWorkOf(*window, device, windowSize, game); };
    const auto drawnFor = [&](GameRun& game, double seconds) {
        for (int frame = 0; frame < int(seconds * 60); ++frame)
            drawnFrame(game);
    };
    FrameWork worst;
    double settled = 0;
    int settledFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunSettings settings = settingsFor(freshWindowRunPlayer());
        settings.launch.screenSize = windowSize;
        GameRun game(settings);
        Player player(game);
        settleAtHome(game, player);
        game.setDrawing(false); // drawn by the window's device, once a frame
        const auto tapped = [&](const std::string& path) {
            player.tap(player.reach(path));
            drawnFor(game, 1.5);
        };
        std::string button;
        if (const auto setUp = tappedScreens().find(scene); setUp != tappedScreens().end()) {
            Shortcuts::goTo(setUp->second.screen, {});
            drawnFor(game, 3);
            for (const std::string& path : setUp->second.before)
                tapped(path);
            button = setUp->second.button;
        } else {
            Shortcuts::goTo("UI_Challenge", {});
            drawnFor(game, 2);
            tapped("DungeonCard");
            tapped("enterButton");
            for (int frame = 0; frame < 120 * 60 && findShown("SideDungeonVictoryUI").empty(); ++frame)
                drawnFrame(game);
            button = "SideDungeonVictoryUI/Leave";
        }
        for (int frame = 0; frame < 60; ++frame, ++settledFrames)
            settled += drawnFrame(game).own();
        const Engine::Vec2 point = player.reach(button);
        state.ResumeTiming();
        game.host().inject({.kind = Engine::HostEvent::Kind::PointerMove, .position = point});
        game.host().inject({.kind = Engine::HostEvent::Kind::PointerDown, .position = point});
        FrameWork tapWorst = drawnFrame(game);
        game.host().inject({.kind = Engine::HostEvent::Kind::PointerUp, .position = point});
        for (int frame = 0; frame < 3; ++frame) {
            const FrameWork work = drawnFrame(game);
            if (work.own() > tapWorst.own())
                tapWorst = work;
        }
        state.SetIterationTime(tapWorst.own() / 1000);
        if (tapWorst.own() > worst.own())
            worst = tapWorst;
        state.PauseTiming();
        bool isLed = GameStateMachine::instance().currentState() == GameStateID::UI_SideDungeon;
        if (const auto setUp = tappedScreens().find(scene); setUp != tappedScreens().end()) {
            for (int frame = 0; frame < 90 && findShown(setUp->second.shownAfter).empty(); ++frame)
                drawnFrame(game);
            isLed = !findShown(setUp->second.shownAfter).empty();
        }
        game.stop();
        state.ResumeTiming();
        if (!isLed) {
            state.SkipWithError("the tap did not lead where it should");
            break;
        }
    }
    state.counters["update"] = worst.update;
    state.counters["render"] = worst.render;
    state.counters["settled"] = settledFrames > 0 ? settled / settledFrames : 0;
}
BENCHMARK_CAPTURE(tapOwnWork, advanceAll, TapScene::AdvanceAll)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(tapOwnWork, dungeonLeave, TapScene::DungeonLeave)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(tapOwnWork, summonTen, TapScene::SummonTen)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(tapOwnWork, relicSummon, TapScene::RelicSummon)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(tapOwnWork, relicsLevelUpAll, TapScene::RelicsLevelUpAll)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(tapOwnWork, traitsReset, TapScene::TraitsReset)->Apply(threeTimedRuns);

/// The long results of a round, as the player watches them: a summon of ten heroes (`SummonTen`) or of ten pets
/// (`PetSummonTen`) with its reveal, until the result offers its summons again, each hero presented on its own tapped
/// on once it has shown for a second; the relics' summon of many (`RelicSummon`), and the advance-all of the heroes and
/// of the pets (`AdvanceAll`, `PetAdvanceAll`), for three seconds from the tap, their results' opening and rows.
enum class RevealScene { SummonTen, PetSummonTen, RelicSummon, AdvanceAll, PetAdvanceAll };

/// The main thread's own work in every frame of a long result (`RevealScene`), drawn by a window's device at the
/// window's size, as `tapOwnWork` counts it, from the frame after the tap's release on: the time reported is the median
/// frame's, "worst" the longest, "opening" the longest of the first `openingFrames`, in which the result comes in,
/// "update" and "render" the median frame's parts, "frames" how many there were. The
/// anchor, "settled", is the median frame of the second before the tap, its screen standing. All play from the save of
/// `windowRunPlayer`, with tickets enough for the summons. Run with `LP_NUM_THREADS=0`, under
/// `xvfb-run -a -s '-screen 0 1080x1920x24'`.
void revealOwnWork(benchmark::State& state, RevealScene scene) {
    constexpr Engine::Vec2i windowSize{540, 960};
    constexpr int presentedFrames = 60, mostFrames = 60 * 60, resultFrames = 3 * 60, openingFrames = 20;
    const std::unique_ptr<Engine::Host> window = benchmarkWindow(state, windowSize);
    if (!window)
        return;
    auto& device = static_cast<Engine::WindowDevice&>(*window->renderDevice());
    const auto drawnFrame = [&](GameRun& game) { return ownWorkOf(*window, device, windowSize, game); };
    const auto drawnFor = [&](GameRun& game, double seconds) {
        for (int frame = 0; frame < int(seconds * 60); ++frame)
            drawnFrame(game);
    };
    const auto median = [](std::vector<double> values) {
        if (values.empty())
            return 0.0;
        const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    };
    struct Opened {
        const char* screen;
        std::vector<std::string> before;
        const char* button;
        const char* shown; ///< within the first second and a half
    };
    const bool isSummon = scene == RevealScene::SummonTen || scene == RevealScene::PetSummonTen;
    const Opened opened =
        scene == RevealScene::SummonTen ? Opened{"UI_Gacha", {}, "GachaUI/RollButton[2]", "GachaResultUI"}
        : scene == RevealScene::PetSummonTen
            ? Opened{"UI_Gacha", {"gachaGroupBar/Tab[2]"}, "GachaUI/RollButton[2]", "GachaResultUI"}
        : scene == RevealScene::RelicSummon ? Opened{"UI_Relics", {}, "summonMultipleRelicsButton", "RewardNoticeUI"}
        : scene == RevealScene::AdvanceAll
            ? Opened{"UI_Character", {}, "advanceAllButton", "CharacterAdvanceAllResultUI"}
            : Opened{"UI_Pet", {}, "PetUI/advanceAllButton", "PetAdvanceAllResultUI"};
    std::vector<double> own, update, render, settled;
    double worst = 0, opening = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunSettings settings = settingsFor(freshWindowRunPlayer());
        settings.launch.screenSize = windowSize;
        GameRun game(settings);
        Player player(game);
        settleAtHome(game, player);
        game.setDrawing(false); // drawn by the window's device, once a frame
        if (isSummon)
            ZuGameEngine::Claims::give({"currency(basicSummonTicket,100)", "currency(basicVuzidarozTicket,100)"});
        Shortcuts::goTo(opened.screen, {});
        drawnFor(game, 3);
        for (const std::string& path : opened.before) {
            player.tap(player.reach(path));
            drawnFor(game, 1.5);
        }
        std::vector<double> settledHere;
        settledHere.reserve(60);
        for (int frame = 0; frame < 60; ++frame)
            settledHere.push_back(drawnFrame(game).own());
        settled.push_back(median(std::move(settledHere)));
        const Engine::Vec2 point = player.reach(opened.button);
        game.host().inject({.kind = Engine::HostEvent::Kind::PointerMove, .position = point});
        game.host().inject({.kind = Engine::HostEvent::Kind::PointerDown, .position = point});
        drawnFrame(game);
        game.host().inject({.kind = Engine::HostEvent::Kind::PointerUp, .position = point});
        drawnFrame(game);
        std::vector<double> ownHere;
        bool isLed = false;
        int shownFor = 0;
        for (int frame = 0; frame < (isSummon ? mostFrames : resultFrames); ++frame) {
            if (frame == 90)
                isLed = !findShown(opened.shown).empty();
            if (isSummon && frame > 90 && !findShown("GachaResultUI/finish/closeButton").empty())
                break;
            if (!isSummon || findShown("NewCharacterUI/Dim").empty()) {
                shownFor = 0;
            } else if (++shownFor == presentedFrames) {
                const Engine::Vec2 presented = player.reach("NewCharacterUI/Dim");
                game.host().inject({.kind = Engine::HostEvent::Kind::PointerMove, .position = presented});
                game.host().inject({.kind = Engine::HostEvent::Kind::PointerDown, .position = presented});
                game.host().inject({.kind = Engine::HostEvent::Kind::PointerUp, .position = presented});
            }
            state.ResumeTiming();
            const FrameWork work = drawnFrame(game);
            state.PauseTiming();
            ownHere.push_back(work.own());
            update.push_back(work.update);
            render.push_back(work.render);
            worst = std::max(worst, work.own());
            if (frame < openingFrames)
                opening = std::max(opening, work.own());
        }
        state.SetIterationTime(median(ownHere) / 1000);
        own.insert(own.end(), ownHere.begin(), ownHere.end());
        game.stop();
        state.ResumeTiming();
        if (!isLed) {
            state.SkipWithError((std::string(opened.shown) + " did not come").c_str());
            break;
        }
    }
    state.counters["frames"] = double(own.size());
    state.counters["worst"] = worst;
    state.counters["opening"] = opening;
    state.counters["update"] = median(update);
    state.counters["render"] = median(render);
    state.counters["settled"] = median(settled);
}
BENCHMARK_CAPTURE(revealOwnWork, summonTen, RevealScene::SummonTen)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(revealOwnWork, petSummonTen, RevealScene::PetSummonTen)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(revealOwnWork, relicSummon, RevealScene::RelicSummon)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(revealOwnWork, advanceAll, RevealScene::AdvanceAll)->Apply(threeTimedRuns);
BENCHMARK_CAPTURE(revealOwnWork, petAdvanceAll, RevealScene::PetAdvanceAll)->Apply(threeTimedRuns);

} // namespace
} // namespace Playtest
