/*
 * Refuses hot updates: a forced one gets a failed future, which VersionCheckState turns into an
 * error with a hard restart, while a background one is merely logged and the start-up goes on.
 */
#include "app/startup/hot_update.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/throw_error.h"

namespace Kelvo::Marchfall {

Future<bool> DefaultHotUpdateBridge::forceHotUpdate(int, const std::string&, const std::string&) {
    return futures::failure<bool>(newError<NotSupportedException>("Hot update is not supported"));
}

void DefaultHotUpdateBridge::backgroundHotUpdate(int, const std::string&, const std::string&) {
    LogUtil::logError("Hot update not support");
}

BackgroundHotUpdateStatus DefaultHotUpdateBridge::getBackgroundHotUpdateStatus(int) {
    LogUtil::logError("Hot update not support");
    // Ready would make the version check restart the game instead of going on.
    return BackgroundHotUpdateStatus::None;
}

ZU_SINGLETON_ACCESSORS(DefaultHotUpdateBridge)

} // namespace Kelvo::Marchfall
