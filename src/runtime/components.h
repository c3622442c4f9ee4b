/*
 * Declares the one call that registers the runtime's components with an engine registry.
 */
#pragma once

#include "runtime/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace ZuRuntime {

void registerRuntimeComponents(Engine::ComponentRegistry& registry);

} // namespace ZuRuntime
