#pragma once

#include "core/observable/change_scope.h"
#include "framework/economy/fwd.h"
#include "game/info/namespaces.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"

#include <memory>
#include <string>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::UI {

/// A currency's small icon, and an amount of it under "value".
class CurrencyElement : public ButtonElement {
public:
    CurrencyElement() = default;
    explicit CurrencyElement(const ICurrencyItem& item) { setCurrency(item); }
    CurrencyElement(const ICurrencyItem& item, int maxLength) { setCurrency(item, maxLength); }
    explicit CurrencyElement(const std::string& templateId) { setCurrency(templateId); }

    void setCurrency(const ICurrencyItem& item);
    void setCurrency(const ICurrencyItem& item, int maxLength);
    /// With the amount 0.
    void setCurrency(const std::string& templateId);
    /// Shows no currency's icon, until the next currency: a picture without a sprite would show as a plain square. The
    /// amount stays as it is.
    void hideIcon();

private:
    void showIcon(const std::string& spriteName);

    SpriteElement& icon = add<SpriteElement>("");
    bool iconHidden = false;
};

/// Follows the player's balance of one currency.
class UserCurrencyElement : public CurrencyElement {
public:
    UserCurrencyElement();
    UserCurrencyElement(const std::string& templateId, int maxLength);
    ~UserCurrencyElement() override;

    void setCurrencyId(const std::string& templateId, int maxLength);

private:
    void showBalance();

    std::string shownId;
    int shownLength = 0;
    /// An operation that pays many times out of one purse, such as a star for every hero, shows what it leaves, once.
    GatheredAnswer balanceChanged{[this] { showBalance(); }};
    std::unique_ptr<Registration> reg; // by pointer, so that this header needs only the token's name
};

} // namespace Kelvo::Marchfall::UI
