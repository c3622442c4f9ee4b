#include "app/screens.h"

#include "framework/economy/reward_dispatcher.h"
#include "framework/panels/view_behaviours.h"
#include "game/screens/states/battle_states.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/widgets/item_popups.h"
#include "ui/panels/ui_root.h"

namespace Kelvo::Marchfall {

using namespace UI;

namespace {

template <class State>
void addState() {
    GameStateMachine::instance().registerStates<State>(GameStateMachine::gameplayGroup);
}

template <class Screen>
void attach(const std::string& viewPath) {
    UIRoot::instance().attachUI(viewPath, Screen::instance());
}

} // namespace

void registerPlayStates() {
    // The battle.
    addState<DungeonGameState>();
    addState<DungeonPreloadState>();

    // Heroes.

    // Formation.

    // Summoning.

    // Rewards.
}

void attachUIs() {
    // Shared notices.
    attach<RewardNoticeUI>("UI/RewardNoticeUI");
    attach<TooltipUI>("UI/TooltipUI");
    attach<ConsumableRewardContentUI>("UI/ConsumableRewardContentUI");
    RewardDispatcher::setNoticePresenter(
        [](const RewardData& rewards) { return RewardNoticeUI::instance().inquire(rewards); });
    ShowTooltipOnButtonClick::setPresenter(
        [](const GameItemPtr& item) { TooltipUI::instance().inquire(tryItemAs<IDisplayableItem>(item)); });

    // Home and battle.

    // Dialogs.

    // Heroes.

    // Formation and stages.

    // Summoning.

    // Rewards and profile.
}

} // namespace Kelvo::Marchfall
