/*
 * Carries a collection's additions, removals and updates to its listeners without knowing the
 * element types. A subscription wraps an erased callback in a listener and adds it to one of three
 * events; an announcement passes the addresses of its arguments to the matching event. The events
 * are created on first use, and announcing requires that they exist.
 */
#include "core/observable/change_events.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"

#include <utility>

namespace ZuEngine {
namespace {

/// Calls a callback whose types were erased where it subscribed.
class ErasedListener final : public detail::Listener {
public:
    explicit ErasedListener(detail::ErasedCallback callback) : callback(std::move(callback)) {}

    void call(detail::Arguments arguments) override { callback.call(callback.target.get(), arguments); }

private:
    detail::ErasedCallback callback;
};

/// One event of a collection, fired and subscribed to with its arguments' addresses.
class UntypedEvent final : public detail::EventBase {
public:
    using EventBase::endAll;
    using EventBase::isFiring;
    using EventBase::runAfterFire;

    Registration listen(detail::ErasedCallback callback, std::weak_ptr<const void> keeper, bool following) {
        // Set on each subscription, as the collection's owner may be another collection.
        owner = std::move(keeper);
        return add(std::make_unique<ErasedListener>(std::move(callback)), false,
                   following ? DuringFire::Note : DuringFire::Warn);
    }

    void fire(detail::Arguments arguments, std::vector<std::shared_ptr<const void>> (*copies)(detail::Arguments)) {
        // The addresses are good only during the announcing call, so a change deferred until after
        // the current fire takes copies along. Otherwise nothing is copied.
        if (isFiring()) [[unlikely]]
            return defer(copies(arguments), std::string_view());
        deliver(arguments);
    }

    void show(EventBase& shown) const { shareListenersWith(shown); }
};

} // namespace

class ChangeEventsBase::Events {
public:
    UntypedEvent& of(Change change) {
        switch (change) {
        case Change::Added: return added;
        case Change::Removed: return removed;
        case Change::Updated: break;
        }
        return updated;
    }

    UntypedEvent added;
    UntypedEvent removed;
    UntypedEvent updated;
};

ChangeEventsBase::ChangeEventsBase() = default;

// Defined here because destroying `events` needs the complete `Events` type, which the header only
// declares.
ChangeEventsBase::~ChangeEventsBase() = default;

void ChangeEventsBase::unregister() {
    // Held until the function returns, so that ending listeners cannot destroy this collection
    // between the calls below.
    const auto pinned = pin();
    Observable::unregister();
    if (events) {
        events->added.endAll();
        events->removed.endAll();
        events->updated.endAll();
    }
}

void ChangeEventsBase::afterAnnouncing(std::function<void()> action) {
    if (events) {
        // The first event found firing, in this order, takes the action, and the rest are not
        // checked.
        for (const UntypedEvent* event : {&events->added, &events->removed, &events->updated}) {
            if (event->isFiring())
                return event->runAfterFire(std::move(action));
        }
    }
    action();
}

void ChangeEventsBase::announce(Change change, const void* const* arguments, Copies copies) {
    // Callers must check `announces()` first, as `events` is null until something subscribes or
    // asks for a typed event.
    events->of(change).fire(arguments, copies);
}

Registration ChangeEventsBase::listen(Change change, detail::ErasedCallback callback, bool following) {
    return made().of(change).listen(std::move(callback), pin(), following);
}

void ChangeEventsBase::followChange(ChangeEventsBase& source, Change change, detail::ErasedCallback callback) {
    // The listener belongs to the source's event and is tied to the source's pin, but its token is
    // kept here, so the subscription lasts no longer than the follower holds it.
    keep(source.made().of(change).listen(std::move(callback), source.pin(), true));
}

void ChangeEventsBase::show(Change change, detail::EventBase& shown) {
    made().of(change).show(shown);
}

ChangeEventsBase::Events& ChangeEventsBase::made() {
    // Creating the events is what makes `announces()` true. It stays true after `unregister`,
    // which ends the listeners but keeps the events.
    if (!events)
        events = std::make_unique<Events>();
    return *events;
}

} // namespace ZuEngine
