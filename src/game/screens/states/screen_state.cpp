/*
 * Runs a screen as a game state, from preload through show to hide, and keeps the history of
 * visits. Leaving a screen pushes its visit to the one shared UIPanelController, and the ways back
 * pop from it. The game's own layer loads the music during the preload and sets the menu frame
 * just before the panel is shown.
 */
#include "game/screens/states/screen_state.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "framework/panels/loading_ui.h"
#include "game/audio/audio_controller.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/info/game_state_info.h"
#include "game/screens/menu/home_menu_ui.h"

namespace ZuGameEngine {

void UIPanelController::backToPreviousUI() {
    if (disallowBack_)
        return;
    GameStateMachine& machine = GameStateMachine::instance();
    // By default a screen pops the history in its own handler, so this branch returns before the
    // pop below, or one tap would use up two visits.
    if (auto* screen = machine.tryGetCurrentStateAs<UIPanelGameState>())
        return screen->physicalBackButton();
    const Visit previous = pop();
    machine.goToState(previous.state, previous.param);
}

UIPanelController::Visit UIPanelController::pop() {
    if (uiStacks.empty())
        return {GameStateID::UI_Home, nullptr};
    Visit latest = std::move(uiStacks.back());
    uiStacks.pop_back();
    return latest;
}

void UIPanelGameState::physicalBackButton() {
    if (UIPanelController::instance().disallowBack())
        return;
    const UIPanelController::Visit previous = UIPanelController::instance().pop();
    // onExit reads this during the change of state, so it is set first. Otherwise opening B from A
    // and going back would push B, and the next back from A would return to B.
    goingBack = previous.state != GameStateID::UI_Home;
    goToStateIfCurrentState(previous.state, previous.param);
}

Future<> UIPanelGameState::preloadResources() {
    return futures::success();
}

Future<> UIPanelGameState::onHidePanel(GameStateID /*nextState*/) {
    return futures::success();
}

void UIPanelGameState::onEnter() {
    const Future<> preload = preloadResources();
    MiniLoadingUI::instance().showWhileWaiting(preload);
    preload.onSuccess(visit.guard([this] {
        if (const std::string music = bgm(); !isBlank(music))
            AudioController::instance().play(AudioChannels::BGM, music);
        showPanel(StateParamPtr(stateParam()), prevState()); // a copy, as an override may replace the parameter
    }));
}

void UIPanelGameState::onExit(GameStateID nextState) {
    // Ends the guard first, so that a preload finishing late cannot show the panel of a screen
    // already left.
    visit.reset();
    if (!std::exchange(goingBack, false) && allowBack(nextState))
        pushCurrentState();
    hidePanelFuture.setFuture(onHidePanel(nextState), [this] { myPanel().hidePanel(); });
}

void UIPanelGameState::showPanel(const StateParamPtr& param, GameStateID prevState) {
    // Drops a hide still pending from the last exit, which would otherwise close the panel being
    // shown again.
    hidePanelFuture.clear();
    try {
        myPanel().showPanel(param, static_cast<int>(prevState));
    } catch (...) {
        LogUtil::logError("Show Panel Failure at " + toStr(stateId()));
        LogUtil::logException(currentError());
    }
}

ZU_SINGLETON_ACCESSORS(UIPanelController)

} // namespace ZuGameEngine

namespace Kelvo::Marchfall::UI {

ClientUIPanelGameState::ClientUIPanelGameState() = default;
ClientUIPanelGameState::~ClientUIPanelGameState() = default;

std::string ClientUIPanelGameState::bgm() const {
    return BGMInfo::manager().get(stateId());
}

Future<> ClientUIPanelGameState::preloadResources() {
    return preloadBGM();
}

Future<> ClientUIPanelGameState::preloadBGM() {
    const std::string music = bgm();
    if (isBlank(music))
        return futures::success();
    // A load that runs or has succeeded serves later entries too; a failed one is started again.
    if (!loadBGMFuture || loadBGMFuture->isFailure())
        loadBGMFuture =
            std::make_unique<Future<>>(AudioController::instance().loadSound(AudioChannels::BGM, music, 1, true));
    // Only the returned future recovers. The stored one keeps its failure, which the check above
    // finds on the next entry.
    return loadBGMFuture->recoverWith([](const ErrorPtr& error) {
        LogUtil::logException(error);
        return futures::success();
    });
}

void ClientUIPanelGameState::showPanel(const StateParamPtr& param, GameStateID prevState) {
    const OverlayOption option = overlay();
    HomeMenuUI& menu = HomeMenuUI::instance();
    if (option == OverlayOption::Off) {
        menu.hidePanel();
    } else {
        menu.showPanel();
        menu.setOverlayOptions(option);
        menu.setMenuBar(stateId(), GameStateGroupInfo::manager().getGroupStates(stateId()));
    }
    // Top alone turns the battle's canvas off; HalfScreen, Combat and Off keep it on.
    Dungeon::DungeonGameplayUtil::setDungeonUICanvasEnable(option.topBarPosition != OverlayOption::TopBarPosition::Top);
    UIPanelGameState::showPanel(param, prevState);
}

} // namespace Kelvo::Marchfall::UI
