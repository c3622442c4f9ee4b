#include "engine/components.h"

#include "engine/scene/component_type.h"
#include "engine/world/components.h"

namespace Engine {

void registerEngineComponents(ComponentRegistry& registry) {
    registerWorldComponents(registry);
}

} // namespace Engine
