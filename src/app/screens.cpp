#include "app/screens.h"

#include "game/screens/states/battle_states.h"
#include "game/screens/states/screen_state.h"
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

    // Home and battle.

    // Dialogs.

    // Heroes.

    // Formation and stages.

    // Summoning.

    // Rewards and profile.
}

} // namespace Kelvo::Marchfall
