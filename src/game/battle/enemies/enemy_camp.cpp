/*
 * Keeps a camp's group at the unit count of its stat. initialize() stores the stage and chooses a
 * kind of enemy, and update() runs a countdown that ends in spawning. Spawning pauses the
 * countdown, and the recycle event of a spawned enemy lets it run again. Without a chosen enemy
 * update() does nothing, so initialize() has to come first, also after clear().
 */
#include "game/battle/enemies/enemy_camp.h"

#include "core/containers/lists.h"
#include "engine/content/content_check.h"
#include "game/battle/effects/layers.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/enemies/enemy_stat.h"
#include "game/battle/enemies/wandering.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/info/enemy_info.h"
#include "game/info/stage_info.h"

namespace Kelvo::Marchfall::Dungeon {

void EnemyCamp::checkContent(Engine::ContentCheck& check) const {
    if (respawnCooldown <= 0)
        check.fail("respawnCooldown must be greater than 0");
}

void EnemyCamp::initialize(const StageInfo& stageInfo, Engine::Rect bound) {
    mapBound = bound;
    currentStageInfo = &stageInfo;
    isPaused = false;
    countdown = 0;
    retrieveCurrentEnemy();
}

// With a negative index each call draws anew. A fixed index is looked up only while no enemy is
// chosen, and clear() resets that choice for the next stage.
void EnemyCamp::retrieveCurrentEnemy() {
    const std::vector<std::string>& enemyIds = currentStageInfo->enemyIds;
    if (enemyIndex < 0) {
        const int index = DungeonManager::context().random().next(static_cast<int>(enemyIds.size()));
        currentEnemyInfo = &EnemyInfo::manager().at(enemyIds[ContainerErrors::checkedIndex(index, enemyIds.size())]);
    } else if (!currentEnemyInfo)
        currentEnemyInfo =
            &EnemyInfo::manager().at(enemyIds[ContainerErrors::checkedIndex(enemyIndex, enemyIds.size())]);
}

void EnemyCamp::update(float deltaTime) {
    if (!currentEnemyInfo || isPaused)
        return;
    countdown -= deltaTime;
    // A frame longer than the delay spends whole delays, so the next refill comes as late as it would have over many
    // short frames.
    while (countdown <= 0) {
        // Spawning pauses the camp, but the loop still adds the delay, so a full wait stands ready
        // for the first loss. From 0, a frame of 0.02 gives -0.02, then a spawn, then 9.98 with a
        // cooldown of 10. Further losses do not restart the wait.
        spawnEnemies();
        // Adding such a cooldown would never lift the countdown above zero, and the loop would not
        // end.
        if (respawnCooldown <= 0) {
            countdown = 0;
            return;
        }
        countdown += respawnCooldown;
    }
}

void EnemyCamp::spawnEnemies() {
    isPaused = true;
    const EnemyInfo& info = *currentEnemyInfo;
    const EnemyStat stat =
        EnemyStat::getNormalEnemyStat(*currentStageInfo, EnemyStatInfo::manager().at(info.enemyStatId));
    const Engine::Vec2 center = transform().position();
    Random& random = DungeonManager::context().random();

    // Only the gap is filled: with a unit count of 5 and 3 still listed, two are spawned. A dying
    // enemy holds its place until it is recycled.
    while (std::ssize(enemies_) < stat.unitCount) {
        // The clamp moves a point beyond the map onto its edge, while the patrol centre stays at
        // the camp.
        const Engine::Vec2 spawnPoint =
            glm::clamp(center + randomInsideUnitCircle(random) * spawnRadius, mapBound.min(), mapBound.max());
        auto& enemy = TemplatePoolManager::instance().getTemplateInstance<EnemyController>(info.templatePath);
        enemy.initialize(info.enemyId, info.class_, spawnPoint, stat, center, enemyPatrolAreaRadius,
                         stat.scanAreaRadius, Layers::playerMask);
        enemy.onDieEventOnce().AddOnce(this, [this](EnemyController* dead) { onEnemyDieRelay.Dispatch(dead); });
        enemy.onRecycleEventOnce().AddOnce(this, [this](EnemyController* gone) { onEnemyRecycle(gone); });
        // The enemy is listed before listeners hear of it, and they hear of it before it is active
        // and started.
        enemies_.push_back(&enemy);
        onEnemySpawnRelay.Dispatch(&enemy);
        enemy.sceneObject().setActive(true);
        enemy.startUnit();
    }
}

void EnemyCamp::onEnemyRecycle(EnemyController* enemy) {
    // clear() nulls the stage before it recycles enemies. Without this test, their events would
    // reach retrieveCurrentEnemy() with a null stage.
    if (!currentStageInfo)
        return;
    isPaused = false;
    std::erase(enemies_, enemy);
    // A new kind is drawn only when the last member has gone, so kinds never mix in a group.
    if (enemies_.empty())
        retrieveCurrentEnemy();
}

void EnemyCamp::clear() {
    currentStageInfo = nullptr;
    currentEnemyInfo = nullptr;
    isPaused = false;
    onEnemyDieRelay.RemoveAll();
    onEnemySpawnRelay.RemoveAll();
    // The list is moved out first because recycle events erase from enemies_, which would upset a
    // loop running over it.
    const std::vector<EnemyController*> leaving = std::exchange(enemies_, {});
    std::for_each(leaving.rbegin(), leaving.rend(), [](EnemyController* enemy) { enemy->recycle(); });
}

bool EnemyCamp::isAnyEnemyAlive() const {
    return std::ranges::any_of(enemies(), &EnemyController::isAlive);
}

} // namespace Kelvo::Marchfall::Dungeon
