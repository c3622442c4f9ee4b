#pragma once

#include "ui/core/element.h"

// The elements that take input. Those with a value tell the screen only of a real change, so a value that the screen
// set itself does not call it back.

namespace ZuRuntime::UI {

/// An element that a selection handler can mark.
class ISelectableElement {
public:
    virtual bool isSelected() const = 0;
    virtual void setSelected(bool value) = 0;

protected:
    ~ISelectableElement() = default;
};

/// A widget that can take the input focus, and be switched off.
class SelectableElement : public UIElement {
public:
    using HoverAction = std::function<void(Engine::Component* sender, bool isOver)>;

    virtual bool interactable() const { return interactable_; }
    virtual void setInteractable(bool value);
    /// Gives the widget the focus.
    void selectElement();

    virtual void setSelectCallback(Action action);
    virtual void setDeselectCallback(Action action);
    virtual void setCancelCallback(Action action);
    /// The two forms replace each other.
    virtual void setHover(std::function<void(bool isOver)> action);
    virtual void setHover(HoverAction action);

private:
    bool interactable_ = true;
};

class ButtonElement : public SelectableElement {
public:
    ButtonElement() = default;
    explicit ButtonElement(Action leftClick);

    virtual void setLeftClick(Action action);
    virtual void setRightClick(Action action);
    virtual void setDoubleClick(Action action);
    virtual void setSubmitCallback(Action action);
    /// True once a press has lasted long enough, false on its release.
    virtual void setLongPressHover(HoverAction action);
};

class ButtonUpDownElement : public ButtonElement {
public:
    using ButtonElement::ButtonElement;

    virtual void setLeftMouseDown(Action action);
    virtual void setRightMouseDown(Action action);
    virtual void setLeftMouseUp(Action action);
    virtual void setRightMouseUp(Action action);
};

class PointerDownElement : public SelectableElement {
public:
    virtual void setPointerDownCallback(Action action);
};

class SwipeElement : public SelectableElement {
public:
    virtual void setSwipeCallback(Action action);
};

class ToggleElement : public SelectableElement {
public:
    ToggleElement();

    bool currentValue() const { return currentValue_; }
    void setCurrentValue(bool value);
    void setOnToggle(std::function<void(bool isOn)> action) { onToggle = std::move(action); }

private:
    bool currentValue_ = false;
    std::function<void(bool)> onToggle;
};

/// Starts at 0 in the range from 0 to 1.
class SliderElement : public SelectableElement {
public:
    SliderElement();

    void setMinMax(float min, float max);
    /// With `useCallback`, `onSliderChanged` hears of it as if the player had moved the slider.
    virtual void setSliderValue(float value, bool useCallback = false);

    float currentValue = 0;
    std::function<void(float)> onSliderChanged;
};

/// A dropdown that works with option indexes; `DropdownElement<Enumeration>` answers with members of an enumeration.
class DropdownElementBase : public SelectableElement {
public:
    DropdownElementBase();

    void setValue(int index);
    void setOptions(std::vector<std::string> options);

    int currentValue = 0;
    std::function<void(int)> onOptionChange;
};

/// Positions run from 0, left or bottom, to 1.
class ScrollRectElement : public UIElement {
public:
    void setHorizontalPosition(float position);
    void setVerticalPosition(float position);
    void scrollToLeft() { setHorizontalPosition(0); }
    void scrollToRight() { setHorizontalPosition(1); }
    void scrollToTop() { setVerticalPosition(1); }
    void scrollToBottom() { setVerticalPosition(0); }
    void setScrollHorizontalEnabled(bool value);
    void setScrollVerticalEnabled(bool value);
};

class PinchableScrollRectElement : public ScrollRectElement {
public:
    using ScaleAction = std::function<void(Engine::Vec3 scale, Engine::Vec3 lowerScale, Engine::Vec3 upperScale)>;

    bool pinchable() const { return pinchable_; }
    void setPinchable(bool value);
    void reset();
    /// From 0, the lower scale, to 1.
    void setScaleNormalized(float scale);
    void setScaleCallback(ScaleAction action);

private:
    bool pinchable_ = true;
};

} // namespace ZuRuntime::UI
