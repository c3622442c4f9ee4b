#pragma once

#include "platform/advertisement/advertisement_bridge.h"
#include "platform/login/login_bridge.h"

namespace ZuGameEngine {
class IMobileNotificationsBridge;
}

namespace Kelvo::Platform {

/// The one place that chooses the implementation of each service that differs between devices.
namespace PlatformController {

/// Throws an `ArgumentException` for an unknown method.
std::unique_ptr<ILoginBridge> getLoginBridge(const std::string& authMethod);
std::unique_ptr<IMobileNotificationsBridge> createMobileNotificationBridge();
std::unique_ptr<IAdvertisementBridge> createAdvertisementBridge();

/// Quits in the orderly way after this frame, and starts the program again.
void hardRestartGame();

} // namespace PlatformController

namespace PlayerPrefKeys {
/// Each deployment stage keeps its own local user.
std::string localUserIdKey();
} // namespace PlayerPrefKeys

} // namespace Kelvo::Platform
