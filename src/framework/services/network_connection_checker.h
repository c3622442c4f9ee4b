#pragma once

#include "core/futures/fwd.h"
#include "framework/errors/error_resolution.h"

namespace ZuGameEngine {

namespace NetworkConnectionChecker {

/// Whether a network that reaches the game's server is up. A server on this machine is reached over the loopback,
/// which counts then; otherwise only another network does.
bool isNetworkOnline();
/// Whether the device is online through a mobile carrier, whose data is metered; a desktop's never is.
bool isCarrierDataConnected();
/// The one error of every offline failure, made with the first: whoever meets it twice knows it for the same one.
const ErrorPtr& sharedException();

/// Succeeds once the device is online, with whether its data is metered, which a desktop's never is. While it is
/// offline the player is offered `option`: a retry checks again, and any other answer fails.
Future<bool> checkConnectivity(ErrorResolution option);

} // namespace NetworkConnectionChecker
} // namespace ZuGameEngine
