/*
 * Finds out how the device's save and the cloud copy differ, picks a way to settle it and carries
 * that out. hasConflict names the first difference as a reason, getConflictResolution turns the
 * reason into a resolution, asking the player where needed, and tryResolvePendingConflict passes a
 * record with both to the matching resolve_ method. The solver keeps no state of its own: reason,
 * choice, outcome and error all travel in the DataConflict. A failure may arrive as a failed
 * future or as a record that carries an exception, so callers have to look at both.
 */
#include "framework/player_data/data_conflict.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/time/date_time.h"
#include "framework/errors/service_exception.h"
#include "framework/player_data/cloud_save_result.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/player_save_service.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

using Reason = DataConflict::Reason;
using Resolution = DataConflict::Resolution;
using State = DataConflict::ResolutionState;

/// The account's id in the profile; absent when the copy has none.
std::optional<std::string> accountIdOf(const LocalUserData& data) {
    const Json* profile = data.getSingletonRecord("profile");
    const Json* userId = profile && profile->isObject() ? profile->find("userId") : nullptr;
    // A null id counts as a missing one. Two copies without an id therefore compare as equal,
    // while a copy with an id and one without it belong to different accounts.
    if (!userId || userId->isNull())
        return std::nullopt;
    return userId->asText();
}

// A copy without the login record counts as zero logins, so it loses to one that has any.
int loginCountOf(const LocalUserData& data) {
    const Json* record = data.getSingletonRecord("dailyLoginRecord");
    return record && record->isObject() ? record->getInt("loginCount") : 0;
}

} // namespace

DataConflict DataConflict::raise(LocalUserDataPtr local, LocalUserDataPtr cloud, Reason reason) {
    DataConflict conflict;
    conflict.reason = reason;
    conflict.localData = std::move(local);
    conflict.cloudData = std::move(cloud);
    return conflict;
}

// Only notes the choice. The reason and both copies stay in the record, because
// tryResolvePendingConflict needs them to act on it.
DataConflict DataConflict::pendingResolve(Resolution chosen) const {
    DataConflict next = *this;
    next.resolution = chosen;
    next.resolutionState = State::Pending;
    return next;
}

DataConflict DataConflict::resolved(Resolution chosen, LocalUserDataPtr data) const {
    DataConflict next = *this;
    next.resolution = chosen;
    next.resolutionState = State::Resolved;
    next.resolveResult = std::move(data);
    return next;
}

// Setting the exception also makes toFuture fail for this record and for every copy made from it.
DataConflict DataConflict::resolveWithError(Resolution chosen, ErrorPtr error) const {
    DataConflict next = *this;
    next.resolution = chosen;
    next.resolutionState = State::ResolveWithException;
    next.exception = std::move(error);
    return next;
}

// Writes to `data` even when it answers false, so the caller's pointer may be null afterwards. A
// record in the Resolved state without a winning copy is not counted as resolved.
bool DataConflict::isResolved(LocalUserDataPtr& data) const {
    data = resolveResult;
    return resolutionState == State::Resolved && resolveResult;
}

Future<DataConflict> DataConflict::toFuture() const {
    // The exception alone decides, not the state: a record that is still pending but has no
    // exception gives a successful future.
    return exception ? futures::failure<DataConflict>(exception) : futures::success(*this);
}

// The checks run in order of weight and the first difference decides. With 12 local logins against
// 10 in the cloud the answer is LocalPlayTimeLonger, even if the cloud copy is newer and has more
// play time. `reason` is set on every path, to None when the copies agree.
bool DataConflictSolver::hasConflict(const LocalUserData& local, const LocalUserData* cloud, Reason& reason) const {
    if (!cloud) {
        reason = Reason::CloudSaveDataNotFound;
        return true;
    }
    // Has to come before the measures of progress, which mean nothing between two accounts.
    if (accountIdOf(local) != accountIdOf(*cloud)) {
        reason = Reason::UserNameNotEqual;
        return true;
    }
    const int localLogins = loginCountOf(local);
    const int cloudLogins = loginCountOf(*cloud);
    LogUtil::log(fmt::format("localLoginCount:{}, cloudLoginCount:{}", localLogins, cloudLogins));
    if (localLogins != cloudLogins) {
        reason = localLogins < cloudLogins ? Reason::CloudPlayTimeLonger : Reason::LocalPlayTimeLonger;
        return true;
    }
    // Works in one direction only: a newer cloud copy is a conflict, a newer local copy goes on to
    // the play time. With equal logins, a later local time and 500 against 600 seconds played, the
    // result is still CloudPlayTimeLonger.
    if (local.timestamp() < cloud->timestamp()) {
        reason = Reason::CloudPlayTimeLonger;
        return true;
    }
    const std::uint64_t localPlayTime = local.totalPlayTime();
    const std::uint64_t cloudPlayTime = cloud->totalPlayTime();
    LogUtil::log(
        fmt::format("localTotalPlayTime:{}, cloudTotalPlayTime:{}, localTotalPlayTime < cloudTotalPlayTime: {}",
                    localPlayTime, cloudPlayTime, localPlayTime < cloudPlayTime ? "True" : "False"));
    if (localPlayTime != cloudPlayTime) {
        reason = localPlayTime < cloudPlayTime ? Reason::CloudPlayTimeLonger : Reason::LocalPlayTimeLonger;
        return true;
    }
    reason = Reason::None;
    return false;
}

// A missing cloud copy may be overwritten too, as there is nothing to lose. Copies of two accounts
// never may, however far the local one is, since hasConflict reports the account before it counts
// logins.
bool DataConflictSolver::canOverwriteCloudData(const LocalUserData& local, const LocalUserData* cloud) const {
    Reason reason = Reason::None;
    return !hasConflict(local, cloud, reason) || reason == Reason::LocalPlayTimeLonger ||
           reason == Reason::CloudSaveDataNotFound;
}

// None has no error of its own and ends in the unknown-resolution one, so call this only for a
// real conflict.
ErrorPtr DataConflictSolver::reasonToException(Reason reason) {
    switch (reason) {
    case Reason::LocalPlayTimeLonger: return KelvoServiceException::CLOUD_SAVE_CONFLICT_LOCAL_PLAY_TIME_LONGER();
    case Reason::CloudPlayTimeLonger: return KelvoServiceException::CLOUD_SAVE_CONFLICT_CLOUD_PLAY_TIME_LONGER();
    case Reason::CloudSaveDataNotFound: return KelvoServiceException::CLOUD_SAVE_PLAYER_DATA_NOT_FOUND();
    case Reason::VersionConflict: return KelvoServiceException::CLOUD_SAVE_CONFLICT_VERSION_BELOW_MIN();
    case Reason::UserNameNotEqual: return KelvoServiceException::CLOUD_SAVE_CONFLICT_USER_NAME_NOT_EQUAL();
    case Reason::None: break;
    }
    return KelvoServiceException::CLOUD_SAVE_CONFLICT_UNKNOWN_RESOLUTION();
}

// Only chooses; nothing is saved or loaded until the choice goes through
// tryResolvePendingConflict.
Future<Resolution> DataConflictSolver::getConflictResolution(Reason reason, const LocalUserDataPtr& local,
                                                             const LocalUserDataPtr& cloud, bool isLinkAccount) const {
    switch (reason) {
    case Reason::LocalPlayTimeLonger:
    case Reason::CloudSaveDataNotFound: return futures::success(Resolution::UploadLocal);
    case Reason::CloudPlayTimeLonger:
    case Reason::UserNameNotEqual:
        // Turning down the cloud copy means logging out, not uploading: in both cases the local
        // save must not replace the cloud one.
        return PlayerSaveUI::showSaveConflictSelectionUI(local, cloud, isLinkAccount).map([](bool takeCloud) {
            return takeCloud ? Resolution::DownloadCloud : Resolution::LogOutAccount;
        });
    case Reason::VersionConflict: return futures::success(Resolution::ShowVersionConflictDialog);
    case Reason::None: break;
    }
    return futures::success(Resolution::None);
}

Future<DataConflict> DataConflictSolver::tryResolvePendingConflict(const DataConflict& conflict) const {
    // With nothing to settle, nothing chosen or everything done, the record comes back as it is
    // and neither save is touched. This makes it harmless to pass in a record that is already
    // resolved.
    if (conflict.reason == Reason::None || conflict.resolution == Resolution::None ||
        conflict.resolutionState == State::Resolved)
        return futures::success(conflict);
    switch (conflict.resolution) {
    case Resolution::UploadLocal: return resolve_UploadLocal_Force(conflict);
    case Resolution::DownloadCloud: return resolve_DownloadCloud(conflict);
    // No dialog is opened here. The record goes back unchanged, and its resolution tells the
    // caller what to show.
    case Resolution::ShowVersionConflictDialog: return futures::success(conflict);
    case Resolution::LogOutAccount: return resolve_LogOutAccount(conflict);
    case Resolution::None: break;
    }
    // Reached only by a value outside the enumerators, as None has returned above.
    return conflict
        .resolveWithError(conflict.resolution, KelvoServiceException::CLOUD_SAVE_CONFLICT_UNKNOWN_RESOLUTION())
        .toFuture();
}

// Skips the conflict check, which would find the very conflict being settled. The save call is not
// given conflict.localData; that copy is only reported as the winner.
Future<DataConflict> DataConflictSolver::resolve_UploadLocal_Force(const DataConflict& conflict) const {
    using enum SaveOption;
    return PlayerSaveService::instance()
        .savePlayerDataAsync(Local | Cloud | NotRequireCloudConflictCheck)
        .map([conflict](const CloudPlayerSaveResult& saved) {
            // A save that reports an exception still gives a successful future here, with the
            // error inside the record.
            return saved.exception ? conflict.resolveWithError(Resolution::UploadLocal, saved.exception)
                                   : conflict.resolved(Resolution::UploadLocal, conflict.localData);
        });
}

Future<DataConflict> DataConflictSolver::resolve_DownloadCloud(const DataConflict& conflict) const {
    LogUtil::log("resolve_DownloadCloud");
    // The record is captured by value, since the caller's reference may be gone by the time the
    // save has finished.
    return PlayerSaveService::Load().saveDataToLocal(conflict.cloudData).map([conflict](bool) {
        return conflict.resolved(Resolution::DownloadCloud, conflict.cloudData);
    });
}

// Does not log out by itself. It ends in a failed future whose login-canceled error tells the
// caller that the player backed out.
Future<DataConflict> DataConflictSolver::resolve_LogOutAccount(const DataConflict& conflict) const {
    LogUtil::log("resolve_LogOutAccount");
    return conflict
        .resolveWithError(Resolution::LogOutAccount, KelvoServiceException::CLOUD_SAVE_CONFLICT_LOGIN_CANCELED())
        .toFuture();
}

} // namespace ZuGameEngine
