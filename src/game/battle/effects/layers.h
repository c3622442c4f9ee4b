#pragma once

/// The layers that units stand on (`layer: 8` in a template), and the masks that find them.
namespace Kelvo::Marchfall::Dungeon::Layers {

inline constexpr int player = 8;
inline constexpr int enemy = 9;

inline constexpr int playerMask = 1 << player;
inline constexpr int enemyMask = 1 << enemy;

} // namespace Kelvo::Marchfall::Dungeon::Layers
