#pragma once

#include "ui/namespaces.h"

/// The game framework: tables, player data, economy, progression bookkeeping and game states.
namespace ZuGameEngine {
using namespace ZuRuntime;
using namespace ZuRuntime::UI;
} // namespace ZuGameEngine
