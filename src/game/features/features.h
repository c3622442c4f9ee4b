#pragma once

#include "game/info/namespaces.h"

namespace ZuGameEngine {
class UserData;
}

namespace Kelvo::Marchfall {

/// Tells the lower layers about the game's item kinds, hooks and error handlers. Once, before the first login.
void registerFeatures();
/// Loads the player's data into every controller, at each login and soft restart.
void initializeControllers(const UserData& data);
/// Follows it: the starting rewards and a new day's resets, then the controllers that depend on which day it is.
void processLogin(const UserData& data);
/// Starts the red dots. Once, after the controllers have loaded.
void createNotificationMonitors();

} // namespace Kelvo::Marchfall
