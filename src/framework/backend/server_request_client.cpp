/*
 * Adds the Authorization header to requests for the back end and turns its error replies into
 * exceptions, leaving the rest of the request and the other failures to the base class. Two shared
 * clients differ in their token: the public one takes it from the deployment settings when it is
 * made, while the user one starts blank and derives a new header value from its session for each
 * request.
 */
#include "framework/backend/server_request_client.h"

#include "core/error_ptr.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "framework/errors/exceptions.h"
#include "framework/services/deployment_stage.h"
#include "runtime/time/synchronized_time.h"

namespace ZuGameEngine {
namespace {

/// The process's two clients, made on first use.
template <class Client>
struct SharedClient : Singleton<SharedClient<Client>> {
    std::shared_ptr<Client> client;
};

template <class Client>
Client& sharedClient(const std::function<std::shared_ptr<Client>()>& make) {
    std::shared_ptr<Client>& client = SharedClient<Client>::instance().client;
    if (!client)
        client = make();
    return *client;
}

// Gives the "message" of a JSON object, and otherwise the body as it came, also when it does not
// parse. An empty result becomes SERVER_UNKNOWN_ERROR, so an empty body still yields an error key.
std::string serverMessageOf(std::string_view body) {
    std::string message;
    try {
        const Json reply = Json::parse(body);
        message = reply.isObject() ? reply.getString("message") : std::string(body);
    } catch (...) {
        LogUtil::logException(currentError());
        message = body;
    }
    return message.empty() ? ErrorMessage::SERVER_UNKNOWN_ERROR : message;
}

} // namespace

std::shared_ptr<ZuServerRequestClient> ZuServerRequestClient::create(std::string authorizationToken) {
    return std::shared_ptr<ZuServerRequestClient>(new ZuServerRequestClient(std::move(authorizationToken)));
}

Engine::HttpRequest ZuServerRequestClient::createHttpRequest(HTTPRequest method, const std::string& endpoint,
                                                             const std::optional<Bytes>& payload) {
    // Tests the stored token and not the header value, which for the user client is never blank:
    // an empty session would still give "&" and a number.
    if (isBlank(authorizationToken))
        throw ZuException(noAuthorizationToken);
    Engine::HttpRequest request = QueuableJsonWebRequestClient::createHttpRequest(method, endpoint, payload);
    request.headers.emplace_back("Authorization", getAuthorizationToken());
    return request;
}

ErrorPtr ZuServerRequestClient::createServerException(const Engine::HttpResponse& response) {
    return ZuServerException(response.url, serverMessageOf(response.text()), response.responseCode);
}

ErrorPtr ZuServerRequestClient::createException(const Engine::HttpResponse& response) {
    if (response.result == Engine::HttpResponse::Result::ProtocolError)
        return createServerException(response);
    return QueuableJsonWebRequestClient::createException(response);
}

PublicServerRequestClient& PublicServerRequestClient::instance() {
    return sharedClient<PublicServerRequestClient>([] {
        return std::shared_ptr<PublicServerRequestClient>(
            new PublicServerRequestClient(DeploymentStage::settings().publicClientToken));
    });
}

UserServerRequestClient& UserServerRequestClient::instance() {
    return sharedClient<UserServerRequestClient>(
        // The constructor is the base's, protected, which make_shared cannot reach.
        // NOLINTNEXTLINE(modernize-make-shared)
        [] { return std::shared_ptr<UserServerRequestClient>(new UserServerRequestClient()); });
}

std::string UserServerRequestClient::timedAuthorization(const std::string& session) {
    const std::int64_t mask = DeploymentStage::settings().authorizationTimeMask;
    // XOR with the same mask restores the time: 1000 with mask 5 gives 1005, and 1005 with 5 gives
    // 1000 again.
    return session + "&" + std::to_string(SynchronizedTime::now().toUnixTimeMilliseconds() ^ mask);
}

} // namespace ZuGameEngine
