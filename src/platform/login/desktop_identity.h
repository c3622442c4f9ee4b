#pragma once

#include "core/futures/future.h"
#include "core/lifetime.h"
#include "core/time/date_time.h"
#include "core/variable.h"
#include "platform/login/online_platform.h"

#include <optional>

namespace Kelvo::Platform {

/// A desktop has no platform account of its own, so the machine's account is a setting, and the development server
/// signs it in to an identity platform and issues that platform's tokens. Two data folders with the same account are
/// two machines of one person.
namespace DesktopIdentity {

/// The machine's account, before the platforms are made; empty for none. With none, or without a server, the
/// platforms are the kind that never signs in.
void setPlatformAccount(std::string account);
const std::string& platformAccount();
bool isAvailable();

/// One sign-in of the machine's account: the platform's user and a token of its own.
struct SignIn {
    std::string userId;
    std::string token;
    DateTime expiration;
};

/// Asks the server for a token of the machine's account on the platform ("facebook" or "google-play-games").
Future<SignIn> signIn(const std::string& platform);

} // namespace DesktopIdentity

/// Facebook on a desktop. The sign-in is told once it has an answer. As the platform's own client keeps its sign-in
/// on the machine until it signs out, so does this: with a file to keep it in, the next start signs the machine's
/// account in again by itself, with a fresh token, rather than finding it signed out.
class DesktopFacebookBridge final : public IKvFacebookBridge {
public:
    /// `keptSignInFile` holds which account signed in, and no token; empty keeps nothing beyond the process.
    explicit DesktopFacebookBridge(std::string keptSignInFile = {});

    void initialize(const KelvoConsent::Status& userConsent) override;
    bool isInitialized() const override { return initialized; }
    bool isLoggedIn() const override { return current.has_value(); }
    /// Every read refreshes the status and announces it.
    const IVariable<OnlinePlatformLoginStatus>& loginStatusProperty() override;
    Future<OnlinePlatformLoginStatus> logIn(const OnlinePlatformLoginParam& param) override;
    void logOut() override;

    /// The read permissions that a sign-in asks for.
    static const std::vector<std::string>& s_loginPermissions();

private:
    void onInitComplete();
    void proceedAutoLogin();
    void onLoginAuthResult(const Validation<DesktopIdentity::SignIn>& result);
    OnlinePlatformLoginStatus getCurrentLoginStatus() const;
    static OnlinePlatformLoginStatus fromAccessToken(const std::optional<DesktopIdentity::SignIn>& token);
    void resolveLoginResult(const OnlinePlatformLoginStatus& status);
    /// Whether the machine's account signed in in an earlier run and has not signed out since.
    bool wasSignedIn() const;
    void keepSignIn(bool signedIn) const;

    const std::string keptSignInFile;
    Variable<OnlinePlatformLoginStatus> loginStatus;
    std::optional<Promise<OnlinePlatformLoginStatus>> _loginStatusPr;
    std::optional<DesktopIdentity::SignIn> current;
    bool initialized = false;
    Lifetime lifetime;
};

/// Google Play Games on a desktop. Its client signs in by itself when it starts; a sign-out of the game leaves the
/// client signed in, and every status asks for a fresh authorisation code.
class DesktopGooglePlayGamesBridge final : public IKvGooglePlayGamesBridge {
public:
    enum class SignInStatus { Success, InternalError, Canceled };
    BOOST_DESCRIBE_NESTED_ENUM(SignInStatus, Success, InternalError, Canceled)

    /// What the client reported when it started, for the log of a sign-in that goes wrong.
    struct InitStateDebug {
        bool isLocalUserAuthenticated = false;
        bool isClientAuthenticated = false;
        std::string state;
        std::string userId;

        std::string toString() const;
    };

    DesktopGooglePlayGamesBridge();

    void initialize(const KelvoConsent::Status& userConsent) override;
    bool isInitialized() const override { return activated; }
    bool isLoggedIn() const override { return authenticated; }
    /// Starts a fetch of the status, and answers the property at once.
    const IVariable<OnlinePlatformLoginStatus>& loginStatusProperty() override;
    Future<OnlinePlatformLoginStatus> logIn(const OnlinePlatformLoginParam& param) override;
    Future<OnlinePlatformLoginStatus> fetchLoginStatus() override;
    void logOut() override;

    const InitStateDebug& initState() const { return initState_; }

private:
    void authenticate();
    void onLoginAuthResult(SignInStatus status);
    Future<OnlinePlatformLoginStatus> refreshAccessToken();
    OnlinePlatformLoginStatus fromAccessToken(const std::string& code) const;
    void resolveLoginResult(const OnlinePlatformLoginStatus& status);
    void recordInitState();

    Variable<OnlinePlatformLoginStatus> loginStatus;
    std::optional<Promise<OnlinePlatformLoginStatus>> _loginStatusPr;
    std::optional<Promise<OnlinePlatformLoginStatus>> _fetchStatusPr;
    InitStateDebug initState_;
    std::string userId;
    bool activated = false;
    bool authenticated = false;
    Lifetime lifetime;
};

} // namespace Kelvo::Platform
