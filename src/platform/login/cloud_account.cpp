#include "platform/login/cloud_account.h"

#include "core/log.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/service_exception.h"
#include "framework/player_data/local_user_data_controller.h"
#include "platform/platform_controller.h"

namespace Kelvo::Platform {

namespace {

Future<> notSignedIn() {
    return futures::failure<Nothing>(InvalidOperationException("Nobody is signed in"));
}

/// Until it succeeds, or the player chooses otherwise.
Future<> saveTakenCopy() {
    return LocalUserDataController::instance().saveLocalUserData().asAny().recoverWith([](const ErrorPtr& error) {
        return ErrorHandler::handleError(error, ErrorResolution::Retry).flatmap([error](ErrorResolution answer) {
            return answer == ErrorResolution::Retry ? saveTakenCopy() : futures::failure<Nothing>(error);
        });
    });
}

} // namespace

Future<BackEndLoginResult> ICloudAccount::login(const BackEndLoginRequest& request) {
    BackEndLoginResult result;
    result.originalLoginRequest = request;
    result.sessionInfo = getCurrentUserSession();
    result.exception = PlatformController::isNetworkOnline()
                           ? ErrorPtr(KelvoServiceException::AUTH_CLOUD_BACKEND_UNINITIALIZED())
                           : ErrorPtr(KelvoServiceException::CMN_INTERNET_NOT_REACHED());
    LogUtil::logError("BackEndLogin Error Occured: " + result.dump(false));
    return futures::success(std::move(result));
}

const std::shared_ptr<ICloudAccount>& KelvoService::auth() {
    if (!account_)
        account_ = PlatformController::createCloudAccount();
    return account_;
}

Future<> SignedOutCloudAccount::loginByCache() {
    return notSignedIn();
}

Future<CloudSyncResult> SignedOutCloudAccount::syncPlayerData(bool) {
    return notSignedIn().map([] { return CloudSyncResult(); });
}

Future<> CloudSaveSync::syncCachedSignIn(const std::shared_ptr<ICloudAccount>& account) {
    const Future<CloudSyncResult> sync =
        account->loginByCache().flatmap([account] { return account->syncPlayerData(false); });
    return sync.map([](const CloudSyncResult& result) { return std::optional(result); })
        .recoverWith([](const ErrorPtr& error) {
            LogUtil::logError(error->message());
            return futures::success(std::optional<CloudSyncResult>());
        })
        .flatmap([](const std::optional<CloudSyncResult>& result) {
            const bool cloudWon = result && result->status == CloudSyncStatus::Conflicted &&
                                  result->resolution == CloudConflictResolution::DownloadCloud;
            if (!cloudWon)
                return futures::success();
            LocalUserDataController::instance().overwriteLocalUserData(result->cloudData);
            return saveTakenCopy();
        });
}

} // namespace Kelvo::Platform
