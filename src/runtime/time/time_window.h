#pragma once

#include "core/time/date_time.h"
#include "runtime/namespaces.h"

#include <functional>

namespace ZuRuntime {

/// The server-time window of a record that starts and expires.
struct TimeWindow {
    DateTime startTime;
    DateTime expiryTime;

    /// The start is included and the expiry is not.
    bool isActive() const;
    /// Negative after the expiry.
    double remainingSeconds() const;
};

/// Anything with a `startTime` and an `expiryTime`, each a field or a function. No base class is needed, so table
/// rows and saved records stay plain structs.
template <typename T>
concept ITimed = requires {
    std::mem_fn(&T::startTime);
    std::mem_fn(&T::expiryTime);
};

namespace ITimedExtension {

template <ITimed T>
TimeWindow windowOf(const T& timed) {
    return {std::invoke(&T::startTime, timed), std::invoke(&T::expiryTime, timed)};
}

bool isActive(const ITimed auto& timed) {
    return windowOf(timed).isActive();
}

double remainingSeconds(const ITimed auto& timed) {
    return windowOf(timed).remainingSeconds();
}

} // namespace ITimedExtension

namespace SynchronizedTime {
using ITimedExtension::isActive;
} // namespace SynchronizedTime

} // namespace ZuRuntime
