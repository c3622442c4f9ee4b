/*
 * Moves the main battle from stage to stage and turns what happens in a world into screens.
 * `preloadAndStartWorld` ends the old stage and gives `StageFlow` the callback `setUpMainStage`,
 * which subscribes to the new world's events. A result then reaches `onStageComplete`, which
 * either restarts the same world or goes through `goToStage` to a new start. `StageFlow` keeps the
 * subscriptions and the replaceable stage change, so this code holds no state of its own. The
 * camera functions look the camera up on each call, because it changes with the stage.
 */
#include "game/battle/world/dungeon_gameplay_util.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/throw_error.h"
#include "framework/economy/reward_data.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/player_save_service.h"
#include "framework/profile/user_profile_controller.h"
#include "game/audio/audio_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_camera.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/stage_flow.h"
#include "game/battle/world/stage_preloader.h"
#include "game/features/stages/stage_util.h"
#include "runtime/scheduler/schedulers.h"

namespace Kelvo::Marchfall::Dungeon::DungeonGameplayUtil {
namespace {

using WorldRef = StageFlow::WorldRef;

// Calls a local copy of the action, so an action that sets another one while it runs does not
// destroy itself.
void goToStage(const StageParam& stage) {
    if (const auto action = StageFlow::instance().changeStageAction)
        action(stage);
    else
        preloadAndStartWorld(stage);
}

// The restart comes first, so the popup describes the stage as the restarted world has it. Nothing
// here holds the world while the popup shows.
void restartWithEntryPopup(WorldInstance& world, bool retryBossFight) {
    world.restartStage(retryBossFight);
    BattlePresenter::active().inquireStageEntry(world.currentStage());
}

// `world` may be empty, because the reward popup can outlast the world it was opened for. The slot
// unlock is shown even then. Without a next stage the current one is repeated, going back to its
// boss if automatic boss fights are on.
void onHandleWin(const WorldRef& world) {
    BattlePresenter::active().showFormationSlotUnlock();
    if (!world)
        return;
    if (const std::optional<StageParam> next = world->tryGetNextStage())
        goToStage(*next);
    else
        restartWithEntryPopup(*world, world->context().options().autoBossCombat());
}

void onLoseResponse(WorldInstance& world, LoseResponse response) {
    switch (response) {
    case LoseResponse::RetryBoss: return restartWithEntryPopup(world, true);
    case LoseResponse::RetryStage: return world.restartStage(false);
    case LoseResponse::PreviousStage:
        // Without a stage to fall back to, the current one starts over from its beginning, with
        // its entry popup.
        if (const std::optional<StageParam> previous = world.tryGetPreviousStage())
            return goToStage(*previous);
        return restartWithEntryPopup(world, false);
    }
    // Every case above returns, so only a value outside the enumeration gets here.
    throwError<ArgumentOutOfRangeException>("res");
}

// Decides what follows a result. A loss of any kind is settled first. A win moves on at once
// unless there are rewards and automatic boss fights are off; only then does it wait for the
// player.
void onStageComplete(WorldInstance& world, CompleteStatus status, const RewardData& rewards) {
    const BattleOptions& options = world.context().options();
    BattlePresenter& presenter = BattlePresenter::active();
    if (status != CompleteStatus::Win) {
        // Needs both options: the boss is fought again without asking. It returns before the save
        // at the end, so a run of automatic retries does not save after each loss.
        if (isFightBoss(status) && options.autoBossCombat() && options.retryBossCombatOnFail())
            return restartWithEntryPopup(world, true);
        if (isFightBoss(status))
            presenter.showBossFailReminder();
        StageFlow::inquireLose(world, status, "DungeonGame", onLoseResponse);
    } else if (rewards.empty()) {
        onHandleWin(&world);
    } else if (options.autoBossCombat()) {
        presenter.showRewardStrip(rewards);
        onHandleWin(&world);
    } else {
        // The popup may stay open for long, so the callback holds a `WorldRef`, which
        // `onHandleWin` can test, and not a plain reference.
        presenter.inquireStageComplete(rewards).onSuccess([world = WorldRef(&world)] { onHandleWin(world); });
    }
    // By now `onHandleWin` may have ended this world through `goToStage`, so nothing from here on
    // may use `world` or `options`.
    PlayerSaveService::forceSaveToCloud(true);
}

// The world waits behind the popup unless it begins with the boss fight. The login panels follow
// once the popup is done, so the two do not overlap.
void showStageEntry(WorldInstance& world, WorldStateID firstPhase) {
    const Future<> popup = BattlePresenter::active().inquireStageEntry(world.currentStage());
    if (firstPhase != WorldStateID::FightBoss)
        pauseWorldWhileWaiting(popup, world);
    popup.onComplete([] { BattlePresenter::active().showLoginPanels(); });
}

void setUpMainStage(WorldInstance& world) {
    StageFlow& flow = StageFlow::instance();
    BattlePresenter::active().bindHome(world);

    // A stage that opens with its boss has one banner in place of the two popups.
    const bool opensWithBoss = world.currentStage().skipToBossFight;
    // `mutable` lets the exchange use up the banner. With `opensWithBoss` true, the first boss
    // finds true and gets the banner, and a second one finds false and is announced as usual. With
    // false, every boss is announced.
    flow.keep(world.onBossSummonedEvent().subscribe([&world, useBanner = opensWithBoss](const EnemyInfo* boss) mutable {
        if (!std::exchange(useBanner, false))
            return StageFlow::instance().announceBoss(world, *boss);
        BattlePresenter::active().showEnterStageBanner(world.currentStage(), *boss);
        StageFlow::grantGracePeriod(world);
    }));
    // Only the world's first change of state counts as its opening; later ones must not bring the
    // popup back.
    flow.keep(world.onAfterStateChangeFromTo().subscribeOnce([&world, opensWithBoss](WorldStateID, WorldStateID next) {
        if (opensWithBoss)
            BattlePresenter::active().showLoginPanels();
        else
            showStageEntry(world, next);
    }));
    flow.handleResults(world, onStageComplete);
}

// The sound effects follow `shared`, which both callers set to their `enable`.
void show(const BattleScreenVisibility& visibility) {
    BattlePresenter::active().setVisibility(visibility);
    AudioUtil::setSFXEnable(visibility.shared);
}

} // namespace

Future<> preloadAndStartWorld(const StageParam& currentStage) {
    const StageParam stage = currentStage; // it may belong to the world that ends here
    cleanUp();
    UserProfileController::instance().setCurrentStage({stage.worldId, stage.stage});
    return StageFlow::instance().start(stage, setUpMainStage);
}

// Throws at once, instead of returning a failed future, when the battle scene is not loaded.
Future<> preloadFormation(const StageParam& currentStage) {
    return DungeonManager::ensureInstance()
        .stagePreloader()
        .preloadFormation(currentStage)
        .onFailure([](const ErrorPtr& error) { LogUtil::logException(error); });
}

void cleanUp() {
    StageFlow::instance().cleanUp();
}

// An empty function brings back the direct start in `goToStage`.
void setChangeStageAction(std::function<void(const StageParam&)> action) {
    StageFlow::instance().changeStageAction = std::move(action);
}

void changeStage(const std::string& worldId, int stage) {
    const WorldInstance* world = DungeonManager::getWorld();
    if (!world || !StageUtil::quoteChangeStage(worldId, stage).isAllowed())
        return;
    const StageParam& current = world->currentStage();
    // The boss setting carries over too: from a stage that opens with its boss, the new one also
    // opens with its boss.
    goToStage({worldId, stage, current.formationKey, current.formationPage, current.skipToBossFight});
}

Future<> pauseWorldWhileWaiting(const Future<>& future, WorldInstance& world) {
    return StageFlow::instance().pauseWorldWhileWaiting(future, world);
}

void setDungeonUICanvasEnable(bool enable) {
    show({.home = enable, .stageEntryPopup = enable, .shared = enable});
}

void setSideDungeonUICanvasEnable(bool enable) {
    show({.sideDungeonVictoryPopup = enable, .shared = enable});
}

void cameraFollow(Engine::Transform* target, bool immediately) {
    if (DungeonCamera* camera = DungeonManager::getCamera())
        camera->setFollowTarget(target, immediately);
}

void setCameraCutsceneTarget(Engine::Transform& target, float focusTime) {
    const PooledRef<DungeonCamera> camera = DungeonManager::getCamera();
    if (!camera)
        return;
    camera->setOverridingTarget(target);
    UnscaledFrameTimeScheduler::Shared().addTask(camera->followTime() + focusTime, [camera] {
        // The camera may have gone back to its pool before the task runs.
        if (camera)
            camera->clearOverridingTarget();
    });
}

void setCameraUnitGroup(IFormationUnitGroup* unitGroup) {
    if (DungeonCamera* camera = DungeonManager::getCamera())
        camera->setOverridingTarget(unitGroup);
}

// Unlike the camera functions, this throws without a battle scene, since it needs the formation.
void forcePlayAnimation(const std::string& animationName) {
    for (CharacterController* character : DungeonManager::getFormationCharacters())
        character->forcePlayAnimation(animationName);
}

// With both off, a lost boss fight asks the player what to do, and a win with rewards waits for
// its popup.
void disableAutoBossCombat() {
    OptionsController::instance().setAutoBossCombat(false);
    OptionsController::instance().setRetryBossCombatOnFail(false);
}

} // namespace Kelvo::Marchfall::Dungeon::DungeonGameplayUtil
