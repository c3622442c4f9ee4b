#pragma once

#include "engine/math/vector.h"

#include <boost/describe/enum.hpp>

namespace Engine {

/// Where something sits in a larger box.
enum class Alignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
BOOST_DESCRIBE_ENUM(Alignment, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight)

/// The shares of the free space that lie to its left and above it.
inline Vec2 alignmentShare(Alignment alignment) {
    const int index = static_cast<int>(alignment);
    return Vec2(index % 3, index / 3) / 2.0f;
}

} // namespace Engine
