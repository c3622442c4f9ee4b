#pragma once

#include "framework/namespaces.h"

#include <memory>

/// Names the player's data for headers that only pass it along or hold it by pointer; the code that reads it includes
/// "framework/player_data/user_data.h", and the code that reads or changes the saved document
/// "framework/player_data/local_user_data.h".
namespace ZuGameEngine {

class LocalUserData;
class UserData;
using LocalUserDataPtr = std::shared_ptr<LocalUserData>;

} // namespace ZuGameEngine
