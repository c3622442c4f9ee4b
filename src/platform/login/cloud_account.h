#pragma once

#include "core/futures/future.h"
#include "core/singleton.h"
#include "framework/player_data/local_user_data.h"
#include "platform/login/back_end_login.h"
#include "platform/namespaces.h"

#include <memory>

namespace Kelvo::Platform {

enum class CloudSyncStatus { Synced, Conflicted };
/// Which copy won a conflict.
enum class CloudConflictResolution { None, UploadLocal = 1, DownloadCloud = 2 };

struct CloudSyncResult {
    CloudSyncStatus status = CloudSyncStatus::Synced;
    CloudConflictResolution resolution = CloudConflictResolution::None;
    LocalUserDataPtr cloudData; ///< The cloud copy, when it won.
};

/// The player's account with the online service, which keeps a copy of the save.
class ICloudAccount {
public:
    virtual ~ICloudAccount() = default;

    /// Whether an earlier sign-in can be restored without asking the player.
    virtual bool isCachedSignInAvailable() const = 0;
    virtual Future<> loginByCache() = 0;
    /// Compares the local save with the cloud copy, and settles a conflict.
    virtual Future<CloudSyncResult> syncPlayerData(bool linkAccount) = 0;

    /// The sign-in as it stands; empty while nobody is signed in.
    virtual UserSessionInfo getCurrentUserSession() const { return UserSessionInfo::empty(); }
    /// Links the identity to the signed-in account, or signs in with it. The future always succeeds; a failure is
    /// in the result. Where there is no account service, that is the failure of its readiness.
    virtual Future<BackEndLoginResult> login(const BackEndLoginRequest& request);
    /// Signs out, forgetting the stored credentials when asked to.
    virtual void signOut(bool /*clearCredentials*/) {}

    /// The identities linked to the account, refreshed by every sign-in or link that leaves the player signed in.
    const IVariable<ExternalIdentityStatus>& externalIdentityStatus() const { return identities; }
    /// Removes every listener of the identities; their value stays.
    void clearCache() { identities.clear(); }

protected:
    void setExternalIdentityStatus(ExternalIdentityStatus status) { identities.setValue(std::move(status)); }

private:
    Variable<ExternalIdentityStatus> identities;
};

/// This platform's account: the service is ready at once, and nobody is signed in.
class SignedOutCloudAccount final : public ICloudAccount {
public:
    bool isCachedSignInAvailable() const override { return false; }
    Future<> loginByCache() override;
    Future<CloudSyncResult> syncPlayerData(bool linkAccount) override;
};

/// The one online account of the process. Until one is set, the platform's.
class KelvoService : public Singleton<KelvoService> {
public:
    const std::shared_ptr<ICloudAccount>& auth();
    void setAuth(std::shared_ptr<ICloudAccount> account) { account_ = std::move(account); }

private:
    std::shared_ptr<ICloudAccount> account_;
};

namespace CloudSaveSync {

/// Restores the cached sign-in and brings the local save and the cloud copy together. When the cloud copy wins, it
/// replaces the local save, and this completes once that has been written: a write that fails is put to the player,
/// with Retry, and tried again, as going on would later upload the old save over the cloud copy. A failed sign-in or
/// comparison is only logged. Fails only when the player chose a restart instead.
Future<> syncCachedSignIn(const std::shared_ptr<ICloudAccount>& account);

} // namespace CloudSaveSync

} // namespace Kelvo::Platform
