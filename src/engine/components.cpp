#include "engine/components.h"

#include "engine/scene/component_type.h"

namespace Engine {

void registerEngineComponents([[maybe_unused]] ComponentRegistry& registry) {}

} // namespace Engine
