#pragma once

#include "core/exception.h"
#include "runtime/namespaces.h"

#include <string>

namespace ZuRuntime {

/// A clone was asked of a pool that was never set up.
class NotInitializedException : public Exception {
public:
    explicit NotInitializedException(const std::string& key) : Exception(key + " is not initialized") {}
};

} // namespace ZuRuntime
