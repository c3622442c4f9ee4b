#pragma once

#include "core/events/fwd.h"
#include "core/lifetime.h"
#include "devtools/test_scene/unit_preload.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/enemy_camp.h"
#include "game/info/namespaces.h"

#include <memory>

namespace Kelvo::Marchfall::Info {
struct StageInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::TestScene {

/// An enemy camp of the combat test scene. It is given no stage: it spawns the enemy and the boss that its settings
/// name, with its own stat multipliers, when told to, or tops its enemies up every second while it spawns by itself.
/// Its units can heal every step and be kept from dying.
class TestEnemyCamp final : public Dungeon::EnemyCamp {
public:
    TestEnemyCamp();
    ~TestEnemyCamp() override;

    const std::vector<Dungeon::EnemyController*>& enemies() const override { return enemies_; }
    const std::vector<Dungeon::BossController*>& bosses() const { return bosses_; }
    const RelayLink<Dungeon::BossController*>& onBossSpawnEvent() const { return onBossSpawnRelay; }
    const RelayLink<Dungeon::BossController*>& onBossDieEvent() const { return onBossDieRelay; }

    /// Each completes once the unit stands, or failed to load; nothing spawns for an unknown id.
    Future<> spawnEnemy();
    Future<> spawnBoss();
    void toggleAutoSpawnEnemy(bool isAuto);
    void autoSpawnEnemy();
    /// These return the units to their pools without telling of deaths.
    void removeAllEnemies();
    void removeAllBosses();
    /// The multipliers of the settings; a setting that is no decimal integer counts as 1.
    StageInfo createStageInfo() const;

    void onDestroyed() override;

    bool isAutoSpawn = false;
    int maxSpawnAmount = 5;
    float spawnRange = 5;
    bool isAutoHeal = false;
    bool banEnemyDeadState = false;
    float enemyScanArea = 45;
    std::string enemyId;
    std::string healthMultiplier = "1";
    std::string attackMultiplier = "1";
    std::string defenseMultiplier = "1";
    std::string accuracyMultiplier = "1";
    std::string evasionMultiplier = "1";
    std::string bossId;
    std::string bossHealthMultiplier = "1";
    std::string bossAttackMultiplier = "1";
    std::string bossDefenseMultiplier = "1";
    std::string bossAccuracyMultiplier = "1";
    std::string bossEvasionMultiplier = "1";

private:
    const EnemyInfo* findEnemy() const;
    const EnemyInfo* findBoss() const;
    Future<> preload(const EnemyInfo& info, int instances);
    void spawnEnemyUnit(const EnemyInfo& info, Engine::Vec2 position);
    void spawnBossUnit(const EnemyInfo& info, Engine::Vec2 position);
    void onEnemyDie(Dungeon::EnemyController* enemy);
    void onBossDie(Dungeon::BossController* boss);

    std::vector<Dungeon::EnemyController*> enemies_;
    std::vector<Dungeon::BossController*> bosses_;
    Relay<Dungeon::BossController*> onBossSpawnRelay;
    Relay<Dungeon::BossController*> onBossDieRelay;
    std::unique_ptr<Registration> autoSpawnAction; // by pointer, so that this header needs only the token's name
    EffectPreloadCounts effectPreloadRefCounts;
    Lifetime lifetime;

    ENGINE_FIELDS(Dungeon::EnemyCamp, isAutoSpawn, maxSpawnAmount, spawnRange, isAutoHeal, banEnemyDeadState,
                  enemyScanArea, enemyId, healthMultiplier, attackMultiplier, defenseMultiplier, accuracyMultiplier,
                  evasionMultiplier, bossId, bossHealthMultiplier, bossAttackMultiplier, bossDefenseMultiplier,
                  bossAccuracyMultiplier, bossEvasionMultiplier)
};

/// The boss camp of the combat test scene: its bosses are those that its enemy camp spawned.
class TestBossCamp final : public Dungeon::BossCamp {
public:
    const std::vector<Dungeon::BossController*>& bosses() const override;

    Engine::Handle<TestEnemyCamp> testEnemyCamp;

private:
    std::vector<Dungeon::BossController*> none;

    ENGINE_FIELDS(Dungeon::BossCamp, testEnemyCamp)
};

} // namespace Kelvo::Marchfall::TestScene
