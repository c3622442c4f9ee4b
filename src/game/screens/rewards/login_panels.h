#pragma once

#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::UI::LoginPanels {

/// The popups of a login, one after the other: the calendars' claim, the reward for the time away, and the rating
/// prompt. Asked at every start of a stage, so it is cheap when none of them has anything to show.
void show();
/// The reward for the time away, which is also offered when the game comes back from the background.
void showUnpausePanels();

} // namespace Kelvo::Marchfall::UI::LoginPanels
