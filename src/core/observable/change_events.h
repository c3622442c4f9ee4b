#pragma once

#include "core/observable/fwd.h"
#include "core/observable/observable.h"

#include <functional>
#include <memory>
#include <vector>

namespace ZuEngine {

template <typename... Args>
class Event;
template <typename... Args>
class SmartEvent;

namespace detail {

class EventBase;

/// A listener's callback with its argument types erased: it is made where they are known, and called with the address
/// of each argument.
struct ErasedCallback {
    std::unique_ptr<void, void (*)(void*)> target;
    void (*call)(void* target, const void* const* arguments) = nullptr;
};

} // namespace detail

/// What the events of every collection share whatever their types. They are made by the first subscription and kept,
/// subscribed to, fired and cleared out of line, so that neither subscribing nor announcing a change needs an event
/// type: only the sources that ask for the events themselves include `core/events/smart_event.h`.
class ChangeEventsBase : public Observable {
public:
    ~ChangeEventsBase() override;

    void unregister() override;

    /// Runs `action` once every listener has heard the change that the collection is announcing, and at once when it
    /// announces none: for a listener that changes the collection again.
    void afterAnnouncing(std::function<void()> action);

protected:
    enum class Change { Added, Removed, Updated };
    /// Copies of a change's arguments, for a change announced while its event fires and heard after that fire.
    using Copies = std::vector<std::shared_ptr<const void>> (*)(const void* const* arguments);

    ChangeEventsBase();

    /// Whether anyone ever subscribed; until then a change announces itself to no one.
    bool announces() const { return events != nullptr; }
    void announce(Change change, const void* const* arguments, Copies copies);

    /// `following`: a view that has read the collection as it stands may subscribe while the event fires.
    Registration listen(Change change, detail::ErasedCallback callback, bool following);

    /// Subscribes to a change of `source` as a view that has read it as it stands, and keeps the token until this
    /// collection ends or is unregistered.
    void followChange(ChangeEventsBase& source, Change change, detail::ErasedCallback callback);

    /// Makes `shown`, a new event, one with the collection's own event of this change.
    void show(Change change, detail::EventBase& shown);

private:
    class Events;

    Events& made();

    std::unique_ptr<Events> events;
};

namespace detail {

/// Erases the types of a collection's callbacks: the result owns `act`, and calls it with the arguments of a change as
/// the untyped events hand them on.
template <class K, class V>
struct ChangeCallbacks {
    using ValueCallback = std::function<void(const K& key, const V& value)>;
    using ChangeCallback = std::function<void(const K& key, const V& value, const V& old)>;

    template <class Act>
    static ErasedCallback erased(Act act) {
        return {{new Act(std::move(act)), [](void* target) { delete static_cast<Act*>(target); }},
                [](void* target, const void* const* arguments) { invoke(*static_cast<Act*>(target), arguments); }};
    }

    static void invoke(const ValueCallback& act, const void* const* arguments) {
        act(*static_cast<const K*>(arguments[0]), *static_cast<const V*>(arguments[1]));
    }

    static void invoke(const ChangeCallback& act, const void* const* arguments) {
        act(*static_cast<const K*>(arguments[0]), *static_cast<const V*>(arguments[1]),
            *static_cast<const V*>(arguments[2]));
    }
};

} // namespace detail

/// The three events of an observable collection, and the ways to listen to several of them with one token.
///
/// Events fire inside the changing call, once for each element, after the change is in place. No subscription reports
/// what the collection already holds. Where one callback serves all three events, `V{}` stands for the missing side
/// of an addition or a removal.
///
/// Subscribing and announcing go through the untyped events of the base. `onAdded()`, `onRemoved()` and `onUpdated()`
/// hand out typed events that are one with those, made on the first call.
template <class K, class V>
class ChangeEvents : public ChangeEventsBase {
    // The token, named through the collection's types, so that only the code that subscribes needs its definition,
    // and includes "core/events/registration.h".
    template <class T, class... Of>
    struct Deferred {
        using type = T;
    };
    using Token = typename Deferred<Registration, K, V>::type;

public:
    using ValueCallback = std::function<void(const K& key, const V& value)>;
    using ChangeCallback = std::function<void(const K& key, const V& value, const V& old)>;
    using Callback = std::function<void()>;
    using KeyTest = std::function<bool(const K&)>;
    using EntryTest = std::function<bool(const K&, const V&)>;

    const Event<K, V>& onAdded() { return owned(shown().added); }
    const Event<K, V>& onRemoved() { return owned(shown().removed); }
    const Event<K, V, V>& onUpdated() { return owned(shown().updated); }

    /// Any callback may be empty; the token is empty when all are.
    Token subscribe(ValueCallback whenAdded, ValueCallback whenRemoved, ChangeCallback whenUpdated) {
        return listenAll(std::move(whenAdded), std::move(whenRemoved), std::move(whenUpdated), false);
    }

    /// As `subscribe`, for a view that has read the collection as it stands and follows it from then on.
    Token subscribeFollowing(ValueCallback whenAdded, ValueCallback whenRemoved, ChangeCallback whenUpdated) {
        return listenAll(std::move(whenAdded), std::move(whenRemoved), std::move(whenUpdated), true);
    }

    Token registerAddedOnly(ValueCallback act) { return subscribe(std::move(act), {}, {}); }
    Token registerRemovedOnly(ValueCallback act) { return subscribe({}, std::move(act), {}); }
    Token registerUpdateOnly(ChangeCallback act) { return subscribe({}, {}, std::move(act)); }

    /// Additions and updates.
    Token registerNewValue(ChangeCallback act) {
        const auto shared = sharedByEvents(std::move(act));
        return subscribe(asAddition(shared), {}, shared);
    }

    Token onAnyChange(Callback act) { return monitor(EntryTest(), std::move(act)); }
    Token onAnyChange(ChangeCallback act) { return monitor(EntryTest(), std::move(act)); }

    /// The changes of one key.
    Token monitor(const K& key, Callback act) { return monitor(hasKey(key), std::move(act)); }
    Token monitor(const K& key, ChangeCallback act) { return monitor(hasKey(key), std::move(act)); }

    /// As `monitor` of one key, for a watcher that has read the key's entry as it stands and follows it from then on:
    /// it may start while the collection announces a change, even of that key.
    Token monitorFollowing(const K& key, Callback act) {
        const EntryTest cond = hasKey(key);
        const auto notify = [shared = std::make_shared<Callback>(std::move(act))](const auto&...) { (*shared)(); };
        return subscribeFollowing(onlyIf(cond, ValueCallback(notify)), onlyIf(cond, ValueCallback(notify)),
                                  onlyIf(cond, ChangeCallback(notify)));
    }

    /// The changes of the keys that pass.
    Token monitor(KeyTest cond, Callback act) { return monitor(onKey(std::move(cond)), std::move(act)); }
    Token monitor(KeyTest cond, ChangeCallback act) { return monitor(onKey(std::move(cond)), std::move(act)); }

    /// The changes that pass, `cond` being asked with the added, the removed or the new value.
    Token monitor(EntryTest cond, Callback act) {
        const auto notify = [shared = std::make_shared<Callback>(std::move(act))](const auto&...) { (*shared)(); };
        return monitor(std::move(cond), notify, notify, notify);
    }

    Token monitor(EntryTest cond, ChangeCallback act) {
        const auto shared = sharedByEvents(std::move(act));
        return monitor(std::move(cond), asAddition(shared), asRemoval(shared), shared);
    }

    Token monitor(EntryTest cond, ValueCallback whenAdded, ValueCallback whenRemoved, ChangeCallback whenUpdated) {
        return subscribe(onlyIf(cond, std::move(whenAdded)), onlyIf(cond, std::move(whenRemoved)),
                         onlyIf(cond, std::move(whenUpdated)));
    }

    /// The value that one key is added with or updated to.
    Token monitorNewValue(const K& key, std::function<void(const V&)> act) {
        const auto notify = [shared = sharedByEvents(std::move(act))](const K&, const V& value, const auto&...) {
            shared(value);
        };
        return monitor(hasKey(key), notify, {}, notify);
    }

    Token monitorUpdateOnly(const K& key, std::function<void(const V& value, const V& old)> act) {
        return monitor(hasKey(key), {}, {},
                       [act = std::move(act)](const K&, const V& value, const V& old) { act(value, old); });
    }

protected:
    void announceAdded(const K& key, const V& value) {
        advanceRevision();
        if (announces()) {
            const void* const arguments[] = {std::addressof(key), std::addressof(value)};
            announce(Change::Added, arguments, &copies<K, V>);
        }
    }

    void announceRemoved(const K& key, const V& old) {
        advanceRevision();
        if (announces()) {
            const void* const arguments[] = {std::addressof(key), std::addressof(old)};
            announce(Change::Removed, arguments, &copies<K, V>);
        }
    }

    void announceUpdated(const K& key, const V& value, const V& old) {
        advanceRevision();
        if (announces()) {
            const void* const arguments[] = {std::addressof(key), std::addressof(value), std::addressof(old)};
            announce(Change::Updated, arguments, &copies<K, V, V>);
        }
    }

    /// Makes this collection a view of `source`, which it then keeps alive. The handlers may capture `this`: they end
    /// with the view, and the view outlives their call whatever its listeners do.
    template <class SK, class SV>
    void follow(ChangeEvents<SK, SV>& source, typename ChangeEvents<SK, SV>::ValueCallback whenAdded,
                typename ChangeEvents<SK, SV>::ValueCallback whenRemoved,
                typename ChangeEvents<SK, SV>::ChangeCallback whenUpdated) {
        using Callbacks = detail::ChangeCallbacks<SK, SV>;
        if (whenAdded)
            followChange(source, Change::Added, Callbacks::erased(pinning(std::move(whenAdded))));
        if (whenRemoved)
            followChange(source, Change::Removed, Callbacks::erased(pinning(std::move(whenRemoved))));
        if (whenUpdated)
            followChange(source, Change::Updated, Callbacks::erased(pinning(std::move(whenUpdated))));
    }

    /// Announces every change of `source` again, as this collection's own.
    void relay(ChangeEvents& source) {
        follow(
            source, [this](const K& key, const V& value) { announceAdded(key, value); },
            [this](const K& key, const V& old) { announceRemoved(key, old); },
            [this](const K& key, const V& value, const V& old) { announceUpdated(key, value, old); });
    }

private:
    Token listenAll(ValueCallback whenAdded, ValueCallback whenRemoved, ChangeCallback whenUpdated, bool following) {
        using Callbacks = detail::ChangeCallbacks<K, V>;
        return combine(
            {whenAdded ? this->listen(Change::Added, Callbacks::erased(std::move(whenAdded)), following) : Token(),
             whenRemoved ? this->listen(Change::Removed, Callbacks::erased(std::move(whenRemoved)), following)
                         : Token(),
             whenUpdated ? this->listen(Change::Updated, Callbacks::erased(std::move(whenUpdated)), following)
                         : Token()});
    }

    // The arguments, in order: the braces evaluate them from left to right.
    template <class... Types>
    static std::vector<std::shared_ptr<const void>> copies(const void* const* arguments) {
        std::size_t index = 0;
        return {std::shared_ptr<const void>(new Types(*static_cast<const Types*>(arguments[index++])))...};
    }

    /// Copies of the result call the one callback, so a callback with state of its own sees all three events.
    template <class... Args>
    static auto sharedByEvents(std::function<void(Args...)> act) {
        return [shared = std::make_shared<std::function<void(Args...)>>(std::move(act))](Args... args) {
            (*shared)(args...);
        };
    }

    template <class Act>
    static ValueCallback asAddition(const Act& act) {
        return [act](const K& key, const V& value) { act(key, value, V{}); };
    }

    template <class Act>
    static ValueCallback asRemoval(const Act& act) {
        return [act](const K& key, const V& old) { act(key, V{}, old); };
    }

    static EntryTest hasKey(const K& monitored) {
        return [monitored](const K& key, const V&) { return monitored == key; };
    }

    static EntryTest onKey(KeyTest cond) {
        return [cond = std::move(cond)](const K& key, const V&) { return cond(key); };
    }

    template <class... Rest>
    static auto onlyIf(const EntryTest& cond, std::function<void(const K&, const V&, Rest...)> act) -> decltype(act) {
        if (!cond || !act)
            return act;
        return [cond, act = std::move(act)](const K& key, const V& value, Rest... rest) {
            if (cond(key, value))
                act(key, value, rest...);
        };
    }

    struct Shown {
        SmartEvent<K, V> added;
        SmartEvent<K, V> removed;
        SmartEvent<K, V, V> updated;
    };

    // Destroyed through a function chosen where the events are made, so that destroying a collection needs no event
    // type.
    struct Destroy {
        void (*destroy)(Shown* shown) = nullptr;

        void operator()(Shown* shown) const { destroy(shown); }
    };

    Shown& shown() {
        if (!shown_) {
            shown_ = std::unique_ptr<Shown, Destroy>(new Shown(), Destroy{[](Shown* shown) { delete shown; }});
            show(Change::Added, shown_->added);
            show(Change::Removed, shown_->removed);
            show(Change::Updated, shown_->updated);
        }
        return *shown_;
    }

    std::unique_ptr<Shown, Destroy> shown_;
};

} // namespace ZuEngine
