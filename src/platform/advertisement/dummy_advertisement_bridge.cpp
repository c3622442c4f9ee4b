/*
 * Answers every call with a future that has already failed, reading no parameter and keeping no
 * state, so the order of calls does not matter.
 */
#include "platform/advertisement/dummy_advertisement_bridge.h"

#include "core/futures/future.h"
#include "platform/advertisement/ad_mediation_bridge.h"
#include "platform/advertisement/advertisement_exception.h"

namespace Kelvo::Platform {

namespace {

// A failure and not a false value, since false would tell the caller that a video was closed
// early.
Future<bool> notSupported() {
    return futures::failure<bool>(ZuAdvertisementException(ZuAdvertisementException::Error::ServiceNotInitialized,
                                                           "Advertisement not supported"));
}

} // namespace

Future<bool> DummyAdvertisementBridge::loadRewardedAdvertisementFuture() const {
    return notSupported();
}

Future<bool> DummyAdvertisementBridge::initialize(const AdServiceInitParam&) {
    return notSupported();
}

Future<bool> DummyAdvertisementBridge::showRewardedAdvertisement(const std::string&) {
    return notSupported();
}

} // namespace Kelvo::Platform
