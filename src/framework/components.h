/*
 * Declares the framework's component registration, needing only the registry's name.
 */
#pragma once

#include "framework/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace ZuGameEngine {

void registerFrameworkComponents(Engine::ComponentRegistry& registry);

} // namespace ZuGameEngine
