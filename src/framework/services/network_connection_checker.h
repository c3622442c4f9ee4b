#pragma once

#include "framework/errors/exceptions.h"

namespace ZuGameEngine {

/// The device is offline.
class NetworkConnectionException final : public ZuException {
public:
    NetworkConnectionException() : ZuException(ErrorMessage::NO_NETWORK_CONNECTION) {}
};

namespace NetworkConnectionChecker {

/// Succeeds once the device is online, with whether its data is metered, which a desktop's never is. While it is
/// offline the player is offered `option`: a retry checks again, and any other answer fails.
Future<bool> checkConnectivity(ErrorResolution option);

} // namespace NetworkConnectionChecker
} // namespace ZuGameEngine
