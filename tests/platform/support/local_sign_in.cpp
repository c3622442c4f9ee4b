/*
 * Plays the platform sign-in, the online account and the cloud save within the process, with
 * futures that are already settled when they are returned. A platform bridge issues a token for
 * its user id, the account's login() links the identity that such a token carries, and the cloud
 * save asks its sign-in object whether anyone is logged in before it touches the stored text.
 * Counters go up at the start of a call, so refused attempts are counted as well.
 */
#include "platform/support/local_sign_in.h"

#include "core/enum_names.h"
#include "core/futures/future.h"
#include "framework/errors/service_exception.h"
#include "framework/player_data/cloud_fetch_result.h"
#include "framework/player_data/cloud_save_result.h"
#include "platform/login/back_end_login_result.h"

namespace Kelvo::Platform {

template <class Interface>
Future<OnlinePlatformLoginStatus> LocalSignInBridge<Interface>::logIn(const OnlinePlatformLoginParam&) {
    // A declined sign-in returns a logged-out status but leaves the status property as it was.
    ++logIns;
    if (userId.empty())
        return OnlinePlatformLoginStatus::logout(type).toFuture();
    OnlinePlatformLoginStatus signedIn = OnlinePlatformLoginStatus::logout(type);
    signedIn.isLoggedIn = true;
    signedIn.userId = userId;
    signedIn.accessToken = {type, "secret-" + userId, userId, {}, {}};
    status.setValue(signedIn);
    return signedIn.toFuture();
}

// The header declares these two as extern and logIn() has its body only here, so a bridge for
// another interface needs its own line or it will not link.
template class LocalSignInBridge<IKvFacebookBridge>;
template class LocalSignInBridge<IKvGooglePlayGamesBridge>;

Future<OnlinePlatformLoginStatus> LocalGooglePlayGamesBridge::fetchLoginStatus() {
    return loginStatusProperty().getValue().toFuture();
}

LocalCloudAccount::LocalCloudAccount(std::string playerId, bool signedIn)
    : playerId(std::move(playerId)), signedIn(signedIn) {}

// Being signed out is reported inside a successful future, through the result's exception and an
// empty session.
Future<BackEndLoginResult> LocalCloudAccount::loginByCache() {
    BackEndLoginResult result;
    result.requestPlatformLinked = signedIn;
    result.originalLoginRequest.identityProvider = BackEndIdentityProvider::Anonymous;
    if (!signedIn)
        result.exception = KelvoServiceException::AUTH_CANCELED();
    result.sessionInfo = getCurrentUserSession();
    return futures::success(std::move(result));
}

// Ready even when signed out; callers learn about the session from isBackEndLoggedIn().
bool LocalCloudAccount::isBackEndReady(ErrorPtr& exception) {
    exception = {};
    return true;
}

Future<ExternalIdentityStatus> LocalCloudAccount::fetchExternalIdentityStatus() {
    if (!signedIn)
        return futures::failure<ExternalIdentityStatus>(KelvoServiceException::AUTH_USER_NOT_SIGNED_IN());
    // Hands out a copy of the links, so a later login() or signOut() does not change a status that
    // was already given.
    return futures::success(ExternalIdentityStatus{std::make_shared<const ExternalIdentityStatus::Entries>(linked)});
}

UserSessionInfo LocalCloudAccount::getCurrentUserSession() const {
    if (!signedIn)
        return UserSessionInfo::empty();
    return {true, playerId, "session-secret"};
}

// A refusal also comes as a successful future with the exception in the result, and leaves
// signedIn and the links untouched. The same user is checked before the provider alone; the other
// way round, a repeated link would be reported as linked by someone else.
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
    // Read after the link, so a first successful login already returns the player's session. The
    // status published next is built anew because the earlier one was copied before the link.
    result.sessionInfo = getCurrentUserSession();
    if (signedIn)
        setExternalIdentityStatus({std::make_shared<const ExternalIdentityStatus::Entries>(linked)});
    return futures::success(std::move(result));
}

// The published status is emptied either way, while the links themselves outlast a sign-out that
// does not clear credentials.
void LocalCloudAccount::signOut(bool clearCredentials) {
    ++signOuts;
    signedIn = false;
    if (clearCredentials)
        linked.clear();
    setExternalIdentityStatus({});
}

Future<CloudPlayerSaveResult> LocalCloudSave::savePlayerData(const CloudPlayerSaveRequest& request) {
    ++saves;
    ErrorPtr notReady;
    if (!isCloudReady(notReady))
        return futures::failure<CloudPlayerSaveResult>(notReady);
    stored = request.data;
    return futures::success(CloudPlayerSaveResult{0, {}});
}

Future<CloudPlayerSaveFetchResult> LocalCloudSave::fetchPlayerData() {
    ++fetches;
    ErrorPtr notReady;
    if (!isCloudReady(notReady))
        return futures::failure<CloudPlayerSaveFetchResult>(notReady);
    // Empty text means that nothing was ever saved, and unlike a refused login this fails the
    // future itself.
    if (stored.empty())
        return futures::failure<CloudPlayerSaveFetchResult>(KelvoServiceException::CLOUD_SAVE_PLAYER_DATA_NOT_FOUND());
    return futures::success(CloudPlayerSaveFetchResult{{}, {"playerData_main", Json(stored), stored, {}, {}}});
}

// A failure set by the test wins over the sign-in check. On success the exception is left empty,
// so the return value and the exception always agree.
bool LocalCloudSave::isCloudReady(ErrorPtr& exception) {
    exception = failure;
    if (!exception && !signIn->isBackEndLoggedIn())
        exception = KelvoServiceException::AUTH_USER_NOT_SIGNED_IN();
    return !exception;
}

} // namespace Kelvo::Platform
