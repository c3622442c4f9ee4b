#pragma once

#include "game/info/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace Kelvo::Marchfall::Tutorial {

/// The opening tutorial's controller, steps, world and template behaviours, and the guide's caption.
void registerTutorialGameComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Tutorial
