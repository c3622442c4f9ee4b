#pragma once

#include "framework/errors/exceptions.h"

namespace ZuGameEngine {

/// The device is offline.
class NetworkConnectionException final : public ZuException {
public:
    NetworkConnectionException() : ZuException(ErrorMessage::NO_NETWORK_CONNECTION) {}
};

} // namespace ZuGameEngine
