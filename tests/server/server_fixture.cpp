/*
 * Runs a real server on a thread of its own and talks to it over the loopback address. start binds
 * the port and launches the thread, the request helpers use that port, and stop ends the thread
 * before the server is destroyed. The helpers for users, players and tokens are built on postText,
 * so what they return has gone through the same HTTP calls that the tests check.
 */
#include "server/server_fixture.h"

#include "core/io/files.h"
#include "server/http.h"
#include "server/store.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DevServer {

using ZuEngine::Json;

// An empty body, as from a HEAD request or a failed connection, gives an empty Json instead of a
// parse of no text.
Json ServerTest::Reply::json() const {
    return body.empty() ? Json() : Json::parse(body);
}

int ServerTest::Reply::errorCode() const {
    const Json error = json();
    return error.find("error") ? error.at("error").getInt("code") : 0;
}

// A test that leaves early at a failed ASSERT still gets its server stopped; destroying a thread
// that was not joined would end the whole process.
ServerTest::~ServerTest() {
    stop();
}

// Needs a stopped server, since assigning to a thread that is still running ends the process. The
// parameter hides the member of the same name, and the folders in it are replaced by the fixture's
// own.
void ServerTest::start(Settings settings) {
    ZuEngine::Files::createDirectories(content);
    settings.dataFolder = data;
    settings.contentFolder = content;
    this->settings = settings;
    server = std::make_unique<Server>(settings);
    // Binding happens before the thread begins, so the port is known by the time start returns.
    port = server->bind();
    thread = std::thread([this] { server->run(); });
}

// The thread uses the server, so it is joined before the server is destroyed. Without a server
// this does nothing, which lets a test stop it and the destructor call it again.
void ServerTest::stop() {
    if (!server)
        return;
    server->stop();
    thread.join();
    server.reset();
}

void ServerTest::restart() {
    stop();
    start(settings);
}

namespace {

ServerTest::Reply replyOf(const httplib::Result& result) {
    if (!result)
        return {};
    return {result->status, result->body};
}

} // namespace

// Each request has its own client, so no connection or header carries over. With an empty
// authorization the header is left out, not sent empty.
ServerTest::Reply ServerTest::postText(const std::string& path, const std::string& body,
                                       const std::string& authorization) {
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers;
    if (!authorization.empty())
        headers.emplace("Authorization", authorization);
    return replyOf(client.Post(path, headers, body, "application/json; charset=UTF-8"));
}

ServerTest::Reply ServerTest::post(const std::string& path, const Json& body, const std::string& authorization) {
    return postText(path, body.dump(), authorization);
}

ServerTest::Reply ServerTest::get(const std::string& path, const std::string& range) {
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers;
    if (!range.empty())
        headers.emplace("Range", range);
    return replyOf(client.Get(path, headers));
}

ServerTest::Reply ServerTest::head(const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    return replyOf(client.Head(path));
}

// Writes the target into the request exactly as given, so that no client library can tidy up dots
// or escapes before the server sees them. Returns 0 if there was no usable answer.
int ServerTest::rawGet(const std::string& target) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return 0;
    }
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (send(socket, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
        close(socket);
        return 0;
    }
    std::string answer;
    char buffer[4096];
    // recv returns 0 once the server closes the connection, which the "Connection: close" header
    // asks for; otherwise the loop could wait on a connection kept open.
    for (ssize_t got; (got = recv(socket, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(socket);
    // "HTTP/1.1 404 Not Found"
    return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

void ServerTest::publish(const std::string& path, const std::string& text) {
    ZuEngine::Files::writeText(ZuEngine::Paths::join(content, path), text);
}

// The time is masked with XOR, which the same mask undoes: 5 ^ 3 = 6 and 6 ^ 3 = 5. The mask is
// that of the settings the server was started with.
std::string ServerTest::userAuthorization(const std::string& userId, const std::string& sessionToken) const {
    const auto stamp = static_cast<std::uint64_t>(Store::now()) ^ settings.timeMask;
    return userId + "&" + sessionToken + "&" + std::to_string(stamp);
}

void ServerTest::expectRefused(const std::vector<Refusal>& refusals) {
    for (const Refusal& refusal : refusals) {
        const Reply reply = postText(refusal.path, refusal.body, refusal.authorization);
        EXPECT_EQ(reply.status, refusal.status) << refusal.name << ": " << reply.body.substr(0, 200);
        if (refusal.message.empty())
            EXPECT_EQ(reply.errorCode(), refusal.status) << refusal.name;
        else
            EXPECT_EQ(reply.message(), refusal.message) << refusal.name;
    }
}

// EXPECT is used because ASSERT works only in functions that return void; after a wrong status the
// body is still parsed and returned.
Json ServerTest::newUser() {
    const Reply reply = post("/authenticationService/androidNewUserAuth", Json::object(), clientToken());
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json();
}

// The user id goes out twice, in the body and in the header, and the server refuses the login if
// the two differ.
ServerTest::Reply ServerTest::logInReply(const std::string& userId, const std::string& sessionToken) {
    return post("/authenticationService/androidUserAuth", Json::object({{"userId", userId}}),
                userAuthorization(userId, sessionToken));
}

Json ServerTest::logIn(const std::string& userId, const std::string& sessionToken) {
    const Reply reply = logInReply(userId, sessionToken);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json();
}

std::string ServerTest::newPlayer() {
    const Reply reply = post("/account/signInAnonymously", Json::object());
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json().getString("sessionToken");
}

// Takes the platform's name, which can differ from the provider's: a token fetched for "facebook"
// is signed in with under "facebook.com".
std::string ServerTest::platformToken(const std::string& platform, const std::string& account) {
    const Reply reply = post("/identity/signIn", Json::object({{"platform", platform}, {"account", account}}));
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json().getString("token");
}

} // namespace DevServer
