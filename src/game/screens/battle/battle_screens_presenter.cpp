/*
 * Passes the battle's requests on to the screen singletons that carry them out. The class adds no
 * fields of its own: a binding made by bindHome or bindSideDungeon lives in the screen that
 * receives it, and unbind releases both screens. Questions to the player are answered through
 * futures, which are handed back to the battle. The side dungeon methods also move the game state
 * machine, to enter the combat screen and to return to the dungeon's detail.
 */
#include "game/screens/battle/battle_screens_presenter.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "framework/panels/loading_ui.h"
#include "game/screens/dialogs/battle_banners.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/dialogs/lose_ui.h"
#include "game/screens/dungeons/dungeon_states.h"
#include "game/screens/dungeons/side_dungeon_combat_ui.h"
#include "game/screens/dungeons/side_dungeon_popups.h"
#include "game/screens/home/home_ui.h"
#include "game/screens/rewards/login_panels.h"

namespace Kelvo::Marchfall::UI {

using namespace Dungeon;

// The common dialogs, banners and popups of the battle.

void BattleScreensPresenter::showStageLoading(const Future<>& load) {
    showInGameLoadingWhileWaiting(load);
}

void BattleScreensPresenter::showSmallLoading(const Future<>& load) {
    showMiniLoadingWhileWaiting(load);
}

void BattleScreensPresenter::setVisibility(const Dungeon::BattleScreenVisibility& visibility) {
    // Canvases take the flag as it is, while setMute takes its opposite. With home false and
    // shared true, the home canvas goes off, but the lose, boss and stage complete popups stay
    // unmuted, and the loading screen and joystick stay enabled.
    HomeUI::instance().setCanvasEnabled(visibility.home);
    StageEntryUI::instance().setMute(!visibility.stageEntryPopup);
    LoseUI::instance().setMute(!visibility.shared);
    BossAppearUI::instance().setMute(!visibility.shared);
    StageCompleteUI::instance().setMute(!visibility.shared);
    SideDungeonVictoryUI::instance().setMute(!visibility.sideDungeonVictoryPopup);
    InGameLoadingUI::instance().setProperty(BinderProperty::canvasEnable, visibility.shared);
    JoystickUI::instance().setProperty(BinderProperty::canvasEnable, visibility.shared);
}

void BattleScreensPresenter::showLoginPanels() {
    LoginPanels::show();
}

void BattleScreensPresenter::showFormationSlotUnlock() {
    UnlockFormationSlotUI::instance().inquire();
}

Future<> BattleScreensPresenter::inquireStageEntry(const Dungeon::StageParam& stage) {
    // asAny turns the popup's typed future into the untyped one that the interface promises.
    return StageEntryUI::instance().inquire(stage).asAny();
}

Future<> BattleScreensPresenter::inquireBossAppear(const WorldInfo& world, const EnemyInfo& boss) {
    return BossAppearUI::instance().inquire(world, boss).asAny();
}

Future<> BattleScreensPresenter::inquireStageComplete(const RewardData& rewards) {
    return StageCompleteUI::instance().inquire(rewards).asAny();
}

Future<Dungeon::LoseResponse> BattleScreensPresenter::inquireLose(Dungeon::CompleteStatus status,
                                                                  const std::string& group) {
    return LoseUI::instance().inquire(status, group);
}

void BattleScreensPresenter::abortLose() {
    LoseUI::instance().abort();
}

// ---- The home screen ----

void BattleScreensPresenter::bindHome(WorldInstance& world) {
    HomeUI::instance().bind(world);
}

void BattleScreensPresenter::unbind() {
    // Both screens are unbound whichever of them was bound, as no record is kept here of which one
    // holds the world.
    HomeUI::instance().unbind();
    SideDungeonCombatUI::instance().unbind();
}

void BattleScreensPresenter::showEnterStageBanner(const StageParam& stage, const EnemyInfo& boss) {
    HomeUI::instance().inquireEnterStage(stage, boss);
}

void BattleScreensPresenter::showRewardStrip(const RewardData& rewards) {
    HomeUI::instance().inquireRewardData(rewards);
}

void BattleScreensPresenter::showBossFailReminder() {
    HomeUI::instance().setBossFailReminderEnable(true);
}

// ---- The side dungeons ----

void BattleScreensPresenter::bindSideDungeon(WorldInstance& world, int stage, const SideDungeonInfo& dungeon) {
    SideDungeonCombatUI::instance().bind(world, stage, dungeon);
}

Future<bool> BattleScreensPresenter::inquireSideDungeonVictory(const MissionInfo& mission,
                                                               const SideDungeonInfo& dungeon,
                                                               const RewardData& rewards) {
    return SideDungeonVictoryUI::instance().inquire(mission, dungeon, rewards);
}

void BattleScreensPresenter::enterSideDungeonScreen() {
    // Only the state changes here; the world reaches the combat screen through bindSideDungeon,
    // which is a separate call.
    GameStateMachine::instance().goToState(GameStateID::SIDE_DUNGEON_GAME);
}

void BattleScreensPresenter::returnToDungeonDetail(const std::vector<const SideDungeonInfo*>& dungeons, int index) {
    // These screens stay where they are: the dungeon's end brings only the main battle back behind them.
    switch (GameStateMachine::instance().currentState()) {
    // Returning here comes before the stacks are cleared, so the open screen keeps its own way
    // back.
    case GameStateID::UI_Character:
    case GameStateID::UI_Traits:
    case GameStateID::UI_Relics:
    case GameStateID::UI_Gacha: return;
    default: break;
    }
    // The way back leads through the list to home, not into the screens that led to the battle.
    UIPanelController::instance().clearUIStacks();
    // The order builds the way back: the old stacks go first, then the list is entered, and the
    // detail is opened last, on top of it. The index is a place in dungeons and is passed on
    // unchecked.
    GameStateMachine::instance().goToState(GameStateID::UI_Challenge);
    SideDungeonDetailState::goToDungeon(dungeons, index);
}

} // namespace Kelvo::Marchfall::UI
