#pragma once

#include "engine/scene/component_type.h"

namespace Kelvo::Marchfall::Dungeon {

/// The units, their states and their camps.
void registerUnitComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
