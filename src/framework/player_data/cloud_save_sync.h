#pragma once

#include "framework/player_data/data_conflict.h"

namespace ZuGameEngine {

/// Brings this device's save and the cloud copy together after a sign-in: the cloud copy comes down to a device that
/// has none, the local one stays in charge when the cloud has none or they agree, and a disagreement is settled by
/// uploading, by asking the player, or by ending with the error that makes a link sign out again.
///
/// Two syncs may run at once; a sync keeps no state of its own. Whatever document the game holds stays held: the
/// comparison reads the saved file into a copy of its own.
class SyncHandler {
public:
    struct Result {
        enum class State { None, SyncedUpload, SyncedDownload, FailedWithException, Conflicted };
        BOOST_DESCRIBE_NESTED_ENUM(State, None, SyncedUpload, SyncedDownload, FailedWithException, Conflicted)

        LocalUserDataPtr resultData; ///< The copy now in charge.
        ErrorPtr exception;
        std::optional<DataConflict> conflict;
        State state = State::None;

        static Result asSynced(LocalUserDataPtr data, bool isDownload);
        static Result asFailedWithException(ErrorPtr exception);
        static Result asConflict(DataConflict conflict, ErrorPtr exception);
        static Result fromResolvedConflict(const DataConflict& conflict, LocalUserDataPtr data);

        bool isConflicted(DataConflict& record) const;
        bool isSynced(LocalUserDataPtr& data) const;
        bool isFaulted(ErrorPtr& error) const;
        Future<Result> toFuture() const;
    };

    /// Fails with "auth_user_not_signed_in" when no account is signed in.
    Future<Result> syncPlayerData(bool isLinkAccount);
    /// The sync without the logs and dialogs of its outcome.
    Future<Result> fetchPlayerSaveData(bool isLinkAccount);
    Future<Result> resolveSyncFetchFailure(const ErrorPtr& exception, bool isLinkAccount);
    Future<Result> resolveSyncFetchSuccess(const LocalUserDataPtr& cloud, bool isLinkAccount);
    Future<Result> resolveSyncFetchSuccess(const LocalUserDataPtr& local, const LocalUserDataPtr& cloud,
                                           bool isLinkAccount);
    /// Logs the outcome and shows a failure to the player.
    static Result onSyncResult(const Result& result);

private:
    Future<LocalUserDataPtr> readLocalCopy();
    Future<Result> resolveConflict(DataConflict::Reason reason, const LocalUserDataPtr& local,
                                   const LocalUserDataPtr& cloud, bool isLinkAccount);

    DataConflictSolver dataConflictSolver;
};

/// Writes a copy that came from the cloud into the local save.
class LoadHandler {
public:
    /// Holds `data` in place of the local document and writes it.
    Future<bool> saveDataToLocal(const LocalUserDataPtr& data);
    Future<LocalUserDataPtr> loadFromCloud(bool promptResultDialogue);
};

} // namespace ZuGameEngine
