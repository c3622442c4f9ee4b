#pragma once

#include "core/events/event_slot.h"
#include "engine/math/rect.h"
#include "framework/economy/fwd.h"
#include "game/battle/effects/target.h"
#include "game/battle/world/battle_context.h"
#include "game/battle/world/complete_status.h"
#include "game/features/stages/stage_param.h"
#include "runtime/state/state_machine.h"

#include <memory>

namespace ZuEngine {
template <class K, class V>
class OrderedMap;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Info {
struct EnemyInfo;
}

namespace Kelvo::Marchfall::Dungeon {

class StageRewardGetter;

enum class WorldStateID : std::uint8_t { Start, Battle, FightBoss, Complete };

/// One phase of a stage.
class WorldState : public State<WorldStateID> {
protected:
    WorldInstance& world() const;
    void _update(float /*deltaTime*/) override {}
};

/// The battle world of one stage: its camps, the formation that is lent to it, and every unit that can be targeted. It
/// walks from loading through the endless camp fight and the timed boss fight to the result. Its own states run on real
/// time; the units run on the dungeon clock.
///
/// Worlds are pooled, and the next stage usually gets the same object: keep one by `PooledRef`.
class WorldInstance : public RecyclableStateMachine<WorldStateID, WorldState> {
public:
    using CompleteStatus = Dungeon::CompleteStatus;

    /// The seconds that enemies and bosses take to enter.
    static float startDuration();

    WorldInstance();
    ~WorldInstance() override;

    void initialize(const StageParam& param, UnitFormationController& formation, const BattleContext& context);
    void clear() override;
    void onCreated() override;

    /// False only for a world that is not in use.
    bool hasStage() const { return currentStage_.has_value(); }
    const StageParam& currentStage() const { return currentStage_.value(); }
    BossCamp* bossCamp() const { return bossCamp_.get(); }
    UnitFormationController* unitFormation() const { return unitFormation_; }
    /// The one it was initialised with; before that, the battle scene's.
    const BattleContext& context() const;

    /// Both are null unless the target is registered and alive.
    ITarget* tryGetTarget(int targetId) const;
    UnitController* tryGetUnit(int targetId) const;
    /// A copy. Heroes are listed also when dead.
    std::vector<ITarget*> allTargets() const;

    /// Both wait for the team's heroes to load.
    void restartStage(bool retryBossFight);
    void restartStage(const std::string& formationKey, int formationPage);
    std::optional<StageParam> tryGetNextStage() const;
    std::optional<StageParam> tryGetPreviousStage() const;

    virtual void clampWithinMapBound(Engine::Vec2& point) const;
    virtual bool isInsideMapBound(Engine::Vec2 point) const;
    /// Keeps `padding` away from the edges.
    virtual void clampWithinCameraBound(Engine::Vec2& point, Engine::Vec2 padding) const;
    virtual Engine::Transform& getCutSceneTarget() const;
    /// Where the formation should head from `position`; the spawn point when no enemy is left.
    Engine::Vec2 getNearestEnemyPosFromPos(Engine::Vec2 position) const;

    const Event<ITarget*>& onTargetSpawnEvent() const;
    /// With the boss that stands for the fight.
    const Event<const EnemyInfo*>& onBossSummonedEvent() const;
    /// The rewards are those of a first win, and empty otherwise.
    const Event<CompleteStatus, RewardData>& onStageCompleteEvent() const;
    /// The seconds left, in every frame of the boss fight.
    const Event<float>& onTimerUpdateEvent() const;

protected:
    IGameClock& getClock() override;
    virtual void initializeFormation();
    virtual void initEnemyCamps();

    void initializeGrid() const;
    void onUnitSpawn(ITarget& target);
    void onKillEnemy(ITarget& target, const std::string& enemyId);
    void onAllFormationUnitDie();
    /// Answers the time limit.
    float summonBoss();

    Engine::Rect mapBound{-10, -10, 20, 20};
    Engine::Rect cameraBound{-10, -10, 20, 20};
    float gridSize = 5;
    int searchDepth = 3;
    std::vector<Engine::Handle<EnemyCamp>> enemyCamps;
    Engine::Handle<Engine::Transform> playerSpawnPoint;
    Engine::Handle<BossCamp> bossCamp_;

private:
    friend class WorldStartState;
    friend class WorldBattleState;
    friend class WorldFightBossState;
    friend class WorldCompleteState;

    void resetFormation();
    void updateEnemyCamps(float deltaTime);
    void clearFormation();
    void clearEnemyCamps();
    void clearBossCamp();

    void dropItem(const ITarget& target);
    void win();
    void lose(CompleteStatus status);
    void reportResult(const StageParam& stage, bool isWin) const;

    std::optional<StageParam> currentStage_;
    std::optional<BattleContext> context_;
    UnitFormationController* unitFormation_ = nullptr;
    const StageRewardGetter* rewardGetter = nullptr;
    /// Every unit that can be targeted, by target id; held apart so that this header need not define the map.
    std::unique_ptr<OrderedMap<int, TargetHandle>> targets;

    EventSlot<ITarget*> _onTargetSpawnEvent;
    EventSlot<const EnemyInfo*> _onBossSummonedEvent;
    EventSlot<CompleteStatus, RewardData> _onStageCompleteEvent;
    EventSlot<float> _onTimerUpdateEvent;

    ENGINE_FIELDS(StateMachineBase, mapBound, cameraBound, gridSize, searchDepth, enemyCamps, playerSpawnPoint,
                  bossCamp_)
};

} // namespace Kelvo::Marchfall::Dungeon
