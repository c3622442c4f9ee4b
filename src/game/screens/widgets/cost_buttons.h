#pragma once

#include "framework/economy/cost_helper.h"
#include "framework/economy/quote.h"
#include "framework/economy/stackable_item.h"
#include "game/features/items/enough_watch.h"
#include "game/screens/widgets/currency_elements.h"
#include "game/screens/widgets/states.h"
#include "ui/elements/bars.h"
#include "ui/elements/state.h"

#include <memory>
#include <string>
#include <utility>

namespace ZuEngine {
class Registration;
class RegistrationGroup;
} // namespace ZuEngine

namespace Kelvo::Marchfall {
class StarredItem;
}

namespace Kelvo::Marchfall::UI {

/// A button whose state tells whether the player can pay its cost. The owner sets the click, and "interactable".
template <class State>
class CostButtonElementOf : public StateButtonElement<State> {
public:
    /// With `follow`, the state changes with the player's inventory until the next cost is set.
    void setCost(const StackableItemPtr& cost, bool follow = true) { setCosts({cost}, follow); }
    void setCost(const StackableList& costs, bool follow = true) { setCosts(costs, follow); }
    /// Costs of the same stacks as before, such as the next level's, keep the watch on the inventory that there is.
    void setCosts(const StackableList& costs, bool follow = true) {
        if (!follow)
            affordability.stop();
        setEnough(CostHelper::hasEnough(costs));
        if (follow)
            affordability.watch(GameItemExtension::collapse(costs), [this](bool enough) { setEnough(enough); });
    }

    /// Takes the state from an operation's quote: affordable while it is allowed and, when the costs are all that it
    /// lacks, once the player can pay them (with `follow`, as the inventory changes). Any other refusal leaves it
    /// unaffordable.
    void setQuote(const Quote& quote, bool follow = true) {
        if (quote.isAllowed() || quote.lacksOnlyCosts())
            return setCosts(quote.costs, follow);
        affordability.stop();
        setEnough(false);
    }

    virtual void setEnough(bool enough) = 0;
    /// Leaves the state as it is.
    virtual void unsetCost() { affordability.stop(); }

private:
    EnoughWatch affordability;
};

/// Active while its cost is affordable.
class CostButtonElement : public CostButtonElementOf<ActiveInactiveState> {
public:
    CostButtonElement() { CostButtonElement::setEnough(false); }

    void setEnough(bool enough) override { setCurrentState(activeIf(enough)); }
};

/// A cost button that shows one currency amount.
class CurrencyCostButtonElement : public CostButtonElement {
public:
    CurrencyCostButtonElement() = default;
    CurrencyCostButtonElement(const ICurrencyItem& currency, int maxLength) { setDisplay(currency, maxLength); }

    /// Only shows it; `setCost` decides the state.
    void setDisplay(const ICurrencyItem& currency, int maxLength) { display.setCurrency(currency, maxLength); }
    /// Follows the costs and shows the first, which must be a currency. With none, it is affordable and shows no icon.
    void setPrice(const StackableList& costs);
    /// Takes the state from the quote, and shows its first cost, which must be a currency.
    void setQuotedPrice(const Quote& quote);

protected:
    CurrencyElement& display = add<CurrencyElement>("");
};

/// Offers the first of several prices that the player can pay, or else the last.
class PriorityCostButtonElement : public CurrencyCostButtonElement {
public:
    PriorityCostButtonElement();
    ~PriorityCostButtonElement() override;
    explicit PriorityCostButtonElement(const StackableList& priorityCosts);

    /// Each is a currency.
    void setPriorityCosts(const StackableList& priorityCosts);
    void unsetCost() override;

private:
    void showBestCost();

    StackableList candidates;
    std::unique_ptr<RegistrationGroup> regs; // by pointer, so that this header needs only the group's name
};

/// Shows a cost under "value" beside what the player owns of it, under "owned".
class UpgradeCostButtonElement : public CostButtonElementOf<UpgradeState> {
public:
    static constexpr std::string_view ownedLabel = "owned";

    UpgradeCostButtonElement();
    explicit UpgradeCostButtonElement(const StackableItem& cost);
    ~UpgradeCostButtonElement() override;

    /// A currency, or any other stack that can be displayed. What the player owns of it is followed from then on; for
    /// another amount of the same stack, the watch there is already goes on.
    void setDisplay(const StackableItem& cost);
    void setEnough(bool enough) override;
    virtual void setMax() { setCurrentState(UpgradeState::max); }

private:
    SpriteElement& icon = add<SpriteElement>("");
    std::unique_ptr<Registration> reg;              // by pointer, so that this header needs only the token's name
    std::pair<std::string, std::string> ownedShown; // the item type and id that `reg` follows
};

/// Shows the cost of the next level of a hero or a pet on its level-up button, or that there is none: then the button
/// and its hold are left without actions and this is false. The caller gives the actions when it is true.
bool showLevelUpCost(UpgradeCostButtonElement& button, ButtonUpDownElement& hold, const StarredItem& item);

/// The same for the next star: the cost and its shards, or that there is none, when the button is left without an
/// action and this is false. The caller gives the action when it is true.
bool showAdvanceCost(UpgradeCostButtonElement& button, const StarredItem& item);

} // namespace Kelvo::Marchfall::UI
