#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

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

} // namespace ZuEngine
