#include "core/random.h"
#include "engine/scene/block_arena.h"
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
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Clock = std::chrono::steady_clock;

/// The bytes of the blocks that the heap and the scene's own arena have handed out and not had back; only the arena's
/// where the heap cannot say.
double heapInUse() {
    const auto arena = static_cast<double>(Engine::BlockArena::entities().bytesInUse());
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    return arena + static_cast<double>(heap.uordblks + heap.hblkhd);
#else
    return arena;
#endif
}

/// Squads of four in a pitched fight with a few more enemies than soldiers. Nobody dies, so the crowd keeps its size.
/// Past 30 squads the formation grows by columns. The enemies' field widens by as much, so that it reaches past the
/// formation's ends by as much as at 30 squads, and grows a little higher, so that the crowd stays as dense. The leader
/// stands in the middle, and the formation's activity and safe areas around it widen with the formation, so that every
/// member's place lies in the activity area and nobody walks back for want of it: at every size as many enemies wait
/// for a foe, and as many soldiers walk back, as at 30 squads. The first five seconds, in which the two sides close in
/// and look for places beside their foes, are timed apart.
class Melee final : public UnitsTest {
    static constexpr int soldiersInSquad = 4;
    static constexpr int rows = 5;
    static constexpr int fewestColumns = 6;
    static constexpr float columnSpacing = 9;
    /// The enemies' field with the fewest columns: from left to right, and half its height.
    static constexpr float fieldLeft = -20, fieldRight = 45, fieldHalfHeight = 25;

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
        const double heapBefore = heapInUse();
        const int squadCount = squadCountOf(unitCount);
        const int columns = columnsOf(unitCount);
        makeEverybodyTough();
        installRows<FormationSizeInfo>({{.key = "default", .row = rows, .column = columns}});
        const int filledColumns = (squadCount + rows - 1) / rows;
        field(std::vector<std::string>(squadCount, "pikemen"),
              std::min(squadCount - 1, filledColumns / 2 * rows + rows / 2));
        // The formation is centred, so each further column takes half a spacing at either end; the field keeps the
        // area that its enemies had with the fewest columns.
        const float widening = columnSpacing / 2 * static_cast<float>(columns - fewestColumns);
        const float fieldWidth = fieldRight - fieldLeft;
        const float halfHeight = fieldHalfHeight * fieldWidth * spreadOf(unitCount) / (fieldWidth + 2 * widening);
        Random random(1);
        for (int count = squadCount * soldiersInSquad; count < unitCount; ++count) {
            enemies.push_back(&spawnEnemy(
                {random.range(fieldLeft - widening, fieldRight + widening), random.range(-halfHeight, halfHeight)}));
        }
        for (int frame = 0; frame < 5 * 60; ++frame) {
            const Clock::time_point start = Clock::now();
            runFrames();
            worstOpeningFrame =
                std::max(worstOpeningFrame, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        bytesPerUnit = (heapInUse() - heapBefore) / unitCount;
    }

    using UnitsTest::runFrames;

    /// The share of the enemies that look for a foe rather than fight one.
    double idleEnemyShare() const {
        const auto isIdle = [](const EnemyController* enemy) { return !enemy->isInCombat() && !enemy->isInDebuff(); };
        return static_cast<double>(std::ranges::count_if(enemies, isIdle)) / static_cast<double>(enemies.size());
    }

    /// The share of the soldiers on their way back to the formation's safe area.
    double walkingBackShare() const {
        int soldiers = 0;
        int walkingBack = 0;
        for (const auto& group : formation.unitGroups()) {
            for (const CharacterController* soldier : group->units()) {
                ++soldiers;
                walkingBack += soldier->stateMachine().isInState(CharacterStateId::BackToSafeArea) ? 1 : 0;
            }
        }
        return static_cast<double>(walkingBack) / soldiers;
    }

    /// In microseconds.
    double worstOpeningFrame = 0;
    /// What the heap grew by from before the crowd was made to the end of the opening, over the crowd's size: the
    /// units with their pools' first copies, and whatever the fight keeps in flight.
    double bytesPerUnit = 0;

private:
    void TestBody() override {}

    std::vector<EnemyController*> enemies;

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
    state.counters["unit_bytes"] = melee.bytesPerUnit;
    state.counters["idle_enemies"] = melee.idleEnemyShare();
    state.counters["walking_back"] = melee.walkingBackShare();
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
