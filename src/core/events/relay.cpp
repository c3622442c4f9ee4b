#include "core/events/relay.h"

#include "core/events/registration.h"
#include "core/throw_error.h"

#include <algorithm>
#include <vector>

namespace ZuEngine {
namespace detail {

/// Listeners in the order of adding. Each has a serial number, by which a pass finds its way after removals.
class RelayList {
public:
    struct Entry {
        std::uint64_t serial;
        ListenerKey key;
        RelayCallback callback;
    };

    std::size_t size() const { return entries.size(); }
    const Entry& operator[](std::size_t index) const { return entries[index]; }

    bool contains(ListenerKey key) const {
        return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.key == key; });
    }

    std::size_t countOlderThan(std::uint64_t serial) const {
        const auto isOlder = [&](const Entry& entry) { return entry.serial < serial; };
        return static_cast<std::size_t>(std::partition_point(entries.begin(), entries.end(), isOlder) -
                                        entries.begin());
    }

    bool add(ListenerKey key, RelayCallback callback, bool allowDuplicates) {
        if (!allowDuplicates && contains(key))
            return false;
        entries.push_back({++lastSerial, key, std::move(callback)});
        return true;
    }

    Entry take(std::size_t index) {
        Entry taken = std::move(entries[index]);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
        return taken;
    }

    bool remove(ListenerKey key) {
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (entries[i].key == key) {
                take(i);
                return true;
            }
        }
        return false;
    }

    // Freed only once the list is empty, as a listener's captures may hold tokens of this relay.
    void clear() { std::exchange(entries, {}); }

private:
    std::vector<Entry> entries;
    std::uint64_t lastSerial = 0;
};

class RelayListeners {
public:
    void callPersistent(const void* arguments) {
        for (std::size_t left = persistent.size(); left > 0;) {
            const RelayList::Entry current = persistent[left - 1];
            if (current.callback)
                (*current.callback)(arguments);
            else
                persistent.take(left - 1); // an empty listener is taken out unheard
            if (left - 1 > persistent.size())
                throwError<IndexOutOfRangeException>(
                    "Fewer listeners than expected: listeners were removed during a dispatch.");
            left = persistent.countOlderThan(current.serial);
        }
    }

    void callOneShots(const void* arguments) {
        for (std::size_t left = oneShots.size(); left > 0;) {
            const RelayList::Entry current = oneShots.take(left - 1);
            if (current.callback)
                (*current.callback)(arguments);
            left = oneShots.countOlderThan(current.serial);
        }
    }

    RelayList persistent;
    RelayList oneShots;
};

} // namespace detail

RelayBinding::RelayBinding(std::weak_ptr<detail::RelayListeners> relay, ListenerKey key, detail::RelayCallback callback,
                           bool allowDuplicates)
    : relay(std::move(relay)), key(key), callback(std::move(callback)), allowDuplicates_(allowDuplicates) {}

std::size_t RelayBinding::listenerCount() const {
    const auto listeners = relay.lock();
    return listeners ? listeners->persistent.size() : 0;
}

bool RelayBinding::Enable(bool enable) {
    const auto listeners = relay.lock();
    if (!listeners || enable == enabled_)
        return false;
    if (!(enable ? listeners->persistent.add(key, callback, allowDuplicates_) : listeners->persistent.remove(key)))
        return false;
    enabled_ = enable;
    return true;
}

std::size_t RelayBase::listenerCount() const {
    return listeners ? listeners->persistent.size() : 0;
}

std::size_t RelayBase::oneTimeListenersCount() const {
    return listeners ? listeners->oneShots.size() : 0;
}

bool RelayBase::Contains(ListenerKey key) const {
    return listeners && listeners->persistent.contains(key);
}

bool RelayBase::RemoveListener(ListenerKey key) const {
    return listeners && listeners->persistent.remove(key);
}

bool RelayBase::RemoveOnce(ListenerKey key) const {
    return listeners && listeners->oneShots.remove(key);
}

void RelayBase::RemoveAll(bool removePersistentListeners, bool removeOneTimeListeners) const {
    const auto pinned = listeners;
    if (pinned && removePersistentListeners)
        pinned->persistent.clear();
    if (pinned && removeOneTimeListeners)
        pinned->oneShots.clear();
}

bool RelayBase::add(ListenerKey key, detail::RelayCallback callback, bool allowDuplicates) const {
    return ensureListeners().persistent.add(key, std::move(callback), allowDuplicates);
}

bool RelayBase::addOnce(ListenerKey key, detail::RelayCallback callback, bool allowDuplicates) const {
    return ensureListeners().oneShots.add(key, std::move(callback), allowDuplicates);
}

std::optional<RelayBinding> RelayBase::bind(ListenerKey key, detail::RelayCallback callback,
                                            bool allowDuplicates) const {
    if (!add(key, callback, allowDuplicates))
        return std::nullopt;
    return RelayBinding(listeners, key, std::move(callback), allowDuplicates);
}

Registration RelayBase::addWithToken(detail::RelayCallback callback) const {
    if (!callback) // stays until its token ends, as it is its address that the token removes
        callback = std::make_shared<const std::function<void(const void*)>>([](const void*) {});
    // The token holds the callback weakly, which keeps its address from becoming another listener's key.
    const ListenerKey key(callback.get());
    add(key, callback, true);
    return Registration::ending([relay = std::weak_ptr(listeners), reserved = std::weak_ptr(callback), key] {
        if (const auto pinned = relay.lock())
            pinned->persistent.remove(key);
    });
}

void RelayBase::dispatch(const void* arguments) {
    if (const auto pinned = listeners) {
        pinned->callPersistent(arguments);
        pinned->callOneShots(arguments);
    }
}

detail::RelayListeners& RelayBase::ensureListeners() const {
    if (!listeners)
        listeners = std::make_shared<detail::RelayListeners>();
    return *listeners;
}

} // namespace ZuEngine
