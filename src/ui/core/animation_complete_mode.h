#pragma once

#include "ui/namespaces.h"

#include <boost/describe/enum.hpp>
#include <cstdint>

namespace ZuRuntime {

/// What a skeletal animation does when it has played through.
enum class AnimationCompleteMode : std::uint8_t {
    Freeze,   ///< stays on its last pose
    Loop,     ///< starts again
    Fallback, ///< gives way to the default loop
};
BOOST_DESCRIBE_ENUM(AnimationCompleteMode, Freeze, Loop, Fallback)

} // namespace ZuRuntime
