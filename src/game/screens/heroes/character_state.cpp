/*
 * On leaving the state, aborts a shown hero page first, touching the singleton only if it exists.
 */
#include "game/screens/heroes/character_state.h"

#include "game/screens/heroes/character_detail_ui.h"

namespace Kelvo::Marchfall::UI {

void CharacterState::onExit(GameStateID nextState) {
    if (CharacterDetailUI::hasInstance())
        CharacterDetailUI::instance().abortIfShown();
    ScreenState::onExit(nextState);
}

} // namespace Kelvo::Marchfall::UI
