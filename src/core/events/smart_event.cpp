#include "core/events/smart_event.h"

#include "core/error_ptr.h"
#include "core/events/event_fire_exception.h"
#include "core/events/registration.h"
#include "core/log.h"
#include "core/throw_error.h"

#include <algorithm>

namespace ZuEngine {

std::string EventFireException::toString() const {
    return "[EventFireException: exceptions:\n" + listing() + "]";
}

namespace detail {

/// The listeners of one event. While a fire runs the list only grows: ended listeners are marked and freed afterwards,
/// so positions stay valid and no callback is destroyed while it runs.
class EventBase::Listeners {
public:
    bool isFiring() const { return firing; }
    /// An action run after a fire may fire the event again, as it is there to do; that fire follows it.
    bool isRunningAction() const { return runningAction; }

    bool any() const {
        return std::any_of(list.begin(), list.end(), [](const auto& entry) { return !entry.listener->ended; });
    }

    std::uint64_t add(std::unique_ptr<Listener> listener, DuringFire duringFire) {
        if (firing && duringFire == DuringFire::Warn)
            LogUtil::logWarning("Registration during event firing - Queuing Registration");
        else if (firing)
            LogUtil::log("Registration during event firing - Queuing Registration");
        // One that subscribes while the event fires hears nothing until its turn comes among what was deferred.
        list.push_back({++lastId, std::move(listener), firing});
        if (firing)
            deferred.push_back({{}, lastId, {}, lastId});
        return lastId;
    }

    void end(std::uint64_t id) {
        const auto entry = find(id);
        if (entry == list.end())
            return;
        if (firing)
            return markEnded(*entry->listener);
        // Freed only once the list is whole again, as its captures may hold other tokens of this event.
        const auto ended = std::move(entry->listener);
        list.erase(entry);
    }

    void endAll() {
        deferred.clear();
        for (const Entry& entry : list)
            markEnded(*entry.listener);
        if (!firing)
            freeEnded();
    }

    void defer(std::vector<std::shared_ptr<const void>> copies) { deferred.push_back({std::move(copies), lastId, {}}); }

    void deferAction(std::function<void()> action) { deferred.push_back({{}, 0, std::move(action)}); }

    void deliver(Arguments arguments) {
        // With nobody subscribed there is nothing to call, and what a failed fire left waiting keeps waiting.
        if (list.empty())
            return;
        firing = true;
        callListeners(arguments, list.size());
        if (!deferred.empty() || anyEnded || !failures.empty() || orphan) [[unlikely]]
            return finishEventfulFire();
        firing = false;
    }

    /// Takes over from an event that is destroyed during its own fire.
    void keepUntilFireEnds(std::shared_ptr<Listeners> self) { orphan = std::move(self); }

private:
    struct Entry {
        std::uint64_t id;
        std::unique_ptr<Listener> listener;
        bool waiting; // subscribed during a fire, and not yet reached by what was deferred then
    };

    /// A fire, or an action in its place.
    struct DeferredFire {
        std::vector<std::shared_ptr<const void>> copies;
        std::uint64_t lastHeard; // the newest listener that hears it: those who subscribed later do not
        std::function<void()> action;
        std::uint64_t admits = 0; // or a listener that subscribed during a fire, and hears what follows this
    };

    void callListeners(Arguments arguments, std::size_t audience) {
        for (std::size_t i = 0; i < audience; ++i) {
            Listener& listener = *list[i].listener;
            if (listener.ended || list[i].waiting)
                continue;
            try {
                listener.call(arguments);
                // A once-listener that failed stays, and is called again by the next fire.
                if (listener.once)
                    markEnded(listener);
            } catch (...) {
                failures.push_back(currentError());
            }
        }
    }

    /// Runs what was deferred until a fire or an action fails: that failure ends the fire, and what is still
    /// deferred waits for the end of the next fire that goes through.
    void finishEventfulFire() {
        while (failures.empty() && !deferred.empty()) {
            const DeferredFire next = std::move(deferred.front());
            deferred.erase(deferred.begin());
            if (next.admits) {
                if (const auto admitted = find(next.admits); admitted != list.end())
                    admitted->waiting = false;
                continue;
            }
            if (next.action) {
                runningAction = true;
                try {
                    next.action();
                } catch (...) {
                    failures.push_back(currentError());
                }
                runningAction = false;
                continue;
            }
            std::vector<const void*> arguments;
            for (const auto& copy : next.copies)
                arguments.push_back(copy.get());
            callListeners(arguments.data(), countUpTo(next.lastHeard));
        }
        firing = false;
        std::vector<ErrorPtr> failed = std::exchange(failures, {});
        const auto self = std::move(orphan);
        freeEnded();

        for (const ErrorPtr& failure : failed)
            LogUtil::logException(failure);
        if (!failed.empty())
            throw EventFireException(std::move(failed));
    }

    std::vector<Entry>::iterator find(std::uint64_t id) {
        const auto entry = std::lower_bound(list.begin(), list.end(), id,
                                            [](const Entry& entry, std::uint64_t id) { return entry.id < id; });
        return entry != list.end() && entry->id == id ? entry : list.end();
    }

    std::size_t countUpTo(std::uint64_t id) const {
        const auto upTo =
            std::partition_point(list.begin(), list.end(), [&](const Entry& entry) { return entry.id <= id; });
        return static_cast<std::size_t>(upTo - list.begin());
    }

    void markEnded(Listener& listener) {
        listener.ended = true;
        anyEnded = true;
    }

    /// May destroy this object, when an ended listener was the last to hold the event's owner.
    void freeEnded() {
        if (!std::exchange(anyEnded, false))
            return;
        std::unique_ptr<Listener> ended;
        for (Entry& entry : list) {
            if (!entry.listener->ended)
                continue;
            entry.listener->nextEnded = std::move(ended);
            ended = std::move(entry.listener);
        }
        std::erase_if(list, [](const Entry& entry) { return !entry.listener; });
        while (ended)
            ended = std::move(ended->nextEnded);
    }

    std::vector<Entry> list; // in order of id
    std::vector<DeferredFire> deferred;
    std::vector<ErrorPtr> failures;
    std::shared_ptr<Listeners> orphan;
    std::uint64_t lastId = 0;
    bool firing = false;
    bool runningAction = false;
    bool anyEnded = false;
};

class EventBase::Token final : public Registration::Subscription {
public:
    Token(std::weak_ptr<Listeners> listeners, std::uint64_t id) : listeners(std::move(listeners)), id(id) {}
    ~Token() override { unregister(); }

    void unregister() override {
        if (const auto pinned = std::exchange(listeners, {}).lock())
            pinned->end(id);
    }

private:
    std::weak_ptr<Listeners> listeners;
    std::uint64_t id;
};

namespace {

/// A type's name without the namespaces that qualify it, or its template arguments.
std::string shortName(const std::type_info& type) {
    const std::string full = typeNameOf(type);
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '<')
            ++depth;
        else if (full[i] == '>')
            --depth;
        else if (depth == 0 && full.compare(i, 2, "::") == 0)
            start = i + 2;
    }
    const std::size_t arguments = full.find('<', start);
    return full.substr(start, arguments == std::string::npos ? std::string::npos : arguments - start);
}

} // namespace

void EventBase::logDebugFire(const std::type_info* const* types, const std::string* texts, std::size_t count) {
    static constexpr const char* argumentNames[] = {"a", "b", "c"};
    std::string typeList, argumentList;
    for (std::size_t i = 0; i < count && i < std::size(argumentNames); ++i) {
        typeList += (i ? ", " : "") + shortName(*types[i]);
        argumentList += std::string(i ? ", " : "") + argumentNames[i] + ": " + texts[i];
    }
    LogUtil::log("SmartEvent<" + typeList + "> fire (before) - " + argumentList);
}

EventBase::~EventBase() {
    if (isFiring())
        listeners->keepUntilFireEnds(listeners);
}

bool EventBase::hasListeners() const {
    return listeners && listeners->any();
}

Registration EventBase::add(std::unique_ptr<Listener> listener, bool once, DuringFire duringFire) const {
    if (!listeners)
        listeners = std::make_shared<Listeners>();
    listener->once = once;
    listener->owner = owner.lock();
    return Registration(std::make_shared<Token>(listeners, listeners->add(std::move(listener), duringFire)));
}

bool EventBase::isFiring() const {
    return listeners && listeners->isFiring();
}

void EventBase::deliver(Arguments arguments) {
    if (listeners)
        listeners->deliver(arguments);
}

void EventBase::defer(std::vector<std::shared_ptr<const void>> copies, std::optional<std::string_view> valueText) {
    if (!hasListeners())
        return;
    listeners->defer(std::move(copies));
    if (valueText && !listeners->isRunningAction())
        LogUtil::logWarning("WARNING: Recursive call of SmartEvent.fire() is not recommended - Value: " +
                            std::string(*valueText));
}

void EventBase::runAfterFire(std::function<void()> action) const {
    if (!isFiring())
        return action();
    listeners->deferAction(std::move(action));
}

void EventBase::shareListenersWith(EventBase& other) const {
    if (!listeners)
        listeners = std::make_shared<Listeners>();
    other.listeners = listeners;
}

void EventBase::endAll() {
    if (listeners)
        listeners->endAll();
}

} // namespace detail
} // namespace ZuEngine
