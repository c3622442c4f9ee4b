/*
 * Declares the call that adds the list components to a registry.
 */
#pragma once

#include "ui/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace ZuRuntime::UI {

void registerListComponents(Engine::ComponentRegistry& registry);

} // namespace ZuRuntime::UI
