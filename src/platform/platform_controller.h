#pragma once

#include "platform/namespaces.h"

#include <memory>
#include <string>

namespace ZuGameEngine {
class IMobileNotificationsBridge;
}

namespace Kelvo::Platform {

class AccountService;
class IAdvertisementBridge;
class ILoginBridge;

/// The one place that chooses the implementation of each service that differs between devices.
namespace PlatformController {

/// Throws an `ArgumentException` for an unknown method.
std::unique_ptr<ILoginBridge> getLoginBridge(const std::string& authMethod);
std::unique_ptr<IMobileNotificationsBridge> createMobileNotificationBridge();
std::unique_ptr<IAdvertisementBridge> createAdvertisementBridge();
/// The client of the online account service that the deployment names, with the session kept in the data folder;
/// none when it names no server, as the offline game does.
std::shared_ptr<AccountService> createAccountService();

/// Hands an address to the desktop, as one argument and never through a shell. One without a scheme, or with the
/// scheme "file", is refused with a warning. Answers whether anything took it.
bool openUrl(const std::string& url);

/// Whether the device has a network that reaches the game's server: one besides the loopback, or the loopback
/// when that server is on this machine.
bool isNetworkOnline();
/// The device's identifier as the platform reports it: the same on every run on this machine.
std::string deviceUniqueIdentifier();
/// The game's name as the platform shows it.
std::string productName();
void copyToClipboard(const std::string& text);

/// Quits in the orderly way after this frame, and starts the program again.
void hardRestartGame();

} // namespace PlatformController

namespace PlayerPrefKeys {
/// Each deployment stage keeps its own local user.
std::string localUserIdKey();
/// The back-end session of the last login, and whose it is.
std::string localSessionKey();
std::string localSessionUserKey();
} // namespace PlayerPrefKeys

} // namespace Kelvo::Platform
