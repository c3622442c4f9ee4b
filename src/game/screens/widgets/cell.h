#pragma once

#include "core/events/fwd.h"
#include "game/info/namespaces.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"

// What the cells of items, heroes and pets have in common.

namespace ZuEngine {
struct LocalizationKey;
} // namespace ZuEngine

namespace Kelvo::Marchfall::UI {

inline constexpr std::string_view displayNameLabel = "displayName";
inline constexpr std::string_view descriptionLabel = "description";

/// Runs `write` now, and after every change of language for as long as the token is kept.
Registration localizeWith(std::function<void()> write);
/// Keeps a property equal to a text, which is empty for a blank key. The element keeps the token.
Registration localizeProperty(UIElement& element, std::string_view property, LocalizationKey text);

/// Lets a selection handler mark an element, by "selectElement".
template <class Element>
class Selectable : public Element, public ISelectableElement {
public:
    using Element::Element;

    bool isSelected() const override {
        const PropertyValue flag = this->getProperty(BinderProperty::selectElement);
        return flag.isBool() && flag.as<bool>();
    }
    void setSelected(bool value) override { this->setProperty(BinderProperty::selectElement, value); }
};

/// A tile with an amount, short and in full, and a mark that shows while it is selected.
template <class Element>
class SelectableCell : public Selectable<Element> {
public:
    void setSelected(bool value) override {
        Selectable<Element>::setSelected(value);
        selectionIndicator.setEnabled(value);
        _onSelected(value);
    }

    /// A blank text hides the label.
    void setAmount(const std::string& amount) { show(amountText, amount); }
    void setFullAmount(const std::string& amount) { show(fullAmountText, amount); }

protected:
    /// Starts unselected, with both amounts equal to `amount`.
    explicit SelectableCell(const std::string& amount = {}) {
        SelectableCell::setSelected(false);
        setAmount(amount);
        setFullAmount(amount);
    }

    virtual void _onSelected(bool) {}

private:
    static void show(LabelElement& label, const std::string& amount) {
        const bool isShown = amount.find_first_not_of(" \t\r\n") != std::string::npos;
        label.setEnabled(isShown);
        if (isShown)
            label.setLabel(amount);
    }

    LabelElement& amountText = this->template add<LabelElement>("amount", "value");
    LabelElement& fullAmountText = this->template add<LabelElement>("fullAmount", "value");
    UIElement& selectionIndicator = this->template add<UIElement>("selectionIndicator");
};

} // namespace Kelvo::Marchfall::UI
