#pragma once

#include "framework/namespaces.h"

#include <boost/describe/enum.hpp>

namespace ZuGameEngine {

/// What to do about a failure. A caller offers a set of these, and the answer is one of them; the code that combines
/// them includes `error_resolution_flags.h` for the bit operators.
enum class ErrorResolution {
    NoHandle = 0, ///< Nothing was shown and nothing is to be done.
    Ignore = 1,
    Retry = 2,
    SoftRestart = 4,
    HardRestart = 8,
    Freeze = 16, ///< The message stays, with no button.
};
BOOST_DESCRIBE_ENUM(ErrorResolution, NoHandle, Ignore, Retry, SoftRestart, HardRestart, Freeze)

} // namespace ZuGameEngine
