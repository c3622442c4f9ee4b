#pragma once

#include "engine/namespaces.h"

/// Clocks, schedulers, state machines and assets: the core library bound to the engine.
namespace ZuRuntime {
using namespace ZuEngine;
}
