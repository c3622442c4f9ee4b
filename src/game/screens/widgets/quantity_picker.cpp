/*
 * Changes an amount by steps that two caller-supplied rules allow or refuse. Single presses, held
 * buttons and the jumps to either limit all ask `canStep` before moving, and report through
 * `announce`. `setup` has to run before the buttons do anything, since a missing rule refuses
 * every step.
 */
#include "game/screens/widgets/quantity_picker.h"

#include "core/callbacks.h"
#include "core/events/registration.h"
#include "runtime/scheduler/schedulers.h"

#include <limits>

namespace Kelvo::Marchfall::UI {

namespace {

constexpr int up = 1;
constexpr int down = -1;
constexpr double holdDelay = 1;
constexpr double holdInterval = 0.1f;

} // namespace

AddMinusMinMaxButtonSelectionElement::AddMinusMinMaxButtonSelectionElement()
    : minButton(add<ButtonElement>("minButton", [this] { runToLimit(down); })),
      maxButton(add<ButtonElement>("maxButton", [this] { runToLimit(up); })), addButton(addStepButton("addButton", up)),
      minusButton(addStepButton("minusButton", down)), repeatTask(std::make_unique<Registration>()) {}

// Defined here, where `Registration` is a complete type, as the `unique_ptr` needs in order to
// delete it.
AddMinusMinMaxButtonSelectionElement::~AddMinusMinMaxButtonSelectionElement() = default;

ButtonUpDownElement& AddMinusMinMaxButtonSelectionElement::addStepButton(std::string_view path, int direction) {
    const auto takeStep = [this, direction] { step(direction); };
    auto& button = add<ButtonUpDownElement>(path, takeStep);
    // Holding repeats the same step as a press. Assigning `repeatTask` drops the task before it,
    // so the two step buttons never repeat side by side.
    button.setLeftMouseDown([this, takeStep] {
        *repeatTask =
            cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addRepeatingTask(holdDelay, holdInterval, takeStep));
    });
    button.setLeftMouseUp([this] { *repeatTask = {}; });
    return button;
}

void AddMinusMinMaxButtonSelectionElement::setup(CanStep canIncrement, CanStep canDecrement,
                                                 std::function<void(int)> onUpdated, int startingAmount) {
    canIncrementFromToFn = std::move(canIncrement);
    canDecrementFromToFn = std::move(canDecrement);
    onAmountUpdated = std::move(onUpdated);
    // The rules are stored first because this call already asks them. The starting amount itself
    // is not checked against them.
    setAmount(startingAmount);
    dispatch(onAmountUpdated, amount_);
}

// Does not call `onAmountUpdated`; a caller that sets the amount has to act on it itself.
void AddMinusMinMaxButtonSelectionElement::setAmount(int value) {
    amount_ = value;
    updateButtonStatus();
}

void AddMinusMinMaxButtonSelectionElement::updateButtonStatus() {
    minButton.setInteractable(canStep(down));
    minusButton.setInteractable(minButton.interactable());
    maxButton.setInteractable(canStep(up));
    addButton.setInteractable(maxButton.interactable());
}

bool AddMinusMinMaxButtonSelectionElement::canStep(int direction) const {
    const CanStep& allows = direction == up ? canIncrementFromToFn : canDecrementFromToFn;
    const int end = direction == up ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    // The end of the `int` range is tested before the sum is formed, since overflow would be
    // undefined. At 4, a step up asks the rule about going from 4 to 5.
    return allows && amount_ != end && allows(amount_, amount_ + direction);
}

void AddMinusMinMaxButtonSelectionElement::step(int direction) {
    // A held button stops its own repetition at the limit, without waiting for the release.
    if (!canStep(direction)) {
        *repeatTask = {};
        return;
    }
    amount_ += direction;
    announce();
}

void AddMinusMinMaxButtonSelectionElement::runToLimit(int direction) {
    const int before = amount_;
    // Asks the rule about each step, so one that allows up to 10 takes 1 to 10 in nine steps,
    // followed by a single announcement. A rule that never refuses would run to the end of the
    // `int` range.
    while (canStep(direction))
        amount_ += direction;
    if (amount_ != before)
        announce();
}

void AddMinusMinMaxButtonSelectionElement::announce() {
    // The listener goes first, so that the buttons reflect rules that depend on what it has just
    // changed.
    dispatch(onAmountUpdated, amount_);
    updateButtonStatus();
}

} // namespace Kelvo::Marchfall::UI
