/*
 * Decides whether the device is online by asking the engine's device object about a single server,
 * and turns a negative answer into one shared error that may be offered to the player. The error
 * handler comes in only after a failed check, and a retry runs the whole check again.
 */
#include "framework/services/network_connection_checker.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "engine/device/device.h"
#include "framework/errors/error_handler.h"
#include "framework/services/deployment_stage.h"
#include "framework/services/network_connection_exception.h"

namespace ZuGameEngine {
namespace {

struct OfflineError : Singleton<OfflineError> {
    ErrorPtr error = NetworkConnectionException();
};

} // namespace

const ErrorPtr& NetworkConnectionChecker::sharedException() {
    return OfflineError::instance().error;
}

bool NetworkConnectionChecker::isNetworkOnline() {
    // The account service's root names the game's server; a deployment without one fetches only content.
    const std::string& api = APIEndpoint::root();
    const WebStorageEndpoint::Urls& content = WebStorageEndpoint::roots();
    // With both roots empty the empty API root is passed on, so `front()` is not reached on an
    // empty list.
    const std::string& server = !api.empty() || content.empty() ? api : content.front();
    return Engine::Device::instance().isNetworkReachable(server);
}

bool NetworkConnectionChecker::isCarrierDataConnected() {
    return false;
}

Future<bool> NetworkConnectionChecker::checkConnectivity(ErrorResolution option) {
    if (isNetworkOnline())
        return futures::success(isCarrierDataConnected());
    const ErrorPtr& offline = sharedException();
    if (option == ErrorResolution::NoHandle)
        return futures::failure<bool>(offline);
    return ErrorHandler::handleError(offline, option).flatmap([=](ErrorResolution answer) {
        // The recursion keeps the same option, so the player is asked again after each retry that
        // still finds the device offline.
        return answer == ErrorResolution::Retry ? checkConnectivity(option) : futures::failure<bool>(offline);
    });
}

} // namespace ZuGameEngine
