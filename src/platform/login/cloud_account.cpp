/*
 * Creates the account and the cloud store on demand, hands both to the player save service, and
 * brings the local save in line after a cached sign-in. `KelvoService` makes the two from one
 * account service, or uses an account that refuses every sign-in when there is none.
 * `CloudSaveSync` chains sign-in, sync and, where the cloud copy won, a local save that is
 * repeated for as long as the player chooses Retry.
 */
#include "platform/login/cloud_account.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/service_exception.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/player_data/player_save_service.h"
#include "platform/cloud/kv_cloud_save.h"
#include "platform/login/back_end_login_result.h"
#include "platform/login/kv_cloud_authentication.h"
#include "platform/platform_controller.h"

namespace Kelvo::Platform {

namespace {

// Looks at the network on each call, so the same request can fail with a different error once the
// connection changes.
ErrorPtr readinessError() {
    return PlatformController::isNetworkOnline() ? ErrorPtr(KelvoServiceException::AUTH_CLOUD_BACKEND_UNINITIALIZED())
                                                 : ErrorPtr(KelvoServiceException::CMN_INTERNET_NOT_REACHED());
}

} // namespace

// The id is given out only while the session counts as signed in, whatever id the session still
// holds.
std::string IBackEndLoginBridge::signedInPlayerId() const {
    const UserSessionInfo session = getCurrentUserSession();
    return session.signedIn ? session.userId : std::string();
}

Future<BackEndLoginResult> SignedOutCloudAccount::login(const BackEndLoginRequest& request) {
    BackEndLoginResult result;
    result.originalLoginRequest = request;
    result.sessionInfo = getCurrentUserSession();
    result.exception = readinessError();
    // Passing false keeps the access tokens out of the log.
    LogUtil::logError("BackEndLogin Error Occured: " + result.dump(false));
    return futures::success(std::move(result));
}

// Takes the path of `login`, so that the readiness error arrives inside a successful future here
// too.
Future<BackEndLoginResult> SignedOutCloudAccount::loginByCache() {
    return login(
        {BackEndIdentityProvider::Anonymous, {OnlinePlatformType::Unknown, "local_user", "local_user", {}, {}}});
}

bool SignedOutCloudAccount::isBackEndReady(ErrorPtr& exception) {
    exception = readinessError();
    return false;
}

// Unlike a sign-in, this fails the future itself, as the status has no place for an error.
Future<ExternalIdentityStatus> SignedOutCloudAccount::fetchExternalIdentityStatus() {
    return futures::failure<ExternalIdentityStatus>(readinessError());
}

// Makes only what is not yet there, so an account or store set beforehand is kept. The account
// comes first because the store is built with it.
void KelvoService::ensureCreated() {
    if (account_ && store_)
        return;
    const std::shared_ptr<AccountService> service = PlatformController::createAccountService();
    if (!account_) {
        if (service)
            account_ = std::make_shared<KvCloudAuthentication>(service);
        else
            account_ = std::make_shared<SignedOutCloudAccount>();
    }
    if (!store_)
        store_ = std::make_shared<KvCloudSave>(service, account_);
    connectCloudSave();
}

const std::shared_ptr<IBackEndLoginBridge>& KelvoService::auth() {
    ensureCreated();
    return account_;
}

const std::shared_ptr<ICloudSaveBridge>& KelvoService::cloud() {
    ensureCreated();
    return store_;
}

// Connects only once both halves exist; until then `ensureCreated` does it when it makes the other
// half.
void KelvoService::setAuth(std::shared_ptr<IBackEndLoginBridge> account) {
    account_ = std::move(account);
    if (store_)
        connectCloudSave();
}

void KelvoService::setCloud(std::shared_ptr<ICloudSaveBridge> store) {
    store_ = std::move(store);
    if (account_)
        connectCloudSave();
}

void KelvoService::connectCloudSave() const {
    PlayerSaveService::instance().setCloudServices(store_, account_);
}

Future<> CloudSaveSync::syncCachedSignIn(const std::shared_ptr<IBackEndLoginBridge>& account) {
    using Result = SyncHandler::Result;
    const Future<Result> sync = account->loginByCache().flatmap([](const BackEndLoginResult& signIn) {
        // A failed future needs an error, so a result that is neither linked nor carries an
        // exception counts as canceled.
        if (!signIn.isLinkedAndNoException())
            return futures::failure<Result>(signIn.exception ? signIn.exception
                                                             : ErrorPtr(KelvoServiceException::AUTH_CANCELED()));
        return PlayerSaveService::Sync().syncPlayerData(false);
    });
    // The optional gives the recovery a value that means "no result", so that a failed sign-in or
    // sync still completes the chain. The recovery stands before the last step on purpose: a
    // failure of `saveTakenCopy` passes on to the caller.
    return sync.map([](const Result& result) { return std::optional(result); })
        .recoverWith([](const ErrorPtr& error) {
            LogUtil::logError(error->message());
            return futures::success(std::optional<Result>());
        })
        .flatmap([](const std::optional<Result>& result) {
            DataConflict conflict;
            // The order of the tests matters: `conflict` is read only after `isConflicted` has
            // returned true for it.
            const bool cloudWon = result && result->isConflicted(conflict) &&
                                  conflict.resolution == DataConflict::Resolution::DownloadCloud && conflict.cloudData;
            if (!cloudWon)
                return futures::success();
            // The cloud copy has to be in place before the save starts, as `saveTakenCopy` takes
            // no data and writes what the controller holds.
            LocalUserDataController::instance().overwriteLocalUserData(conflict.cloudData);
            return saveTakenCopy();
        });
}

// Each Retry calls this again, with a new save and its own recovery, so the number of attempts has
// no limit. With another answer the future fails with the error of the last attempt, which the
// inner callback holds for that.
Future<> CloudSaveSync::saveTakenCopy() {
    return LocalUserDataController::instance().saveLocalUserData().asAny().recoverWith([](const ErrorPtr& error) {
        return ErrorHandler::handleError(error, ErrorResolution::Retry).flatmap([error](ErrorResolution answer) {
            return answer == ErrorResolution::Retry ? saveTakenCopy() : futures::failure<Nothing>(error);
        });
    });
}

ZU_SINGLETON_ACCESSORS(KelvoService)

} // namespace Kelvo::Platform
