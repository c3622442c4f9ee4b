/*
 * Registers the framework's own scene components, `ConditionalBehaviour` and
 * `ShowTooltipOnButtonClick`, with the registry the caller passes in.
 */
#include "framework/components.h"

#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "framework/panels/view_behaviours.h"

namespace ZuGameEngine {

void registerFrameworkComponents(Engine::ComponentRegistry& registry) {
    registry.add<ConditionalBehaviour, ShowTooltipOnButtonClick>();
}

} // namespace ZuGameEngine
