#pragma once

#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/events/smart_event.h"
#include "core/futures/fwd.h"
#include "core/throw_error.h"

#include <algorithm>
#include <any>
#include <map>

namespace ZuEngine {

template <typename T>
class Generator;

/// A stream of whatever type, as the code that only ends it sees it.
class IEventStream {
public:
    virtual ~IEventStream() = default;
    virtual void dispose() const = 0;
};

/// A generator of whatever type, for code that does not know what its stream carries.
class IGenerator {
public:
    virtual ~IGenerator() = default;
    virtual void dispose() const = 0;
    /// Pushes the value when it is of the stream's type, and fails with `InvalidCastException` before pushing
    /// anything otherwise (an empty value is of no type).
    virtual void pushUnsafe(const std::any& value) const = 0;
};

/// A key and what is filed under it, neither of which changes.
template <typename K, typename V>
class KeyValuePairImpl {
public:
    KeyValuePairImpl(K key, V value) : key_(std::move(key)), value_(std::move(value)) {}

    const K& key() const { return key_; }
    const V& value() const { return value_; }

private:
    K key_;
    V value_;
};

/// The reading end of a stream of pushed values. Copies refer to the same stream, and a source keeps the streams
/// derived from it alive. Weak handlers run first, as listeners of an event; then the strong ones, oldest first.
template <typename A>
class EventStream : public IEventStream {
public:
    using Handler = std::function<void(const A&)>;
    using Condition = std::function<bool(const A&)>;
    using UnsubscribeAction = std::function<void()>;

    /// The stream keeps the handler until it is disposed, or until `unhandle` of the same key.
    void handle(Handler handler, ListenerKey key = nullptr) const {
        if (handler)
            handlers->strong.emplace_back(key, std::move(handler));
    }
    void unhandle(ListenerKey key) const {
        auto& strong = handlers->strong;
        const auto last = std::find_if(strong.rbegin(), strong.rend(), [&](auto& entry) { return entry.first == key; });
        if (last != strong.rend())
            strong.erase(std::next(last).base());
    }
    Registration handleWeak(Handler handler) const { return handlers->weak.subscribe(std::move(handler)); }

    UnsubscribeAction handleWithFilter(Condition condition, Handler handler) const {
        const auto identity = std::make_shared<char>();
        handle(conditional(std::move(condition), std::move(handler)), identity.get());
        return [self = *this, identity] { self.unhandle(identity.get()); };
    }
    Registration handleWeakWithFilter(Condition condition, Handler handler) const {
        return handleWeak(conditional(std::move(condition), std::move(handler)));
    }

    template <typename Fn>
    auto map(Fn fn) const {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return derive<B>([fn](const A& value, const Generator<B>& out) mutable { out.push(fn(value)); });
    }

    /// The values of the stream, or the success of the future, that `fn` returns for each value.
    template <typename Fn>
    auto flatmap(Fn fn) const {
        using Inner = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        using B = typename Inner::Value;
        return derive<B>([fn](const A& value, const Generator<B>& out) mutable {
            const auto forward = [out](const B& inner) { out.push(inner); };
            if constexpr (std::is_same_v<Inner, Future<B>>)
                fn(value).onSuccess(forward);
            else
                fn(value).handle(forward);
        });
    }

    EventStream filter(Condition condition) const {
        return derive<A>([condition](const A& value, const Generator<A>& out) {
            if (condition(value))
                out.push(value);
        });
    }

    /// Full batches of `size` consecutive values.
    auto grouped(std::size_t size) const {
        using Batch = std::vector<A>;
        if (size == 0)
            throwError<IndexOutOfRangeException>("A batch needs room for at least one value");
        return derive<Batch>([size, batch = std::make_shared<Batch>()](const A& value, const Generator<Batch>& out) {
            batch->push_back(value);
            if (batch->size() == size)
                out.push(std::exchange(*batch, {}));
        });
    }

    /// A pair of key and stream for each new key, announced before the key's first value.
    template <typename Classifier>
    auto groupBy(Classifier classifier) const {
        using Key = std::decay_t<std::invoke_result_t<Classifier&, const A&>>;
        using Group = KeyValuePairImpl<Key, EventStream>;
        const auto groups = std::make_shared<std::map<Key, Generator<A>>>();
        return derive<Group>([classifier, groups](const A& value, const Generator<Group>& out) {
            const auto [group, isNew] = groups->try_emplace(classifier(value));
            if (isNew)
                out.push({group->first, group->second.stream()});
            group->second.push(value);
        });
    }

    /// The values of this stream and of all the others.
    template <typename Base>
    EventStream<Base> join(const std::vector<EventStream<Base>>& others) const {
        const Generator<Base> joined;
        const auto forward = [joined](const Base& value) { joined.push(value); };
        handle(forward);
        for (const EventStream<Base>& other : others)
            other.handle(forward);
        return joined.stream();
    }

    /// Calls `cleanUp` on each value after all handlers of the returned stream have seen it.
    EventStream withCleanUp(Handler cleanUp) const {
        return derive<A>([cleanUp](const A& value, const Generator<A>& out) {
            out.push(value);
            cleanUp(value);
        });
    }

    /// Forgets every handler, weak and strong; the stream stays usable, and a handler added later hears later values.
    void dispose() const override {
        handlers->weak.clear();
        std::exchange(handlers->strong, {});
    }

    using Value = A;

private:
    friend class Generator<A>;

    struct Handlers {
        SmartEvent<A> weak;
        std::vector<std::pair<ListenerKey, Handler>> strong;
    };

    EventStream() = default;

    static Handler conditional(Condition condition, Handler handler) {
        return [condition, handler](const A& value) {
            if (condition(value))
                handler(value);
        };
    }

    template <typename B, typename Step>
    EventStream<B> derive(Step step) const {
        const Generator<B> out;
        handle([out, step = std::make_shared<Step>(std::move(step))](const A& value) { (*step)(value, out); });
        return out.stream();
    }

    std::shared_ptr<Handlers> handlers = std::make_shared<Handlers>();
};

/// The writing end of a stream.
template <typename T>
class Generator final : public IGenerator {
public:
    const EventStream<T>& stream() const { return stream_; }

    void push(const T& value) const {
        const auto handlers = stream_.handlers;
        handlers->weak.fire(value);
        for (const auto& [key, handler] : std::vector(handlers->strong))
            handler(value);
    }

    void pushUnsafe(const std::any& value) const override {
        const T* pushed = std::any_cast<T>(&value);
        if (!pushed)
            throwError<InvalidCastException>("A value pushed into a stream of " + typeNameOf(typeid(T)) +
                                             " is not one");
        push(*pushed);
    }

    /// Forgets every handler; the stream stays usable.
    void dispose() const override { stream_.dispose(); }

private:
    EventStream<T> stream_;
};

} // namespace ZuEngine
