#pragma once

#include "core/events/relay.h"
#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {
struct EnemyInfo;
struct StageInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::Dungeon {

class EnemyController;

/// Keeps a group of enemies of one kind around its place in the world. It fills the group at once, and again some time
/// after each loss, for as long as it is active. A test scene derives its own camp, which spawns only when told.
class EnemyCamp : public Engine::Component {
public:
    void initialize(const StageInfo& stageInfo, Engine::Rect mapBound);
    void update(float deltaTime);
    /// Also drops the listeners.
    void clear();

    /// In order of spawning, the dying included.
    virtual const std::vector<EnemyController*>& enemies() const { return enemies_; }
    bool isAnyEnemyAlive() const;
    const RelayLink<EnemyController*>& onEnemySpawnEvent() const { return onEnemySpawnRelay; }
    const RelayLink<EnemyController*>& onEnemyDieEvent() const { return onEnemyDieRelay; }

    void checkContent(Engine::ContentCheck& check) const override;

protected:
    Relay<EnemyController*> onEnemySpawnRelay;
    Relay<EnemyController*> onEnemyDieRelay;

private:
    void retrieveCurrentEnemy();
    void spawnEnemies();
    void onEnemyRecycle(EnemyController* enemy);

    int enemyIndex = -1; ///< into the stage's enemies; negative draws one for each new group
    float respawnCooldown = 10;
    float spawnRadius = 10;
    float enemyPatrolAreaRadius = 20;

    std::vector<EnemyController*> enemies_;
    const StageInfo* currentStageInfo = nullptr; ///< null while the camp is not active
    const EnemyInfo* currentEnemyInfo = nullptr;
    Engine::Rect mapBound;
    float countdown = 0;
    bool isPaused = false; ///< nobody was lost since the group was filled

    ENGINE_FIELDS(Engine::Component, enemyIndex, respawnCooldown, spawnRadius, enemyPatrolAreaRadius)
};

} // namespace Kelvo::Marchfall::Dungeon
