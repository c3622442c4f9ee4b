/*
 * Puts each step of the opening battle into effect on entry. The start step freezes the battle and
 * places the heroes, the next summons the boss, and the fight step undoes the freeze. The battle
 * steps run the base entry first, which belongs to their script, and then touch the world. The
 * clear step silences the scripts and removes the battle.
 */
#include "game/tutorial/tutorial_states.h"

#include "game/battle/effects/dungeon_time.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/stats/unit_stat_component.h"
#include "game/tutorial/tutorial_world_instance.h"

namespace Kelvo::Marchfall::Tutorial {

using namespace Dungeon;

namespace {

// Raises the count instead of setting it, so a ban already held elsewhere is kept; nothing here
// lowers it again.
void banDeath(UnitController& unit) {
    unit.stat().setBanDeathCount(unit.stat().banDeathCount() + 1);
}

} // namespace

TutorialStateID TutorialController::currentTutorialProgress() const {
    const TutorialState* current = stateMachine().currentState();
    return current ? current->state() : TutorialStateID::None;
}

void TutorialStartState::_onEnterInner(TutorialStateID prevState, const std::any& param) {
    TutorialBattleState::_onEnterInner(prevState, param);
    WorldInstance* world = DungeonManager::getWorld();
    if (!world)
        return;
    // The world and the dungeon time are stopped separately, and TutorialFightState has to release
    // both.
    world->pause();
    DungeonTime::pause(true);
    for (CharacterController* character : DungeonManager::getFormationCharacters()) {
        if (!character)
            continue;
        character->stateMachine().forceGoToState(CharacterStateId::FreemanIdle);
        banDeath(*character);
    }
}

void TutorialSpawnBossState::_onEnterInner(TutorialStateID prevState, const std::any& param) {
    TutorialBattleState::_onEnterInner(prevState, param);
    // The cast gives null for a missing world and for one of another kind; the step is then
    // entered without a boss.
    auto* world = dynamic_cast<TutorialWorldInstance*>(DungeonManager::getWorld());
    if (!world)
        return;
    // Must precede the loop, which reaches only the bosses in the camp at that moment.
    world->summonTutorialBoss();
    for (BossController* boss : world->bossCamp()->bosses()) {
        if (boss)
            banDeath(*boss);
    }
}

void TutorialFightState::_onEnterInner(TutorialStateID prevState, const std::any& param) {
    TutorialBattleState::_onEnterInner(prevState, param);
    if (WorldInstance* world = DungeonManager::getWorld()) {
        world->unpause();
        DungeonTime::resume();
    }
}

void TutorialClearState::_onEnterInner(TutorialStateID, const std::any&) {
    // Visits all steps because condition watches outlast the step that made them; null entries and
    // unscripted steps are passed over.
    for (TutorialState* step : tutorialCtrl().stateMachine().allStates()) {
        if (auto* scripted = step ? step->as<TutorialActionState>() : nullptr)
            scripted->releaseEventActions();
    }
    // Automatic combat stays on: nothing after the tutorial teaches the button, and the player's first heroes would
    // only stand there.
    DungeonGameplayUtil::cleanUp();
}

} // namespace Kelvo::Marchfall::Tutorial
