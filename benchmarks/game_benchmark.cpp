#include "engine/application.h"
#include "engine/render/renderer.h"
#include "framework/game_states/game_state_machine.h"
#include "playtest/game_run.h"
#include "playtest/player.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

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
    return settings;
}

/// A temporary folder that goes at exit.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "marchfall-benchmark-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw IOException("Cannot create " + pattern);
        path = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

/// A folder that holds the save of a player who is past the story and fights on the sixth stage.
const std::string& returningPlayer() {
    static const ScratchFolder scratch;
    static const std::string folder = [] {
        const std::string made = scratch.path + "/player";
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
    for (auto _ : state)
        game.runFrame();
    const Engine::RenderStats stats = Engine::Renderer::instance().stats();
    state.counters["drawCalls"] = static_cast<double>(stats.drawCalls);
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["residentMB"] = residentMegabytes();
}
BENCHMARK(homeFrame)->Iterations(1800)->Unit(benchmark::kMicrosecond);

/// The longest frame from the tap that opens a screen until it has been shown for a second, on its first opening
/// since the launch. The time reported is that frame's.
void firstOpening(benchmark::State& state, const std::string& opener, const std::string& shownPath) {
    // A tab or a button is tapped; a screen that has neither on the home screen is entered as its shortcut does.
    const bool isState =
        opener.starts_with("UI_") && opener != "UI_Character" && opener != "UI_Formation" && opener != "UI_Gacha";
    for (auto _ : state) {
        state.PauseTiming();
        GameRun game(settingsFor(returningPlayer()));
        Player player(game);
        game.start();
        Shortcuts::reachHome(game, player);
        game.setDrawing(true);
        const std::optional<Engine::Vec2> point = isState ? std::nullopt : std::optional(player.reach(opener));
        game.takeFrameTimes();
        if (point)
            player.tap(*point);
        else
            Shortcuts::goTo(opener, {});
        game.runUntil([&] { return !findShown(shownPath).empty(); }, 10);
        game.runFor(1);
        const std::vector<float> times = game.takeFrameTimes();
        const float worst = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
        state.SetIterationTime(worst / 1000);
        state.counters["frames"] = static_cast<double>(times.size());
        game.stop();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(firstOpening, heroes, "UI_Character", "HeroRow")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, formation, "UI_Formation", "FormationUI/Card")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, summoning, "UI_Gacha", "GachaUI/RollButton")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, achievements, "UI_Achievement", "AchievementUI")->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(firstOpening, stages, "HomeUI/stageProgressButton", "StageSelectUI/confirmButton")
    ->UseManualTime()
    ->Iterations(3);

} // namespace
} // namespace Playtest
