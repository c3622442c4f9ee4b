#pragma once

#include "core/events/event_slot.h"

#include <functional>
#include <memory>
#include <utility>

namespace ZuEngine {

class Registration;
class RegistrationGroup;

/// What others see of a Variable: they may read it and subscribe, but not assign. Its event is made by the first
/// handler, so only the sources that handle one include `core/events/smart_event.h`.
template <class T>
class IVariable {
    // The tokens, named through the value's type, so that only the code that handles a change needs their
    // definitions, and includes "core/events/registration.h".
    template <class Type, class... Of>
    struct Deferred {
        using type = Type;
    };
    using Token = typename Deferred<Registration, T>::type;
    using Group = typename Deferred<RegistrationGroup, T>::type;

public:
    using Handler = std::function<void(const T&)>;

    IVariable(const IVariable&) = delete;
    IVariable& operator=(const IVariable&) = delete;

    const T& getValue() const { return value; }

    /// The handler hears every later assignment for as long as the caller keeps the token.
    Token explicitHandle(Handler handler) const { return changed.event().subscribe(std::move(handler)); }
    /// Runs `action` once the handlers have heard the assignment under way, and at once when there is none
    /// (`Event::afterFire`).
    void afterAnnouncing(std::function<void()> action) const { changed.event().afterFire(std::move(action)); }
    /// The variable keeps the token, so the handler must be valid until `unhandle` or the variable's end.
    void handle(Handler handler) const { group() += explicitHandle(std::move(handler)); }
    /// Ends the subscriptions that `handle` made.
    void unhandle() const {
        if (registrations)
            registrations.get_deleter().work->unregister(registrations.get());
    }

protected:
    explicit IVariable(T initial) : value(std::move(initial)) {}
    ~IVariable() = default;

    T value;
    EventSlot<T> changed;

private:
    // Made by the first `handle`, and ended or dropped through functions chosen there, so that a variable's users
    // that never handle a change need no token type.
    struct Work {
        void (*unregister)(Group* group);
        void (*destroy)(Group* group);
    };

    struct Drop {
        const Work* work = nullptr;

        void operator()(Group* group) const { work->destroy(group); }
    };

    Group& group() const {
        static constexpr Work work{[](Group* group) { group->unregister(); }, [](Group* group) { delete group; }};
        if (!registrations)
            registrations = std::unique_ptr<Group, Drop>(new Group(), Drop{&work});
        return *registrations;
    }

    mutable std::unique_ptr<Group, Drop> registrations;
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
