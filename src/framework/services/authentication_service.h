#pragma once

#include "core/futures/fwd.h"
#include "core/json/json.h"
#include "framework/errors/error_resolution.h"
#include "framework/services/service.h"

#include <functional>

namespace ZuGameEngine {

/// The back end's answer to a login, whole: it becomes the server part of the player's document.
struct AuthenticationResultData {
    Json profileData;

    static AuthenticationResultData fromJson(const Json& json) { return {json}; }
    /// Nothing is ever sent back.
    Json toJson() const { return {}; }
};

/// Logs the player in with the back end.
struct IAuthenticationService : IService {
    static std::unique_ptr<IAuthenticationService> createDefault();

    /// A player whom the back end does not know yet.
    virtual Future<AuthenticationResultData> androidNewUserAuth() = 0;
    virtual Future<AuthenticationResultData> androidUserAuth(const std::string& userId) = 0;
};

/// Each call goes through a client of its own, whose authorization the platform provides for the user id ("" for a
/// new player). A platform without a say of its own gives the public client token.
class AuthenticationService final : public IAuthenticationService {
public:
    using PlatformAuthorization = std::function<std::string(const std::string& userId)>;
    /// Told of a user whose login the back end refused as unauthorized: the session that it sent will never be
    /// taken again.
    using SessionRefused = std::function<void(const std::string& userId)>;

    explicit AuthenticationService(PlatformAuthorization platformAuthorization = {},
                                   SessionRefused sessionRefused = {});

    Future<AuthenticationResultData> androidNewUserAuth() override;
    Future<AuthenticationResultData> androidUserAuth(const std::string& userId) override;
    /// Through the public client.
    Future<AuthenticationResultData> auth(const std::string& endpoint, const Json& payload,
                                          ErrorResolution option = ErrorResolution::Retry);

private:
    Future<AuthenticationResultData> authenticate(std::string_view operation, const std::string& userId,
                                                  const Json& payload);

    PlatformAuthorization platformAuthorization;
    SessionRefused sessionRefused;
};

} // namespace ZuGameEngine
