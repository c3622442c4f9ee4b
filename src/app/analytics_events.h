#pragma once

#include "framework/game_states/game_state_id.h"
#include "game/info/namespaces.h"

namespace ZuEngine {
class TimeSpan;
} // namespace ZuEngine

namespace Kelvo::Marchfall {

/// How long a step of the start-up took.
void sendBootstrapEvent(GameStateID stateId, TimeSpan timeSpan);
/// From now on, what the features and the battle announce is reported.
void connectAnalytics();

} // namespace Kelvo::Marchfall
