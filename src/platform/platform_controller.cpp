/*
 * Builds the platform's service implementations and forwards device requests to Engine::Device, so
 * callers depend on neither directly. Apart from the chosen login method and the configured
 * endpoint, the choices are fixed here. It also composes the preference keys for the local user
 * and session.
 */
#include "platform/platform_controller.h"

#include "core/io/files.h"
#include "core/throw_error.h"
#include "engine/device/device.h"
#include "framework/services/deployment_stage.h"
#include "framework/services/network_connection_checker.h"
#include "platform/advertisement/countdown_video.h"
#include "platform/cloud/account_service.h"
#include "platform/login/login_bridge.h"
#include "platform/notifications/journal_notifications_bridge.h"

namespace Kelvo::Platform {

// The method's text must match one of the two constants exactly. throwError() must not return,
// since no value is returned after it.
std::unique_ptr<ILoginBridge> PlatformController::getLoginBridge(const std::string& authMethod) {
    if (authMethod == AuthenticateMethod::Android)
        return std::make_unique<AndroidLoginBridge>();
    if (authMethod == AuthenticateMethod::Dummy)
        return std::make_unique<DummyLoginBridge>();
    throwError<ArgumentException>("Unknown authenticate method: " + authMethod);
}

std::unique_ptr<IMobileNotificationsBridge> PlatformController::createMobileNotificationBridge() {
    return std::make_unique<JournalNotificationsBridge>();
}

std::unique_ptr<IAdvertisementBridge> PlatformController::createAdvertisementBridge() {
    return std::make_unique<ZuAdMediationBridge>(createCountdownVideoProvider());
}

// The result is null when the endpoint's root is empty, so callers have to test it before use.
std::shared_ptr<AccountService> PlatformController::createAccountService() {
    if (APIEndpoint::root().empty())
        return nullptr;
    return std::make_shared<AccountService>(
        APIEndpoint::root(), Paths::join(Engine::Device::instance().dataFolder(), "account_session.json"));
}

bool PlatformController::openUrl(const std::string& url) {
    return Engine::Device::instance().openUrl(url);
}

bool PlatformController::isNetworkOnline() {
    return NetworkConnectionChecker::isNetworkOnline();
}

std::string PlatformController::deviceUniqueIdentifier() {
    return Engine::Device::instance().uniqueId();
}

std::string PlatformController::productName() {
    return "Marchfall";
}

void PlatformController::copyToClipboard(const std::string& text) {
    Engine::Device::instance().setClipboardText(text);
}

void PlatformController::hardRestartGame() {
    Engine::Device::instance().relaunch();
}

namespace {

// The key has the form application id, stage name, name, joined by underscores; a stage called
// "dev" gives "<application id>_dev_localUserId". Changing any part makes values stored under the
// old key unreachable.
std::string stageKey(std::string_view name) {
    return std::string(Engine::Device::applicationId) + "_" + DeploymentStage::stageName() + "_" + std::string(name);
}

} // namespace

std::string PlayerPrefKeys::localUserIdKey() {
    return stageKey("localUserId");
}

std::string PlayerPrefKeys::localSessionKey() {
    return stageKey("localSession");
}

std::string PlayerPrefKeys::localSessionUserKey() {
    return stageKey("localSessionUser");
}

} // namespace Kelvo::Platform
