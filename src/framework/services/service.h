#pragma once

#include "framework/namespaces.h"

namespace ZuGameEngine {

/// The base of the interfaces through which player operations tell a back end what they did. An operation that has
/// nothing to wait for answers an empty future. `ServiceManager` finds the implementation.
struct IService {
    virtual ~IService() = default;
};

} // namespace ZuGameEngine
