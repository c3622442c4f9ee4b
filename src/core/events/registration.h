#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZuEngine {

/// The token of a subscription. Copies share it: the listener ends when the last copy is dropped, or at once, for all
/// copies, on `unregister()`. An empty token stands for no subscription and may be unregistered freely.
class [[nodiscard]] Registration {
public:
    /// What a token refers to. Its destructor must end the subscription as well.
    class Subscription {
    public:
        virtual ~Subscription() = default;
        virtual void unregister() = 0;
    };

    Registration() = default;
    explicit Registration(std::shared_ptr<Subscription> subscription) : subscription(std::move(subscription)) {}

    /// A token that calls `onEnd` once, when it is unregistered or dropped.
    static Registration ending(std::function<void()> onEnd);
    /// A token that keeps `object` alive until it is unregistered or dropped.
    static Registration holding(std::shared_ptr<const void> object);

    void unregister() const;
    /// Whether the token was ever given a subscription, ended or not.
    explicit operator bool() const { return subscription != nullptr; }

protected:
    std::shared_ptr<Subscription> subscription;
};

/// Keeps any number of tokens and ends them together, last added first; it can then be filled again.
/// A group is itself a token, so groups nest and copies share their contents.
class RegistrationGroup : public Registration {
public:
    RegistrationGroup();
    RegistrationGroup(std::initializer_list<Registration> registrations);
    // Moving copies, so that a group is always usable.
    RegistrationGroup(const RegistrationGroup&) = default;
    RegistrationGroup& operator=(const RegistrationGroup&) = default;

    /// Empty tokens are ignored.
    void addRegistration(Registration registration) const;
    void addRegistration(std::initializer_list<Registration> registrations) const;
    const RegistrationGroup& operator+=(Registration registration) const;

    std::size_t size() const;
    bool empty() const { return size() == 0; }

private:
    struct Members;
    Members& members() const;
};

namespace detail {

/// Throws the `ArgumentException` of a key that already has a token.
[[noreturn]] void throwKeyAlreadyRegistered();

/// What the two keyed holders have in common.
template <typename Key, typename Token>
class KeyedRegistrations : public Registration {
public:
    KeyedRegistrations() : Registration(std::make_shared<Entries>()) {}
    KeyedRegistrations(const KeyedRegistrations&) = default;
    KeyedRegistrations& operator=(const KeyedRegistrations&) = default;

    bool isRegistered(const Key& key) const { return tokens().contains(key); }

    using Registration::unregister;
    void unregister(const Key& key) const {
        if (const auto entry = tokens().extract(key))
            entry.mapped().unregister();
    }

protected:
    std::unordered_map<Key, Token>& tokens() const { return static_cast<Entries&>(*subscription).tokens; }

private:
    struct Entries final : Subscription {
        void unregister() override {
            for (const auto& [key, token] : std::exchange(tokens, {}))
                token.unregister();
        }

        std::unordered_map<Key, Token> tokens;
    };
};

} // namespace detail

/// Keeps one token per key.
template <typename Key>
class RegistrationMap : public detail::KeyedRegistrations<Key, Registration> {
public:
    /// Throws `ArgumentException` when the key already has a token.
    void addRegistration(const Key& key, Registration registration) const {
        if (!this->tokens().try_emplace(key, std::move(registration)).second)
            detail::throwKeyAlreadyRegistered();
    }
};

/// Keeps a group of tokens per key.
template <typename Key>
class RegistrationGroupMap : public detail::KeyedRegistrations<Key, RegistrationGroup> {
public:
    void addRegistration(const Key& key, Registration registration) const {
        if (registration)
            this->tokens()[key].addRegistration(std::move(registration));
    }
};

} // namespace ZuEngine
