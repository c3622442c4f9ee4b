/*
 * Turns a shop tab, given as a value or as the first of some strings, into the parameter that the
 * shop screen opens with; no strings give none.
 */
#include "game/screens/shop/shop_state.h"

#include "core/enum_names.h"

namespace Kelvo::Marchfall::UI {

void ShopState::goToShop(ShopUI::Type shopType) {
    GameStateMachine::instance().goToState(GameStateID::UI_Shop, std::make_shared<ShopUI::ShopStateParam>(shopType));
}

StateParamPtr ShopState::createStateParam(const std::vector<std::string>& vars) {
    if (vars.empty())
        return nullptr;
    return std::make_shared<ShopUI::ShopStateParam>(parseAsEnum<ShopUI::Type>(vars.front(), true));
}

} // namespace Kelvo::Marchfall::UI
