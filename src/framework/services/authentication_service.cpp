/*
 * Sends login requests, each through a new client that carries the authorization obtained for that
 * user id. Both login methods only choose an operation and a payload; authenticate does the rest.
 * If the back end refuses a known user as unauthorized, the client reports that user through
 * sessionRefused while the error is still being created, and the error then takes its usual way.
 */
#include "framework/services/authentication_service.h"

#include "core/error_ptr.h"
#include "framework/backend/server_request_client.h"
#include "framework/backend/typed_requests.h"
#include "framework/errors/error_message.h"
#include "framework/errors/exceptions.h"
#include "framework/services/deployment_stage.h"

namespace ZuGameEngine {
namespace {

/// A login's client that tells of the back end's refusal of the session before the error handler answers it: the
/// handler offers only a soft restart, whose login would send the same session again.
class LoginRequestClient final : public ZuServerRequestClient {
public:
    LoginRequestClient(std::string token, std::function<void()> refused)
        : ZuServerRequestClient(std::move(token)), refused(std::move(refused)) {}

protected:
    // The base class builds the error, which is returned unchanged. Only SERVER_UNAUTHORIZED
    // triggers the callback; other server errors pass without it.
    ErrorPtr createException(const Engine::HttpResponse& response) override {
        ErrorPtr error = ZuServerRequestClient::createException(response);
        if (const auto* refusal = error.as<ZuServerException>();
            refused && refusal && refusal->serverMessage == ErrorMessage::SERVER_UNAUTHORIZED)
            refused();
        return error;
    }

private:
    // Empty for a new player or when nobody listens, so it is tested before the call: calling an
    // empty std::function throws.
    std::function<void()> refused;
};

} // namespace

std::unique_ptr<IAuthenticationService> IAuthenticationService::createDefault() {
    return std::make_unique<AuthenticationService>();
}

AuthenticationService::AuthenticationService(PlatformAuthorization platformAuthorization, SessionRefused sessionRefused)
    : platformAuthorization(std::move(platformAuthorization)), sessionRefused(std::move(sessionRefused)) {
    // this-> is needed because the parameter of the same name has been moved from. The fallback
    // reads the settings at each login, so the deployment stage may be set after construction.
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

// Uses the shared public client, so neither platformAuthorization nor sessionRefused takes part.
Future<AuthenticationResultData> AuthenticationService::auth(const std::string& endpoint, const Json& payload,
                                                             ErrorResolution option) {
    return PublicServerRequestClient::instance().makeRequest<AuthenticationResultData>(HTTPRequest::POST, endpoint,
                                                                                       payload, option);
}

Future<AuthenticationResultData> AuthenticationService::authenticate(std::string_view operation,
                                                                     const std::string& userId, const Json& payload) {
    std::function<void()> refused;
    // Without a user id there is no session to report. The lambda copies the id and the callback,
    // since the answer may arrive after this method has returned.
    if (!userId.empty() && sessionRefused)
        refused = [userId, tell = sessionRefused] { tell(userId); };
    const auto client = std::make_shared<LoginRequestClient>(platformAuthorization(userId), std::move(refused));
    // The URL is the API root followed by the service and the operation, for instance
    // "/authenticationService/androidUserAuth".
    return client->makeRequest<AuthenticationResultData>(
        HTTPRequest::POST, APIEndpoint::of("authenticationService", operation), payload, ErrorResolution::Retry);
}

} // namespace ZuGameEngine
