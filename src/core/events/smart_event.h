#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ZuEngine {

class Registration;
class RegistrationGroup;

namespace detail {

/// `T`, named through a template's own parameters: an inline member that makes or passes a `T` then needs its
/// definition only where it is used.
template <typename T, typename... Of>
struct Deferred {
    using type = T;
};

// Events are instantiated for many argument lists in nearly every source file, so the templates below stay clear of
// tuples and of smart pointers to types of their own, which are slow to compile.

/// The address of each argument of a fire.
using Arguments = const void* const*;

struct Listener {
    virtual ~Listener() = default;
    virtual void call(Arguments arguments) = 0;

    std::shared_ptr<const void> owner;
    std::unique_ptr<Listener> nextEnded; // chains the ended ones, so that freeing them allocates nothing
    bool once = false;
    bool ended = false;
};

/// Everything about an event that does not depend on its argument types.
class EventBase {
public:
    EventBase() = default;
    EventBase(EventBase&&) noexcept = default;
    ~EventBase();

    bool hasListeners() const;

    /// Off, and turned on by no code of the game: a developer sets it to see every fire of a three-argument event,
    /// with its types and arguments, in the log before its listeners run.
    static inline bool DEBUG = false;

protected:
    /// Logs the line that `DEBUG` asks for, with the type and the text of each argument.
    static void logDebugFire(const std::type_info* const* types, const std::string* texts, std::size_t count);

    /// How a subscription made while the event fires is reported. Mostly it is a listener subscribing where it should
    /// not, and a warning; a view that follows its source reads the source as it stands and misses nothing, which is
    /// only a note.
    enum class DuringFire { Warn, Note };

    Registration add(std::unique_ptr<Listener> listener, bool once, DuringFire duringFire = DuringFire::Warn) const;
    bool isFiring() const;
    void deliver(Arguments arguments);
    /// `valueText` is for the warning that a fire from inside a fire is; an expected one passes none.
    void defer(std::vector<std::shared_ptr<const void>> copies, std::optional<std::string_view> valueText);
    void runAfterFire(std::function<void()> action) const;
    void endAll();
    /// Makes `other`, a new event, the same event as this one: whichever of the two is subscribed to or fired, every
    /// listener of both hears it, in the order in which they subscribed.
    void shareListenersWith(EventBase& other) const;

    std::weak_ptr<const void> owner;

private:
    class Listeners;
    class Token;

    mutable std::shared_ptr<Listeners> listeners; // made by the first subscription
};

} // namespace detail

/// What subscribers see of an event. A listener lives only as long as its token is kept.
template <typename... Args>
class Event : public detail::EventBase {
    // Only the code that subscribes needs the tokens' definitions, and includes "core/events/registration.h".
    using Token = typename detail::Deferred<Registration, Args...>::type;
    using Group = typename detail::Deferred<RegistrationGroup, Args...>::type;

public:
    using Callback = std::function<void(const Args&...)>;

    Token subscribe(Callback callback) const { return this->add(listenerFor(std::move(callback)), false); }
    /// The listener is called at most once.
    Token subscribeOnce(Callback callback) const { return this->add(listenerFor(std::move(callback)), true); }
    /// For a view that takes the present state of the event's source when it is made, and follows it from then on:
    /// it may be made while the event fires without a warning.
    Token subscribeFollowing(Callback callback) const {
        return this->add(listenerFor(std::move(callback)), false, DuringFire::Note);
    }

    /// Runs `action` once the fire under way has ended, after what was deferred before it, and at once when the
    /// event is not firing: for a listener whose answer changes the event's source again. A fire of this event from
    /// the action follows it, as one from a listener would, but without the warning that such a fire is. A failure of
    /// the action is the fire's, as a listener's is; the action of an event cleared before it runs never runs.
    void afterFire(std::function<void()> action) const { this->runAfterFire(std::move(action)); }

    void registerIntoGroup(const Group& group, Callback callback) const {
        group.addRegistration(subscribe(std::move(callback)));
    }
    template <typename Map, typename Key>
    void registerIntoMap(Map& map, const Key& key, Callback callback) const {
        map.addRegistration(key, subscribe(std::move(callback)));
    }

protected:
    Event() = default;

private:
    struct CallbackListener final : detail::Listener {
        explicit CallbackListener(Callback callback) : callback(std::move(callback)) {}

        void call(detail::Arguments arguments) override {
            if (callback)
                unpack(arguments, std::index_sequence_for<Args...>());
        }

        template <std::size_t... index>
        void unpack([[maybe_unused]] detail::Arguments arguments, std::index_sequence<index...>) {
            callback(*static_cast<std::remove_reference_t<const Args&>*>(const_cast<void*>(arguments[index]))...);
        }

        Callback callback;
    };

    static std::unique_ptr<detail::Listener> listenerFor(Callback callback) {
        return std::unique_ptr<detail::Listener>(new CallbackListener(std::move(callback)));
    }
};

/// A multicast event with any number of arguments (`SmartEvent<>` has none). Listeners run in the order in which they
/// subscribed, and may end any subscription or destroy the event itself.
///
/// Fires never nest: a fire or a subscription made by a listener takes effect, with a warning, after the running
/// fire. A failing listener does not stop the others; the failures are logged and thrown as one `EventFireException`,
/// and what the failed fire deferred waits for the end of the next fire that goes through.
template <typename... Args>
class SmartEvent : public Event<Args...> {
public:
    SmartEvent() = default;
    explicit SmartEvent(std::weak_ptr<const void> hardReference) { setHardReference(std::move(hardReference)); }

    /// Makes every later subscription keep `owner`, usually the object that holds this event, alive.
    void setHardReference(std::weak_ptr<const void> hardReference) { this->owner = std::move(hardReference); }

    /// Arguments are passed on by reference: fire a copy of anything that a listener could change or destroy.
    void fire(const Args&... args) {
        if constexpr (sizeof...(Args) == 3) {
            if (this->DEBUG) [[unlikely]]
                logFire(args...);
        }
        if (this->isFiring()) [[unlikely]]
            return deferCopies(args...);
        const void* const arguments[] = {std::addressof(args)..., nullptr};
        this->deliver(arguments);
    }

    /// As `fire`, for a source that is meant to change again while it reports a change, as a widget that reports
    /// each value set on it: from inside a fire, this one follows the fire under way without a warning.
    void fireAfterCurrent(const Args&... args) {
        if constexpr (sizeof...(Args) == 3) {
            if (this->DEBUG) [[unlikely]]
                logFire(args...);
        }
        if (this->isFiring()) [[unlikely]]
            return this->defer({retain<Args>(args)...}, std::nullopt);
        const void* const arguments[] = {std::addressof(args)..., nullptr};
        this->deliver(arguments);
    }

    /// Ends every subscription and drops the deferred fires.
    void clear() { this->endAll(); }

private:
    void deferCopies(const Args&... args) {
        this->defer({retain<Args>(args)...}, (std::string() + ... + describe(args)));
    }

    void logFire(const Args&... args) {
        const std::type_info* const types[] = {&typeid(Args)...};
        const std::string texts[] = {textOf(args)...};
        this->logDebugFire(types, texts, sizeof...(Args));
    }

    /// A number, a string or a value that writes itself out; an empty text otherwise, and for an absent pointer.
    template <typename Value>
    static std::string textOf(const Value& value) {
        if constexpr (std::is_same_v<Value, bool>)
            return value ? "true" : "false";
        else if constexpr (std::is_arithmetic_v<Value>)
            return std::to_string(value);
        else if constexpr (std::is_convertible_v<const Value&, std::string_view>)
            return std::string(std::string_view(value));
        else if constexpr (requires {
                               { value.toString() } -> std::convertible_to<std::string>;
                           })
            return value.toString();
        else if constexpr (requires {
                               { value->toString() } -> std::convertible_to<std::string>;
                               static_cast<bool>(value);
                           })
            return value ? std::string(value->toString()) : std::string();
        else
            return {};
    }

    /// A copy, unless the event is declared with a reference.
    template <typename Value>
    static std::shared_ptr<const void> retain(const Value& value) {
        if constexpr (std::is_reference_v<Value>)
            return {std::shared_ptr<const void>(), std::addressof(value)};
        else
            return std::shared_ptr<const void>(new Value(value));
    }

    /// The value's text for the warning: a number, a string, or a value that writes itself out; nothing otherwise.
    template <typename Value>
    static std::string describe(const Value& value) {
        if constexpr (sizeof...(Args) == 1 && std::is_arithmetic_v<Value>)
            return std::to_string(value);
        else if constexpr (sizeof...(Args) == 1 && std::is_same_v<Value, std::string>)
            return value;
        else if constexpr (sizeof...(Args) == 1 && requires {
                               { value.toString() } -> std::convertible_to<std::string>;
                           })
            return value.toString();
        else
            return {};
    }
};

} // namespace ZuEngine
