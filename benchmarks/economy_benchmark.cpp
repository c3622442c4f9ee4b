/*
 * Times two hot paths of the economy and statistics code, each against state built before its
 * loop. The first rolls a drop pool from small YAML tables, tallies equal drops by their text and
 * collapses the scaled stacks into one reward. The second fires a single statistic past hundreds
 * of conditions that watch others. Both tear the singletons down after the loop, outside the
 * measured time.
 */
#include "core/containers/ordered_map.h"
#include "core/destroy_singletons.h"
#include "core/futures/validation.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/drop_pool_manager.h"
#include "framework/economy/reward_data.h"
#include "framework/economy/stackable_item.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/tables.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/drop_pool_info.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ZuGameEngine;

/// A pool rolled for each of 100,000 kills, and the drops merged into one reward. The budget is 50 ms.
void rollDropsOfManyKills(benchmark::State& state) {
    installYaml<CurrencyInfo>("[{templateId: gold, useBigInt: true}, {templateId: gem}]");
    installYaml<ClientDropPoolInfo>("[{dropPoolId: kill, dropInfo: [{portion: 9, value: 'currency(gold,1200)'},"
                                    " {value: 'currency(gem,1)'}]}]");
    for (auto _ : state) {
        OrderedMap<std::string, int> counts;
        for (int kill = 0; kill < 100'000; ++kill) {
            for (const std::string& drop : DropPoolManager::rollDrops("kill").results)
                ++counts[drop];
        }
        // Each distinct drop is decoded once and scaled by its tally: a text counted 90,000 times
        // becomes one stack, not 90,000.
        StackableList stacks;
        for (const auto& [drop, count] : counts)
            stacks.push_back(GameItemFactory::decodeAs<StackableItem>(drop)->cloneWithScaleUp(count));
        benchmark::DoNotOptimize(RewardData(GameItemExtension::collapse(stacks)));
    }
    destroySingletons();
}
BENCHMARK(rollDropsOfManyKills)->Unit(benchmark::kMillisecond);

/// Counting one kill while 500 objectives watch other statistics.
void countKillAmongObjectives(benchmark::State& state) {
    // At one kill an iteration the count stays far below 1e15, so this objective is still unmet
    // when the loop ends.
    ConditionList objectives{ConditionFactory::makeCondition("Statistics_UseFeature(EnemyKill-*,1e15)")};
    for (int index = 0; index < 500; ++index)
        objectives.push_back(
            ConditionFactory::makeCondition("Statistics_UseFeature(Feat" + std::to_string(index) + "-*,9)"));
    for (auto _ : state)
        StatisticsController::instance().useFeature("EnemyKill-wolf");
    // Cleared by hand, as the list would otherwise outlive the singletons until the function
    // returns.
    objectives.clear();
    destroySingletons();
}
BENCHMARK(countKillAmongObjectives);

} // namespace
