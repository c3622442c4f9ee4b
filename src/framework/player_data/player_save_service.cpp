#include "framework/player_data/player_save_service.h"

#include "core/log.h"
#include "framework/errors/service_exception.h"
#include "framework/player_data/local_user_data_controller.h"
#include "runtime/scheduler/schedulers.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

constexpr double queueInterval = 2;
constexpr int cloudAutoSaveInterval = 60;

PlayerSaveService::SaveFuture notUploaded(ErrorPtr reason = {}) {
    return futures::success(CloudPlayerSaveResult{std::nullopt, std::move(reason)});
}

} // namespace

PlayerSaveService::PlayerSaveService() {
    queueTask = cancelWhenDropped(
        UnscaledFrameTimeScheduler::Shared().addRepeatingTask(0, queueInterval, [this] { savePlayerProcess(); }));
    schedulerPeriodicSave();
}

PlayerSaveService::SaveFuture PlayerSaveService::forceSaveToCloud(bool isSaveLocal) {
    using enum SaveOption;
    return instance().savePlayerDataAsync(Cloud | NotRequireCloudConflictCheck | (isSaveLocal ? Local : None));
}

PlayerSaveService::SaveFuture PlayerSaveService::executeAutoSave() {
    PlayerSaveService& service = instance();
    if (!service.autoSaveRequired)
        return notUploaded();
    return forceSaveToCloud(true).onComplete(
        service.lifetime.guard([&service](const Validation<CloudPlayerSaveResult>& outcome) {
            LogUtil::log(
                fmt::format("<color=red>Auto Save Success?</color> {}", outcome.hasException() ? "False" : "True"));
            service.schedulerPeriodicSave();
        }));
}

PlayerSaveService::SaveFuture PlayerSaveService::savePlayerDataAsync(SaveOption options) {
    if (SaveRequest* waiting = saveRequests.find(options)) {
        ++waiting->reusedSaveCount;
        return waiting->promise.future();
    }
    return saveRequests.add(options, {}).promise.future();
}

void PlayerSaveService::savePlayerProcess() {
    if (saveRequests.empty())
        return;
    for (const auto& entry : std::exchange(saveRequests, {})) {
        const SaveRequest& request = entry.second;
        LogUtil::logFailures([&] {
            request.promise.completeWith(
                futures::exceptionToFailure([&] { return savePlayerDataAsyncDirect(entry.first); }));
        });
        if (request.reusedSaveCount > 0)
            LogUtil::logWarning(fmt::format("<color=red>Save Reused</color> {} times", request.reusedSaveCount));
    }
}

PlayerSaveService::SaveFuture PlayerSaveService::savePlayerDataAsyncDirect(SaveOption options) {
    if (hasFlag(options, SaveOption::Local))
        LocalUserDataController::instance().saveLocalUserData();
    if (!hasFlag(options, SaveOption::Cloud))
        return notUploaded();
    return saveToCloud(!hasFlag(options, SaveOption::NotRequireCloudConflictCheck));
}

PlayerSaveService::SaveFuture PlayerSaveService::saveToCloud(bool checkConflict) {
    const ErrorPtr obstacle = cloud ? cloud->readinessError() : ErrorPtr();
    if (!cloud || isKelvoErrorDef(obstacle, KelvoServiceException::auth_user_not_signed_in)) {
        LogUtil::logWarning("Cloud Save skipped, User not signed in");
        return notUploaded();
    }
    if (obstacle) {
        LogUtil::logWarning("Cloud Save skipped, Cloud is not ready " + obstacle->message());
        return notUploaded(obstacle);
    }
    const LocalUserDataPtr document = LocalUserDataController::instance().getLocalUserData();
    if (!document)
        return notUploaded();
    try {
        return cloud->saveToCloud(document, checkConflict).onFailure([](const ErrorPtr& error) {
            LogUtil::logError(error->toString());
        });
    } catch (...) {
        return notUploaded(currentError());
    }
}

void PlayerSaveService::schedulerPeriodicSave() {
    autoSaveRequired = false;
    periodicSaveTask = cancelWhenDropped(
        UnscaledFrameTimeScheduler::Shared().addTask(cloudAutoSaveInterval, [this] { autoSaveRequired = true; }));
    LogUtil::log(fmt::format("<color=red>Auto Save Scheduled</color> after {} seconds", cloudAutoSaveInterval));
}

} // namespace ZuGameEngine
