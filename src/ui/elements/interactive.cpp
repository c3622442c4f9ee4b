/*
 * Connects input widgets to callbacks and keeps the current value of those that have one. Values
 * set by code go out as properties, and input comes back through callbacks registered under their
 * own keys. Toggle, slider and dropdown register theirs in the constructor and pass each report
 * through one shared check, which compares it with the stored value. Their setters store the value
 * before writing the property, so the widget's echo finds nothing new. A text input works
 * differently: it announces a change whether code or the widget made it.
 */
#include "ui/elements/interactive.h"

#include "core/callbacks.h"
#include "ui/elements/value_input.h"

namespace ZuRuntime::UI {
namespace {

// Adapts an action to the general callback form, taking the hover state from the first argument.
// An empty action stays an empty function; wrapped in the lambda, it would look like a valid
// callback and throw when called.
OnElementCallback::Function withSender(SelectableElement::HoverAction action) {
    if (!action)
        return {};
    return [action = std::move(action)](Engine::Component* sender, CallbackArgs args) {
        action(sender, args[0].as<bool>());
    };
}

/// Takes a value that a widget reports, and passes it on unless it is only the echo of the present one.
template <class T>
void takeChange(T& current, T reported, const std::function<void(T)>& onChange) {
    // The new value is stored before the action runs, so an action that reads the current value
    // already sees it. With 2 stored, a report of 2 ends here, while a report of 3 is stored and
    // passed on.
    if (std::exchange(current, reported) != reported)
        dispatch(onChange, reported);
}

} // namespace

void SelectableElement::setInteractable(bool value) {
    interactable_ = value;
    setProperty(BinderProperty::interactable, value);
}

void SelectableElement::selectElement() {
    setProperty(BinderProperty::selectElement, true);
}

void SelectableElement::setSelectCallback(Action action) {
    setCallback(BinderProperty::selectCallback, std::move(action));
}

void SelectableElement::setDeselectCallback(Action action) {
    setCallback(BinderProperty::deselectCallback, std::move(action));
}

void SelectableElement::setCancelCallback(Action action) {
    setCallback(BinderProperty::cancelCallback, std::move(action));
}

void SelectableElement::setHover(std::function<void(bool)> action) {
    setCallback<bool>(BinderProperty::hoverCallback, std::move(action));
}

void SelectableElement::setHover(HoverAction action) {
    setCallback(BinderProperty::hoverCallback, withSender(std::move(action)));
}

ButtonElement::ButtonElement(Action leftClick) {
    // A virtual call in a constructor does not reach an override in a derived class; the qualified
    // name makes that plain.
    ButtonElement::setLeftClick(std::move(leftClick));
}

void ButtonElement::setLeftClick(Action action) {
    setCallback(BinderProperty::leftClickCallback, std::move(action));
}

void ButtonElement::setRightClick(Action action) {
    setCallback(BinderProperty::rightClickCallback, std::move(action));
}

void ButtonElement::setDoubleClick(Action action) {
    setCallback(BinderProperty::doubleClickCallback, std::move(action));
}

void ButtonElement::setSubmitCallback(Action action) {
    setCallback(BinderProperty::submitCallback, std::move(action));
}

void ButtonElement::setLongPressHover(HoverAction action) {
    setCallback(BinderProperty::longPressHoverCallback, withSender(std::move(action)));
}

void ButtonUpDownElement::setLeftMouseDown(Action action) {
    setCallback(BinderProperty::leftMouseDownCallback, std::move(action));
}

void ButtonUpDownElement::setRightMouseDown(Action action) {
    setCallback(BinderProperty::rightMouseDownCallback, std::move(action));
}

void ButtonUpDownElement::setLeftMouseUp(Action action) {
    setCallback(BinderProperty::leftMouseUpCallback, std::move(action));
}

void ButtonUpDownElement::setRightMouseUp(Action action) {
    setCallback(BinderProperty::rightMouseUpCallback, std::move(action));
}

// Shares its key with ButtonElement::setLeftClick.
void PointerDownElement::setPointerDownCallback(Action action) {
    setCallback(BinderProperty::leftClickCallback, std::move(action));
}

void SwipeElement::setSwipeCallback(Action action) {
    setCallback(BinderProperty::dragClickCallBack, std::move(action));
}

ToggleElement::ToggleElement() {
    // Reads onToggle when the report arrives, so the action can be set or replaced after
    // construction.
    setCallback<bool>(BinderProperty::toggle, [this](bool isOn) { takeChange(currentValue_, isOn, onToggle); });
}

void ToggleElement::setCurrentValue(bool value) {
    // Stored first, so that a report of the same value is taken as an echo and onToggle stays
    // quiet.
    currentValue_ = value;
    setProperty(BinderProperty::value, value);
}

SliderElement::SliderElement() {
    setCallback<float>(BinderProperty::sliderCallback,
                       [this](float value) { takeChange(currentValue, value, onSliderChanged); });
    // The range comes before the value, because setSliderValue reads the maximum back to work out
    // the fill.
    setMinMax(0, 1);
    SliderElement::setSliderValue(0, false);
}

// Does not work out the fill again, so after a change of range it stays as it was until the next
// setSliderValue.
void SliderElement::setMinMax(float min, float max) {
    setProperty(BinderProperty::min, min);
    setProperty(BinderProperty::max, max);
}

void SliderElement::setSliderValue(float value, bool useCallback) {
    // With useCallback the old value stays in place, so the widget's report counts as a change.
    // Going from 0.2 to 0.7, the report of 0.7 then reaches onSliderChanged; without it, 0.7 is
    // already stored and the report is dropped.
    if (!useCallback)
        currentValue = value;
    setProperty(BinderProperty::value, value);
    // A value of 3 with a maximum of 4 fills 0.75. A maximum of 0 or less would make the division
    // meaningless, so the last fill is left as it is.
    if (const float max = getProperty(BinderProperty::max).as<float>(); max > 0)
        setProperty(BinderProperty::fillPercent, value / max);
}

DropdownElementBase::DropdownElementBase() {
    setCallback<int>(BinderProperty::popupListIndexCallback,
                     [this](int index) { takeChange(currentValue, index, onOptionChange); });
}

void DropdownElementBase::setValue(int index) {
    // As with the toggle, storing the index first keeps onOptionChange from hearing of a selection
    // made by code.
    currentValue = index;
    setProperty(BinderProperty::popupListIndex, index);
}

void DropdownElementBase::setOptions(std::vector<std::string> options) {
    setProperty(BinderProperty::popupListOptions, PropertyValue::boxed(std::move(options)));
}

ValueInputElement::ValueInputElement() {
    setCallback<std::string>(BinderProperty::inputCallback, [this](const std::string& text) { setCurrentValue(text); });
}

ValueInputElement::ValueInputElement(const std::string& defaultValue) : ValueInputElement() {
    ValueInputElement::setValue(defaultValue);
}

void ValueInputElement::setCurrentValue(std::string value) {
    // Fires only on a real change, and after the new text is stored, so listeners can read it from
    // the element.
    if (std::exchange(currentValue_, value) != value)
        onValueChange.fire(value);
}

void ValueInputElement::setValue(const std::string& value) {
    setCurrentValue(value);
    // Written even if the text is unchanged. It takes the stored text and not the argument, so a
    // change made by a listener in the meantime is what the widget gets.
    setProperty(BinderProperty::inputValue, currentValue_);
}

void ValueInputElement::setCharacterLimit(int limit) {
    setProperty(BinderProperty::characterLimit, limit);
}

void ScrollRectElement::setHorizontalPosition(float position) {
    setProperty(BinderProperty::posX, position);
}

void ScrollRectElement::setVerticalPosition(float position) {
    setProperty(BinderProperty::posY, position);
}

void ScrollRectElement::setScrollHorizontalEnabled(bool value) {
    setProperty(BinderProperty::scrollHorizontal, value);
}

void ScrollRectElement::setScrollVerticalEnabled(bool value) {
    setProperty(BinderProperty::scrollVertical, value);
}

void PinchableScrollRectElement::setPinchable(bool value) {
    pinchable_ = value;
    setProperty(BinderProperty::pinchable, value);
}

void PinchableScrollRectElement::reset() {
    setProperty(BinderProperty::scrollReset, true);
}

void PinchableScrollRectElement::setScaleNormalized(float scale) {
    setProperty(BinderProperty::scale, scale);
}

void PinchableScrollRectElement::setScaleCallback(ScaleAction action) {
    // An empty action clears the key, since a lambda around it would throw on the first report.
    if (!action)
        return setProperty(BinderProperty::scaleCallback, nullptr);
    // The arguments are taken by position: the scale, then its lower and its upper bound.
    setCallback(BinderProperty::scaleCallback, [action = std::move(action)](Engine::Component*, CallbackArgs args) {
        action(args[0].as<Engine::Vec3>(), args[1].as<Engine::Vec3>(), args[2].as<Engine::Vec3>());
    });
}

} // namespace ZuRuntime::UI
