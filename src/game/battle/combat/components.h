#pragma once

#include "game/info/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace Kelvo::Marchfall::Dungeon {

/// The hitboxes, the projectiles of skills and what fits them to their records.
void registerCombatComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
