#pragma once

#include "core/lifetime.h"
#include "platform/cloud/account_service.h"
#include "platform/login/cloud_account.h"

#include <map>
#include <vector>

namespace Kelvo::Platform {

namespace KvCloudAuthenticationUtil {
/// The account service's key of a provider; "Not Supported" beyond the known ones.
std::string toExternalIdentityKeysString(BackEndIdentityProvider provider);
/// Takes exactly the keys of the five identity platforms.
bool tryParseIdProviderKey(const std::string& key, BackEndIdentityProvider& provider);
bool isIdentityLinked(BackEndIdentityProvider provider, const std::vector<AccountIdentity>* identities);
/// The first identity of each provider; unknown keys and blank user ids are logged and left out.
ExternalIdentityStatus toExternalIdentityStatusStatus(const std::vector<AccountIdentity>* identities);
} // namespace KvCloudAuthenticationUtil

/// The sign-in with the online account service: again with the session kept on the machine, or with an identity
/// platform's token, which is linked to the account instead when someone is signed in already. One sign-in or link
/// runs per provider at a time, and callers that come meanwhile share its outcome.
///
/// The service is reached only once the engine's cloud services have started; until then it counts as absent.
class KvCloudAuthentication final : public IBackEndLoginBridge {
public:
    explicit KvCloudAuthentication(std::shared_ptr<AccountService> service);

    Future<BackEndLoginResult> login(const BackEndLoginRequest& request) override;
    Future<BackEndLoginResult> loginByCache() override;
    bool isCachedLoginFlowAvailable() override;
    bool isBackEndLoggedIn() override;
    bool isBackEndReady(ErrorPtr& exception) override;
    Future<ExternalIdentityStatus> fetchExternalIdentityStatus() override;
    UserSessionInfo getCurrentUserSession() const override;
    void signOut(bool clearCredentials) override;

private:
    AccountService* service() const;
    Promise<BackEndLoginResult> ensureLoginPromise(BackEndIdentityProvider provider, bool& isNew);
    void doLinkOrSignIn(const BackEndLoginRequest& request);
    bool isInitialized(ErrorPtr& exception) const;
    bool isInitializedAndLoggedIn(ErrorPtr& exception) const;
    bool isUserLoginInfoCached() const;
    Future<Nothing> signInByIdProvider(const BackEndLoginRequest& request);
    Future<Nothing> linkByIdProvider(const BackEndLoginRequest& request);
    static ErrorPtr translateException(const ErrorPtr& exception, const BackEndLoginRequest& request);
    void resolveLinkResult(bool isLinkingSuccessful, const BackEndLoginRequest& request, const ErrorPtr& exception);
    Future<ExternalIdentityStatus> fetchExternalIdentityStatusAsync();

    std::shared_ptr<AccountService> service_;
    /// At most one per provider; a completed one holds the last outcome. Everything here runs on the main thread.
    std::map<BackEndIdentityProvider, Promise<BackEndLoginResult>> loginPromises;
    Lifetime lifetime;
};

} // namespace Kelvo::Platform
