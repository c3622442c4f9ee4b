/*
 * Drives buttons that show a price and whether the player can pay it. State and display are set
 * apart: the state comes from a list of costs or a quote and can follow the inventory, while the
 * display shows a single cost. One button picks among several prices, another sets the cost beside
 * the owned amount, and two helpers fill the latter from an item's next level or star.
 */
#include "game/screens/widgets/cost_buttons.h"

#include "core/events/registration.h"
#include "core/observable/collections.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/error_message.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/features/items/starred_item.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

void CurrencyCostButtonElement::setPrice(const StackableList& costs) {
    if (costs.empty()) {
        CostButtonElement::unsetCost();
        setEnough(true);
        display.hideIcon();
        return;
    }
    setCosts(costs);
    setDisplay(*itemAs<ICurrencyItem>(costs.front()), GameSettingInfo::manager().amountMaxLength());
}

void CurrencyCostButtonElement::setQuotedPrice(const Quote& quote) {
    setQuote(quote);
    // A quote without costs leaves the last price on show; the state has been set either way.
    if (!quote.costs.empty())
        setDisplay(*itemAs<ICurrencyItem>(quote.costs.front()), GameSettingInfo::manager().amountMaxLength());
}

PriorityCostButtonElement::PriorityCostButtonElement() : regs(std::make_unique<RegistrationGroup>()) {}

PriorityCostButtonElement::PriorityCostButtonElement(const StackableList& priorityCosts) : PriorityCostButtonElement() {
    setPriorityCosts(priorityCosts);
}

PriorityCostButtonElement::~PriorityCostButtonElement() = default;

void PriorityCostButtonElement::setPriorityCosts(const StackableList& priorityCosts) {
    regs->unregister();
    candidates = priorityCosts;
    if (candidates.empty())
        return;
    // The base version is called by name, because this class's override would clear the candidates
    // just stored.
    CostButtonElement::unsetCost();
    // The callback ignores its flag and picks afresh, since a change in one stack can alter which
    // price comes first.
    for (const StackableItemPtr& cost : candidates)
        *regs += cost->monitorEnough([this](bool) { showBestCost(); });
    showBestCost();
}

void PriorityCostButtonElement::showBestCost() {
    // Needs at least one candidate, as back() is undefined on an empty list. If the first price is
    // 50 with 30 owned and the second 80 with 200 owned, the second is shown; if neither can be
    // paid, the last.
    const auto affordable = std::ranges::find_if(candidates, &StackableItem::hasEnough);
    const StackableItemPtr& shown = affordable != candidates.end() ? *affordable : candidates.back();
    setCost(shown, false); // every candidate is watched already
    setDisplay(*itemAs<ICurrencyItem>(shown), GameSettingInfo::manager().amountMaxLength());
}

void PriorityCostButtonElement::unsetCost() {
    CostButtonElement::unsetCost();
    // The watches end before the list is cleared, so that none can call showBestCost() on an empty
    // list.
    regs->unregister();
    candidates.clear();
}

UpgradeCostButtonElement::UpgradeCostButtonElement() : reg(std::make_unique<Registration>()) {}

UpgradeCostButtonElement::UpgradeCostButtonElement(const StackableItem& cost) : UpgradeCostButtonElement() {
    setDisplay(cost);
}

UpgradeCostButtonElement::~UpgradeCostButtonElement() = default;

void UpgradeCostButtonElement::setDisplay(const StackableItem& cost) {
    const auto* look = cost.as<IDisplayableItem>();
    if (!look)
        cost.throwNotA(typeid(IDisplayableItem));
    const auto* currency = cost.as<ICurrencyItem>();
    icon.setSpriteName(currency ? currency->iconName() : look->displayIconName());
    setProperty(BinderProperty::value, look->displayAmount());
    if (*reg && ownedShown.first == cost.itemType() && ownedShown.second == cost.templateId())
        return;

    ownedShown = {cost.itemType(), cost.templateId()};
    const auto showOwned = [this, type = cost.itemType(), id = cost.templateId()] {
        // Looked up afresh on each report, as the player may have no such stack, which reads as
        // "0".
        const StackableItemPtr owned = InventoryController::instance().tryGetStackableItem(type, id);
        if (const auto ownedCurrency = tryItemAs<ICurrencyItem>(owned))
            setProperty(ownedLabel, ownedCurrency->displayAmount());
        else
            setProperty(ownedLabel, owned ? owned->getAmountString() : "0");
    };
    *reg = InventoryController::instance().getStackableMap(cost.itemType())->monitor(cost.templateId(), showOwned);
    showOwned();
}

void UpgradeCostButtonElement::setEnough(bool enough) {
    setCurrentState(enough ? UpgradeState::canUpgrade : UpgradeState::inProgress);
}

bool showLevelUpCost(UpgradeCostButtonElement& button, ButtonUpDownElement& hold, const StarredItem& item) {
    const Quote next = item.quoteUpgrade(1);
    if (next.refusal == ErrorMessage::MAX_LEVEL_REACHED) {
        // The watch must stop before setMax(): a later inventory change would call setEnough() and
        // overwrite the maximum state.
        button.unsetCost();
        button.setMax();
        button.setInteractable(false);
        button.setLeftClick({});
        hold.setLeftMouseDown({});
        return false;
    }
    button.setInteractable(true);
    button.setQuote(next);
    // Without a currency cost the display stays as it was; the cast throws if the currency is not
    // a stackable item.
    if (const CurrencyItemPtr cost = item.getUpgradeCurrencyCost())
        button.setDisplay(dynamic_cast<const StackableItem&>(*cost));
    return true;
}

bool showAdvanceCost(UpgradeCostButtonElement& button, const StarredItem& item) {
    const Quote next = item.quoteAdvanceStar();
    if (next.refusal == ErrorMessage::MAX_LEVEL_REACHED) {
        button.unsetCost();
        button.setMax();
        button.setInteractable(false);
        button.setLeftClick({});
        return false;
    }
    button.setInteractable(true);
    // The state weighs the whole quote, while the display below shows the shards alone.
    button.setQuote(next);
    if (const StackableItemPtr shards = item.getAdvanceStarShardCost())
        button.setDisplay(*shards);
    return true;
}

} // namespace Kelvo::Marchfall::UI
