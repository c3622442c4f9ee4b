#include "framework/player_data/local_user_data_controller.h"

#include "core/log.h"
#include "framework/errors/exceptions.h"

namespace ZuGameEngine {
namespace {

constexpr const char* notInitialized = "Local user data controller not initialized";

} // namespace

void LocalUserDataController::clear() {
    if (checkBridge())
        std::exchange(bridge, nullptr)->Dispose();
}

Future<LocalUserDataPtr> LocalUserDataController::loadLocalUserData() {
    return bridge ? bridge->loadLocalUserData() : futures::failure<LocalUserDataPtr>(notInitialized);
}

Future<LocalUserDataPtr> LocalUserDataController::readSavedLocalUserData() {
    return bridge ? bridge->readSavedLocalUserData() : futures::failure<LocalUserDataPtr>(notInitialized);
}

Future<bool> LocalUserDataController::saveLocalUserData() {
    return bridge ? bridge->saveLocalUserData() : futures::failure<bool>(notInitialized);
}

void LocalUserDataController::overwriteLocalUserData(LocalUserDataPtr data) {
    LogUtil::log("overwriteLocalUserData");
    if (bridge)
        bridge->overwriteLocalUserData(std::move(data));
}

void LocalUserDataController::startAutoSaveLocalUserData(float autoSaveIntervalSeconds) {
    if (checkBridge())
        bridge->startAutoSaveLocalUserData(autoSaveIntervalSeconds);
}

void LocalUserDataController::stopAutoSaveLocalUserData() {
    if (checkBridge() && bridge->isAutoSaving())
        bridge->stopAutoSaveLocalUserData();
}

void LocalUserDataController::registerStopAutoSaveLocalUserDataOnException() {
    const auto stop = [this] { stopAutoSaveLocalUserData(); };
    exceptionWatch = RegistrationGroup{SanityCheckException::onCreated().subscribe(stop),
                                       ZuFeatureProcessException::onCreated().subscribe(stop)};
}

bool LocalUserDataController::checkBridge() const {
    if (!bridge)
        LogUtil::logError(notInitialized);
    return bridge != nullptr;
}

} // namespace ZuGameEngine
