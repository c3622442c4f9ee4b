#pragma once

#include "platform/login/online_platform.h"

#include <map>

namespace Kelvo::Platform {

/// The identities that the online account service takes. The first five have the values of `OnlinePlatformType`.
enum class BackEndIdentityProvider : std::int32_t {
    Unknown,
    Facebook,
    Google,
    GooglePlayGames,
    AppleGameCenter,
    Apple,
    Anonymous
};
BOOST_DESCRIBE_ENUM(BackEndIdentityProvider, Unknown, Facebook, Google, GooglePlayGames, AppleGameCenter, Apple,
                    Anonymous)

namespace KvCloudAuthenticationUtil {
/// Platforms 1 to 5 keep their value; anything else is `Unknown`.
BackEndIdentityProvider toIdProvider(OnlinePlatformType platform);
OnlinePlatformType toOnlinePlatFromType(BackEndIdentityProvider provider);
} // namespace KvCloudAuthenticationUtil

/// A sign-in, or a link to the signed-in account, with an identity's token.
struct BackEndLoginRequest {
    PlatformAccessToken accessToken;
    BackEndIdentityProvider identityProvider = BackEndIdentityProvider::Unknown;

    BackEndLoginRequest() = default;
    BackEndLoginRequest(BackEndIdentityProvider provider, PlatformAccessToken token)
        : accessToken(std::move(token)), identityProvider(provider) {}

    std::string dump(bool showAccessToken) const;
};

/// The account service's sign-in as it stands.
struct UserSessionInfo {
    bool signedIn = false;
    std::string userId;      ///< The player's id with the account service.
    std::string accessToken; ///< The session's secret; no text form shows it unless asked to.

    static UserSessionInfo empty() { return {}; }
    std::string dump(bool showAccessToken) const;
};

/// In "platform/login/back_end_login_result.h".
struct BackEndLoginResult;

struct ExternalIdentityEntry {
    BackEndIdentityProvider provider = BackEndIdentityProvider::Unknown;
    std::string userId; ///< The identity's user id as the account service knows it.

    bool isValid() const { return provider != BackEndIdentityProvider::Unknown && !userId.empty(); }
};

/// The identities linked to the signed-in account.
struct ExternalIdentityStatus {
    using Entries = std::map<BackEndIdentityProvider, ExternalIdentityEntry>;

    std::shared_ptr<const Entries> entries; ///< Absent until the account service has told.

    bool isLinked(BackEndIdentityProvider provider) const;
    bool isLinkedBy(BackEndIdentityProvider provider, const std::string& userId) const;
    bool isAnyPlatformLinked() const;
};

} // namespace Kelvo::Platform
