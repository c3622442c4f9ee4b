/*
 * Signs the player in to the back-end account service, or links a further identity to an account
 * already signed in. login opens one promise per provider and waits for the engine services;
 * doLinkOrSignIn then picks resuming, signing in or linking, translateException maps failures to
 * service errors, and resolveLinkResult rereads the session and identities before it answers.
 * Failures arrive inside BackEndLoginResult, not as a failed future. Apart from signOut, methods
 * reach the account through service(), which is null until the engine services are initialised.
 */
#include "platform/login/kv_cloud_authentication.h"

#include "core/enum_names.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "framework/errors/service_exception.h"
#include "platform/cloud/account_service_exception.h"
#include "platform/cloud/engine_service.h"
#include "platform/login/back_end_login_result.h"
#include "platform/platform_controller.h"

#include <array>

namespace Kelvo::Platform {
namespace {

using Provider = BackEndIdentityProvider;

struct ProviderKey {
    Provider provider;
    const char* key;
};

/// The account service's spelling of each provider; the first five are the identity platforms.
constexpr std::array<ProviderKey, 7> providerKeys{{{Provider::Facebook, "facebook.com"},
                                                   {Provider::Google, "google.com"},
                                                   {Provider::GooglePlayGames, "google-play-games"},
                                                   {Provider::AppleGameCenter, "apple-game-center"},
                                                   {Provider::Apple, "apple.com"},
                                                   {Provider::Anonymous, "anonymous"},
                                                   {Provider::Unknown, "Unknown"}}};

std::string nameOf(Provider provider) {
    return std::string(enumName(provider));
}

Future<Nothing> failed(ErrorPtr error) {
    return futures::failure<Nothing>(std::move(error));
}

/// Sign-in and link take the same three identity platforms.
Future<Nothing> withProviderKey(Provider provider, const std::function<Future<Nothing>(const std::string&)>& call) {
    // The call runs only for a supported provider; the others get a failed future without it.
    // Google and Anonymous fall to the default and are reported under the name of Unknown.
    switch (provider) {
    case Provider::Facebook:
    case Provider::GooglePlayGames:
    case Provider::Apple: return call(KvCloudAuthenticationUtil::toExternalIdentityKeysString(provider));
    case Provider::AppleGameCenter:
        return failed(KelvoServiceException::AUTH_ID_PROVIDER_NOT_SUPPORTED(nameOf(Provider::AppleGameCenter)));
    default: return failed(KelvoServiceException::AUTH_ID_PROVIDER_NOT_SUPPORTED(nameOf(Provider::Unknown)));
    }
}

} // namespace

std::string KvCloudAuthenticationUtil::toExternalIdentityKeysString(Provider provider) {
    for (const ProviderKey& entry : providerKeys) {
        if (entry.provider == provider)
            return entry.key;
    }
    return "Not Supported";
}

bool KvCloudAuthenticationUtil::tryParseIdProviderKey(const std::string& key, Provider& provider) {
    // Only the first five rows are platforms, so "anonymous" and "Unknown" do not parse although
    // the table holds them. A new platform row has to go before Anonymous, and this bound has to
    // grow with it.
    for (std::size_t i = 0; i < 5; ++i) {
        if (key == providerKeys[i].key) {
            provider = providerKeys[i].provider;
            return true;
        }
    }
    provider = Provider::Unknown;
    return false;
}

bool KvCloudAuthenticationUtil::isIdentityLinked(Provider provider, const std::vector<AccountIdentity>* identities) {
    if (!identities)
        return false;
    const std::string key = toExternalIdentityKeysString(provider);
    return std::ranges::any_of(*identities,
                               [&](const AccountIdentity& identity) { return identity.providerKey == key; });
}

ExternalIdentityStatus
KvCloudAuthenticationUtil::toExternalIdentityStatusStatus(const std::vector<AccountIdentity>* identities) {
    auto entries = std::make_shared<ExternalIdentityStatus::Entries>();
    // A null list gives an empty table. Entries with an unknown key or a blank user are logged and
    // left out, and try_emplace keeps the first of duplicates: facebook.com with "a" and then "b"
    // gives "a".
    if (identities) {
        for (const AccountIdentity& identity : *identities) {
            Provider provider = Provider::Unknown;
            if (!tryParseIdProviderKey(identity.providerKey, provider))
                LogUtil::logError("Unknown Identity Provider Key: " + identity.providerKey);
            else if (isBlank(identity.userId))
                LogUtil::logError("Empty User Id for Identity Provider: " + identity.providerKey);
            else
                entries->try_emplace(provider, ExternalIdentityEntry{provider, identity.userId});
        }
    }
    return {std::move(entries)};
}

KvCloudAuthentication::KvCloudAuthentication(std::shared_ptr<AccountService> service) : service_(std::move(service)) {}

// Hides the service until the engine services are initialised, so callers have to treat null as
// not ready.
AccountService* KvCloudAuthentication::service() const {
    return ZuEngineService::instance().isInitialized() ? service_.get() : nullptr;
}

Future<BackEndLoginResult> KvCloudAuthentication::login(const BackEndLoginRequest& request) {
    bool isNew = false;
    const Promise<BackEndLoginResult> promise = ensureLoginPromise(request.identityProvider, isNew);
    // Only the first of overlapping calls for a provider starts work; later ones get the same
    // future, and their own request, token included, is not used. Calls for different providers do
    // not wait for each other.
    if (isNew) {
        ZuEngineService::instance().initialize().onComplete(
            lifetime.guard([this, request](const Validation<bool>&) { doLinkOrSignIn(request); }));
    }
    return promise.future();
}

// Returns a copy that shares its state with the stored promise. A missing or completed promise is
// replaced and sets isNew; a pending one is handed back, which is how resolveLinkResult finds the
// one login gave out.
Promise<BackEndLoginResult> KvCloudAuthentication::ensureLoginPromise(Provider provider, bool& isNew) {
    auto found = loginPromises.find(provider);
    isNew = found == loginPromises.end() || found->second.isCompleted();
    if (found == loginPromises.end())
        found = loginPromises.emplace(provider, Promise<BackEndLoginResult>()).first;
    else if (isNew)
        found->second = Promise<BackEndLoginResult>();
    return found->second;
}

// Anonymous here means resuming the stored session. The local_user values only fill the request;
// that branch of doLinkOrSignIn does not read the token.
Future<BackEndLoginResult> KvCloudAuthentication::loginByCache() {
    return login({Provider::Anonymous, {OnlinePlatformType::Unknown, "local_user", "local_user", {}, {}}});
}

bool KvCloudAuthentication::isCachedLoginFlowAvailable() {
    const ZuEngineService& services = ZuEngineService::instance();
    // Whether a session is stored cannot be told before initialisation, so a start in progress
    // counts as available and one not begun does not.
    if (!services.isInitialized())
        return services.initStarted();
    return isUserLoginInfoCached();
}

// Clears exception first, so it is empty exactly when the result is true. The network is tested
// first: offline and uninitialised together are reported as no internet.
bool KvCloudAuthentication::isInitialized(ErrorPtr& exception) const {
    exception = {};
    if (!PlatformController::isNetworkOnline())
        exception = KelvoServiceException::CMN_INTERNET_NOT_REACHED();
    else if (!service())
        exception = KelvoServiceException::AUTH_CLOUD_BACKEND_UNINITIALIZED();
    return !exception;
}

bool KvCloudAuthentication::isInitializedAndLoggedIn(ErrorPtr& exception) const {
    if (!isInitialized(exception))
        return false;
    if (service()->isSignedIn())
        return true;
    exception = KelvoServiceException::AUTH_USER_NOT_SIGNED_IN();
    return false;
}

bool KvCloudAuthentication::isBackEndReady(ErrorPtr& exception) {
    return isInitialized(exception);
}

bool KvCloudAuthentication::isBackEndLoggedIn() {
    ErrorPtr ignored;
    return isInitializedAndLoggedIn(ignored);
}

bool KvCloudAuthentication::isUserLoginInfoCached() const {
    return service() && service()->sessionTokenExists();
}

// Makes no network check, so a session can show as signed in here while isBackEndLoggedIn answers
// false offline.
UserSessionInfo KvCloudAuthentication::getCurrentUserSession() const {
    const AccountService* account = service();
    if (!account)
        return UserSessionInfo::empty();
    return {account->isSignedIn(), account->playerId(), account->accessToken()};
}

// Uses service_ directly, so a sign-out reaches the account service even before the engine
// services are initialised. The identity status is cleared in any case.
void KvCloudAuthentication::signOut(bool clearCredentials) {
    if (service_)
        service_->signOut(clearCredentials);
    setExternalIdentityStatus({});
}

void KvCloudAuthentication::doLinkOrSignIn(const BackEndLoginRequest& request) {
    ErrorPtr notReady;
    if (!isInitialized(notReady)) {
        LogUtil::logError(notReady->message());
        return resolveLinkResult(false, request, notReady);
    }
    Future<Nothing> task;
    // A throw while starting the task becomes a failed task, so the login promise is still
    // resolved. Left pending, it would be handed to each later login for this provider, and none
    // would start.
    try {
        // An anonymous login goes ahead only with a stored session; without one it fails as
        // cancelled, which becomes AUTH_CANCELED. For other providers, a signed-in account gets
        // the identity linked; otherwise the identity signs in.
        if (request.identityProvider == Provider::Anonymous)
            task = isUserLoginInfoCached() ? service()->signInAnonymously()
                                           : failed(OperationCanceledException("The task was canceled"));
        else
            task = isBackEndLoggedIn() ? linkByIdProvider(request) : signInByIdProvider(request);
    } catch (...) {
        task = failed(currentError());
    }
    task.onComplete(lifetime.guard([this, request](const Validation<Nothing>& outcome) {
        ErrorPtr translated;
        if (outcome.hasException()) {
            translated = translateException(outcome.exception(), request);
            const ErrorPtr& inner = translated->innerException();
            LogUtil::logError("BackEndLogin " + nameOf(request.identityProvider) +
                              " failed: " + (inner ? inner->message() : translated->message()));
        }
        resolveLinkResult(!translated, request, translated);
    }));
}

Future<Nothing> KvCloudAuthentication::signInByIdProvider(const BackEndLoginRequest& request) {
    const Provider provider = request.identityProvider;
    if (!request.accessToken.hasTokenStr())
        return failed(KelvoServiceException::AUTH_ID_PROVIDER_ACCESS_TOKEN_NULL(nameOf(provider)));
    AccountService* account = service();
    if (!account)
        return failed(KelvoServiceException::AUTH_CLOUD_BACKEND_UNINITIALIZED());
    const std::string token = request.accessToken.token;
    return withProviderKey(
        provider, [account, token](const std::string& key) { return account->signInWithProvider(key, token); });
}

Future<Nothing> KvCloudAuthentication::linkByIdProvider(const BackEndLoginRequest& request) {
    const Provider provider = request.identityProvider;
    if (!request.accessToken.hasTokenStr())
        return failed(KelvoServiceException::AUTH_ID_PROVIDER_ACCESS_TOKEN_NULL(nameOf(provider)));
    // The account's identities decide whether a link is sent. With user 7 linked on this provider,
    // a request for user 7 fails as linked by the user and one for user 8 as linked by other.
    return fetchExternalIdentityStatusAsync().flatmap(
        [this, request, provider, alive = lifetime.token()](const ExternalIdentityStatus& linked) {
            // The answer can come after this object is gone, so the token is tested before any
            // member is used.
            if (!alive.isAlive())
                return failed(OperationCanceledException("The sign-in has ended"));
            if (linked.isLinkedBy(provider, request.accessToken.platformUserId))
                return failed(KelvoServiceException::AUTH_ID_PROVIDER_ALREADY_LINKED_BY_USER(nameOf(provider)));
            // Has to follow the test above: it takes no user id, so it would report the player's
            // own identity as another's.
            if (linked.isLinked(provider))
                return failed(KelvoServiceException::AUTH_ID_PROVIDER_ALREADY_LINKED_BY_OTHER(nameOf(provider)));
            AccountService* account = service();
            if (!account)
                return failed(KelvoServiceException::AUTH_CLOUD_BACKEND_UNINITIALIZED());
            const std::string token = request.accessToken.token;
            return withProviderKey(
                provider, [account, token](const std::string& key) { return account->linkWithProvider(key, token); });
        });
}

// Each path returns an error, because doLinkOrSignIn reads an empty pointer as success. Service
// errors pass unchanged; unhandled and unexpected ones are built with the original exception.
ErrorPtr KvCloudAuthentication::translateException(const ErrorPtr& exception, const BackEndLoginRequest& request) {
    if (isKelvoServiceException(exception))
        return exception;
    if (const auto* refused = exception.as<AccountServiceException>()) {
        if (refused->isIdentityLinkedElsewhere() || refused->isLinkLimitReached())
            return KelvoServiceException::AUTH_ID_PROVIDER_ALREADY_LINKED_BY_OTHER(nameOf(request.identityProvider));
        return KelvoServiceException::AUTH_CLOUD_UNHANDLED(refused->code, exception);
    }
    if (exception.is<OperationCanceledException>())
        return KelvoServiceException::AUTH_CANCELED();
    return KelvoServiceException::AUTH_UNEXPECTED(exception);
}

void KvCloudAuthentication::resolveLinkResult(bool isLinkingSuccessful, const BackEndLoginRequest& request,
                                              const ErrorPtr& exception) {
    BackEndLoginResult result;
    result.requestPlatformLinked = isLinkingSuccessful;
    result.originalLoginRequest = request;
    result.exception = exception;
    // Read after the attempt, whatever its outcome: a failed link can leave the earlier session in
    // place, giving requestPlatformLinked false together with signedIn true.
    result.sessionInfo = getCurrentUserSession();
    if (exception || !isLinkingSuccessful)
        LogUtil::logError("BackEndLogin Error Occured: " + result.dump(false));
    else
        LogUtil::log("<color=#50f19c>BackEndLogin Successful</color> " + result.dump(false));

    // Holds the result by copy, since it may run after this method returns, and finds the pending
    // promise again by provider.
    const auto resolve = [this, result] {
        bool isNew = false;
        ensureLoginPromise(result.originalLoginRequest.identityProvider, isNew).resolve(result);
    };
    if (!result.sessionInfo.signedIn)
        return resolve();
    // The identities are those of the account as it stands after this sign-in or link.
    service()->getPlayerInfo().onComplete(lifetime.guard([this, resolve](const Validation<AccountPlayerInfo>& info) {
        // A failed read costs only the identity status, which keeps its earlier value; the login
        // still reports its own outcome.
        if (info.hasException())
            LogUtil::logWarning("The identities of the account could not be read: " + info.exception()->message());
        else
            setExternalIdentityStatus(
                KvCloudAuthenticationUtil::toExternalIdentityStatusStatus(&info.value().identities));
        // Comes after the identity status is set, so code waiting on login finds the identities
        // already updated when the read succeeded.
        resolve();
    }));
}

Future<ExternalIdentityStatus> KvCloudAuthentication::fetchExternalIdentityStatus() {
    return fetchExternalIdentityStatusAsync();
}

Future<ExternalIdentityStatus> KvCloudAuthentication::fetchExternalIdentityStatusAsync() {
    return ZuEngineService::instance().initialize().flatmap([this, token = lifetime.token()](bool) {
        ErrorPtr notSignedIn;
        // If the object is gone, the second test is skipped and notSignedIn stays empty, so the
        // general not-signed-in error is used. Otherwise the caller gets the exact reason, such as
        // no internet.
        if (!token.isAlive() || !isInitializedAndLoggedIn(notSignedIn))
            return futures::failure<ExternalIdentityStatus>(
                notSignedIn ? notSignedIn : ErrorPtr(KelvoServiceException::AUTH_USER_NOT_SIGNED_IN()));
        return service()->getPlayerInfo().map([this, token](const AccountPlayerInfo& info) {
            ExternalIdentityStatus status = KvCloudAuthenticationUtil::toExternalIdentityStatusStatus(&info.identities);
            // The account may answer after this object is gone: the caller still gets the status,
            // and only the stored copy is skipped.
            if (token.isAlive())
                setExternalIdentityStatus(status);
            return status;
        });
    });
}

} // namespace Kelvo::Platform
