#pragma once

#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

/// Teaches the economy the game's items: their strings, their stored form and who receives them.
void registerGameItems();

} // namespace Kelvo::Marchfall
