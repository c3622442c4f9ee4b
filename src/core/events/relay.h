#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>

namespace ZuEngine {

class Registration;

/// Identifies a listener, since callbacks cannot be compared: its owner, and a literal tag where one owner has
/// several listeners on the same relay. `this` and `{this, "death"}` both convert.
struct ListenerKey {
    ListenerKey(const void* owner, std::string_view tag = {}) : owner(owner), tag(tag) {}
    bool operator==(const ListenerKey&) const = default;

    const void* owner;
    std::string_view tag;
};

namespace detail {
class RelayListeners;
/// Takes a pointer to the tuple of references that its relay dispatches.
using RelayCallback = std::shared_ptr<const std::function<void(const void*)>>;
} // namespace detail

/// Switches one listener of a relay off and on again.
class RelayBinding {
public:
    RelayBinding(std::weak_ptr<detail::RelayListeners> relay, ListenerKey key, detail::RelayCallback callback,
                 bool allowDuplicates);

    bool enabled() const { return enabled_; }
    /// Whether enabling adds the listener again beside an equal one already there.
    bool allowDuplicates() const { return allowDuplicates_; }
    void setAllowDuplicates(bool allow) { allowDuplicates_ = allow; }
    /// The persistent listeners of the relay, this one among them while enabled; none once the relay is gone.
    std::size_t listenerCount() const;
    /// Tells whether anything changed.
    bool Enable(bool enable);

private:
    std::weak_ptr<detail::RelayListeners> relay;
    ListenerKey key;
    detail::RelayCallback callback;
    bool allowDuplicates_;
    bool enabled_ = true;
};

/// The operations of a relay that do not depend on its argument types.
class RelayBase {
public:
    RelayBase(RelayBase&&) noexcept = default;

    std::size_t listenerCount() const;
    std::size_t oneTimeListenersCount() const;
    /// Looks at the persistent listeners only.
    bool Contains(ListenerKey key) const;

    /// Of several listeners with the key, the newest goes.
    bool RemoveListener(ListenerKey key) const;
    bool RemoveOnce(ListenerKey key) const;
    void RemoveAll(bool removePersistentListeners = true, bool removeOneTimeListeners = true) const;

protected:
    /// `T`, named through a relay's argument list, so that the relay's inline members need the token's definition
    /// only where a listener subscribes.
    template <typename T, typename... Of>
    struct Deferred {
        using type = T;
    };

    RelayBase() = default;

    bool add(ListenerKey key, detail::RelayCallback callback, bool allowDuplicates) const;
    bool addOnce(ListenerKey key, detail::RelayCallback callback, bool allowDuplicates) const;
    std::optional<RelayBinding> bind(ListenerKey key, detail::RelayCallback callback, bool allowDuplicates) const;
    Registration addWithToken(detail::RelayCallback callback) const;
    void dispatch(const void* arguments);

private:
    detail::RelayListeners& ensureListeners() const;

    mutable std::shared_ptr<detail::RelayListeners> listeners; // made by the first listener
};

/// What listeners see of a relay.
template <typename... Args>
class RelayLink : public RelayBase {
public:
    using Callback = std::function<void(const Args&...)>;

    /// The relay keeps the listener until it is removed. Refused when the key is already there.
    bool AddListener(ListenerKey key, Callback callback, bool allowDuplicates = false) const {
        return add(key, erased(std::move(callback)), allowDuplicates);
    }
    bool AddOnce(ListenerKey key, Callback callback, bool allowDuplicates = false) const {
        return addOnce(key, erased(std::move(callback)), allowDuplicates);
    }
    std::optional<RelayBinding> BindListener(ListenerKey key, Callback callback, bool allowDuplicates = false) const {
        return bind(key, erased(std::move(callback)), allowDuplicates);
    }
    /// Adds a listener that is removed with its token: the safe choice when the relay outlives the listener's owner.
    /// The code that subscribes includes the token's header.
    typename RelayBase::template Deferred<Registration, Args...>::type subscribe(Callback callback) const {
        return this->addWithToken(erased(std::move(callback)));
    }

protected:
    using Arguments = std::tuple<const Args&...>;

    RelayLink() = default;

private:
    /// Null for an empty callback, which a dispatch takes out unheard.
    static detail::RelayCallback erased(Callback callback) {
        if (!callback)
            return nullptr;
        return std::make_shared<std::function<void(const void*)>>([callback = std::move(callback)](const void* args) {
            std::apply(callback, *static_cast<const Arguments*>(args));
        });
    }
};

/// A light signal that holds its listeners strongly. It calls the newest first, then the one-shot listeners in the
/// same way. Dispatches nest, and a listener's exception ends the dispatch.
///
/// A listener may remove itself or destroy the relay. Removing so many others that its own position falls off the
/// list, as `RemoveAll` from any but the oldest listener does, fails the dispatch with `IndexOutOfRangeException`.
template <typename... Args>
class Relay : public RelayLink<Args...> {
public:
    Relay() = default;

    const RelayLink<Args...>& link() const { return *this; }

    void Dispatch(const Args&... args) {
        const typename RelayLink<Args...>::Arguments arguments(args...);
        this->dispatch(&arguments);
    }
};

} // namespace ZuEngine
