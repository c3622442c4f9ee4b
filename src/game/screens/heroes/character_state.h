#pragma once

#include "game/screens/heroes/character_ui.h"
#include "game/screens/states/screen_state.h"

namespace Kelvo::Marchfall::UI {

/// The hero list. Leaving it closes a hero's page that was opened over it.
class CharacterState final : public ScreenState<GameStateID::UI_Character, CharacterUI> {
protected:
    void onExit(GameStateID nextState) override;
};

} // namespace Kelvo::Marchfall::UI
