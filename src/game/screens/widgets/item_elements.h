#pragma once

#include "framework/economy/fwd.h"
#include "game/screens/widgets/cell.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/state.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall {
class ConsumableItem;
struct ConsumableRecord;
} // namespace Kelvo::Marchfall

namespace Kelvo::Marchfall::UI {

/// Any item as a tile: its icon, amounts, name and description. Its state is the rarity.
class GameItemElement : public SelectableCell<StateButtonElement<int>> {
public:
    GameItemElement();
    ~GameItemElement() override;
    explicit GameItemElement(const IDisplayableItem& item);

    virtual void setItem(const IDisplayableItem& item);
    void setLocalization(const IDisplayableItem& item);

    SpriteElement& icon = add<SpriteElement>("");

private:
    std::unique_ptr<Registration> languageReg; // by pointer, so that this header needs only the token's name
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

    ConsumableItemElement();
    /// A tile that only shows the item, as a reward or a price, hides the drink cooldown: it shows only where the item
    /// is used.
    explicit ConsumableItemElement(const ConsumableItem& item, Cooldown cooldown = Cooldown::shown);
    explicit ConsumableItemElement(Cooldown cooldown);
    ~ConsumableItemElement() override;

    void setItem(const ConsumableItem& item);
    /// Shows neither.
    void setItem(const IDisplayableItem& item) override;

private:
    void showCooldown(const std::optional<ConsumableRecord>& record);

    CountdownTimer& timer = add<CountdownTimer>("timer");
    TextElement& offlineTime = add<TextElement>("offlineTime");
    // Both by pointer, so that this header needs only the token's name.
    std::unique_ptr<Registration> cooldownReg;
    std::unique_ptr<Registration> offlineTimeReg;
    bool cooldownShown = true;
};

} // namespace Kelvo::Marchfall::UI
