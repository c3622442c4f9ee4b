/*
 * Builds store addresses from the id given to init() and passes them to
 * PlatformController::openUrl().
 */
#include "platform/store/store_manager.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "platform/platform_controller.h"

namespace Kelvo::Platform {

void ZuStoreManager::openStoreURL() const {
    openPage("https://play.google.com/store/apps/details");
}

void ZuStoreManager::openStoreReviewURL() const {
    openPage("market://details");
}

Future<bool> ZuStoreManager::openInAppReview() const {
    openStoreReviewURL();
    return futures::sTrue();
}

// Until init() supplies an id that is not blank, this only logs a warning and opens nothing.
void ZuStoreManager::openPage(const char* address) const {
    if (isBlank(appId))
        return LogUtil::logWarning("Store Manager not initialized");
    PlatformController::openUrl(std::string(address) + "?id=" + appId);
}

ZU_SINGLETON_ACCESSORS(ZuStoreManager)

} // namespace Kelvo::Platform
