#pragma once

namespace Kelvo::Marchfall {

/// Teaches the condition factory the names that watch quests, missions, logins, best scores, heroes, stages, tutorial
/// events and the game state.
void registerProgressConditions();

} // namespace Kelvo::Marchfall
