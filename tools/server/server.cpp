#include "server/server.h"

#include "core/errors.h"
#include "core/log.h"
#include "server/errors.h"
#include "server/routes.h"

#include <arpa/inet.h>
#include <atomic>
#include <fmt/core.h>
#include <sys/socket.h>
#include <thread>

namespace DevServer {

namespace {

bool isServicePath(std::string_view path) {
    return path.starts_with("/account/") || path.starts_with("/cloud/") || path.starts_with("/identity/");
}

bool isBackEndPath(std::string_view path) {
    return path.starts_with("/systemService/") || path.starts_with("/authenticationService/");
}

/// The library answers some failures itself (a body too large, a broken request) without a body: give them the body
/// that the caller's side reads.
void fillErrorBody(const httplib::Request& request, httplib::Response& response) {
    if (!response.body.empty())
        return;
    if (isServicePath(request.path))
        Replies::serviceError(response, response.status, response.status,
                              response.status == 404   ? "There is no such call"
                              : response.status == 413 ? "The body is too large"
                                                       : "The request cannot be answered");
    else if (isBackEndPath(request.path))
        Replies::backEndError(response, response.status,
                              response.status == 404   ? "NOT_FOUND"
                              : response.status == 413 ? "PROTOCOL_ERROR"
                                                       : "SERVER_UNKNOWN_ERROR");
}

} // namespace

bool isLoopbackAddress(const std::string& host) {
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

struct Server::State {
    explicit State(Settings settings)
        : context{settings, Store(settings.dataFolder, settings.sessionLifetime),
                  ContentFolder(settings.contentFolder)} {}

    Context context;
    httplib::Server http;
    int port = -1;

    // The library ignores a stop that comes before it is listening, so a stop waits for that.
    enum class Run { NotStarted, Starting, Ended };
    std::atomic<Run> run = Run::NotStarted;
    std::atomic<bool> stopping = false;
};

Server::Server(Settings settings) {
    if (!isLoopbackAddress(settings.host))
        throw SetupError(fmt::format("{} is not a loopback address (127.0.0.0/8)", settings.host));
    if (settings.dataFolder.empty())
        throw SetupError("No data folder");
    state = std::make_unique<State>(std::move(settings));

    httplib::Server& http = state->http;
    // The library's default would let a second server share a port that one is listening on, each with its own data.
    http.set_socket_options([](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.set_payload_max_length(state->context.settings.bodyLimit);
    http.set_keep_alive_max_count(20);
    // A client always takes a whole file, and the library would otherwise answer a range with a part of it. The
    // request is the library's own and writable; only its handlers see it as const.
    http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        const_cast<httplib::Request&>(request).ranges.clear();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler(httplib::Server::Handler(fillErrorBody));
    http.set_exception_handler([](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
        // What failed may hold a request's values: the log names only the route.
        ZuEngine::LogUtil::logError(fmt::format("Failed to answer {} {}", request.method, request.path));
        response.status = 500;
        response.body.clear();
        fillErrorBody(request, response);
    });
    addContentRoutes(http, state->context);
    addBackEndRoutes(http, state->context);
    addAccountRoutes(http, state->context);
}

Server::~Server() = default;

int Server::bind() {
    const Settings& settings = state->context.settings;
    const int port = settings.port == 0 ? state->http.bind_to_any_port(settings.host)
                                        : (state->http.bind_to_port(settings.host, settings.port) ? settings.port : -1);
    if (port < 0)
        throw SetupError(fmt::format("Cannot listen on {}:{}", settings.host, settings.port));
    state->port = port;
    return port;
}

void Server::run() {
    state->run = State::Run::Starting;
    if (!state->stopping)
        state->http.listen_after_bind();
    state->run = State::Run::Ended;
}

void Server::stop() {
    state->stopping = true;
    while (state->run == State::Run::Starting && !state->http.is_running())
        std::this_thread::yield();
    state->http.stop();
}

std::string Server::url() const {
    return fmt::format("http://{}:{}", state->context.settings.host, state->port);
}

namespace Replies {

void json(httplib::Response& response, int status, const ZuEngine::Json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json; charset=UTF-8");
}

void backEndError(httplib::Response& response, int status, std::string_view key) {
    json(response, status, ZuEngine::Json::object({{"message", key}}));
}

void serviceError(httplib::Response& response, int status, int code, std::string_view text) {
    json(response, status,
         ZuEngine::Json::object({{"error", ZuEngine::Json::object({{"code", code}, {"message", text}})}}));
}

std::optional<ZuEngine::Json> objectBody(const httplib::Request& request) {
    if (request.body.empty())
        return ZuEngine::Json::object();
    try {
        ZuEngine::Json body = ZuEngine::Json::parse(request.body);
        if (body.isObject())
            return body;
    } catch (const ZuEngine::Exception&) {
    }
    return std::nullopt;
}

} // namespace Replies

} // namespace DevServer
