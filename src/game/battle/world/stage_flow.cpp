/*
 * Takes a battle stage from loading to its end. A caller runs `cleanUp` first and then `start`,
 * which preloads, creates the world and hands it to the caller's `setUp`, where subscriptions are
 * kept in `worldRegs`. From then on the world's events drive the rest: results, boss popups and
 * the question after a defeat. Callbacks that may come late check a `WorldRef` or go through
 * `currentStage`, so that they do nothing to a later stage.
 */
#include "game/battle/world/stage_flow.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "framework/economy/reward_data.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/battle/effects/action_event.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/effects/replaceable.h"
#include "game/battle/world/battle_sinks.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/stage_preloader.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/threading/thread_futures.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

/// Pools that go unused for more stage loads than this lose their idle objects.
constexpr int maxPoolAge = 3;

} // namespace

BattlePresenter& BattlePresenter::active() {
    return Installed<BattlePresenter>::get("the battle's screens");
}

void BattlePresenter::setActive(std::shared_ptr<BattlePresenter> presenter) {
    Installed<BattlePresenter>::set(std::move(presenter));
}

Future<> MutedBattlePresenter::inquireStageEntry(const StageParam&) {
    return futures::success();
}

Future<> MutedBattlePresenter::inquireBossAppear(const WorldInfo&, const EnemyInfo&) {
    return futures::success();
}

Future<> MutedBattlePresenter::inquireStageComplete(const RewardData&) {
    return futures::success();
}

// What `RetryStage` leads to is up to the caller: a side dungeon's `onLoseResponse` takes it as
// leaving the dungeon.
Future<LoseResponse> MutedBattlePresenter::inquireLose(CompleteStatus, const std::string&) {
    return futures::success(LoseResponse::RetryStage);
}

Future<bool> MutedBattlePresenter::inquireSideDungeonVictory(const MissionInfo&, const SideDungeonInfo&,
                                                             const RewardData&) {
    return futures::success(false);
}

BattleSinks& BattleSinks::active() {
    return Installed<BattleSinks>::get("the battle's sinks");
}

void BattleSinks::setActive(std::shared_ptr<BattleSinks> sinks) {
    Installed<BattleSinks>::set(std::move(sinks));
}

Future<> StageFlow::start(const StageParam& stage, std::function<void(WorldInstance&)> setUp) {
    LogUtil::log(fmt::format("start loading - world: {}, stage: {}", stage.worldId, stage.stage));
    const Future<> load =
        ThreadUtil::currentThreadResolve(DungeonManager::ensureInstance().stagePreloader().preload(stage));
    DungeonManager::context().sinks().stageStarted({stage.worldId, stage.stage});
    BattlePresenter::active().showStageLoading(load);

    // The token is taken now and looked at when the load ends. `cleanUp` resets `currentStage`, so
    // a start that it overtook aborts here, and neither creates a world nor ages the pools.
    return load
        .flatmap([wanted = currentStage.token()] { return wanted.isAlive() ? futures::success() : futures::abort(); })
        .tryMap([stage, setUp] {
            DungeonManager::ensureInstance().createWorld(stage);
            setUp(*DungeonManager::getWorld());
            TemplatePoolManager::instance().incrementAndFlushAgeGreaterThan(maxPoolAge);
            ActionEventPool::instance().incrementAndFlushAgeGreaterThan(maxPoolAge);
        })
        .onFailure([](const ErrorPtr& error) {
            if (!futures::isAborted(error))
                LogUtil::logException(error);
        });
}

void StageFlow::cleanUp() {
    worldRegs.unregister();
    currentStage.reset();
    BattlePresenter::active().unbind();
    // The reset above silences the guarded callback of `pauseWorldWhileWaiting`, which would have
    // counted down and resumed the time, so that is done here: with two popups open, the count
    // goes from 2 to 0 and the time resumes once.
    if (std::exchange(pendingPauses, 0) > 0)
        DungeonTime::resume();
    if (DungeonManager* manager = DungeonManager::instance())
        manager->clear();
    BattlePresenter::active().abortLose();
}

void StageFlow::handleResults(WorldInstance& world, ResultHandler handler) {
    keep(world.onStageCompleteEvent().subscribe(
        [world = WorldRef(&world), handler](CompleteStatus status, const RewardData& rewards) {
            if (status == CompleteStatus::Win)
                DungeonGameplayUtil::forcePlayAnimation("Happy");
            // The delay applies to a win as much as to a defeat, while the cheer starts at once.
            const float delay = GameSettingInfo::manager().getAsFloat("loseStageForceDelayTime");
            UnscaledFrameTimeScheduler::Shared().addTask(delay, [world, handler, status, rewards] {
                // A fight lost and then started again, with another team, is no longer there to be asked about.
                if (world && (status == CompleteStatus::Win || world->isInState(WorldStateID::Complete)))
                    handler(*world, status, rewards);
            });
        }));
    // The same: a defeat still asked about, often unseen behind another screen while its countdown runs, would answer
    // for the fight that took its place and take that one back a stage.
    keep(world.onAfterStateChangeFromTo().subscribe([](WorldStateID, WorldStateID next) {
        if (next == WorldStateID::Start)
            BattlePresenter::active().abortLose();
    }));
}

void StageFlow::announceBoss(WorldInstance& world, const EnemyInfo& boss) {
    // Chained to the returned future, the grace period comes after the popup's own pause is
    // lifted, whether the popup succeeded or failed.
    pauseWorldWhileWaiting(BattlePresenter::active().inquireBossAppear(world.currentStage().worldInfo(), boss), world)
        .onComplete([world = WorldRef(&world)] {
            if (world)
                grantGracePeriod(*world);
        });
}

void StageFlow::grantGracePeriod(WorldInstance& world) {
    const auto grant = [world = WorldRef(&world)] {
        if (!world)
            return;
        world->pause();
        UnscaledFrameTimeScheduler::Shared().addTask(WorldInstance::startDuration(), [world] {
            // A popup that opened during the grace period has its own pause, counted in
            // `pendingPauses`. The timer then leaves the world paused, and the popup's callback
            // unpauses it.
            if (world && instance().pendingPauses == 0)
                world->unpause();
        });
    };
    NextFrame::execute(grant, 2);
}

Future<> StageFlow::pauseWorldWhileWaiting(const Future<>& future, WorldInstance& world) {
    ++pendingPauses;
    world.pause();
    DungeonTime::pause(true);
    // The guard drops an answer that comes after `cleanUp`, which has already set the count to 0:
    // counted down then, it would reach -1 or take away a pause of the next stage.
    return future.onComplete(currentStage.guard([this, world = WorldRef(&world)] {
        // With two popups open, the first answer brings the count from 2 to 1 and returns; the
        // second resumes the time and the world.
        if (--pendingPauses > 0)
            return;
        DungeonTime::resume();
        if (world)
            world->unpause();
    }));
}

void StageFlow::inquireLose(WorldInstance& world, CompleteStatus status, const std::string& group,
                            std::function<void(WorldInstance&, LoseResponse)> act) {
    // Only an answer leads on: a question that fails or is aborted never calls `act`.
    BattlePresenter::active().inquireLose(status, group).onSuccess([world = WorldRef(&world), act](LoseResponse res) {
        if (world)
            act(*world, res);
    });
}

ZU_SINGLETON_ACCESSORS(StageFlow)

} // namespace Kelvo::Marchfall::Dungeon
