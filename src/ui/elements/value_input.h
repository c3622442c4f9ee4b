#pragma once

#include "core/events/smart_event.h"
#include "ui/elements/interactive.h"

#include <string>

namespace ZuRuntime::UI {

/// A text field.
class ValueInputElement : public ButtonElement {
public:
    ValueInputElement();
    explicit ValueInputElement(const std::string& defaultValue);

    const std::string& currentValue() const { return currentValue_; }
    /// Leaves the field as it is.
    void setCurrentValue(std::string value);
    virtual void setValue(const std::string& value);
    void setCharacterLimit(int limit);

    /// Whenever the text becomes another, by the player or by code.
    SmartEvent<std::string> onValueChange;

private:
    std::string currentValue_;
};

} // namespace ZuRuntime::UI
