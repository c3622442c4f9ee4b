#include "framework/services/network_connection_checker.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "engine/device/device.h"
#include "framework/errors/error_handler.h"

namespace ZuGameEngine {
namespace {

struct OfflineError : Singleton<OfflineError> {
    ErrorPtr error = NetworkConnectionException();
};

} // namespace

const ErrorPtr& NetworkConnectionChecker::sharedException() {
    return OfflineError::instance().error;
}

bool NetworkConnectionChecker::isCarrierDataConnected() {
    return false;
}

Future<bool> NetworkConnectionChecker::checkConnectivity(ErrorResolution option) {
    if (Engine::Device::instance().isNetworkReachable())
        return futures::success(isCarrierDataConnected());
    const ErrorPtr& offline = sharedException();
    if (option == ErrorResolution::NoHandle)
        return futures::failure<bool>(offline);
    return ErrorHandler::handleError(offline, option).flatmap([=](ErrorResolution answer) {
        return answer == ErrorResolution::Retry ? checkConnectivity(option) : futures::failure<bool>(offline);
    });
}

} // namespace ZuGameEngine
