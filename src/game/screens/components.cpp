#include "game/screens/components.h"

#include "engine/scene/component_type.h"
#include "game/screens/formation/formation_drag_binders.h"
#include "game/screens/widgets/screen_centered.h"

namespace Kelvo::Marchfall::UI {

void registerScreenComponents(Engine::ComponentRegistry& registry) {
    registry.add<ScreenCentered>();
    registerFormationComponents(registry);
}

} // namespace Kelvo::Marchfall::UI
