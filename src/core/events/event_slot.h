#pragma once

#include <memory>
#include <utility>

namespace ZuEngine {

// Declared here rather than through "core/events/fwd.h", so that the many headers that hold slots leave that one to
// the fewer sources that name the other event types.
template <typename... Args>
class Event;
template <typename... Args>
class SmartEvent;

/// An event held by a class whose header many sources include, without the event's header: the event is made by the
/// first subscription, and until then a fire reaches no one and costs a test. Only the sources that subscribe include
/// `core/events/smart_event.h`: the event's work is chosen where it is made, so that firing, clearing and destroying
/// through the slot need no event type, also in a template's inline members.
template <typename... Args>
class EventSlot {
public:
    /// What subscribers see; makes the event.
    const Event<Args...>& event() const {
        if (!made)
            made = Made(new SmartEvent<Args...>(), Destroy{&operations()});
        return *made;
    }

    /// As `event()`, and every later subscription keeps `owner`, usually the object that holds the slot, alive.
    const Event<Args...>& event(std::weak_ptr<const void> owner) {
        event();
        made->setHardReference(std::move(owner));
        return *made;
    }

    void fire(const Args&... args) {
        if (made)
            made.get_deleter().work->fire(made.get(), args...);
    }

    /// `SmartEvent::fireAfterCurrent`.
    void fireAfterCurrent(const Args&... args) {
        if (made)
            made.get_deleter().work->fireAfterCurrent(made.get(), args...);
    }

    /// Ends every subscription and drops the deferred fires; the slot keeps its event.
    void clear() {
        if (made)
            made.get_deleter().work->clear(made.get());
    }

    bool hasListeners() const { return made && made->hasListeners(); }

private:
    struct Work {
        void (*fire)(SmartEvent<Args...>* event, const Args&... args);
        void (*fireAfterCurrent)(SmartEvent<Args...>* event, const Args&... args);
        void (*clear)(SmartEvent<Args...>* event);
        void (*destroy)(SmartEvent<Args...>* event);
    };

    struct Destroy {
        const Work* work = nullptr;

        void operator()(SmartEvent<Args...>* event) const { work->destroy(event); }
    };

    using Made = std::unique_ptr<SmartEvent<Args...>, Destroy>;

    static const Work& operations() {
        static constexpr Work work{
            [](SmartEvent<Args...>* event, const Args&... args) { event->fire(args...); },
            [](SmartEvent<Args...>* event, const Args&... args) { event->fireAfterCurrent(args...); },
            [](SmartEvent<Args...>* event) { event->clear(); },
            [](SmartEvent<Args...>* event) { delete event; },
        };
        return work;
    }

    mutable Made made;
};

} // namespace ZuEngine
