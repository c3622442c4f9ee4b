#include "platform/support/local_sign_in.h"

#include "framework/errors/service_exception.h"

namespace Kelvo::Platform {

LocalCloudAccount::LocalCloudAccount(std::string playerId, bool signedIn)
    : playerId(std::move(playerId)), signedIn(signedIn) {}

Future<> LocalCloudAccount::loginByCache() {
    return signedIn ? futures::success() : futures::failure<Nothing>(std::string("nobody is signed in"));
}

Future<CloudSyncResult> LocalCloudAccount::syncPlayerData(bool) {
    ++syncs;
    return futures::success(CloudSyncResult());
}

UserSessionInfo LocalCloudAccount::getCurrentUserSession() const {
    if (!signedIn)
        return UserSessionInfo::empty();
    return {true, playerId, "session-secret"};
}

Future<BackEndLoginResult> LocalCloudAccount::login(const BackEndLoginRequest& request) {
    ++links;
    BackEndLoginResult result;
    result.originalLoginRequest = request;
    const std::string providerName(enumName(request.identityProvider));
    ExternalIdentityStatus current{std::make_shared<const ExternalIdentityStatus::Entries>(linked)};
    if (!request.accessToken.hasTokenStr())
        result.exception = KelvoServiceException::AUTH_ID_PROVIDER_ACCESS_TOKEN_NULL(providerName);
    else if (current.isLinkedBy(request.identityProvider, request.accessToken.platformUserId))
        result.exception = KelvoServiceException::AUTH_ID_PROVIDER_ALREADY_LINKED_BY_USER(providerName);
    else if (current.isLinked(request.identityProvider))
        result.exception = KelvoServiceException::AUTH_ID_PROVIDER_ALREADY_LINKED_BY_OTHER(providerName);
    else {
        signedIn = true;
        linked[request.identityProvider] = {request.identityProvider, request.accessToken.platformUserId};
        result.requestPlatformLinked = true;
    }
    result.sessionInfo = getCurrentUserSession();
    if (signedIn)
        setExternalIdentityStatus({std::make_shared<const ExternalIdentityStatus::Entries>(linked)});
    return futures::success(std::move(result));
}

void LocalCloudAccount::signOut(bool clearCredentials) {
    signedIn = false;
    if (clearCredentials)
        linked.clear();
    setExternalIdentityStatus({});
}

} // namespace Kelvo::Platform
