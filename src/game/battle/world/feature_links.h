#pragma once

namespace Kelvo::Marchfall::Dungeon {

/// Lets the battle drink potions, be healed by consumables, and start over when its pet is taken away.
void linkBattleToFeatures();

} // namespace Kelvo::Marchfall::Dungeon
