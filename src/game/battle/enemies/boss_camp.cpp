/*
 * Fills a stage with pooled units and tracks which of them still stand. A spawned unit enters
 * `bosses_`; one that comes from the pattern also enters `counted` and the tally per type, from
 * which the required count is drawn. One-shot callbacks set at spawning carry each unit's end back
 * here: a death lowers the tally and may expose sheltered minions, and a recycling drops the
 * pointers to the unit.
 */
#include "game/battle/enemies/boss_camp.h"

#include "core/views/views.h"
#include "game/battle/effects/layers.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/enemy_stat.h"
#include "game/battle/enemies/wandering.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/enemy_info.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {

BossCamp::BossCamp() : counts(MutableMap<EnemyType, int>::create()) {}

void BossCamp::spawn(const StageInfo& stageInfo, const BossPatternInfo& patternInfo) {
    shelteredMinions.clear();
    // An empty pattern leaves the required count untouched, so a camp that was not active stays
    // inactive.
    if (patternInfo.spawns.empty())
        return;
    for (const BossSpawnInfo& entry : patternInfo.spawns)
        spawnEntry(entry, stageInfo, patternInfo.forceTargetBoss);
    // `spawnBoss` does not choose the displayed unit, so the choice is made once, when the whole
    // pattern stands.
    refreshDisplayBoss();
    // From a cleared camp, a pattern of 1 boss and 3 minions gives 1 under the boss-only rule and
    // 4 otherwise.
    if (patternInfo.requireBossDefeatOnly)
        requiredBossCountSeq_ = counts->cherryPick(EnemyType::Boss);
    else
        requiredBossCountSeq_ = counts->values()->sumBy();
}

void BossCamp::spawnEntry(const BossSpawnInfo& entry, const StageInfo& stageInfo, bool forceTargetBoss) {
    const EnemyInfo& info = EnemyInfo::manager().at(entry.enemyId);
    const EnemyStat stat = EnemyStat::get(stageInfo, EnemyStatInfo::manager().at(info.enemyStatId), info.type);
    const Engine::Vec2 offset =
        entry.offset ? *entry.offset : randomInsideUnitCircle(DungeonManager::context().random()) * spawnRadius;

    BossController& unit = spawnBoss(info, stat, transform().position() + offset);
    if (forceTargetBoss && info.type != EnemyType::Boss) {
        // The ban is a counter, so this increment needs exactly one decrement, made in
        // `releaseShelteredMinions`.
        ++unit.stat().banAsCombatTargetCount;
        shelteredMinions.emplace_back(&unit);
    }
    counted.push_back(&unit);
    counts->upsert(info.type, getBossCount(info.type) + 1);
}

BossController& BossCamp::spawnBoss(const EnemyInfo& enemyInfo, const EnemyStat& enemyStat,
                                    Engine::Vec2 spawnPosition) {
    auto& boss = TemplatePoolManager::instance().getTemplateInstance<BossController>(enemyInfo.templatePath);
    boss.initialize(enemyInfo.enemyId, enemyInfo.type, enemyInfo.class_, spawnPosition, enemyStat, Layers::playerMask);
    boss.onDieEventOnce().AddOnce(this, [this](BossController* dead) { onBossDie(dead); });
    boss.onRecycleEventOnce().AddOnce(this, [this](BossController* gone) { onBossRecycle(gone); });
    bosses_.push_back(&boss);
    // Listeners get the unit initialized and listed in `bosses_`, but before it is activated and
    // started here.
    onBossSpawnRelay.Dispatch(&boss);
    boss.sceneObject().setActive(true);
    boss.startUnit();
    return boss;
}

void BossCamp::onBossDie(BossController* boss) {
    // Summoned units were never in `counted`, so their death skips the tallies but is still
    // announced below.
    if (std::erase(counted, boss) > 0) {
        const EnemyType type = boss->enemyType();
        const int left = getBossCount(type) - 1;
        // With two bosses, the first death leaves 1 and keeps the shelter; the second leaves 0 and
        // lifts it, before the map shows the 0.
        if (type == EnemyType::Boss && left == 0)
            releaseShelteredMinions();
        counts->upsert(type, left);
    }
    onBossDieRelay.Dispatch(boss);
    refreshDisplayBoss();
}

void BossCamp::onBossRecycle(BossController* boss) {
    std::erase(bosses_, boss);
    std::erase(counted, boss);
    if (displayBoss_.getValue() == boss)
        refreshDisplayBoss();
}

void BossCamp::releaseShelteredMinions() {
    // The list is emptied before the loop, so no later call can lower the same ban twice.
    for (const PooledRef<BossController>& minion : std::exchange(shelteredMinions, {})) {
        if (minion)
            --minion->stat().banAsCombatTargetCount;
    }
}

void BossCamp::refreshDisplayBoss() {
    // Pairs compare by type first and by health second. Of two units of one type with 500 and 300
    // health, the second is shown; on a full tie the earlier spawn stays.
    const auto rank = [](const BossController* unit) {
        return std::pair(unit->enemyType(), unit->stat().CurrentHealth().getValue());
    };
    BossController* best = nullptr;
    for (BossController* unit : bosses_) {
        if (unit->isAlive() && (!best || rank(unit) < rank(best)))
            best = unit;
    }
    if (best != displayBoss_.getValue())
        displayBoss_.setValue(best);
}

void BossCamp::clear() {
    requiredBossCountSeq_.reset();
    shelteredMinions.clear();
    counted.clear();
    onBossDieRelay.RemoveAll();
    onBossSpawnRelay.RemoveAll();
    counts->clear();
    displayBoss_.setValue(nullptr);
    // Recycling calls back into `onBossRecycle`, which erases from `bosses_`. Moving the list out
    // first keeps this loop's iterators valid.
    const std::vector<BossController*> leaving = std::exchange(bosses_, {});
    std::for_each(leaving.rbegin(), leaving.rend(), [](BossController* boss) { boss->recycle(); });
}

MapPtr<EnemyType, int> BossCamp::currentBossCountMap() const {
    return counts;
}

int BossCamp::getBossCount(EnemyType type) const {
    return counts->valueOr(type);
}

bool BossCamp::isAnyBossAlive() const {
    return !counted.empty();
}

} // namespace Kelvo::Marchfall::Dungeon
