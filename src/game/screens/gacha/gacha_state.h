#pragma once

#include "game/screens/gacha/gacha_ui.h"
#include "game/screens/states/screen_state.h"

namespace Kelvo::Marchfall::UI {

/// The summoning screen as a game state. It always gives the screen a group, and closes the screen's popups as it is
/// left.
class GachaState final : public ScreenState<GameStateID::UI_Gacha, GachaUI> {
public:
    /// The setting "defaultGachaGroupId", read once it is not blank.
    static const std::string& DEFAULT_GACHA_GROUP_ID();

    /// "group page", "page" or "group"; throws for a page that is no number.
    StateParamPtr createStateParam(const std::vector<std::string>& vars) override;

protected:
    OverlayOption overlay() const override { return OverlayOption::FullScreenMenuCurrency; }
    void showPanel(const StateParamPtr& param, GameStateID prevState) override;
    void onExit(GameStateID nextState) override;
};

} // namespace Kelvo::Marchfall::UI
