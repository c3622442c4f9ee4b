#pragma once

#include "core/events/registration.h"
#include "framework/economy/fwd.h"
#include "game/screens/widgets/cell.h"
#include "ui/elements/state.h"

namespace Kelvo::Marchfall {
class ConsumableItem;
struct ConsumableRecord;
} // namespace Kelvo::Marchfall

namespace Kelvo::Marchfall::UI {

/// Any item as a tile: its icon, amounts, name and description. Its state is the rarity.
class GameItemElement : public SelectableCell<StateButtonElement<int>> {
public:
    GameItemElement() : SelectableCell("0") {}
    explicit GameItemElement(const IDisplayableItem& item) { GameItemElement::setItem(item); }

    virtual void setItem(const IDisplayableItem& item);
    void setLocalization(const IDisplayableItem& item);

    SpriteElement& icon = add<SpriteElement>("");

private:
    Registration languageReg;
};

/// Shows a currency by its small icon.
class CurrencyOrGameItemElement : public GameItemElement {
public:
    CurrencyOrGameItemElement() = default;
    explicit CurrencyOrGameItemElement(const IDisplayableItem& item) { CurrencyOrGameItemElement::setItem(item); }

    void setItem(const IDisplayableItem& item) override;
    void setCurrencyItem(const ICurrencyItem& item);
};

/// Adds a consumable's cooldown, during which it cannot be tapped, and the time away that it grants.
class ConsumableItemElement : public GameItemElement {
public:
    enum class Cooldown : std::uint8_t { shown, hidden };

    ConsumableItemElement() = default;
    /// A tile that only shows the item, as a reward or a price, hides the drink cooldown: it shows only where the item
    /// is used.
    explicit ConsumableItemElement(const ConsumableItem& item, Cooldown cooldown = Cooldown::shown)
        : cooldownShown(cooldown == Cooldown::shown) {
        setItem(item);
    }
    explicit ConsumableItemElement(Cooldown cooldown) : cooldownShown(cooldown == Cooldown::shown) {}

    void setItem(const ConsumableItem& item);
    /// Shows neither.
    void setItem(const IDisplayableItem& item) override;

private:
    void showCooldown(const std::optional<ConsumableRecord>& record);

    CountdownTimer& timer = add<CountdownTimer>("timer");
    TextElement& offlineTime = add<TextElement>("offlineTime");
    Registration cooldownReg;
    Registration offlineTimeReg;
    bool cooldownShown = true;
};

} // namespace Kelvo::Marchfall::UI
