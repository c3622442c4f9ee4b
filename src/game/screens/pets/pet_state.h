#pragma once

#include "game/screens/pets/pet_ui.h"
#include "game/screens/states/screen_state.h"

namespace Kelvo::Marchfall::UI {

/// The pet collection, under the menu frame.
using PetState = ScreenState<GameStateID::UI_Pet, PetUI>;

} // namespace Kelvo::Marchfall::UI
