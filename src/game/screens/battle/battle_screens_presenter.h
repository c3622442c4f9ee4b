#pragma once

#include "game/battle/world/battle_presenter.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::UI {

/// The battle's way to the screens: it binds the battle screens to each world, and puts the battle's questions to
/// the player through the popups.
class BattleScreensPresenter final : public Dungeon::BattlePresenter {
public:
    // The home screen over the main battle.

    // The common dialogs, banners and popups of the battle.
};

} // namespace Kelvo::Marchfall::UI
