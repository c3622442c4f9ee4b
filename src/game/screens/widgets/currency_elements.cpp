/*
 * Shows a currency's icon and amount on a button, and keeps one such button in step with the
 * player's balance. The setCurrency overloads go through showIcon, which also undoes an earlier
 * hideIcon. The balance variant monitors its id in the inventory's currency map; a change there
 * gives notice to balanceChanged, whose answer is showBalance, and that reads the map afresh.
 */
#include "game/screens/widgets/currency_elements.h"

#include "core/events/registration.h"
#include "core/observable/collections.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/inventory_controller.h"
#include "framework/tables/records/currency_info.h"

#include <utility>

namespace Kelvo::Marchfall::UI {

void CurrencyElement::setCurrency(const ICurrencyItem& item) {
    showIcon(item.iconName());
    setProperty(BinderProperty::value, item.displayAmount());
}

void CurrencyElement::setCurrency(const ICurrencyItem& item, int maxLength) {
    showIcon(item.iconName());
    setProperty(BinderProperty::value, item.getDisplayAmount(maxLength));
}

void CurrencyElement::setCurrency(const std::string& templateId) {
    showIcon(CurrencyInfo::manager().at(templateId).iconName);
    setProperty(BinderProperty::value, "0");
}

void CurrencyElement::hideIcon() {
    icon.setSpriteName("");
    icon.setColor(Engine::Color::clear());
    iconHidden = true;
}

void CurrencyElement::showIcon(const std::string& spriteName) {
    icon.setSpriteName(spriteName);
    // std::exchange reads and resets the flag in one step, so white is restored only for the first
    // icon after hideIcon.
    if (std::exchange(iconHidden, false))
        icon.setColor(Engine::Color::white());
}

UserCurrencyElement::UserCurrencyElement() : reg(std::make_unique<Registration>()) {}

UserCurrencyElement::UserCurrencyElement(const std::string& templateId, int maxLength) : UserCurrencyElement() {
    setCurrencyId(templateId, maxLength);
}

UserCurrencyElement::~UserCurrencyElement() = default;

void UserCurrencyElement::setCurrencyId(const std::string& templateId, int maxLength) {
    // The callback carries no id or length: showBalance takes both from these fields, so they are
    // set before it can run for the new currency.
    shownId = templateId;
    shownLength = maxLength;
    *reg = InventoryController::instance().currencyMap()->monitor(templateId, [this] { balanceChanged.notice(); });
    showBalance();
}

void UserCurrencyElement::showBalance() {
    // Without an entry for the id, the table's icon and the amount 0 are shown.
    if (const CurrencyItemPtr owned = InventoryController::instance().currencyMap()->valueOr(shownId))
        setCurrency(*owned, shownLength);
    else
        setCurrency(shownId);
}

} // namespace Kelvo::Marchfall::UI
