/*
 * Declares the one call that adds the animated model components to a component registry.
 */
#pragma once

#include "framework/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace ZuGameEngine {
inline namespace animatedmodel {

void registerAnimatedModelComponents(Engine::ComponentRegistry& registry);

} // namespace animatedmodel
} // namespace ZuGameEngine
