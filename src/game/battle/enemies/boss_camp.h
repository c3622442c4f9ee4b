#pragma once

#include "core/events/relay.h"
#include "core/variable.h"
#include "engine/math/vector.h"
#include "game/info/enemy_type.h"
#include "runtime/pooling/recyclable.h"

#include <memory>

namespace ZuEngine {
template <class K, class V>
class Map;
template <class K, class V>
class MutableMap;
template <class T>
class SingleSeq;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Info {
struct BossPatternInfo;
struct BossSpawnInfo;
struct EnemyInfo;
struct StageInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::Dungeon {

class BossController;
struct EnemyStat;

/// Where the boss fight happens. It spawns the stage's pattern of bosses and minions, and counts those left to beat.
/// A test scene derives its own camp, with bosses of its choosing.
class BossCamp : public Engine::Component {
public:
    BossCamp();

    void spawn(const StageInfo& stageInfo, const BossPatternInfo& patternInfo);
    /// A unit that is summoned this way need not be beaten, and is not counted.
    BossController& spawnBoss(const EnemyInfo& enemyInfo, const EnemyStat& enemyStat, Engine::Vec2 spawnPosition);
    /// Also drops the listeners.
    void clear();

    bool isActive() const { return requiredBossCountSeq_ != nullptr; }
    /// In order of spawning, the dying included.
    virtual const std::vector<BossController*>& bosses() const { return bosses_; }
    /// The one whose health the screens show: a boss before a minion, and then the weakest. Null when none lives.
    const IVariable<BossController*>& displayBoss() const { return displayBoss_; }

    std::shared_ptr<Map<EnemyType, int>> currentBossCountMap() const;
    int getBossCount(EnemyType type) const;
    bool isAnyBossAlive() const;
    /// The count that the fight must bring to 0. Null while the camp is not active.
    const std::shared_ptr<SingleSeq<int>>& requiredBossCountSeq() const { return requiredBossCountSeq_; }

    const RelayLink<BossController*>& onBossSpawnEvent() const { return onBossSpawnRelay; }
    const RelayLink<BossController*>& onBossDieEvent() const { return onBossDieRelay; }

private:
    void spawnEntry(const BossSpawnInfo& entry, const StageInfo& stageInfo, bool forceTargetBoss);
    void onBossDie(BossController* boss);
    void onBossRecycle(BossController* boss);
    void releaseShelteredMinions();
    void refreshDisplayBoss();

    float spawnRadius = 10;

    std::vector<BossController*> bosses_;
    std::vector<BossController*> counted;                    ///< those of the pattern that have not died
    std::vector<PooledRef<BossController>> shelteredMinions; ///< not to be attacked while a boss lives
    Variable<BossController*> displayBoss_;
    std::shared_ptr<MutableMap<EnemyType, int>> counts;
    std::shared_ptr<SingleSeq<int>> requiredBossCountSeq_;
    Relay<BossController*> onBossSpawnRelay;
    Relay<BossController*> onBossDieRelay;

    ENGINE_FIELDS(Engine::Component, spawnRadius)
};

} // namespace Kelvo::Marchfall::Dungeon
