/*
 * Links an identity platform's token to the online account, runs the save sync that follows, and
 * turns each ending into popups, analytics events, a restart or an undone link. linkBackEnd
 * narrows linkAndSync, which logs in through the auth service and hands a login without an
 * exception to onBackendLoginSuccess. There the sync's future gets one handler for its failure and
 * one for its result. Those handlers carry the side effects, while linkAndSync works out the
 * caller's answer separately from the same sync result. The dialogs at the end are plain functions
 * that a caller uses once it has the outcome.
 */
#include "platform/login/link_handler.h"

#include "core/enum_names.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/service_exception.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/player_data/player_save_service.h"
#include "framework/services/deployment_stage.h"
#include "framework/statistics/statistics_controller.h"
#include "platform/analytics/analytics_controller.h"
#include "platform/login/back_end_login_result.h"
#include "platform/login/cloud_account.h"
#include "platform/login/online_platform_service.h"

#include <fmt/core.h>

namespace Kelvo::Platform {
namespace {

using State = SyncHandler::Result::State;

constexpr const char* linkedFeatureId = "linkAccountLinked";

OnlinePlatformType platformTypeOf(BackEndIdentityProvider provider) {
    return KvCloudAuthenticationUtil::toOnlinePlatFromType(provider);
}

/// The player kept the device's save: the account that holds the other copy is let go again.
void signOutAndUnlink(OnlinePlatformType platformType) {
    // The argument is `clearCredentials`: without it a later cached login could return to the
    // account that the player has just turned down.
    KelvoService::instance().auth()->signOut(true);
    OnlinePlatformService::instance().unlinkAccount(platformType);
}

// Runs when the sync's future itself fails; a result that merely carries an exception goes to
// onSynced instead. Only a service exception brings up a popup, and only the cancelled conflict
// undoes the link.
void onSyncFailed(const ErrorPtr& exception, OnlinePlatformType platformType) {
    const KelvoServiceException* serviceError = isKelvoServiceException(exception);
    LogUtil::log(fmt::format("onBackendLoginSuccess: {}", serviceError ? "True" : "False"));
    if (serviceError) {
        // The player can always close it and play on.
        ErrorHandler::showErrorPopup(exception, ErrorResolution::Ignore).onFailure([](const ErrorPtr&) {});
        LogUtil::logError(serviceError->errorCode().ToMessageWithCode());
        if (isErrorDef(*serviceError, KelvoServiceException::cloud_save_conflict_login_canceled))
            signOutAndUnlink(platformType);
    }
    // Stands outside the branch, so failures that are not service errors are reported as well.
    AnalyticsController::instance().sendAccountSyncFailedEvent({exception->message()});
}

// Shared by the two ways in which the cloud copy takes over: a finished download, and a held copy
// whose repeated write succeeded.
void restartFromTakenCopy() {
    AnalyticsController::instance().sendAccountSyncedEvent({});
    StatisticsController::instance().useFeature(linkedFeatureId, 1, false);
    // The handler takes no answer, so the game restarts whichever way the dialog ends; the running
    // session still works on the records from before the download.
    PlayerSaveUI::showRestartGameConfirmation().onComplete([] { GameStateMachine::instance().restartGame(); });
}

// The order of the cases matters: a download restarts the game, any other state but a conflict
// needs nothing here, and a held cloud copy is dealt with before the conflict is reported as one.
void onSynced(const SyncHandler::Result& result, OnlinePlatformType platformType) {
    LogUtil::log(fmt::format("onBackendLoginSuccess onSuccess: {}", enumName(result.state)));
    // A download without data does not restart the game; it leaves at the next check, since its
    // state is not Conflicted.
    if (result.state == State::SyncedDownload && result.resultData)
        return restartFromTakenCopy();
    if (result.state != State::Conflicted)
        return;
    // The cloud copy was taken and is held, but could not be written. Going on would leave the game on this machine's
    // records, and nothing played would be kept: as at the start, the write is repeated until it holds, and the game
    // starts again, from the cloud copy or, should the player give up, from the file as it is.
    if (result.conflict && result.conflict->resolution == DataConflict::Resolution::DownloadCloud &&
        result.conflict->cloudData) {
        CloudSaveSync::saveTakenCopy().onComplete([](const Validation<Nothing>& written) {
            // When the write is given up the game restarts at once, without the dialog, the synced
            // event or the feature count, because the cloud copy did not replace the save.
            if (written.hasException())
                return GameStateMachine::instance().restartGame();
            restartFromTakenCopy();
        });
        // Leaves before the conflict event and the error popup below, which are for conflicts that
        // ended without a cloud copy to write.
        return;
    }
    // The record may be absent although the state is Conflicted; then only the event is skipped,
    // and the exception is still handled.
    if (result.conflict)
        AnalyticsController::instance().sendAccountSyncConflictedEvent(
            {std::string(enumName(result.conflict->reason)), std::string(enumName(result.conflict->resolution))});
    const KelvoServiceException* serviceError = isKelvoServiceException(result.exception);
    if (!serviceError) {
        if (result.exception)
            LogUtil::logException(result.exception);
        return;
    }
    // The restart hangs on the popup's completion, while the log and the sign-out below do not
    // wait for it.
    ErrorHandler::showErrorPopup(result.exception, ErrorResolution::SoftRestart).onComplete([] {
        GameStateMachine::instance().restartGame();
    });
    LogUtil::logError(serviceError->errorCode().ToMessageWithCode());
    // Other service errors also restart the game, but with the link left in place.
    if (isErrorDef(*serviceError, KelvoServiceException::cloud_save_conflict_login_canceled))
        signOutAndUnlink(platformType);
}

} // namespace

// Drops `syncException`: a sync that ended in FailedWithException looks like a plain link here, so
// a caller that must tell the player about it needs linkAndSync.
Future<BackEndLoginResult> LinkHandler::linkBackEnd(BackEndIdentityProvider platform,
                                                    const PlatformAccessToken& accessToken) {
    return linkAndSync(platform, accessToken).map([](const LinkOutcome& outcome) { return outcome.result; });
}

Future<LinkHandler::LinkOutcome> LinkHandler::linkAndSync(BackEndIdentityProvider platform,
                                                          const PlatformAccessToken& accessToken) {
    const BackEndLoginRequest request(platform, accessToken);
    // The request is captured by value because the login may finish after this function has
    // returned.
    return KelvoService::instance().auth()->login(request).flatmap([request](const BackEndLoginResult& linked) {
        if (linked.hasException()) {
            LogUtil::log("val.hasException: True");
            onBackendLoginFailed(request, linked.exception);
            // A refused login still succeeds the future, with the failure inside
            // `result.exception`; callers have to look there as well as at the future.
            return futures::success(LinkOutcome{linked, {}});
        }
        return onBackendLoginSuccess(linked).map([linked](const SyncHandler::Result& synced) {
            DataConflict record;
            const bool conflicted = synced.isConflicted(record);
            LogUtil::log(fmt::format("sync data result: isConflicted: {},  resolution: {}",
                                     conflicted ? "True" : "False", enumName(record.resolution)));
            // The player chose to leave the account, so the copy of the login result is marked not
            // linked and carries the sync's exception as its own. `syncException` stays empty, as
            // it is meant for links that stand. The sign-out itself happens in onSynced.
            if (conflicted && record.resolution == DataConflict::Resolution::LogOutAccount) {
                BackEndLoginResult declined = linked;
                declined.requestPlatformLinked = false;
                declined.exception = synced.exception;
                return LinkOutcome{declined, {}};
            }
            // A cloud copy that could not be fetched leaves the link as it is, and the player is told why.
            return LinkOutcome{linked, synced.state == State::FailedWithException ? synced.exception : ErrorPtr()};
        });
    });
}

Future<SyncHandler::Result> LinkHandler::onBackendLoginSuccess(const BackEndLoginResult& result) {
    // Having no exception is not enough, the platform must be linked too. With
    // `requestPlatformLinked` false and no exception, onBackendLoginFailed returns without an
    // event and the future fails with AUTH_UNEXPECTED.
    if (!result.requestPlatformLinked || result.exception) {
        onBackendLoginFailed(result.originalLoginRequest, result.exception);
        return futures::failure<SyncHandler::Result>(
            result.exception ? result.exception : ErrorPtr(KelvoServiceException::AUTH_UNEXPECTED({})));
    }
    // Sent before the sync starts, so a link is counted even when its sync fails.
    AnalyticsController::instance().sendAccountLinkedEvent(
        {std::string(enumName(result.originalLoginRequest.identityProvider))});
    const OnlinePlatformType platformType = platformTypeOf(result.originalLoginRequest.identityProvider);
    return PlayerSaveService::Sync()
        .syncPlayerData(true)
        .onFailure([platformType](const ErrorPtr& exception) { onSyncFailed(exception, platformType); })
        .onSuccess([platformType](const SyncHandler::Result& synced) { onSynced(synced, platformType); });
}

void LinkHandler::onBackendLoginFailed(const BackEndLoginRequest&, const ErrorPtr& exception) {
    if (!exception)
        return;
    // Being offline is logged as a warning and sent under a fixed name, where other failures send
    // their own message.
    if (isKelvoErrorDef(exception, KelvoServiceException::cmn_internet_not_reached)) {
        LogUtil::logWarning("PlayerSaveService_LinkHandler: onLoginFailed Suppressed no internet Exception case");
        AnalyticsController::instance().sendAccountLinkFailedEvent({"cmn_internet_not_reached"});
        return;
    }
    AnalyticsController::instance().sendAccountLinkFailedEvent({exception->message()});
    LogUtil::logException(exception);
}

} // namespace Kelvo::Platform

namespace ZuGameEngine::PlayerSaveUI {

Future<int> showRestartGameConfirmation() {
    return showConfirmation(cloud_save_RestartGame_Title, LocalizationKey(cloud_save_RestartGame_Message).localized());
}

namespace {

/// Only tells the player; nothing waits for the answer. A restart takes away the notice that is still up or waiting,
/// as when a link has brought the cloud's copy and the game starts again from it, and that failure is expected.
void showNotice(const std::string& titleKey, const std::string& message) {
    showConfirmation(titleKey, message).onFailure([](const ErrorPtr&) {});
}

} // namespace

void showLinkResult(const Kelvo::Platform::BackEndLoginResult& result, const ErrorPtr& exception) {
    // The separate exception goes first: with a standing link and a failed sync,
    // `result.exception` is empty and `exception` is set, so the player sees the error and not the
    // success notice.
    const ErrorPtr failure = exception ? exception : result.exception;
    if (isKelvoErrorDef(failure, KelvoServiceException::auth_id_provider_already_linked_by_user))
        return;
    if (failure) {
        const KelvoServiceException* serviceError = isKelvoServiceException(failure);
        // Only service errors have a coded message to show; for others the player gets a general
        // text, not the exception's own.
        const std::string message = serviceError
                                        ? serviceError->errorCode().ToMessageWithCode(serviceError->appendMessage())
                                        : LocalizationKey(CLOUD_SAVE_UNKNOWN_ERROR_MESSAGE).localized();
        showNotice(CLOUD_SAVE_ERROR_TITLE, message);
        return;
    }
    std::string message = LocalizationKey(CLOUD_SYNC_SUCCESS_MESSAGE).localized();
    // On stages other than Production the result's dump follows on a new line.
    if (DeploymentStage::type() != DeploymentStageType::Production)
        message += "\n" + result.dump(false);
    showNotice(CLOUD_SYNC_SUCCESS_TITLE, message);
}

} // namespace ZuGameEngine::PlayerSaveUI
