/*
 * Drives a stage through its phases. Start waits for the load and fields the formation, Battle or
 * FightBoss runs the fighting, and Complete settles the result and holds the field until it is
 * left. The states share one WorldInstance, so what one leaves standing a later one has to clear.
 * The dungeon clock is stopped on entering Start and Complete and started again on leaving Start.
 */
#include "game/battle/world/world_states.h"

#include "core/events/registration.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/observable/seq.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/battle/effects/dungeon_scheduler.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/feedback/combat_drop.h"
#include "game/battle/feedback/combat_text_manager.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/auto_use_potion_system.h"
#include "game/battle/world/battle_presenter.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/stage_preloader.h"

namespace Kelvo::Marchfall::Dungeon {

WorldInstance& WorldState::world() const {
    return static_cast<WorldInstance&>(machine());
}

void WorldStartState::clear() {
    WorldState::clear();
    visit.reset();
}

void WorldStartState::_onEnter(WorldStateID, const std::any& param) {
    DungeonTime::disable();
    if (DungeonCamera* camera = DungeonManager::getCamera())
        camera->clear();
    world().clearFormation();

    // The load and this minimum delay must both finish, so the slower one decides: a load of 1
    // second against a delay of 2 waits 2. The delay runs on unscaled time because the dungeon
    // clock has just been disabled.
    Promise<> delay;
    UnscaledFrameTimeScheduler::Shared().addTask(GameSettingInfo::manager().getAsFloat("enterStageForceLoadingTime"),
                                                 [delay] { delay.resolve(); });
    const auto* load = std::any_cast<Future<>>(&param);
    const Future<> ready = futures::all({load ? *load : futures::success(), delay.future()});
    BattlePresenter::active().showSmallLoading(ready);
    ready.onSuccess(visit.guard([this] { onLoaded(); }));
}

void WorldStartState::onLoaded() {
    // The formation may have changed while the stage loaded, saved in the editor meanwhile: the heroes that it put in
    // load first, as they could not be fielded without their pools and the stage would never begin.
    const StageParam& stage = world().currentStage();
    if (!DungeonManager::ensureInstance().stagePreloader().hasFormation(stage)) {
        const Future<> load = DungeonGameplayUtil::preloadFormation(stage);
        BattlePresenter::active().showSmallLoading(load);
        // Checks again from the top instead of going on, so a formation changed during this second
        // load is caught too.
        load.onSuccess(visit.guard([this] { onLoaded(); }));
        return;
    }
    world().initializeFormation();
    world().tryGoToState(world().currentStage().skipToBossFight ? WorldStateID::FightBoss : WorldStateID::Battle);
}

void WorldStartState::_onExit(WorldStateID) {
    visit.reset();
    DungeonTime::enable();
}

void WorldCombatState::clear() {
    WorldState::clear();
    stopPotions();
}

void WorldCombatState::sweepField() {
    CombatTextManager::instance()->clear();
    CombatDropManager::instance()->clear();
    DungeonTime::dungeonScheduler().clear();
}

void WorldCombatState::startPotions() {
    usesPotions = true;
    AutoUsePotionSystem::instance().start(state(), DungeonManager::getFormationCharacters(),
                                          world().context().options());
}

// Only the first call after startPotions acts. A clear that follows _onExit finds the flag false,
// and a state that never started the potions does not stop those of another.
void WorldCombatState::stopPotions() {
    if (std::exchange(usesPotions, false) && AutoUsePotionSystem::hasInstance())
        AutoUsePotionSystem::instance().clear();
}

void WorldBattleState::_onEnter(WorldStateID, const std::any&) {
    sweepField();
    world().resetFormation();
    world().initEnemyCamps();
    world().unitFormation()->moveToAveragePosition();
    startPotions();
}

void WorldBattleState::_update(float) {
    world().updateEnemyCamps(DungeonTime::deltaTime());
}

void WorldBattleState::_onExit(WorldStateID nextState) {
    if (nextState != WorldStateID::Complete)
        world().clearEnemyCamps();
    stopPotions();
}

WorldFightBossState::WorldFightBossState() : totalBossCountReg(std::make_unique<Registration>()) {}

// Defined here because destroying the unique_ptr needs the complete Registration type, which the
// header only declares.
WorldFightBossState::~WorldFightBossState() = default;

void WorldFightBossState::clear() {
    WorldCombatState::clear();
    *totalBossCountReg = {};
}

void WorldFightBossState::_onEnter(WorldStateID, const std::any&) {
    sweepField();
    isAllEnemiesDead = false;
    duration = world().summonBoss();
    world().resetFormation();

    UnitFormationController& formation = *world().unitFormation();
    formation.updateFormationHorizontalFacing(world().getCutSceneTarget().position().x - formation.leaderPosition().x);
    formation.moveToAveragePosition();
    for (CharacterController* character : DungeonManager::getFormationCharacters())
        character->setSkillCooldown(0);

    // Needs the camp that summonBoss set up above. A sequence without content counts as 1 and so
    // cannot win the fight: 2 or 1 leaves the flag false, 0 sets it. The transition itself is left
    // to _update.
    const SingleSeqPtr<int>& required = world().bossCamp()->requiredBossCountSeq();
    *totalBossCountReg =
        required->onAnyChange([this, count = required.get()] { isAllEnemiesDead = count->contentOr(1) < 1; });
    startPotions();
}

void WorldFightBossState::_update(float) {
    // Tested before the time limit, so a last kill that falls in the same frame as the timeout is
    // a win.
    if (isAllEnemiesDead) {
        world().tryGoToState(WorldStateID::Complete, CompleteStatus::Win);
        return;
    }
    world()._onTimerUpdateEvent.fire(duration - stateTimerFrame());
    // A duration of 0 sets no limit. With 30, the fight ends in the first frame at or past 30
    // seconds, when the event above has already sent 0 or slightly less.
    if (duration > 0 && stateTimerFrame() >= duration) {
        LogUtil::log("Boss Battle Timeout");
        world().tryGoToState(WorldStateID::Complete, CompleteStatus::BossTimeout);
    }
}

void WorldFightBossState::_onExit(WorldStateID nextState) {
    *totalBossCountReg = {};
    stopPotions();
    if (nextState != WorldStateID::Complete)
        world().clearBossCamp();
}

void WorldCompleteState::_onEnter(WorldStateID, const std::any& param) {
    DungeonTime::disable();
    const auto* status = std::any_cast<CompleteStatus>(&param);
    if (status && *status == CompleteStatus::Win)
        world().win();
    else
        world().lose(status ? *status : CompleteStatus::CombatDefeat);
}

// Clears both kinds of camp, because the world may have come from either fight, and each leaves
// its camp standing on the way to Complete.
void WorldCompleteState::_onExit(WorldStateID) {
    world().clearFormation();
    world().clearEnemyCamps();
    world().clearBossCamp();
}

} // namespace Kelvo::Marchfall::Dungeon
