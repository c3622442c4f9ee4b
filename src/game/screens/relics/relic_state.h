#pragma once

#include "game/screens/relics/relic_ui.h"
#include "game/screens/states/screen_state.h"

namespace Kelvo::Marchfall::UI {

/// The relic screen, under the whole menu frame. The back key leads home, and leaving closes its popups.
class RelicState final : public ScreenState<GameStateID::UI_Relics, RelicUI> {
public:
    void physicalBackButton() override { goHome(); }

protected:
    OverlayOption overlay() const override { return {OverlayOption::TopBarPosition::Top, 255}; }
    void onExit(GameStateID nextState) override;
};

} // namespace Kelvo::Marchfall::UI
