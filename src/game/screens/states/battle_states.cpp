#include "game/screens/states/battle_states.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "game/battle/world/auto_use_potion_system.h"
#include "game/battle/world/dungeon_camera.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/features/stages/stage_param.h"
#include "game/info/game_state_info.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/home/home_links.h"
#include "game/screens/home/home_ui.h"
#include "game/screens/home/potion_ui.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/stages/stage_select_ui.h"
#include "game/screens/states/screen_state.h"
#include "runtime/scheduler/schedulers.h"

namespace Kelvo::Marchfall::UI {

using namespace Dungeon;

namespace {

bool areOfOneGroup(GameStateID first, GameStateID second) {
    const std::string& group = GameStateGroupInfo::manager().getGroup(first);
    return first == second || (!group.empty() && group == GameStateGroupInfo::manager().getGroup(second));
}

} // namespace

void DungeonGameState::gotoPage(GameStateID state) {
    const GameStateID current = GameStateMachine::instance().currentState();
    // Two screens of one group may each have a tab on the bar (the heroes and the team): only the tab lit for the
    // current screen is a second tap, and the other opens its own screen.
    const bool tappedAgain =
        state == current || (areOfOneGroup(state, current) && HomeMenuUI::instance().isTabSelected(state));
    if (state == GameStateID::UI_Home || !tappedAgain)
        return goToFeature(state);
    UIPanelController::instance().clearUIStacks();
    UIPanelController::instance().backToPreviousUI();
}

void DungeonGameState::initializeUI() {
    HomeMenuUI::instance().initializeCallback(
        gotoPage, goToFeature, [] { GameStateMachine::instance().goToState(GameStateID::UI_Home); },
        [] { GameStateMachine::instance().backButton(); });
    HomeUI::instance().initializeCallback(
        [](const std::string& formationKey, int page) { HomeLinks::active().editFormation(formationKey, page); });
}

void DungeonGameState::onEnter() {
    // Home is where every walk through the screens ends, so back from the next screen must not lead to a stale one.
    UIPanelController::instance().clearUIStacks();
    HomeUI::instance().showPanel(stateParam(), static_cast<int>(prevState()));
    HomeMenuUI& menu = HomeMenuUI::instance();
    menu.showPanel();
    menu.setOverlayOptions(OverlayOption::Combat);
    menu.setMenuBar(stateId(), GameStateGroupInfo::manager().getGroupStates(stateId()));
    JoystickUI::instance().showPanel();
    if (DungeonCamera* camera = DungeonManager::getCamera())
        camera->setCameraEnable(true);
    AutoUsePotionSystem::instance().systemEnabled = true;
    DungeonGameplayUtil::setDungeonUICanvasEnable(true);
    DungeonGameplayUtil::setChangeStageAction(
        [this](const StageParam& stage) { goToState(GameStateID::DUNGEON_PRELOAD, stage.clone()); });
}

void DungeonGameState::onExit(GameStateID next) {
    HomeUI::instance().setBossFailReminderEnable(false);
    // The stage selection, the potion's settings and the popups of home's buttons (mail, settings, the profile...)
    // are home's own. A popup in front of them can lead to another screen (a defeat's suggestion to level up), which
    // they would cover; the defeat's popup is the battle's, and answers as its suggestion leads away. A change of
    // stage comes back here and keeps them.
    if (next != GameStateID::DUNGEON_PRELOAD) {
        if (StageSelectUI::hasInstance() && StageSelectUI::instance().enabled())
            StageSelectUI::instance().hidePanel();
        if (PotionSettingUI::hasInstance() && PotionSettingUI::instance().enabled())
            PotionSettingUI::instance().hidePanel();
        if (HomeLinks* links = HomeLinks::find())
            links->closePopups();
    }
    JoystickUI::instance().hidePanel();
    // Behind another screen, the stages follow each other without taking the player away from it.
    DungeonGameplayUtil::setChangeStageAction(
        [](const StageParam& stage) { DungeonGameplayUtil::preloadAndStartWorld(stage); });
}

void DungeonPreloadState::onEnter() {
    const auto stage = stateParamAs<StageParam>();
    if (!stage)
        return LogUtil::logError("Entering Dungeon Preload without Stage Param");
    // The world starts in one frame and the home screen comes in the next: the first frame of home would otherwise
    // also carry the start of every unit of the world and the world's first picture.
    DungeonGameplayUtil::preloadAndStartWorld(*stage).onSuccess(
        visit.guard([this] { NextFrame::execute(visit.guard([this] { goToState(GameStateID::UI_Home); })); }));
}

} // namespace Kelvo::Marchfall::UI
