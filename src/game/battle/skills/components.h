#pragma once

#include "engine/scene/component_type.h"

namespace Kelvo::Marchfall::Dungeon {

/// The skills of heroes and squads, and every passive.
void registerSkillComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
