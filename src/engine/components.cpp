/*
 * Registers the toolkit components, then the world components, with the one registry it is given.
 */
#include "engine/components.h"

#include "engine/scene/component_type.h"
#include "engine/ui/toolkit_components.h"
#include "engine/world/components.h"

namespace Engine {

void registerEngineComponents(ComponentRegistry& registry) {
    registerToolkitComponents(registry);
    registerWorldComponents(registry);
}

} // namespace Engine
