#pragma once

#include "game/info/namespaces.h"
#include "ui/elements/interactive.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::UI {

/// Picks an amount with minus, plus, minimum and maximum; holding minus or plus repeats. The owner knows the limits,
/// and shows the amount.
class AddMinusMinMaxButtonSelectionElement : public UIElement {
public:
    using CanStep = std::function<bool(int from, int to)>;

    AddMinusMinMaxButtonSelectionElement();
    ~AddMinusMinMaxButtonSelectionElement() override;

    /// Reports the starting amount too.
    void setup(CanStep canIncrement, CanStep canDecrement, std::function<void(int)> onUpdated, int startingAmount);
    int amount() const { return amount_; }
    /// Reports nothing.
    void setAmount(int value);
    void updateButtonStatus();

private:
    ButtonUpDownElement& addStepButton(std::string_view path, int direction);
    bool canStep(int direction) const;
    void step(int direction);
    void runToLimit(int direction);
    void announce();

    ButtonElement& minButton;
    ButtonElement& maxButton;
    ButtonUpDownElement& addButton;
    ButtonUpDownElement& minusButton;
    CanStep canIncrementFromToFn;
    CanStep canDecrementFromToFn;
    std::function<void(int)> onAmountUpdated;
    int amount_ = 0;
    std::unique_ptr<Registration> repeatTask; // by pointer, so that this header needs only the token's name
};

} // namespace Kelvo::Marchfall::UI
