#pragma once

#include "core/error_ptr.h"
#include "core/futures/fwd.h"
#include "core/variable.h"
#include "platform/login/cloud_account.h"
#include "platform/login/online_platform.h"

namespace Kelvo::Platform {

/// An identity platform on this machine: a sign-in answers at once, as the test has set it up.
template <class Interface>
class LocalSignInBridge : public Interface {
public:
    explicit LocalSignInBridge(OnlinePlatformType type) : status(OnlinePlatformLoginStatus::logout(type)), type(type) {}

    void initialize(const KelvoConsent::Status&) override { initialized = true; }
    bool isInitialized() const override { return initialized; }
    bool isLoggedIn() const override { return status.getValue().isLoggedIn; }
    const IVariable<OnlinePlatformLoginStatus>& loginStatusProperty() override { return status; }
    Future<OnlinePlatformLoginStatus> logIn(const OnlinePlatformLoginParam&) override;
    void logOut() override {
        ++logOuts;
        status.setValue(OnlinePlatformLoginStatus::logout(type));
    }

    /// Empty: the player turns the sign-in down.
    std::string userId;
    int logIns = 0;
    int logOuts = 0;

private:
    Variable<OnlinePlatformLoginStatus> status;
    OnlinePlatformType type;
    bool initialized = false;
};

// Made for these two in the support source, which keeps the futures out of this header.
extern template class LocalSignInBridge<IKvFacebookBridge>;
extern template class LocalSignInBridge<IKvGooglePlayGamesBridge>;

using LocalFacebookBridge = LocalSignInBridge<IKvFacebookBridge>;

class LocalGooglePlayGamesBridge final : public LocalSignInBridge<IKvGooglePlayGamesBridge> {
public:
    LocalGooglePlayGamesBridge() : LocalSignInBridge(OnlinePlatformType::GooglePlayGames) {}
    Future<OnlinePlatformLoginStatus> fetchLoginStatus() override;
};

/// An online account kept in memory. Signed in from the start unless told otherwise; a link is refused for an
/// identity the account holds already.
class LocalCloudAccount final : public IBackEndLoginBridge {
public:
    explicit LocalCloudAccount(std::string playerId = "player-0123456789", bool signedIn = true);

    Future<BackEndLoginResult> login(const BackEndLoginRequest& request) override;
    Future<BackEndLoginResult> loginByCache() override;
    bool isCachedLoginFlowAvailable() override { return signedIn; }
    bool isBackEndLoggedIn() override { return signedIn; }
    bool isBackEndReady(ErrorPtr& exception) override;
    Future<ExternalIdentityStatus> fetchExternalIdentityStatus() override;
    UserSessionInfo getCurrentUserSession() const override;
    void signOut(bool clearCredentials) override;

    std::string playerId;
    bool signedIn;
    int links = 0;
    int signOuts = 0;

private:
    ExternalIdentityStatus::Entries linked;
};

/// A cloud store kept in memory, for whoever is signed in to the account beside it.
class LocalCloudSave final : public ICloudSaveBridge {
public:
    explicit LocalCloudSave(std::shared_ptr<ICloudSignIn> signIn) : signIn(std::move(signIn)) {}

    Future<CloudPlayerSaveResult> savePlayerData(const CloudPlayerSaveRequest& request) override;
    Future<CloudPlayerSaveFetchResult> fetchPlayerData() override;
    bool isCloudReady(ErrorPtr& exception) override;

    /// The stored text; empty for none.
    std::string stored;
    /// When set, every call fails with it.
    ErrorPtr failure;
    int saves = 0;
    int fetches = 0;

private:
    std::shared_ptr<ICloudSignIn> signIn;
};

} // namespace Kelvo::Platform
