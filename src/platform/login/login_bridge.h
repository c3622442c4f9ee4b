#pragma once

#include "framework/player_data/local_user_data_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/services/authentication_service.h"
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

/// Asks the back end and reads the save on this device at once, as the location says, and makes one document of the
/// two. Either failing fails the login.
class LoginBridge : public ILoginBridge {
public:
    Future<UserData> login(const LoginParam& param) final;

protected:
    virtual Future<AuthenticationResultData> serverAuth(const LoginParam& param) = 0;
};

/// Logs in with the back end's authentication service, as a new player while this machine keeps no session of the
/// player's.
class AndroidLoginBridge final : public LoginBridge {
protected:
    Future<AuthenticationResultData> serverAuth(const LoginParam& param) override;
};

/// Makes a new player of whom nothing is kept.
class DummyLoginBridge final : public ILoginBridge {
public:
    Future<UserData> login(const LoginParam& param) override;
};

/// The back-end session that the last login gave, kept on this machine for the next login of the same player.
namespace BackEndSession {
/// Empty when none is kept for that player.
std::string keptSession(const std::string& userId);
void keep(const std::string& userId, const std::string& sessionToken);
/// The back end refused that player's session: the next login starts a player anew, the save staying as it is.
void forget(const std::string& userId);
/// What a login sends as its "Authorization": the player's kept session, or the public client token for a new
/// player.
std::string authorization(const std::string& userId);
} // namespace BackEndSession

} // namespace Kelvo::Platform
