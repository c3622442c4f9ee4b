#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace DevServer {

/// How a server runs. The client token and the time mask are the deployment's, shared with the game.
struct Settings {
    static constexpr const char* defaultClientToken = "MarchfallGuestKey";
    static constexpr std::uint32_t defaultTimeMask = 1511506921;

    std::string host = "127.0.0.1";
    int port = 0; ///< 0 takes any free port.
    std::string dataFolder;
    std::string contentFolder;
    std::string clientToken = defaultClientToken;
    std::uint32_t timeMask = defaultTimeMask;
    std::chrono::milliseconds sessionLifetime = std::chrono::hours(24 * 30);
    std::size_t bodyLimit = 4 << 20; ///< Bytes of a request body.
};

/// The development server: the content server, the game's back end, the account service with its cloud store and the
/// identity platforms, over HTTP on a loopback address. Its state lives in the data folder and survives a restart.
class Server {
public:
    /// Throws SetupError for an address outside 127.0.0.0/8 or a missing content folder, DatabaseError when the data
    /// folder's database cannot be opened.
    explicit Server(Settings settings);
    ~Server();

    /// Takes the port and answers it. Throws SetupError when it is taken.
    int bind();
    /// Serves until `stop`.
    void run();
    /// From any thread; `run` returns once the requests in hand are answered.
    void stop();

    /// "http://HOST:PORT".
    std::string url() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

/// Whether a host is an IPv4 address in 127.0.0.0/8.
bool isLoopbackAddress(const std::string& host);

} // namespace DevServer
