/*
 * Saves and fetches the player's progress as a single entry in the account's cloud store. Both
 * operations first ask `isCloudReady` and return its error as a failed future, so no request
 * leaves while a condition is unmet. Then `AccountService` does the transfer, and its answer is
 * mapped to the result types of the save framework.
 */
#include "platform/cloud/kv_cloud_save.h"

#include "core/time/date_time.h"
#include "framework/errors/service_exception.h"
#include "framework/player_data/cloud_fetch_result.h"
#include "framework/player_data/cloud_save_result.h"
#include "platform/cloud/engine_service.h"
#include "platform/platform_controller.h"
#include "runtime/time/synchronized_time.h"

namespace Kelvo::Platform {

KvCloudSave::KvCloudSave(std::shared_ptr<AccountService> service, std::shared_ptr<ICloudSignIn> signIn)
    : service(std::move(service)), signIn(std::move(signIn)) {}

// The first unmet condition decides the error, so offline is reported before a missing login.
// `exception` is cleared first because the return value is read from it. The null check on
// `service` matters to the save and fetch paths, which dereference it without another check.
bool KvCloudSave::isCloudReady(ErrorPtr& exception) {
    exception = {};
    if (!service)
        exception = KelvoServiceException::AUTH_USER_NOT_SIGNED_IN();
    else if (!PlatformController::isNetworkOnline())
        exception = KelvoServiceException::CMN_INTERNET_NOT_REACHED();
    else if (!ZuEngineService::instance().isInitialized())
        exception = KelvoServiceException::AUTH_CLOUD_BACKEND_UNINITIALIZED();
    else if (!signIn || !signIn->isBackEndLoggedIn())
        exception = KelvoServiceException::AUTH_USER_NOT_SIGNED_IN();
    return !exception;
}

Future<CloudPlayerSaveResult> KvCloudSave::savePlayerData(const CloudPlayerSaveRequest& request) {
    ErrorPtr notReady;
    if (!isCloudReady(notReady))
        return futures::failure<CloudPlayerSaveResult>(notReady);
    return saveAsyncTask({{CLOUD_PLAYER_PROGRESS_DATA_KEY, request.data}});
}

Future<CloudPlayerSaveResult>
KvCloudSave::saveAsyncTask(const std::vector<std::pair<std::string, std::string>>& items) {
    // The store's own time of the save is dropped; the result carries the synchronized clock in
    // whole seconds, not milliseconds.
    return service->saveItems(items).map([](std::int64_t) {
        return CloudPlayerSaveResult{SynchronizedTime::now().toUnixTimeSeconds(), {}};
    });
}

Future<CloudPlayerSaveFetchResult> KvCloudSave::fetchPlayerData() {
    ErrorPtr notReady;
    if (!isCloudReady(notReady))
        return futures::failure<CloudPlayerSaveFetchResult>(notReady);
    // The catch covers what is thrown while the request is being set up; later failures travel
    // through the future itself.
    try {
        return _fetchFutureInternal({CLOUD_PLAYER_PROGRESS_DATA_KEY})
            .tryMap([](const std::map<std::string, AccountCloudItem>& items) {
                const auto found = items.find(CLOUD_PLAYER_PROGRESS_DATA_KEY);
                // An account without the entry yields a failure, not an empty save.
                if (found == items.end())
                    throw KelvoServiceException::CLOUD_SAVE_PLAYER_DATA_NOT_FOUND();
                return CloudPlayerSaveFetchResult{{}, toFetchItem(found->second)};
            });
    } catch (...) {
        return futures::failure<CloudPlayerSaveFetchResult>(currentError());
    }
}

Future<std::map<std::string, AccountCloudItem>>
KvCloudSave::_fetchFutureInternal(const std::vector<std::string>& keys) {
    return service->loadItems(keys);
}

CloudFetchItem KvCloudSave::toFetchItem(const AccountCloudItem& item) {
    // A time the store did not give stays absent.
    const auto toDate = [](const std::optional<std::int64_t>& ms) {
        return ms ? std::optional(DateTime::fromUnixTimeMilliseconds(*ms)) : std::nullopt;
    };
    return {item.key, Json(item.value), item.value, toDate(item.created), toDate(item.modified)};
}

} // namespace Kelvo::Platform
