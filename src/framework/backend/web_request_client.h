#pragma once

#include "core/futures/fwd.h"
#include "core/io/files.h"
#include "framework/errors/error_resolution.h"
#include "framework/protocol/protocol.h"

#include "engine/net/http.h"

#include <boost/describe/enum.hpp>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace ZuGameEngine {

enum class HTTPRequest : std::uint8_t { GET, HEAD, POST, PUT };
BOOST_DESCRIBE_ENUM(HTTPRequest, GET, HEAD, POST, PUT)

namespace HTTPRequestExtension {
std::string toStr(HTTPRequest method);
} // namespace HTTPRequestExtension

/// Sends one request at a time through the game's HTTP client, with the network check first, a 30-second limit and
/// the error handler's say on every failure. Every caller's future completes on the main thread at a frame's start,
/// never inside the call.
///
/// A client is owned by a shared pointer, as its requests and their retries keep it alive.
class WebRequestClient : public std::enable_shared_from_this<WebRequestClient> {
public:
    static constexpr double timeoutSeconds = 30;

    virtual ~WebRequestClient() = default;

    /// The response body. `option` is what the player may answer a failure with; `NoHandle` fails at once.
    Future<Bytes> makeRequest(HTTPRequest method, const std::string& endpoint, std::optional<Bytes> payload,
                              ErrorResolution option);

    /// Succeeds once the device is online: with `NoHandle` it fails at once when it is not, otherwise it asks.
    static Future<bool> ensureConnection(ErrorResolution option);
    static void debugLogWebRequest(HTTPRequest method, std::string_view endpoint);

protected:
    /// Asks the error handler, and sends again while the answer is a retry.
    virtual Future<Bytes> tryRecoverFailedRequest(const ErrorPtr& exception, HTTPRequest method,
                                                  const std::string& endpoint, const std::optional<Bytes>& payload,
                                                  ErrorResolution option);
    virtual void logResponse(const Validation<Bytes>&) {}
    /// May throw, in which case nothing is sent and the caller gets the error as it is.
    virtual Engine::HttpRequest createHttpRequest(HTTPRequest method, const std::string& endpoint,
                                                  const std::optional<Bytes>& payload);
    virtual ErrorPtr createException(const Engine::HttpResponse& response);

private:
    Future<Bytes> send(Engine::HttpRequest request);
};

/// Sends JSON text and reads the answer as JSON: "Content-Type" is "application/json; charset=UTF-8" on every request.
class JsonWebRequestClient : public WebRequestClient {
public:
    /// Reads a reply body into a `T`.
    template <class T>
    using Reader = T (*)(const Json&);

    /// The reply as text, "" for an empty one.
    Future<std::string> makeRequestJson(HTTPRequest method, const std::string& endpoint,
                                        const std::optional<std::string>& json, ErrorResolution option);
    /// An empty reply gives the zero of `T`; one that is no `T` fails, and the player is not asked about that.
    /// This and the other typed requests are defined in "framework/backend/typed_requests.h".
    template <class T>
    Future<T> makeRequestJson(HTTPRequest method, const std::string& endpoint, const std::optional<std::string>& json,
                              ErrorResolution option, Reader<T> read = &Protocol::fromJson<T>);

    /// `std::nullopt` for no payload.
    Future<std::string> makeRequest(HTTPRequest method, const std::string& endpoint, const std::optional<Json>& payload,
                                    ErrorResolution option);
    template <class T, class Payload>
    Future<T> makeRequest(HTTPRequest method, const std::string& endpoint, const Payload& payload,
                          ErrorResolution option, Reader<T> read = &Protocol::fromJson<T>);

    /// Null members are written. `std::nullopt` stands for no payload, and gives none.
    template <class Payload>
    static std::optional<std::string> toJsonString(const Payload& payload) {
        if constexpr (std::is_same_v<Payload, std::nullopt_t>)
            return std::nullopt;
        else if constexpr (std::is_same_v<Payload, std::optional<Json>>)
            return payload ? std::optional(payload->dump()) : std::nullopt;
        else
            return Protocol::toJson(payload, Protocol::NullMembers::Write, Protocol::Enumerators::Numbers).dump();
    }

protected:
    void logResponse(const Validation<Bytes>& outcome) override;
    Engine::HttpRequest createHttpRequest(HTTPRequest method, const std::string& endpoint,
                                          const std::optional<Bytes>& payload) override;
};

/// A request that waits in a queue until it is its turn.
class IDelayedRequest {
public:
    virtual ~IDelayedRequest() = default;

    virtual Future<> future() const = 0;
    /// Starts it, unless it was aborted.
    virtual void process() = 0;
    virtual void onComplete(std::function<void()> action) = 0;
    /// Fails it with a `WebRequestAbortedException` (in "framework/backend/web_request_exceptions.h"), unless it has
    /// completed.
    virtual void abort() = 0;
};

/// Runs its queued requests strictly one after another, in the order in which they were queued. A payload becomes
/// JSON text when it is queued, so later changes to it do not reach the wire.
class QueuableJsonWebRequestClient : public JsonWebRequestClient {
public:
    /// `std::nullopt` for no payload.
    Future<std::string> makeQueuedRequest(HTTPRequest method, const std::string& endpoint,
                                          const std::optional<Json>& payload, ErrorResolution option);
    template <class T, class Payload>
    Future<T> makeQueuedRequest(HTTPRequest method, const std::string& endpoint, const Payload& payload,
                                ErrorResolution option, Reader<T> read = &Protocol::fromJson<T>);

    /// Those that wait; the one under way is not counted.
    int pendingRequestCount() const { return static_cast<int>(requestQueue.size()); }
    /// Completes when those that wait now have.
    Future<> pendingRequestsFuture() const;
    /// Fails those that wait, in order, with a `WebRequestAbortedException`. The one under way goes on.
    void clearQueuedRequests();

private:
    /// A queued request runs only while its client does, and must not keep it alive.
    std::weak_ptr<QueuableJsonWebRequestClient> weakSelf();

    template <class T>
    Future<T> enqueue(std::function<Future<T>()> request);
    void append(std::shared_ptr<IDelayedRequest> request);
    void processRequestQueue();

    std::mutex queueLock;
    std::deque<std::shared_ptr<IDelayedRequest>> requestQueue;
    std::shared_ptr<IDelayedRequest> currentRequest;
};

} // namespace ZuGameEngine
