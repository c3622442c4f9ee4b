/*
 * Signs the machine's one configured account in to Facebook or Google Play Games through the
 * development server and turns the answers into login statuses. Both bridges send their requests
 * through DesktopIdentity::signIn, which reads the account from a process-wide singleton, so the
 * account has to be set before a bridge starts. Each bridge reports in two ways: a promise shared
 * by the logIn calls waiting at the same time, and a loginStatus variable for observers. Facebook
 * holds its whole sign-in in memory, while Google Play Games remembers only the user and asks for
 * a code again.
 */
#include "platform/login/desktop_identity.h"

#include "core/enum_names.h"
#include "core/exception.h"
#include "core/futures/future.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/net/http_operation.h"
#include "framework/services/deployment_stage.h"

namespace Kelvo::Platform {
namespace {

// A Google Play Games login sends two requests one after the other, so its logIn can stay pending
// for about twice this, 40 seconds.
constexpr double signInTimeoutSeconds = 20;

struct DesktopAccount : Singleton<DesktopAccount> {
    std::string account;
};

} // namespace

void DesktopIdentity::setPlatformAccount(std::string account) {
    DesktopAccount::instance().account = std::move(account);
}

const std::string& DesktopIdentity::platformAccount() {
    return DesktopAccount::instance().account;
}

bool DesktopIdentity::isAvailable() {
    return !isBlank(platformAccount()) && !APIEndpoint::root().empty();
}

Future<DesktopIdentity::SignIn> DesktopIdentity::signIn(const std::string& platform) {
    Engine::HttpRequest request{.url = APIEndpoint::root() + "/identity/signIn", .method = "POST"};
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = toBytes(Json::object({{"platform", platform}, {"account", platformAccount()}}).dump());
    request.timeoutSeconds = signInTimeoutSeconds;
    return Engine::Http::instance().send(std::move(request)).future.tryMap([](const Engine::HttpResponse& response) {
        if (response.hasError())
            throwError<IOException>("The identity platform refused the sign-in (" +
                                    std::to_string(response.responseCode) + ")");
        const Json reply = Json::parse(response.text());
        SignIn signedIn{reply.getString("userId"), reply.getString("token"), {}};
        // The value counts milliseconds since the Unix epoch, so 5000 is five seconds after it.
        // Zero or less leaves the default DateTime in place.
        if (const std::int64_t expiresAt = reply.getLong("expiresAt"); expiresAt > 0)
            signedIn.expiration = DateTime::fromUnixTimeMilliseconds(expiresAt);
        // The bridges rely on a successful SignIn having both a user and a token, so a reply
        // lacking either fails here.
        if (signedIn.userId.empty() || signedIn.token.empty())
            throwError<FormatException>("The identity platform answered a sign-in without a token");
        return signedIn;
    });
}

// Facebook

DesktopFacebookBridge::DesktopFacebookBridge(std::string keptSignInFile)
    : keptSignInFile(std::move(keptSignInFile)),
      loginStatus(OnlinePlatformLoginStatus::logout(OnlinePlatformType::Facebook)) {}

void DesktopFacebookBridge::initialize(const KelvoConsent::Status&) {
    // The platform's client has nothing to load here, so its start completes at once.
    initialized = true;
    // The flag has to be set before this call, because proceedAutoLogin returns at once without
    // it.
    onInitComplete();
}

const std::vector<std::string>& DesktopFacebookBridge::s_loginPermissions() {
    static const std::vector<std::string> permissions{"public_profile"};
    return permissions;
}

void DesktopFacebookBridge::onInitComplete() {
    proceedAutoLogin();
}

// Publishes the present status first, then tries to restore the kept sign-in and publishes again.
// Without a matching file the second status follows immediately and no request is sent.
void DesktopFacebookBridge::proceedAutoLogin() {
    if (!initialized)
        return;
    resolveLoginResult(getCurrentLoginStatus());
    if (isLoggedIn())
        return;
    // What the machine kept of an earlier sign-in is retrieved as a fresh token of the same account; without one, or
    // when the platform cannot be reached, the status retrieved is the signed-out one.
    const auto retrieved = [this](const std::optional<DesktopIdentity::SignIn>& token) {
        if (_loginStatusPr && !_loginStatusPr->isCompleted())
            return; // a sign-in that the player asked for meanwhile tells the status
        // A logIn may have started and finished while this request was under way. Its sign-in then
        // stays in current, and the late token is dropped.
        if (token && !isLoggedIn())
            current = token;
        const OnlinePlatformLoginStatus status = fromAccessToken(current);
        status.printStatus(false);
        resolveLoginResult(status);
    };
    if (!wasSignedIn())
        return retrieved(std::nullopt);
    // The lambda is captured by copy because the local one is gone when a later answer arrives. A
    // failure counts as no token and leaves the kept file alone, so the next start tries again.
    DesktopIdentity::signIn("facebook")
        .onComplete(lifetime.guard([retrieved](const Validation<DesktopIdentity::SignIn>& result) {
            retrieved(result.hasException() ? std::nullopt : std::optional(result.value()));
        }));
}

// The file counts only if its whole text equals the present account: one holding "ann" does not
// sign in "ben". A read error is logged and taken as not signed in.
bool DesktopFacebookBridge::wasSignedIn() const {
    try {
        return !keptSignInFile.empty() && Files::exists(keptSignInFile) &&
               Files::readText(keptSignInFile) == DesktopIdentity::platformAccount();
    } catch (const Exception& error) {
        LogUtil::logWarning("The platform's sign-in could not be read: " + error.message());
        return false;
    }
}

// Stores the account name that wasSignedIn compares later. A file error is only logged, so the
// login or logout in memory goes on.
void DesktopFacebookBridge::keepSignIn(bool signedIn) const {
    if (keptSignInFile.empty())
        return;
    try {
        if (signedIn)
            Files::writeText(keptSignInFile, DesktopIdentity::platformAccount());
        else
            Files::remove(keptSignInFile);
    } catch (const Exception& error) {
        LogUtil::logWarning("The platform's sign-in could not be kept: " + error.message());
    }
}

const IVariable<OnlinePlatformLoginStatus>& DesktopFacebookBridge::loginStatusProperty() {
    loginStatus.setValue(getCurrentLoginStatus());
    return loginStatus;
}

Future<OnlinePlatformLoginStatus> DesktopFacebookBridge::logIn(const OnlinePlatformLoginParam&) {
    if (!initialized)
        return OnlinePlatformLoginStatus::logout(OnlinePlatformType::Facebook).toFuture();
    // Calls made while a sign-in is pending share its promise and send no second request. The
    // promise exists before the request starts, so the answer finds it and an automatic sign-in in
    // progress steps aside.
    if (!_loginStatusPr || _loginStatusPr->isCompleted()) {
        _loginStatusPr.emplace();
        DesktopIdentity::signIn("facebook")
            .onComplete(lifetime.guard(
                [this](const Validation<DesktopIdentity::SignIn>& result) { onLoginAuthResult(result); }));
    }
    return _loginStatusPr->future();
}

void DesktopFacebookBridge::onLoginAuthResult(const Validation<DesktopIdentity::SignIn>& result) {
    // A failure reaches the caller of logIn as a signed-out status, not as an exception, so
    // callers have to look at isLoggedIn in the status.
    if (result.hasException()) {
        LogUtil::logError("KvFacebook User Login Failed");
        return resolveLoginResult(OnlinePlatformLoginStatus::logout(OnlinePlatformType::Facebook));
    }
    current = result.value();
    keepSignIn(true);
    resolveLoginResult(getCurrentLoginStatus());
}

// Also answers a logIn that is still pending with the signed-out status. Before initialize it does
// nothing, so the kept file survives such a call.
void DesktopFacebookBridge::logOut() {
    if (!initialized)
        return;
    current.reset();
    keepSignIn(false);
    resolveLoginResult(OnlinePlatformLoginStatus::logout(OnlinePlatformType::Facebook));
}

OnlinePlatformLoginStatus DesktopFacebookBridge::getCurrentLoginStatus() const {
    return initialized && current ? fromAccessToken(current)
                                  : OnlinePlatformLoginStatus::logout(OnlinePlatformType::Facebook);
}

OnlinePlatformLoginStatus DesktopFacebookBridge::fromAccessToken(const std::optional<DesktopIdentity::SignIn>& token) {
    if (!token || token->token.empty())
        return OnlinePlatformLoginStatus::logout(OnlinePlatformType::Facebook);
    OnlinePlatformLoginStatus status;
    status.onlinePlatformType = OnlinePlatformType::Facebook;
    status.isLoggedIn = true;
    status.userId = token->userId;
    status.accessToken = {OnlinePlatformType::Facebook, token->token, token->userId, token->expiration.ticks(), {}};
    status.permissions = std::make_shared<const std::vector<std::string>>(s_loginPermissions());
    return status;
}

// Answers a waiting logIn first, then updates the variable. Statuses that no logIn waits for, such
// as those of the automatic sign-in, only reach the variable.
void DesktopFacebookBridge::resolveLoginResult(const OnlinePlatformLoginStatus& status) {
    if (_loginStatusPr && !_loginStatusPr->isCompleted())
        _loginStatusPr->resolve(status);
    loginStatus.setValue(status);
}

// Google Play Games

std::string DesktopGooglePlayGamesBridge::InitStateDebug::toString() const {
    return "isLocalUserAuthenticated: " + std::string(isLocalUserAuthenticated ? "True" : "False") +
           ", isClientAuthenticated: " + (isClientAuthenticated ? "True" : "False") + ", state: " + state +
           ", userId: " + userId;
}

DesktopGooglePlayGamesBridge::DesktopGooglePlayGamesBridge()
    : loginStatus(OnlinePlatformLoginStatus::logout(OnlinePlatformType::GooglePlayGames)) {}

// The state is recorded before the sign-in, so after a first start initState reads Unauthenticated
// until one succeeds. No promise is made here; the outcome shows in loginStatus.
void DesktopGooglePlayGamesBridge::initialize(const KelvoConsent::Status&) {
    activated = true;
    recordInitState();
    LogUtil::logWarning("KvGooglePlayGames Do AutoLogin");
    authenticate();
}

void DesktopGooglePlayGamesBridge::recordInitState() {
    initState_ = {authenticated, authenticated, authenticated ? "Authenticated" : "Unauthenticated",
                  authenticated ? userId : std::string()};
}

// The first of two requests in a login. Only the user is taken from this answer; its token is
// dropped, and refreshAccessToken asks for the code that goes into the status.
void DesktopGooglePlayGamesBridge::authenticate() {
    DesktopIdentity::signIn("google-play-games")
        .onComplete(lifetime.guard([this](const Validation<DesktopIdentity::SignIn>& result) {
            if (result.hasException())
                return onLoginAuthResult(SignInStatus::InternalError);
            // Has to be set before onLoginAuthResult, since refreshAccessToken gives a signed-out
            // status while it is false.
            authenticated = true;
            userId = result.value().userId;
            onLoginAuthResult(SignInStatus::Success);
        }));
}

Future<OnlinePlatformLoginStatus> DesktopGooglePlayGamesBridge::logIn(const OnlinePlatformLoginParam&) {
    if (!activated)
        return OnlinePlatformLoginStatus::logout(OnlinePlatformType::GooglePlayGames).toFuture();
    // The sign-in from initialize has no promise, so a logIn during it sends its own request, and
    // whichever finishes first settles the promise.
    if (!_loginStatusPr || _loginStatusPr->isCompleted()) {
        _loginStatusPr.emplace();
        authenticate();
    }
    return _loginStatusPr->future();
}

void DesktopGooglePlayGamesBridge::onLoginAuthResult(SignInStatus status) {
    if (status != SignInStatus::Success) {
        LogUtil::logError("KvGooglePlayGames User Login Failed " + std::string(enumName(status)));
        return resolveLoginResult(OnlinePlatformLoginStatus::logout(OnlinePlatformType::GooglePlayGames));
    }
    recordInitState();
    refreshAccessToken().onComplete(lifetime.guard([this](const Validation<OnlinePlatformLoginStatus>& refreshed) {
        resolveLoginResult(refreshed.hasException() ? fromAccessToken({}) : refreshed.value());
    }));
}

Future<OnlinePlatformLoginStatus> DesktopGooglePlayGamesBridge::refreshAccessToken() {
    if (!activated || !authenticated)
        return OnlinePlatformLoginStatus::logout(OnlinePlatformType::GooglePlayGames).toFuture();
    // The callback resolves this copy, which shares its state with the stored one. A later refresh
    // replaces _fetchStatusPr, and each request still has to answer its own callers.
    const Promise<OnlinePlatformLoginStatus> promise;
    _fetchStatusPr = promise;
    // Server-side access with a forced refresh: a new code each time.
    DesktopIdentity::signIn("google-play-games")
        .onComplete(lifetime.guard([this, promise](const Validation<DesktopIdentity::SignIn>& result) {
            // A failed request becomes a status without a code, not an exception; whether it says
            // logged in still follows authenticated.
            promise.resolve(fromAccessToken(result.hasException() ? std::string() : result.value().token));
        }));
    return promise.future();
}

Future<OnlinePlatformLoginStatus> DesktopGooglePlayGamesBridge::fetchLoginStatus() {
    // Joins a refresh in progress, whoever started it, and leaves updating loginStatus to the
    // starter.
    if (_fetchStatusPr && !_fetchStatusPr->isCompleted())
        return _fetchStatusPr->future();
    return refreshAccessToken().onComplete(
        lifetime.guard([this](const Validation<OnlinePlatformLoginStatus>& refreshed) {
            loginStatus.setValue(refreshed.hasException() ? fromAccessToken({}) : refreshed.value());
        }));
}

const IVariable<OnlinePlatformLoginStatus>& DesktopGooglePlayGamesBridge::loginStatusProperty() {
    // The variable returned below may still hold the previous status, so callers should observe it
    // rather than read it once.
    fetchLoginStatus();
    return loginStatus;
}

// Neither authenticated nor userId is cleared, so isLoggedIn stays true and the next successful
// fetch publishes a logged-in status again.
void DesktopGooglePlayGamesBridge::logOut() {
    resolveLoginResult(OnlinePlatformLoginStatus::logout(OnlinePlatformType::GooglePlayGames));
}

// Whether the status is logged in depends on authenticated, not on the code, while the Facebook
// version goes by the token.
OnlinePlatformLoginStatus DesktopGooglePlayGamesBridge::fromAccessToken(const std::string& code) const {
    const std::string user = authenticated ? userId : std::string();
    OnlinePlatformLoginStatus status;
    status.onlinePlatformType = OnlinePlatformType::GooglePlayGames;
    status.isLoggedIn = authenticated;
    status.userId = user;
    status.accessToken = {OnlinePlatformType::GooglePlayGames, code, user, {}, {}};
    return status;
}

void DesktopGooglePlayGamesBridge::resolveLoginResult(const OnlinePlatformLoginStatus& status) {
    if (_loginStatusPr && !_loginStatusPr->isCompleted())
        _loginStatusPr->resolve(status);
    loginStatus.setValue(status);
}

} // namespace Kelvo::Platform
