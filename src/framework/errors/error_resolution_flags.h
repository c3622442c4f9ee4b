#pragma once

#include "core/enum_flags.h"
#include "framework/errors/error_resolution.h"

// The bit operators of the resolutions, for the code that offers a set of them or looks into one.

namespace ZuGameEngine {

ZU_FLAG_OPERATORS(ErrorResolution)

} // namespace ZuGameEngine
