#include "game/features/stages/stage_reward_getter.h"
#include "game/features/support/features_test.h"
#include "game/info/stage_info.h"
#include "game/stats/reward_drop_modifier.h"

#include <benchmark/benchmark.h>

namespace Kelvo::Marchfall {
namespace {

using namespace Dungeon;

struct Player : FeaturesTest {
    Player() { logIn(); }
    void TestBody() override {}
};

/// What a long absence yields on one stage: 100,000 kills, each with a sure drop and three chances, and the drop
/// bonuses of a trait and a month card on the gold. The budget is 50 ms.
void offlineRewardOf100000Kills(benchmark::State& state) {
    Player player;
    RewardDropModifier::addRewardDropModifier(false, "softCurrency", "trait", 0.1f);
    RewardDropModifier::addRewardDropModifier(false, "*Currency", "card", 0.5f);
    const StageRewardGetter drops(
        {.dropRewards = {"currency(softCurrency,1200)", "Optional(0.1,currency(hardCurrency,1))",
                         "Optional(0.02,characterShard(knight,1))", "Optional(0.5,currency(softCurrency,300))"}});
    for (auto _ : state)
        benchmark::DoNotOptimize(drops.get(100'000, false));
}
BENCHMARK(offlineRewardOf100000Kills)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Kelvo::Marchfall
