#pragma once

#include "engine/math/vector.h"
#include "game/info/namespaces.h"

/// The latest word from the joystick, for the characters to read.
namespace Kelvo::Marchfall::Dungeon::DungeonInput {

bool hasInput();
/// No longer than 1. It keeps its last value when the input ends.
Engine::Vec2 inputAxis();

void setInput(Engine::Vec2 value);
void setNoInput();

} // namespace Kelvo::Marchfall::Dungeon::DungeonInput
