/*
 * Sends questions about the game as a whole to the back end, each as a POST to an operation under
 * one service id. The game status lets its caller choose how a failure is handled, while the
 * requests queued on the user client are fixed to the retry resolution.
 */
#include "framework/services/system_service.h"

#include "framework/backend/server_request_client.h"
#include "framework/backend/typed_requests.h"
#include "framework/services/deployment_stage.h"

namespace ZuGameEngine {
namespace {

constexpr const char* serviceId = "systemService";

// Built on each call and not stored, so no address kept here can go stale when
// `APIEndpoint::setRoot` runs later.
std::string endpoint(std::string_view operation) {
    return APIEndpoint::of(serviceId, operation);
}

} // namespace

std::unique_ptr<ISystemService> ISystemService::createDefault() {
    return std::make_unique<SystemService>();
}

std::string SystemService::Endpoints::getInfo() {
    return endpoint("getInfo");
}

Future<GameStatusData> SystemService::checkGameStatus(const CheckGameStatusParam& param, ErrorResolution option) {
    return PublicServerRequestClient::instance().makeRequest<GameStatusData>(
        HTTPRequest::POST, endpoint("checkGameStatus"), param, option);
}

Future<> SystemService::checkConnectivity() {
    return UserServerRequestClient::instance()
        .makeQueuedRequest(HTTPRequest::POST, endpoint("checkConnectivity"), std::nullopt, ErrorResolution::Retry)
        .asAny();
}

Future<PeriodicFeatureSystemRecord> SystemService::getSystemFeatureRecord(const std::string& featureId) {
    Json payload = Json::object();
    payload.set("featureId", featureId);
    return UserServerRequestClient::instance().makeQueuedRequest<PeriodicFeatureSystemRecord>(
        HTTPRequest::POST, endpoint("getSystemFeatureRecord"), payload, ErrorResolution::Retry);
}

Future<std::vector<PeriodicFeatureSystemRecord>> SystemService::getSystemFeatureRecords() {
    return UserServerRequestClient::instance().makeQueuedRequest<std::vector<PeriodicFeatureSystemRecord>>(
        HTTPRequest::POST, endpoint("getSystemFeatureRecords"), std::nullopt, ErrorResolution::Retry);
}

} // namespace ZuGameEngine
