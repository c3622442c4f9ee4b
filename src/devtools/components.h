#pragma once

#include "game/info/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace Kelvo::Marchfall {

/// The debug menu and the pieces of the combat test scene.
void registerDeveloperComponents(Engine::ComponentRegistry& registry);

/// Lets feature navigation open what a developer unlocked, on top of the features' own rule.
void connectDeveloperTools();

} // namespace Kelvo::Marchfall
