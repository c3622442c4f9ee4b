#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

/// An HTTP server on a free port of this machine, for as long as it lives. An unknown path answers 404.
class LoopbackServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string target; ///< The path with its query.
        std::map<std::string, std::string> headers;
        std::string body;
    };

    struct Reply {
        std::string body;
        int status = 200;
        bool stall = false; ///< Sends nothing until the server ends.
        std::vector<std::pair<std::string, std::string>> headers;
    };

    /// Runs on one of the server's threads.
    using Handler = std::function<Reply(const Request&)>;

    LoopbackServer();
    ~LoopbackServer();

    /// "http://127.0.0.1:<port>" and the path.
    std::string url(const std::string& path = {}) const;
    void serve(const std::string& path, Reply reply);
    void handle(const std::string& path, Handler handler);
    /// All that have arrived, in order.
    std::vector<Request> requests() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace Engine
