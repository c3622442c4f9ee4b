#pragma once

#include "core/error_ptr.h"
#include "framework/namespaces.h"

#include <cstdint>
#include <optional>

namespace ZuGameEngine {

/// What a save to the cloud store answered.
struct CloudPlayerSaveResult {
    /// The synchronised time at which the store confirmed the save, in whole Unix seconds.
    std::optional<std::int64_t> serverSyncTimeUnixSec;
    ErrorPtr exception; ///< Why a save that succeeded did not reach the cloud.
};

} // namespace ZuGameEngine
