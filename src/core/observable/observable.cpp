/*
 * Implements the lifetime links and shared errors of observable collections. Every pin is resolved
 * through `owner_`, which is the collection itself until `setOwner` redirects it, so a member and
 * its owner live and die together. Subscriptions passed to `keep` stay in a list that `unregister`
 * empties. `GatheredFailures` stores what its attempts catch until `throwIfAny` throws it as one
 * exception.
 */
#include "core/observable/observable.h"

#include "core/containers/container_errors.h"
#include "core/error_ptr.h"
#include "core/events/event_fire_exception.h"
#include "core/events/registration.h"
#include "core/throw_error.h"

#include <utility>

namespace ZuEngine {

Observable::Observable() = default;

Observable::~Observable() = default;

void Observable::unregister() {
    // The list is emptied before the first token is released, so a nested call finds nothing left
    // to release.
    for (auto& registration : std::exchange(sourceRegistrations, {}))
        registration.unregister();
}

Observable::Pin Observable::pin() const {
    return std::const_pointer_cast<Observable>(owner_->weak_from_this().lock());
}

Observable::Pin Observable::requirePin() const {
    auto pinned = pin();
    if (!pinned)
        throwError<InvalidOperationException>("An observable collection must be owned by a shared pointer");
    return pinned;
}

void Observable::setOwner(const Observable& owner) {
    // Copies the owner's own owner, so a member of a member points straight at the outermost
    // collection if that link was set first.
    owner_ = owner.owner_;
}

void Observable::keep(Registration sourceRegistration) {
    sourceRegistrations.push_back(std::move(sourceRegistration));
}

Registration Observable::combine(std::initializer_list<Registration> registrations) {
    Registration only;
    for (const Registration& registration : registrations) {
        // A second non-empty token settles it: {a, empty, b} becomes a group, while {empty, a}
        // returns plain a.
        if (registration && only)
            return RegistrationGroup(registrations);
        if (registration)
            only = registration;
    }
    return only;
}

void Observable::checkUnchangedSince(std::uint32_t revisionThen) const {
    if (revision_ != revisionThen)
        throwError<InvalidOperationException>("The collection was changed while it was being walked");
}

void Observable::checkIndex(int index, int count) {
    if (index < 0 || index >= count)
        ContainerErrors::indexOutOfRange(index, count);
}

void Observable::throwAlreadyInSet(const std::string& value) {
    throwError<ArgumentException>("Value already exist in set: " + value);
}

void Observable::throwNotInSet(const std::string& value) {
    throwError<KeyNotFoundException>("Value not found in set: " + value);
}

GatheredFailures::GatheredFailures() = default;
GatheredFailures::~GatheredFailures() = default;

void GatheredFailures::addCurrent() {
    const ErrorPtr error = currentError();
    // Failures of a nested fire are spliced in one by one, so the final exception holds a flat
    // list.
    if (const auto* fire = error.as<EventFireException>())
        failures.insert(failures.end(), fire->exceptions().begin(), fire->exceptions().end());
    else
        failures.push_back(error);
}

void GatheredFailures::throwIfAny() {
    if (!failures.empty())
        throw EventFireException(std::exchange(failures, {}));
}

} // namespace ZuEngine
