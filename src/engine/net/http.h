#pragma once

#include "core/io/files.h"
#include "engine/namespaces.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZuEngine {
class Registration;
}

namespace Engine {

struct HttpRequest {
    /// http or https; any other scheme ends in a connection error.
    std::string url;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    Bytes body;
    /// The limit on the whole exchange, in real seconds; 0 for none. A connection that stalls is given up regardless.
    double timeoutSeconds = 0;
};

struct HttpResponse {
    enum class Result {
        Success,
        ConnectionError,     ///< No whole answer: unreachable, timed out, cut off or aborted.
        ProtocolError,       ///< The server answered with an error status; the body is there.
        DataProcessingError, ///< The answer could not be decoded, or was too large.
    };

    bool hasError() const { return result != Result::Success; }
    std::string_view text() const { return asText(body); }

    std::string url;
    Result result = Result::Success;
    int responseCode = 0; ///< 0 when no status arrived.
    std::string error;
    bool timedOut = false;
    Bytes body;
};

/// A request under way, in "engine/net/http_operation.h" for the code that sends.
struct HttpOperation;

/// Sends HTTP requests. They advance once a frame without blocking it, and never complete inside `send`.
class Http {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static Http& instance();
    static bool hasInstance();

    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    Http();
    ~Http();

    HttpOperation send(HttpRequest request);
    bool isBusy() const { return !transfers.empty(); }
    /// Blocks until a request under way has news (bytes, its end or its failure), for at most that many real seconds;
    /// at once when none is under way. For a clock that runs ahead of real time, which would otherwise outrun the
    /// network.
    void awaitNews(double seconds);

private:
    class Transfer;

    void advance();
    /// Marks the transfers that curl has ended.
    void collectEnded();

    void* multi; // CURLM
    std::vector<std::shared_ptr<Transfer>> transfers;
    std::unique_ptr<Registration> frameWatch;
};

} // namespace Engine
