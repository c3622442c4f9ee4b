#pragma once

#include "core/containers/ordered_map.h"
#include "core/enum_names.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/lifetime.h"
#include "core/singleton.h"
#include "framework/player_data/local_user_data.h"

namespace ZuGameEngine {

enum class SaveOption : std::uint16_t {
    None = 0,
    Local = 1,
    Cloud = 2,
    NotRequireCloudConflictCheck = 4,
    PromptCloudUploadResult = 8,
};
ZU_FLAG_OPERATORS(SaveOption)

struct CloudPlayerSaveResult {
    std::optional<std::int64_t> serverSyncTimeUnixSec;
    ErrorPtr exception; ///< Why a save that succeeded did not reach the cloud.
};

/// The online copy of the save, as far as the save queue needs it.
class ICloudSaveTarget {
public:
    virtual ~ICloudSaveTarget() = default;

    /// Why nothing can be uploaded now; empty when the cloud is ready.
    virtual ErrorPtr readinessError() = 0;
    virtual Future<CloudPlayerSaveResult> saveToCloud(const LocalUserDataPtr& data, bool checkConflict) = 0;
};

/// Saves at the moments that matter. Requests are gathered for two seconds, and those with the same options share one
/// save and one future. A save that cannot reach the cloud still succeeds.
class PlayerSaveService : public Singleton<PlayerSaveService> {
public:
    using SaveFuture = Future<CloudPlayerSaveResult>;

    PlayerSaveService();

    /// After a purchase, a summon or a won stage.
    static SaveFuture forceSaveToCloud(bool isSaveLocal);
    /// Saves if a minute has passed since the last auto-save.
    static SaveFuture executeAutoSave();

    SaveFuture savePlayerDataAsync(SaveOption options);
    /// Past the queue. The local write is started, not awaited.
    SaveFuture savePlayerDataAsyncDirect(SaveOption options);
    /// Until there is one, the player counts as signed out.
    void setCloudSaveTarget(std::shared_ptr<ICloudSaveTarget> target) { cloud = std::move(target); }

private:
    struct SaveRequest {
        Promise<CloudPlayerSaveResult> promise;
        int reusedSaveCount = 0;
    };

    void savePlayerProcess();
    SaveFuture saveToCloud(bool checkConflict);
    void schedulerPeriodicSave();

    std::shared_ptr<ICloudSaveTarget> cloud;
    OrderedMap<SaveOption, SaveRequest> saveRequests;
    bool autoSaveRequired = false;
    Registration queueTask;
    Registration periodicSaveTask;
    Lifetime lifetime;
};

} // namespace ZuGameEngine
