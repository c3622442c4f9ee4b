#pragma once

#include "core/futures/future.h"
#include "game/info/namespaces.h"

#include <vector>

namespace Kelvo::Marchfall::Dungeon {

/// The loads that a stage waits for. A list of its own, so that the effects' and the feedback's headers that pass it
/// along need not name the futures.
struct PreloadList final : std::vector<Future<>> {};

} // namespace Kelvo::Marchfall::Dungeon
