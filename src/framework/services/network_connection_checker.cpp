#include "framework/services/network_connection_checker.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "engine/device/device.h"
#include "framework/errors/error_handler.h"

namespace ZuGameEngine {

Future<bool> NetworkConnectionChecker::checkConnectivity(ErrorResolution option) {
    if (Engine::Device::instance().isNetworkReachable())
        return futures::sFalse();
    const ErrorPtr offline = NetworkConnectionException();
    if (option == ErrorResolution::NoHandle)
        return futures::failure<bool>(offline);
    return ErrorHandler::handleError(offline, option).flatmap([=](ErrorResolution answer) {
        return answer == ErrorResolution::Retry ? checkConnectivity(option) : futures::failure<bool>(offline);
    });
}

} // namespace ZuGameEngine
