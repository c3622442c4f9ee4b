#pragma once

#include "game/info/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace Kelvo::Marchfall::UI {

/// Makes the screens' own components known to templates.
void registerScreenComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::UI
