#pragma once

#include "core/exception.h"
#include "framework/namespaces.h"

namespace ZuGameEngine {

/// Bytes that do not follow the table file format.
struct SerializationException : Exception {
    using Exception::Exception;
};

} // namespace ZuGameEngine
