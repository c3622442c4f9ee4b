#include "framework/services/authentication_service.h"

#include "framework/backend/server_request_client.h"
#include "framework/services/deployment_stage.h"

namespace ZuGameEngine {

std::unique_ptr<IAuthenticationService> IAuthenticationService::createDefault() {
    return std::make_unique<AuthenticationService>();
}

AuthenticationService::AuthenticationService(PlatformAuthorization platformAuthorization)
    : platformAuthorization(std::move(platformAuthorization)) {
    if (!this->platformAuthorization)
        this->platformAuthorization = [](const std::string&) { return DeploymentStage::settings().publicClientToken; };
}

Future<AuthenticationResultData> AuthenticationService::androidNewUserAuth() {
    return authenticate("androidNewUserAuth", "", Json::object());
}

Future<AuthenticationResultData> AuthenticationService::androidUserAuth(const std::string& userId) {
    Json payload = Json::object();
    payload.set("userId", userId);
    return authenticate("androidUserAuth", userId, payload);
}

Future<AuthenticationResultData> AuthenticationService::auth(const std::string& endpoint, const Json& payload,
                                                             ErrorResolution option) {
    return PublicServerRequestClient::instance().makeRequest<AuthenticationResultData>(HTTPRequest::POST, endpoint,
                                                                                       payload, option);
}

Future<AuthenticationResultData> AuthenticationService::authenticate(std::string_view operation,
                                                                     const std::string& userId, const Json& payload) {
    const auto client = ZuServerRequestClient::create(platformAuthorization(userId));
    return client->makeRequest<AuthenticationResultData>(
        HTTPRequest::POST, APIEndpoint::of("authenticationService", operation), payload, ErrorResolution::Retry);
}

} // namespace ZuGameEngine
