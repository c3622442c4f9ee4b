#pragma once

#include "framework/player_data/local_user_data_controller.h"
#include "framework/player_data/user_data.h"
#include "platform/namespaces.h"

namespace Kelvo::Platform {

namespace AuthenticateMethod {
inline constexpr char Android[] = "Android";
inline constexpr char Dummy[] = "Dummy";
} // namespace AuthenticateMethod

struct LoginParam {
    std::string userId; ///< Empty for a new player.
    UserDataLocation userDataLocation = UserDataLocation::Local;
};

/// One way to come by the player's data.
class ILoginBridge {
public:
    virtual ~ILoginBridge() = default;

    /// The login goes on when the bridge is gone.
    virtual Future<UserData> login(const LoginParam& param) = 0;
};

/// Reads the save on this device.
class AndroidLoginBridge final : public ILoginBridge {
public:
    Future<UserData> login(const LoginParam& param) override;
};

/// Makes a new player of whom nothing is kept.
class DummyLoginBridge final : public ILoginBridge {
public:
    Future<UserData> login(const LoginParam& param) override;
};

} // namespace Kelvo::Platform
