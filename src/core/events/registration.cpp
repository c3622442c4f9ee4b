#include "core/events/registration.h"

#include "core/events/registration_map.h"
#include "core/throw_error.h"

#include <vector>

namespace ZuEngine {
namespace {

class EndAction final : public Registration::Subscription {
public:
    explicit EndAction(std::function<void()> onEnd) : onEnd(std::move(onEnd)) {}
    ~EndAction() override { unregister(); }

    void unregister() override {
        if (const auto action = std::exchange(onEnd, nullptr))
            action();
    }

private:
    std::function<void()> onEnd;
};

} // namespace

Registration Registration::ending(std::function<void()> onEnd) {
    return Registration(std::make_shared<EndAction>(std::move(onEnd)));
}

Registration Registration::holding(std::shared_ptr<const void> object) {
    return ending([object = std::move(object)] {});
}

void Registration::unregister() const {
    // Pinned, because ending a subscription may destroy the holder of this token.
    if (const auto pinned = subscription)
        pinned->unregister();
}

struct RegistrationGroup::Members final : Subscription {
    ~Members() override {
        while (!tokens.empty())
            tokens.pop_back();
    }

    void unregister() override {
        const std::vector<Registration> ending = std::exchange(tokens, {});
        for (auto token = ending.rbegin(); token != ending.rend(); ++token)
            token->unregister();
    }

    std::vector<Registration> tokens;
};

RegistrationGroup::RegistrationGroup() : Registration(std::make_shared<Members>()) {}

RegistrationGroup::RegistrationGroup(std::initializer_list<Registration> registrations) : RegistrationGroup() {
    addRegistration(registrations);
}

void RegistrationGroup::addRegistration(Registration registration) const {
    if (registration)
        members().tokens.push_back(std::move(registration));
}

void RegistrationGroup::addRegistration(std::initializer_list<Registration> registrations) const {
    for (const Registration& registration : registrations)
        addRegistration(registration);
}

const RegistrationGroup& RegistrationGroup::operator+=(Registration registration) const {
    addRegistration(std::move(registration));
    return *this;
}

std::size_t RegistrationGroup::size() const {
    return members().tokens.size();
}

RegistrationGroup::Members& RegistrationGroup::members() const {
    return static_cast<Members&>(*subscription);
}

void detail::throwKeyAlreadyRegistered() {
    throwError<ArgumentException>("A registration with the same key has already been added.");
}

} // namespace ZuEngine
