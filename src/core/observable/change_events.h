#pragma once

#include "core/observable/fwd.h"
#include "core/observable/observable.h"

#include <functional>
#include <memory>

namespace ZuEngine {

template <typename... Args>
class Event;
template <typename... Args>
class SmartEvent;

/// The three events of an observable collection, and the ways to listen to several of them with one token.
///
/// Events fire inside the changing call, once for each element, after the change is in place. No subscription reports
/// what the collection already holds. Where one callback serves all three events, `V{}` stands for the missing side
/// of an addition or a removal.
///
/// The events are made together by the first subscription, and until then a change announces itself to no one. What
/// firing and clearing them takes is chosen where they are made, so that the collections' inline mutators need no
/// event type, and only the sources that subscribe (or make views) include `core/events/smart_event.h`.
template <class K, class V>
class ChangeEvents : public Observable {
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

    const Event<K, V>& onAdded() { return owned(events().added); }
    const Event<K, V>& onRemoved() { return owned(events().removed); }
    const Event<K, V, V>& onUpdated() { return owned(events().updated); }

    void unregister() override {
        const auto pinned = pin();
        Observable::unregister();
        if (made)
            made.get_deleter().work->clear(made.get());
    }

    /// Any callback may be empty; the token is empty when all are.
    Token subscribe(ValueCallback whenAdded, ValueCallback whenRemoved, ChangeCallback whenUpdated) {
        return combine({whenAdded ? onAdded().subscribe(std::move(whenAdded)) : Token(),
                        whenRemoved ? onRemoved().subscribe(std::move(whenRemoved)) : Token(),
                        whenUpdated ? onUpdated().subscribe(std::move(whenUpdated)) : Token()});
    }

    /// As `subscribe`, for a view that has read the collection as it stands and follows it from then on.
    Token subscribeFollowing(ValueCallback whenAdded, ValueCallback whenRemoved, ChangeCallback whenUpdated) {
        return combine({whenAdded ? onAdded().subscribeFollowing(std::move(whenAdded)) : Token(),
                        whenRemoved ? onRemoved().subscribeFollowing(std::move(whenRemoved)) : Token(),
                        whenUpdated ? onUpdated().subscribeFollowing(std::move(whenUpdated)) : Token()});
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
        if (made)
            made.get_deleter().work->added(made.get(), key, value);
    }

    void announceRemoved(const K& key, const V& old) {
        advanceRevision();
        if (made)
            made.get_deleter().work->removed(made.get(), key, old);
    }

    void announceUpdated(const K& key, const V& value, const V& old) {
        advanceRevision();
        if (made)
            made.get_deleter().work->updated(made.get(), key, value, old);
    }

    /// Makes this collection a view of `source`, which it then keeps alive. The handlers may capture `this`: they end
    /// with the view, and the view outlives their call whatever its listeners do.
    template <class SK, class SV>
    void follow(ChangeEvents<SK, SV>& source, typename ChangeEvents<SK, SV>::ValueCallback whenAdded,
                typename ChangeEvents<SK, SV>::ValueCallback whenRemoved,
                typename ChangeEvents<SK, SV>::ChangeCallback whenUpdated) {
        keep(source.subscribeFollowing(pinning(std::move(whenAdded)), pinning(std::move(whenRemoved)),
                                       pinning(std::move(whenUpdated))));
    }

    /// Announces every change of `source` again, as this collection's own.
    void relay(ChangeEvents& source) {
        follow(
            source, [this](const K& key, const V& value) { announceAdded(key, value); },
            [this](const K& key, const V& old) { announceRemoved(key, old); },
            [this](const K& key, const V& value, const V& old) { announceUpdated(key, value, old); });
    }

private:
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

    struct Events {
        SmartEvent<K, V> added;
        SmartEvent<K, V> removed;
        SmartEvent<K, V, V> updated;
    };

    // Handed over by pointer: announcing a change then needs no definition of the events.
    struct Work {
        void (*added)(Events* events, const K& key, const V& value);
        void (*removed)(Events* events, const K& key, const V& old);
        void (*updated)(Events* events, const K& key, const V& value, const V& old);
        void (*clear)(Events* events);
        void (*destroy)(Events* events);
    };

    struct Destroy {
        const Work* work = nullptr;

        void operator()(Events* events) const { work->destroy(events); }
    };

    static const Work& operations() {
        static constexpr Work work{
            [](Events* events, const K& key, const V& value) { events->added.fire(key, value); },
            [](Events* events, const K& key, const V& old) { events->removed.fire(key, old); },
            [](Events* events, const K& key, const V& value, const V& old) { events->updated.fire(key, value, old); },
            [](Events* events) {
                events->added.clear();
                events->removed.clear();
                events->updated.clear();
            },
            [](Events* events) { delete events; },
        };
        return work;
    }

    Events& events() {
        if (!made)
            made = std::unique_ptr<Events, Destroy>(new Events(), Destroy{&operations()});
        return *made;
    }

    std::unique_ptr<Events, Destroy> made;
};

} // namespace ZuEngine
