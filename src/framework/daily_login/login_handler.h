#pragma once

#include "core/values/version_code.h"
#include "framework/namespaces.h"

namespace ZuGameEngine {
class UserData;
}

/// What happens once per start and soft restart, when the controllers have loaded.
namespace ZuGameEngine::LoginHandler {

/// The three steps below, in their order, as far as they apply to this player. Nothing without a local save.
void processLogin(const UserData& data);

/// Gives the starting rewards.
void processFirstLogin();
/// The new-day check and, on a new day, the daily resets.
void processDailyLogin();
/// Sets the stacks that each update since `oldVersion` names. A new day's login skips this.
void processVersionUpdate(const VersionCode& oldVersion);

} // namespace ZuGameEngine::LoginHandler
