#pragma once

#include "game/info/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace Kelvo::Marchfall::Dungeon {

/// Makes every component of the battle known to templates.
void registerBattleComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
