#pragma once

#include "core/events/fwd.h"

#include <memory>

namespace ZuEngine {

/// An event held by a class whose header many sources include, without the event's header: the event is made by the
/// first subscription, and until then a fire reaches no one and costs a test. The sources that subscribe or fire
/// include `core/events/smart_event.h`; those that only hold the slot do not.
template <typename... Args>
class EventSlot {
public:
    /// What subscribers see; makes the event.
    const Event<Args...>& event() const {
        if (!made)
            made = Made(new SmartEvent<Args...>(), [](SmartEvent<Args...>* event) { delete event; });
        return *made;
    }

    void fire(const Args&... args) {
        if (made)
            made->fire(args...);
    }

private:
    // The deleter is chosen where the event is made, so that the holder's own destructor needs no event type.
    using Made = std::unique_ptr<SmartEvent<Args...>, void (*)(SmartEvent<Args...>*)>;

    mutable Made made{nullptr, nullptr};
};

} // namespace ZuEngine
