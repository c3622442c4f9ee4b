#pragma once

#include "ui/core/element.h"

namespace ZuRuntime::UI {

/// Adds to an element a state, which it writes under "state" as a text for the view to pick a look by: an enumerator's
/// name, a number's digits, or the `toString()` of an object or of what a pointer leads to. Nothing is written until a
/// state is set, and the same state is written again.
template <class T, class Element>
class Stateful : public Element {
public:
    using Element::Element;

    const T& currentState() const { return currentState_; }
    virtual void setCurrentState(T state) {
        currentState_ = std::move(state);
        if constexpr (requires { currentState_->toString(); })
            this->setProperty(BinderProperty::state, currentState_ ? std::string(currentState_->toString()) : "");
        else
            this->setProperty(BinderProperty::state, PropertyValue(currentState_).toText());
    }

private:
    T currentState_{};
};

} // namespace ZuRuntime::UI
