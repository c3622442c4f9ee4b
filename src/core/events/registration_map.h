#pragma once

#include "core/events/registration.h"

#include <unordered_map>
#include <utility>

namespace ZuEngine {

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
