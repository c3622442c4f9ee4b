#pragma once

#include "core/error_ptr.h"
#include "core/futures/fwd.h"
#include "framework/player_data/fwd.h"

#include <boost/describe/enum.hpp>

namespace ZuGameEngine {

/// One disagreement between this device's save and the cloud copy, and how far settling it has come. It is a value:
/// each step works on its own copy and hands that on.
struct DataConflict {
    enum class Reason {
        None,
        LocalPlayTimeLonger,
        CloudPlayTimeLonger,
        CloudSaveDataNotFound,
        VersionConflict,
        UserNameNotEqual
    };
    BOOST_DESCRIBE_NESTED_ENUM(Reason, None, LocalPlayTimeLonger, CloudPlayTimeLonger, CloudSaveDataNotFound,
                               VersionConflict, UserNameNotEqual)
    enum class Resolution { None, UploadLocal, DownloadCloud, ShowVersionConflictDialog, LogOutAccount };
    BOOST_DESCRIBE_NESTED_ENUM(Resolution, None, UploadLocal, DownloadCloud, ShowVersionConflictDialog, LogOutAccount)
    enum class ResolutionState { Pending, Resolved, ResolveWithException };
    BOOST_DESCRIBE_NESTED_ENUM(ResolutionState, Pending, Resolved, ResolveWithException)

    Reason reason = Reason::None;
    LocalUserDataPtr localData;
    LocalUserDataPtr cloudData;
    Resolution resolution = Resolution::None;
    ResolutionState resolutionState = ResolutionState::Pending;
    LocalUserDataPtr resolveResult; ///< The copy that won.
    ErrorPtr exception;

    static DataConflict raise(LocalUserDataPtr local, LocalUserDataPtr cloud, Reason reason);
    DataConflict pendingResolve(Resolution chosen) const;
    DataConflict resolved(Resolution chosen, LocalUserDataPtr data) const;
    DataConflict resolveWithError(Resolution chosen, ErrorPtr error) const;
    bool isResolved(LocalUserDataPtr& data) const;
    /// Fails with the record's exception, if it has one.
    Future<DataConflict> toFuture() const;
};

/// Tells whether two copies of the save disagree, and settles it. The number of logins is the first measure of
/// progress, the time of the save the second and the play time the last; copies of two accounts always disagree.
class DataConflictSolver {
public:
    bool hasConflict(const LocalUserData& local, const LocalUserData* cloud, DataConflict::Reason& reason) const;
    /// When there is no conflict, or the local copy is the further one.
    bool canOverwriteCloudData(const LocalUserData& local, const LocalUserData* cloud) const;
    static ErrorPtr reasonToException(DataConflict::Reason reason);

    /// Uploads or downloads at once where the reason decides, and asks the player otherwise.
    Future<DataConflict::Resolution> getConflictResolution(DataConflict::Reason reason, const LocalUserDataPtr& local,
                                                           const LocalUserDataPtr& cloud, bool isLinkAccount) const;
    Future<DataConflict> tryResolvePendingConflict(const DataConflict& conflict) const;
    Future<DataConflict> resolve_UploadLocal_Force(const DataConflict& conflict) const;
    Future<DataConflict> resolve_DownloadCloud(const DataConflict& conflict) const;
    Future<DataConflict> resolve_LogOutAccount(const DataConflict& conflict) const;
};

} // namespace ZuGameEngine
