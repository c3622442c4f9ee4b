#pragma once

#include "core/events/event_slot.h"
#include "core/events/registration.h"

#include <functional>
#include <utility>

namespace ZuEngine {

/// What others see of a Variable: they may read it and subscribe, but not assign. Its event is made by the first
/// handler, so only the sources that handle one include `core/events/smart_event.h`.
template <class T>
class IVariable {
public:
    using Handler = std::function<void(const T&)>;

    IVariable(const IVariable&) = delete;
    IVariable& operator=(const IVariable&) = delete;

    const T& getValue() const { return value; }

    /// The handler hears every later assignment for as long as the caller keeps the token.
    Registration explicitHandle(Handler handler) const { return changed.event().subscribe(std::move(handler)); }
    /// The variable keeps the token, so the handler must be valid until `unhandle` or the variable's end.
    void handle(Handler handler) const { registrations += explicitHandle(std::move(handler)); }
    /// Ends the subscriptions that `handle` made.
    void unhandle() const { registrations.unregister(); }

protected:
    explicit IVariable(T initial) : value(std::move(initial)) {}
    ~IVariable() = default;

    T value;
    EventSlot<T> changed;

private:
    RegistrationGroup registrations;
};

/// One value that announces every assignment, also of the value it already has.
template <class T>
class Variable : public IVariable<T> {
public:
    explicit Variable(T initial = T()) : IVariable<T>(std::move(initial)) {}

    /// The value stays stored when a listener throws.
    void setValue(T newValue) {
        this->value = newValue;
        this->changed.fire(newValue);
    }
    void setValueNoTrigger(T newValue) { this->value = std::move(newValue); }

    void operator+=(const T& amount) { setValue(this->value + amount); }
    void operator-=(const T& amount) { setValue(this->value - amount); }

    /// Ends every subscription; the variable stays usable.
    void clear() {
        this->unhandle();
        this->changed.clear();
    }
};

} // namespace ZuEngine
