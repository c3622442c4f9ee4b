/*
 * Spawns enemies and bosses for the combat test scene from ids and multipliers kept as text
 * settings. A spawn looks up the id, preloads the unit and then its effects, and only after that
 * takes a unit from the template pool, starts it and announces it. The camp tracks its units in
 * one list for enemies and one for bosses, and a death, a recycling or a remove call takes them
 * out again. Steps that wait for a load are guarded by the camp's lifetime, which ends in
 * onDestroyed().
 */
#include "devtools/test_scene/test_enemy_camp.h"

#include "core/events/registration.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "devtools/test_scene/test_unit_controls.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "game/battle/effects/layers.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/enemies/enemy_stat.h"
#include "game/battle/enemies/wandering.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/stage_info.h"
#include "runtime/pooling/template_pool.h"
#include "runtime/scheduler/schedulers.h"

namespace Kelvo::Marchfall::TestScene {

using namespace Dungeon;

namespace {

constexpr float patrolRadius = 10;

// Falls back to 1 and not 0, so a mistyped field leaves its stat unscaled.
BigInt multiplier(const std::string& text) {
    return BigInt::tryParse(text).value_or(BigInt(1));
}

// Looks for the handle before adding one, since a pooled unit brings its components back and would
// otherwise collect a second. The two flags are applied only to a newly added handle.
template <class Handle>
Handle& handleOf(UnitController& unit, bool isAutoHeal, bool banDeath) {
    if (Handle* existing = unit.getComponent<Handle>()) {
        // A unit back from its pool keeps its earlier settings; its new life needs the ban anew.
        if (existing->keepsAlive())
            existing->banDeadState();
        return *existing;
    }
    Handle& handle = unit.sceneObject().addComponent<Handle>();
    handle.isAutoHeal = isAutoHeal;
    if (banDeath)
        handle.banDeadState();
    return handle;
}

} // namespace

// Fills the ordinary and the boss multipliers alike, because both spawn paths build their stats
// from this one result.
StageInfo TestEnemyCamp::createStageInfo() const {
    StageInfo stage;
    stage.healthMultiplier = multiplier(healthMultiplier);
    stage.attackMultiplier = multiplier(attackMultiplier);
    stage.defenseMultiplier = multiplier(defenseMultiplier);
    stage.accuracyMultiplier = multiplier(accuracyMultiplier);
    stage.evasionMultiplier = multiplier(evasionMultiplier);
    stage.bossHealthMultiplier = multiplier(bossHealthMultiplier);
    stage.bossAttackMultiplier = multiplier(bossAttackMultiplier);
    stage.bossDefenseMultiplier = multiplier(bossDefenseMultiplier);
    stage.bossAccuracyMultiplier = multiplier(bossAccuracyMultiplier);
    stage.bossEvasionMultiplier = multiplier(bossEvasionMultiplier);
    return stage;
}

const EnemyInfo* TestEnemyCamp::findEnemy() const {
    const EnemyInfo* info = EnemyInfo::manager().tryGetValue(enemyId);
    if (!info)
        LogUtil::logError("No EnemyId: " + enemyId);
    return info;
}

const EnemyInfo* TestEnemyCamp::findBoss() const {
    const EnemyInfo* info = EnemyInfo::manager().tryGetValue(bossId);
    if (!info)
        LogUtil::logError("No BossId: " + bossId);
    return info;
}

// The second step runs only if the unit loaded. It holds its own copy of the counts instead of the
// camp, so it does not depend on the camp still being there.
Future<> TestEnemyCamp::preload(const EnemyInfo& info, int instances) {
    return effectPreloadRefCounts.preloadUnit(info.templatePath, instances, 1)
        .flatmap([counts = effectPreloadRefCounts](const Nothing&) { return counts.preloadEffects(); });
}

Future<> TestEnemyCamp::spawnEnemy() {
    const EnemyInfo* info = findEnemy();
    if (!info)
        return futures::success();
    // The id is copied and looked up again after the load, so no pointer into the info table is
    // held across the wait, and editing enemyId meanwhile does not change what this call spawns.
    const std::string id = info->enemyId;
    return preload(*info, 1).andThen(lifetime.guard([this, id](const Validation<>& loaded) {
        if (!loaded.hasException())
            spawnEnemyUnit(EnemyInfo::manager().at(id), transform().position());
    }));
}

Future<> TestEnemyCamp::spawnBoss() {
    const EnemyInfo* info = findBoss();
    if (!info)
        return futures::success();
    const std::string id = info->enemyId;
    return preload(*info, 1).andThen(lifetime.guard([this, id](const Validation<>& loaded) {
        if (!loaded.hasException())
            spawnBossUnit(EnemyInfo::manager().at(id), transform().position());
    }));
}

// Starts with an empty token, so that unregister() can be called before any task was ever
// scheduled.
TestEnemyCamp::TestEnemyCamp() : autoSpawnAction(std::make_unique<Registration>()) {}

TestEnemyCamp::~TestEnemyCamp() = default;

void TestEnemyCamp::toggleAutoSpawnEnemy(bool isAuto) {
    autoSpawnAction->unregister();
    if (isAuto) {
        const EnemyInfo* info = findEnemy();
        if (!info)
            return;
        // Preloads the full limit because the first tick may find the camp empty and spawn that
        // many at once. The repeating task is scheduled only after the load succeeded.
        preload(*info, maxSpawnAmount).onSuccess(lifetime.guard([this] {
            *autoSpawnAction = cancelWhenDropped(
                SchedulerFactory::shared<PhysicsTimeScheduler>().addRepeatingTask(0, 1, [this] { autoSpawnEnemy(); }));
        }));
    }
    isAutoSpawn = isAuto;
}

void TestEnemyCamp::autoSpawnEnemy() {
    // Enemies spawned by hand count as well and are not limited themselves, so the list can be
    // longer than the maximum.
    if (std::ssize(enemies_) >= maxSpawnAmount)
        return;
    const EnemyInfo* info = findEnemy();
    if (!info)
        return;
    // The shortfall is worked out once, before the loop, because each spawn lengthens the list.
    // With a maximum of 5 and 2 enemies present, missing starts at 3 and three enemies appear in
    // this tick, each at its own random point within spawnRange of the camp.
    for (auto missing = maxSpawnAmount - std::ssize(enemies_); missing > 0; --missing)
        spawnEnemyUnit(*info, transform().position() +
                                  randomInsideUnitCircle(DungeonManager::context().random()) * spawnRange);
}

void TestEnemyCamp::spawnEnemyUnit(const EnemyInfo& info, Engine::Vec2 position) {
    // The boss flag comes from the info entry and not from the method called, so an entry of boss
    // type named in enemyId still gets boss stats.
    const EnemyStat stat = EnemyStat::getDummyEnemyStat(
        createStageInfo(), EnemyStatInfo::manager().at(info.enemyStatId), info.type == EnemyType::Boss);
    auto& enemy = TemplatePoolManager::instance().getTemplateInstance<EnemyController>(info.templatePath);
    enemy.initialize(info.enemyId, info.class_, position, stat, position, patrolRadius, enemyScanArea,
                     Layers::playerMask);
    enemy.onDieEventOnce().AddOnce(this, [this](EnemyController* dead) { onEnemyDie(dead); });
    // Covers units that leave without dying. After a death the enemy is already off the list, and
    // the erase finds nothing.
    enemy.onRecycleEventOnce().AddOnce(this, [this](EnemyController* gone) { std::erase(enemies_, gone); });
    enemy.sceneObject().setActive(true);
    enemy.startUnit();
    // Whoever hears of the enemy finds it running, with its handle, and counted by the camp.
    handleOf<TestEnemyController>(enemy, isAutoHeal, banEnemyDeadState);
    enemies_.push_back(&enemy);
    onEnemySpawnRelay.Dispatch(&enemy);
}

// Follows the same order as spawnEnemyUnit(), but with the boss list and relay, so bosses do not
// count towards maxSpawnAmount.
void TestEnemyCamp::spawnBossUnit(const EnemyInfo& info, Engine::Vec2 position) {
    const EnemyStat stat = EnemyStat::getDummyEnemyStat(
        createStageInfo(), EnemyStatInfo::manager().at(info.enemyStatId), info.type == EnemyType::Boss);
    auto& boss = TemplatePoolManager::instance().getTemplateInstance<BossController>(info.templatePath);
    boss.initialize(info.enemyId, info.type, info.class_, position, stat, Layers::playerMask);
    boss.onDieEventOnce().AddOnce(this, [this](BossController* dead) { onBossDie(dead); });
    boss.onRecycleEventOnce().AddOnce(this, [this](BossController* gone) { std::erase(bosses_, gone); });
    boss.sceneObject().setActive(true);
    boss.startUnit();
    handleOf<TestBossController>(boss, isAutoHeal, banEnemyDeadState);
    bosses_.push_back(&boss);
    onBossSpawnRelay.Dispatch(&boss);
}

void TestEnemyCamp::onEnemyDie(EnemyController* enemy) {
    // Taken off the list first, so listeners to the death already see the camp without this enemy.
    std::erase(enemies_, enemy);
    onEnemyDieRelay.Dispatch(enemy);
}

void TestEnemyCamp::onBossDie(BossController* boss) {
    std::erase(bosses_, boss);
    onBossDieRelay.Dispatch(boss);
}

void TestEnemyCamp::removeAllEnemies() {
    // Empties the list before recycling, because the recycle callback erases from enemies_ and
    // would disturb a loop running over it.
    const std::vector<EnemyController*> leaving = std::exchange(enemies_, {});
    for (EnemyController* enemy : leaving)
        enemy->recycle();
}

void TestEnemyCamp::removeAllBosses() {
    const std::vector<BossController*> leaving = std::exchange(bosses_, {});
    for (BossController* boss : leaving)
        boss->recycle();
}

void TestEnemyCamp::onDestroyed() {
    // The repeating task calls the camp through a bare pointer and must be stopped here; the
    // lifetime covers the steps that wait for loads.
    autoSpawnAction->unregister();
    lifetime.reset();
}

const std::vector<BossController*>& TestBossCamp::bosses() const {
    // The result is a reference, so the empty list has to be a member that outlives the call.
    return testEnemyCamp ? testEnemyCamp->bosses() : none;
}

} // namespace Kelvo::Marchfall::TestScene
