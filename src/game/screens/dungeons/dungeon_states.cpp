/*
 * Connects the dungeon screens to the game's state machine: two states only name their list panel,
 * one opens a dungeon's detail screen, and one prepares the battle. goToDungeon turns a list and
 * an index into the detail screen's parameter, and showPanel refuses to open without one. The
 * battle state swaps the home screen for the joystick and the side dungeon's canvas on entry, and
 * brings the home screen back on exit.
 */
#include "game/screens/dungeons/dungeon_states.h"

#include "game/battle/world/auto_use_potion_system.h"
#include "game/battle/world/dungeon_camera.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/features/dungeons/side_dungeon_unlocks.h"
#include "game/info/side_dungeon_info.h"
#include "game/screens/dialogs/battle_banners.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/dungeons/dungeon_list.h"
#include "game/screens/home/home_ui.h"
#include "game/screens/menu/home_menu_ui.h"

namespace Kelvo::Marchfall::UI {

using namespace Dungeon;

UIPanelElement& ChallengeState::myPanel() const {
    return ChallengeUI::instance();
}

UIPanelElement& SpecialDungeonState::myPanel() const {
    return SpecialDungeonUI::instance();
}

void SideDungeonDetailState::goToDungeon(const std::vector<const SideDungeonInfo*>& infos, int index) {
    // Filtering shifts positions, so the wanted dungeon is looked up again by id: with A, B, C
    // where B is closed, index 2 means C, which stands at 1 in the open list. An index out of
    // range, or a dungeon that is closed, falls back to the first open one.
    const std::vector<const SideDungeonInfo*> open = SideDungeonUnlocks::listOpen(infos);
    int selection = 0;
    if (index >= 0 && index < std::ssize(infos)) {
        const std::string& wanted = infos[static_cast<std::size_t>(index)]->dungeonId;
        const auto found =
            std::ranges::find_if(open, [&](const SideDungeonInfo* each) { return each->dungeonId == wanted; });
        if (found != open.end())
            selection = static_cast<int>(found - open.begin());
    }
    // With no dungeon open, the current screen stays.
    if (open.empty())
        return;
    GameStateMachine::instance().goToState(GameStateID::UI_SideDungeon,
                                           std::make_shared<SideDungeonDetailUI::Param>(std::move(open), selection));
}

void SideDungeonDetailState::initializeUI() {
    // The state is looked up at each call, so a report that arrives while another state is current
    // changes nothing.
    SideDungeonDetailUI::instance().initializeCallback([](const StateParamPtr& param) {
        if (auto* state = GameStateMachine::instance().tryGetCurrentStateAs<SideDungeonDetailState>())
            state->updateCurrentState(param);
    });
}

void SideDungeonDetailState::showPanel(const StateParamPtr& param, GameStateID prevState) {
    HomeMenuUI::instance().forceSelectNavigationBar(toStr(GameStateID::UI_Challenge));
    // A missing parameter, or one of another type, leaves no dungeon to show, so the player is
    // sent back.
    if (!std::dynamic_pointer_cast<const SideDungeonDetailUI::Param>(param))
        return UIPanelController::instance().backToPreviousUI();
    ScreenState::showPanel(param, prevState);
}

void SideDungeonGameState::onEnter() {
    ScreenState::onEnter();
    HomeUI::instance().hidePanel();
    if (StageEntryUI::instance().hasPendingRequest())
        StageEntryUI::instance().hidePanel();
    if (StageCompleteUI::instance().hasPendingRequest())
        StageCompleteUI::instance().hidePanel();
    JoystickUI::instance().showPanel();
    // There may be no camera; the rest of the entry still runs.
    if (DungeonCamera* camera = DungeonManager::getCamera())
        camera->setCameraEnable(true);
    AutoUsePotionSystem::instance().systemEnabled = false;
    DungeonGameplayUtil::setSideDungeonUICanvasEnable(true);
}

void SideDungeonGameState::showPanel(const StateParamPtr& param, GameStateID prevState) {
    ScreenState::showPanel(param, prevState);
    // The screen entry switches on the main battle's screens; these are the side dungeon's.
    DungeonGameplayUtil::setSideDungeonUICanvasEnable(true);
}

void SideDungeonGameState::onExit(GameStateID nextState) {
    ScreenState::onExit(nextState);
    JoystickUI::instance().hidePanel();
    DungeonGameplayUtil::setDungeonUICanvasEnable(false);
    HomeUI::instance().showPanel(stateParam(), static_cast<int>(prevState()));
}

} // namespace Kelvo::Marchfall::UI
