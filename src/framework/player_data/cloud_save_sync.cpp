#include "framework/player_data/cloud_save_sync.h"

#include "core/enum_names.h"
#include "core/errors.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "framework/errors/service_exception.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/player_data/player_save_service.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

using Result = SyncHandler::Result;
using State = Result::State;
using Reason = DataConflict::Reason;
using Resolution = DataConflict::Resolution;

const char* orNoException(const ErrorPtr& error) {
    return error ? error->message().c_str() : "No Exception";
}

/// Without a file, a document held all the same that no file has ever held (none of its writes has reached the disk)
/// is this device's progress, and is compared rather than replaced. One read from a file that has since been set aside
/// as damaged is not.
LocalUserDataPtr unwrittenLocalCopy() {
    LocalUserDataPtr held = LocalUserDataController::instance().getLocalUserData();
    return held && held->sourcePath().empty() ? held : nullptr;
}

} // namespace

Result Result::asSynced(LocalUserDataPtr data, bool isDownload) {
    return {std::move(data), {}, std::nullopt, isDownload ? State::SyncedDownload : State::SyncedUpload};
}

Result Result::asFailedWithException(ErrorPtr exception) {
    return {nullptr, std::move(exception), std::nullopt, State::FailedWithException};
}

Result Result::asConflict(DataConflict conflict, ErrorPtr exception) {
    return {nullptr, std::move(exception), std::move(conflict), State::Conflicted};
}

Result Result::fromResolvedConflict(const DataConflict& conflict, LocalUserDataPtr data) {
    switch (conflict.resolution) {
    case Resolution::LogOutAccount:
        return {std::move(data), KelvoServiceException::CLOUD_SAVE_CONFLICT_LOGIN_CANCELED(), conflict,
                State::Conflicted};
    case Resolution::DownloadCloud: return {std::move(data), {}, conflict, State::SyncedDownload};
    default: return {std::move(data), {}, conflict, State::SyncedUpload};
    }
}

bool Result::isConflicted(DataConflict& record) const {
    if (state != State::Conflicted || !conflict)
        return false;
    record = *conflict;
    return true;
}

bool Result::isSynced(LocalUserDataPtr& data) const {
    data = resultData;
    return (state == State::SyncedUpload || state == State::SyncedDownload) && resultData;
}

bool Result::isFaulted(ErrorPtr& error) const {
    error = exception;
    return state == State::FailedWithException;
}

Future<Result> Result::toFuture() const {
    return exception ? futures::failure<Result>(exception) : futures::success(*this);
}

Future<Result> SyncHandler::syncPlayerData(bool isLinkAccount) {
    if (!PlayerSaveService::cloud().isCloudLoggedIn()) {
        // A player who signed in and then lost the network has a cloud copy that this sync could not see.
        PlayerSaveService::instance().markCloudCopyUnseen();
        return futures::failure<Result>(KelvoServiceException::AUTH_USER_NOT_SIGNED_IN());
    }
    return fetchPlayerSaveData(isLinkAccount).map(onSyncResult);
}

Future<Result> SyncHandler::fetchPlayerSaveData(bool isLinkAccount) {
    const Promise<Result> promise;
    // Until this sync has compared the copies, a save does not upload over the cloud copy unseen: after a link that
    // signed in to another account, that copy may hold another machine's further progress.
    const bool wasUnseen = PlayerSaveService::instance().isCloudCopyUnseen();
    PlayerSaveService::instance().markCloudCopyUnseen();
    // A sync that failed has settled nothing: when the cloud's copy could not be written here, or this device's copy
    // could not be read, the cloud's is all there is of the progress, and a new game must not be uploaded over it.
    // A player who looked at both copies outside a link and kept this device's has settled it: the saves that follow
    // upload it, rather than leave the cloud's further copy to be offered again at every start. A link that the player
    // declines signs out instead.
    promise.future().onComplete([wasUnseen, isLinkAccount](const Validation<Result>& outcome) {
        const State state = outcome.hasException() ? State::FailedWithException : outcome.value().state;
        const bool keptThisCopy = state == State::Conflicted && !isLinkAccount && outcome.value().conflict &&
                                  outcome.value().conflict->resolution == DataConflict::Resolution::LogOutAccount;
        PlayerSaveService& service = PlayerSaveService::instance();
        if (state == State::FailedWithException)
            service.markCloudCopyUnseen();
        else if (state == State::SyncedUpload || state == State::SyncedDownload || keptThisCopy || !wasUnseen)
            service.markCloudCopySeen();
    });
    PlayerSaveService::cloud().fetchPlayerSaveData().onComplete(
        [promise, isLinkAccount](const Validation<LocalUserDataPtr>& fetched) {
            SyncHandler& sync = PlayerSaveService::Sync();
            // A copy whose records cannot be compared fails the sync, which must end: the start waits for it.
            const Future<Result> next = futures::exceptionToFailure([&] {
                return fetched.hasException() ? sync.resolveSyncFetchFailure(fetched.exception(), isLinkAccount)
                                              : sync.resolveSyncFetchSuccess(fetched.value(), isLinkAccount);
            });
            next.onComplete([promise](const Validation<Result>& outcome) {
                LogUtil::log(fmt::format("fetchPlayerSaveData: newResultVal.hasException: {}",
                                         outcome.hasException() ? "True" : "False"));
                if (outcome.hasException()) {
                    LogUtil::log("fetchPlayerSaveData: newResultVal.hasException: " + outcome.exception()->toString());
                    return promise.reject(outcome.exception());
                }
                promise.resolve(outcome.value());
            });
        });
    return promise.future();
}

Future<Result> SyncHandler::resolveSyncFetchFailure(const ErrorPtr& exception, bool isLinkAccount) {
    if (isKelvoErrorDef(exception, KelvoServiceException::cloud_save_player_data_not_found))
        return resolveSyncFetchSuccess(nullptr, isLinkAccount);
    return futures::success(Result::asFailedWithException(exception));
}

Future<Result> SyncHandler::resolveSyncFetchSuccess(const LocalUserDataPtr& cloud, bool isLinkAccount) {
    if (!LocalUserDataController::instance().isLocalUserDataExists())
        return resolveSyncFetchSuccess(unwrittenLocalCopy(), cloud, isLinkAccount);
    return readLocalCopy().flatmap([cloud, isLinkAccount](const LocalUserDataPtr& local) {
        return futures::exceptionToFailure(
            [&] { return PlayerSaveService::Sync().resolveSyncFetchSuccess(local, cloud, isLinkAccount); });
    });
}

/// The game's document stays the one that the controllers write to, so a document held already is compared through a
/// copy read from its file.
Future<LocalUserDataPtr> SyncHandler::readLocalCopy() {
    LocalUserDataController& save = LocalUserDataController::instance();
    return save.getLocalUserData() ? save.readSavedLocalUserData() : save.loadLocalUserData();
}

Future<Result> SyncHandler::resolveSyncFetchSuccess(const LocalUserDataPtr& local, const LocalUserDataPtr& cloud,
                                                    bool isLinkAccount) {
    if (local) {
        Reason reason = Reason::None;
        if (cloud && dataConflictSolver.hasConflict(*local, cloud.get(), reason))
            return resolveConflict(reason, local, cloud, isLinkAccount);
        const LocalUserDataPtr held = LocalUserDataController::instance().getLocalUserData();
        return futures::success(Result::asSynced(held ? held : local, false));
    }
    if (!cloud)
        return futures::failure<Result>(KelvoServiceException::CLOUD_SAVE_CONFLICT_UNKNOWN_RESOLUTION());
    return PlayerSaveService::Load().saveDataToLocal(cloud).map(
        [cloud](bool) { return Result::asSynced(cloud, true); });
}

Future<Result> SyncHandler::resolveConflict(Reason reason, const LocalUserDataPtr& local, const LocalUserDataPtr& cloud,
                                            bool isLinkAccount) {
    const DataConflict raised = DataConflict::raise(local, cloud, reason);
    const DataConflictSolver solver = dataConflictSolver;
    return dataConflictSolver.getConflictResolution(reason, local, cloud, isLinkAccount)
        .flatmap([raised, solver](Resolution resolution) {
            const DataConflict pending = raised.pendingResolve(resolution);
            return solver.tryResolvePendingConflict(pending)
                .map([pending](const DataConflict& record) {
                    LocalUserDataPtr winner;
                    return record.isResolved(winner) ? Result::fromResolvedConflict(record, winner)
                                                     : Result::asConflict(pending, {});
                })
                .recoverWith(
                    [pending](const ErrorPtr& error) { return futures::success(Result::asConflict(pending, error)); });
        })
        .recoverWith([raised](const ErrorPtr& error) { return futures::success(Result::asConflict(raised, error)); });
}

Result SyncHandler::onSyncResult(const Result& result) {
    switch (result.state) {
    case State::SyncedUpload:
    case State::SyncedDownload:
        if (result.resultData)
            LogUtil::log("<color=#50f19c> Player data synced </color>");
        else if (result.exception)
            PlayerSaveUI::showCloudError(result.exception);
        break;
    case State::FailedWithException:
        LogUtil::logError(std::string("Player data sync failed: ") + orNoException(result.exception));
        if (result.exception)
            PlayerSaveUI::showCloudError(result.exception);
        break;
    case State::Conflicted:
        if (result.conflict) {
            LogUtil::logError(fmt::format("Player data sync conflicted: {} - {}", enumName(result.conflict->reason),
                                          orNoException(result.conflict->exception)));
            if (result.conflict->exception)
                PlayerSaveUI::showCloudError(result.conflict->exception);
        } else if (result.exception) {
            PlayerSaveUI::showCloudError(result.exception);
        }
        break;
    case State::None:
        if (result.exception)
            PlayerSaveUI::showCloudError(result.exception);
        break;
    }
    return result;
}

Future<bool> LoadHandler::saveDataToLocal(const LocalUserDataPtr& data) {
    if (!data) {
        // The held document is never replaced by nothing.
        LogUtil::logError("PlayerSaveData is null");
        return futures::failure<bool>(ArgumentNullException("PlayerSaveData is null"));
    }
    LocalUserDataController& save = LocalUserDataController::instance();
    save.overwriteLocalUserData(data);
    return save.saveLocalUserData();
}

Future<LocalUserDataPtr> LoadHandler::loadFromCloud(bool promptResultDialogue) {
    Future<LocalUserDataPtr> fetched = PlayerSaveService::cloud().fetchPlayerSaveData();
    fetched.onSuccess([](const LocalUserDataPtr& copy) { PlayerSaveService::Load().saveDataToLocal(copy); });
    fetched.onFailure([](const ErrorPtr& error) { LogUtil::logError(error->message()); });
    if (promptResultDialogue)
        fetched.onComplete(
            [](const Validation<LocalUserDataPtr>& outcome) { PlayerSaveUI::displayLoadResult(outcome.exception()); });
    return fetched;
}

} // namespace ZuGameEngine
