#pragma once

#include "engine/scene/component_type.h"

namespace Kelvo::Marchfall::Dungeon {

/// The units, their states and their camps.
void registerUnitComponents(Engine::ComponentRegistry& registry);

// Its parts, each defined beside the states that it names.
void registerCharacterStates(Engine::ComponentRegistry& registry);
void registerCharacterCombatStates(Engine::ComponentRegistry& registry);
void registerEnemyStates(Engine::ComponentRegistry& registry);
void registerBossStates(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
