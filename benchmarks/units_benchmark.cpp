#include "core/random.h"
#include "framework/support/tables.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/support/units_test.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/info/character_stat_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/formation_info.h"
#include "support/allocation_counter.h"

#include <algorithm>
#include <chrono>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Clock = std::chrono::steady_clock;

/// Squads of four in a pitched fight with a few more enemies than soldiers. Nobody dies, so the crowd keeps its size.
/// Past 30 squads the formation grows by columns, and the enemies spread as wide, so that the crowd stays as dense;
/// the formation's activity and safe areas widen with it, so that as many of its members fight rather than walk back.
/// The first five seconds, in which the two sides close in and look for places beside their foes, are timed apart.
class Melee final : public UnitsTest {
    static constexpr int soldiersInSquad = 4;
    static constexpr int rows = 5;
    static constexpr int fewestColumns = 6;

    static int squadCountOf(int unitCount) { return unitCount * 12 / 25 / soldiersInSquad; }
    static int columnsOf(int unitCount) { return std::max(fewestColumns, (squadCountOf(unitCount) + rows - 1) / rows); }
    static float spreadOf(int unitCount) { return static_cast<float>(columnsOf(unitCount)) / fewestColumns; }

    static UnitFormationSettings settingsOf(int unitCount) {
        UnitFormationSettings settings = sampleFormationSettings();
        settings.formationActivityAreaRadius *= spreadOf(unitCount);
        settings.formationSafeAreaRadius *= spreadOf(unitCount);
        return settings;
    }

public:
    explicit Melee(int unitCount) : UnitsTest(settingsOf(unitCount)) {
        const int squadCount = squadCountOf(unitCount);
        const int columns = columnsOf(unitCount);
        const float spread = spreadOf(unitCount);
        makeEverybodyTough();
        installRows<FormationSizeInfo>({{.key = "default", .row = rows, .column = columns}});
        field(std::vector<std::string>(squadCount, "pikemen"));
        Random random(1);
        for (int count = squadCount * soldiersInSquad; count < unitCount; ++count)
            spawnEnemy({random.range(-20.f * spread, 45.f * spread), random.range(-25.f, 25.f)});
        for (int frame = 0; frame < 5 * 60; ++frame) {
            const Clock::time_point start = Clock::now();
            runFrames();
            worstOpeningFrame =
                std::max(worstOpeningFrame, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }

    using UnitsTest::runFrames;

    /// In microseconds.
    double worstOpeningFrame = 0;

private:
    void TestBody() override {}

    void makeEverybodyTough() {
        stage.healthMultiplier = 1'000'000;
        CharacterStatInfo stats = CharacterStatInfo::manager().at("common");
        stats.levelInfos.front().health = 1'000'000'000;
        addRows<CharacterStatInfo>({stats});
    }
};

/// One frame of the simulation, without drawing.
void battleFrame(benchmark::State& state) {
    Melee melee(static_cast<int>(state.range(0)));
    std::vector<double> frames;
    frames.reserve(state.max_iterations);
    {
        const AllocationCounter allocations(state);
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            melee.runFrames();
            frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    std::ranges::sort(frames);
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["opening_worst_us"] = melee.worstOpeningFrame;
    state.counters["x_real_time"] = {static_cast<double>(frames.size()) / 60, benchmark::Counter::kIsRate};
}
BENCHMARK(battleFrame)
    ->Arg(40)
    ->Arg(60)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1800)
    ->Unit(benchmark::kMicrosecond);

/// A stage as it is played: camps that refill, deaths, drops, texts and the stage's own flow.
class OrdinaryStage final : public BattleTest {
public:
    OrdinaryStage() {
        setSlime(2000, 5);
        EnemyStatInfo slime = EnemyStatInfo::manager().at("slime");
        slime.unitCount = 5;
        addRows<EnemyStatInfo>({slime});
        startStage();
        runSeconds(5);
    }

    using BattleTest::runFrames;

    static std::size_t unitCount() { return DungeonManager::getWorld()->allTargets().size(); }

private:
    void TestBody() override {}
};

/// A minute of a stage, a frame at a time.
void ordinaryStage(benchmark::State& state) {
    OrdinaryStage stage;
    std::size_t units = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 60 * 60; ++frame) {
            stage.runFrames();
            units = std::max(units, OrdinaryStage::unitCount());
        }
    }
    state.counters["units"] = static_cast<double>(units);
    state.counters["x_real_time"] = {60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate};
}
BENCHMARK(ordinaryStage)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
