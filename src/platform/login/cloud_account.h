#pragma once

#include "core/futures/fwd.h"
#include "core/variable.h"
#include "framework/player_data/cloud_save_bridge.h"
#include "platform/login/back_end_login.h"
#include "platform/namespaces.h"

#include <memory>

namespace Kelvo::Platform {

/// The player's account with the online service, which keeps the cloud copy of the save. Every sign-in or link
/// answers with a result in a future that always succeeds; a failure travels inside the result.
class IBackEndLoginBridge : public ICloudSignIn {
public:
    /// Links the identity to the signed-in account, or signs in with it. At most one runs per provider; a caller that
    /// comes while one runs shares its future.
    virtual Future<BackEndLoginResult> login(const BackEndLoginRequest& request) = 0;
    /// Signs in again with the session kept on the machine; "auth_canceled" when none is kept.
    virtual Future<BackEndLoginResult> loginByCache() = 0;
    /// Whether an earlier sign-in can be restored without asking the player.
    virtual bool isCachedLoginFlowAvailable() = 0;
    bool isBackEndLoggedIn() override = 0;
    virtual bool isBackEndReady(ErrorPtr& exception) = 0;
    /// The identities linked to the signed-in account, which also become `externalIdentityStatus`.
    virtual Future<ExternalIdentityStatus> fetchExternalIdentityStatus() = 0;
    /// The sign-in as it stands; empty while nobody is signed in.
    virtual UserSessionInfo getCurrentUserSession() const = 0;
    /// Signs out, forgetting the credentials kept on the machine when asked to.
    virtual void signOut(bool clearCredentials) = 0;

    /// Refreshed by every sign-in or link that leaves the player signed in, and by every fetch.
    const IVariable<ExternalIdentityStatus>& externalIdentityStatus() const { return identities; }
    /// Removes every listener of the identities; their value stays.
    void clearCache() { identities.clear(); }

    std::string signedInPlayerId() const override;

protected:
    void setExternalIdentityStatus(ExternalIdentityStatus status) { identities.setValue(std::move(status)); }

private:
    Variable<ExternalIdentityStatus> identities;
};

/// The account of a game that names no account service: nobody is ever signed in.
class SignedOutCloudAccount final : public IBackEndLoginBridge {
public:
    Future<BackEndLoginResult> login(const BackEndLoginRequest& request) override;
    Future<BackEndLoginResult> loginByCache() override;
    bool isCachedLoginFlowAvailable() override { return false; }
    bool isBackEndLoggedIn() override { return false; }
    bool isBackEndReady(ErrorPtr& exception) override;
    Future<ExternalIdentityStatus> fetchExternalIdentityStatus() override;
    UserSessionInfo getCurrentUserSession() const override { return UserSessionInfo::empty(); }
    void signOut(bool) override {}
};

/// The online account and its cloud store, made together on first use, for the whole process. Where the deployment
/// names a server they talk to it; otherwise nobody signs in and nothing reaches a cloud.
class KelvoService {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static KelvoService& instance();
    static bool hasInstance();

    KelvoService() = default;
    KelvoService(const KelvoService&) = delete;
    KelvoService& operator=(const KelvoService&) = delete;

    const std::shared_ptr<IBackEndLoginBridge>& auth();
    const std::shared_ptr<ICloudSaveBridge>& cloud();
    /// Puts other kinds in place, for the cloud save too.
    void setAuth(std::shared_ptr<IBackEndLoginBridge> account);
    void setCloud(std::shared_ptr<ICloudSaveBridge> store);

private:
    void ensureCreated();
    void connectCloudSave() const;

    std::shared_ptr<IBackEndLoginBridge> account_;
    std::shared_ptr<ICloudSaveBridge> store_;
};

namespace CloudSaveSync {

/// Restores the cached sign-in and brings the local save and the cloud copy together. When the cloud copy won but
/// could not be written, it replaces the local save here, and this completes once that has been written: a write that
/// fails is put to the player, with Retry, and tried again, as going on would later upload the old save over the
/// cloud copy. A failed sign-in or sync is only logged. Fails only when the player chose a restart instead.
Future<> syncCachedSignIn(const std::shared_ptr<IBackEndLoginBridge>& account);

/// Writes the held save until the write holds, putting each failure to the player with Retry. Fails only when the
/// player chose otherwise.
Future<> saveTakenCopy();

} // namespace CloudSaveSync

} // namespace Kelvo::Platform
