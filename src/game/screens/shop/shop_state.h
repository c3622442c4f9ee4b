#pragma once

#include "game/screens/shop/shop_ui.h"
#include "game/screens/states/screen_state.h"

namespace Kelvo::Marchfall::UI {

/// The shop as a game state, opened on one of its tabs.
class ShopState final : public ScreenState<GameStateID::UI_Shop, ShopUI> {
public:
    /// From any state, as when a summon cannot be paid.
    static void goToShop(ShopUI::Type shopType);

    /// The first argument names the tab, in any case; one that names none throws.
    StateParamPtr createStateParam(const std::vector<std::string>& vars) override;

protected:
    OverlayOption overlay() const override { return OverlayOption::FullScreenMenuCurrency; }
};

} // namespace Kelvo::Marchfall::UI
