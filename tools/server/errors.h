#pragma once

#include "core/errors.h"

namespace DevServer {

/// The database could not be opened, read or written.
struct DatabaseError : ZuEngine::Exception {
    using Exception::Exception;
};

/// A setting or command that the server cannot work with.
struct SetupError : ZuEngine::Exception {
    using Exception::Exception;
};

} // namespace DevServer
