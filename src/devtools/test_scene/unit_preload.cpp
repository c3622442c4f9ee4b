/*
 * Loads battle units into pools and adds up, for each action event holder of their templates, how
 * many copies of its effects to load, which happens as each pool's future completes, so
 * preloadEffects sees only the units whose preloadUnit future has completed.
 */
#include "devtools/test_scene/unit_preload.h"

#include "core/containers/ordered_map.h"
#include "core/futures/aggregate.h"
#include "game/battle/effects/action_event.h"
#include "game/battle/effects/preload_list.h"
#include "game/battle/units/unit_controller.h"
#include "runtime/pooling/pool_preload.h"
#include "runtime/pooling/template_pool.h"

namespace Kelvo::Marchfall::TestScene {
namespace {

/// Of one effect. A pool makes more if it has to.
constexpr int maxPreloadSize = 30;

} // namespace

EffectPreloadCounts::EffectPreloadCounts() : counts(std::make_shared<Counts>()) {}

Future<> EffectPreloadCounts::preloadUnit(const std::string& templatePath, int instances, int countEach) {
    // The callback keeps the shared map and not this object, so it can still count after this
    // object is gone.
    const auto count = [counts = counts, countEach](TemplatePool* pool) {
        for (const Dungeon::ActionEventHolder* holder : pool->getTemplate<Dungeon::UnitController>().getActionEvents())
            (*counts)[holder] += countEach;
    };
    return preloadPool<Dungeon::UnitController>(TemplatePoolManager::instance(), templatePath, std::max(instances, 1))
        .tryMap(count)
        .asAny();
}

Future<> EffectPreloadCounts::preloadEffects() const {
    Dungeon::PreloadList effects;
    // If two templates share a holder and add 20 each, its sum is 40 and 30 is passed on.
    for (const auto& [holder, count] : *counts)
        Dungeon::ActionEventHandler::active().preload(*holder, effects, std::min(count, maxPreloadSize));
    if (effects.empty())
        return futures::success();
    if (effects.size() == 1)
        return effects.front();
    return futures::all(effects);
}

} // namespace Kelvo::Marchfall::TestScene
