#pragma once

#include "core/events/relay.h"
#include "ui/core/stateful.h"
#include "ui/elements/interactive.h"

namespace ZuRuntime::UI {

/// An element with a look for each state, and an event for every time one is set.
template <class T>
class StateControl : public Stateful<T, UIElement> {
public:
    StateControl() = default;
    explicit StateControl(T state) { Stateful<T, UIElement>::setCurrentState(std::move(state)); }

    void setCurrentState(T state) override {
        Stateful<T, UIElement>::setCurrentState(state);
        stateChanged.Dispatch(state);
        onChangeState(state);
    }

    const RelayLink<T>& onChangeStateEvent() const { return stateChanged; }

protected:
    virtual void onChangeState(const T& /*state*/) {}

private:
    Relay<T> stateChanged;
};

/// A button with a look for each state.
template <class T>
class StateButtonElement : public Stateful<T, ButtonElement> {
public:
    using Stateful<T, ButtonElement>::Stateful;
};

/// Writes a value as it is under "value".
template <class T>
class ValueElement : public UIElement {
public:
    void setValue(const T& value) { setProperty(BinderProperty::value, value); }
};

} // namespace ZuRuntime::UI
