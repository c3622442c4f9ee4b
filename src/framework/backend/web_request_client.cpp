/*
 * Sends web requests and returns their outcomes as futures, in three layers. The plain client
 * checks the connection, builds and sends the request, puts a failure to the error handler, and
 * finishes the caller's promise through the main thread's queue. The JSON layer turns text into
 * bytes and back around that path, and adds its header and logging. The queueing layer holds
 * requests back and starts the next one when the current one completes, with `currentRequest`
 * marking that one is under way.
 */
#include "framework/backend/web_request_client.h"

#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/net/http_operation.h"
#include "framework/backend/typed_requests.h"
#include "framework/backend/web_request_exceptions.h"
#include "framework/errors/error_handler.h"
#include "framework/services/network_connection_checker.h"
#include "runtime/threading/thread_util.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

constexpr const char* jsonContentType = "application/json; charset=UTF-8";

/// Made with the first aborted request of a game: nobody is asked about one, and none is reported as unhandled.
struct AbortedRequests : Singleton<AbortedRequests> {
    // Runs once, as later aborts find the singleton already made, so the handler is not registered
    // twice.
    AbortedRequests() {
        PromiseLogging::mute(typeid(WebRequestAbortedException));
        ErrorHandler::addHandler<WebRequestAbortedException>(
            [](const ErrorPtr&, ErrorResolution) { return futures::success(ErrorResolution::Ignore); });
    }
};

/// Completes `promise` with the outcome at the next drain of the main thread's queue.
template <class T>
void completeOnMainThread(const Promise<T>& promise, const Validation<T>& outcome) {
    // Both are captured by value because the task runs after this call has returned.
    MainThreadExecutor::submit([promise, outcome] { promise.completeWith(outcome); });
}

} // namespace

// The result is more than a log label: `createHttpRequest` puts it into the request as its method.
std::string HTTPRequestExtension::toStr(HTTPRequest method) {
    return enumToString(method);
}

// The base is initialized before the members, so the message is formatted while `url` and `error`
// still hold their text; the moves come after.
WebRequestException::WebRequestException(std::int64_t responseCode, std::string url, std::string error)
    : ZuException(fmt::format("responseCode: {}, url: {}, error: {}", responseCode, url, error)),
      responseCode(responseCode), url(std::move(url)), error(std::move(error)) {}

std::string WebRequestException::localized() const {
    return getLocalized(ErrorMessage::NETWORK_ERROR);
}

WebRequestAbortedException::WebRequestAbortedException() : OperationCanceledException("Web request aborted") {
    AbortedRequests::instance();
}

Future<bool> WebRequestClient::ensureConnection(ErrorResolution option) {
    // Every option but `NoHandle` becomes `Retry` here. A caller that passes `Ignore` for the
    // request itself still gets the retry option for the connection.
    return NetworkConnectionChecker::checkConnectivity(option == ErrorResolution::NoHandle ? ErrorResolution::NoHandle
                                                                                           : ErrorResolution::Retry);
}

void WebRequestClient::debugLogWebRequest(HTTPRequest method, std::string_view endpoint) {
    // Only the last path segment is logged, with its slash: "api/v1/login" gives "/login", while
    // "login" has no slash and is logged whole.
    const std::size_t lastSlash = endpoint.rfind('/');
    LogUtil::log(fmt::format("Web request: {} {}", HTTPRequestExtension::toStr(method),
                             lastSlash == std::string_view::npos ? endpoint : endpoint.substr(lastSlash)));
}

Future<Bytes> WebRequestClient::makeRequest(HTTPRequest method, const std::string& endpoint,
                                            std::optional<Bytes> payload, ErrorResolution option) {
    // The callbacks hold this pointer, so the client lives until the request and its retries are
    // done, even if its owner lets go.
    const std::shared_ptr<WebRequestClient> self = shared_from_this();
    const Promise<Bytes> result;
    // Being offline, and a request that cannot be built, are the call's failure as they stand: only what befalls a
    // request that was sent is put to the error handler.
    ensureConnection(option).onComplete([=](const Validation<bool>& online) {
        if (online.hasException())
            return completeOnMainThread(result, Validation<Bytes>::failure(online.exception()));
        // Filled inside the callable below, so that a throwing `createHttpRequest` becomes an
        // error value instead of escaping from the callback.
        std::optional<Engine::HttpRequest> request;
        if (const ErrorPtr refused =
                Validation<>::of([&] { request = self->createHttpRequest(method, endpoint, payload); }).exception())
            return completeOnMainThread(result, Validation<Bytes>::failure(refused));
        // The caller already holds the future of `result`, so the progress of the actual sending
        // can be attached only now.
        result.setProgressFn(
            self->send(std::move(*request))
                .recoverWith([=](const ErrorPtr& failure) {
                    // A retry comes back as a future of its own, and `result` waits for that one.
                    // The captured payload is still whole, as the request was built from a copy.
                    return self->tryRecoverFailedRequest(failure, method, endpoint, payload, option);
                })
                .onComplete([result](const Validation<Bytes>& outcome) { completeOnMainThread(result, outcome); })
                .progressFn());
    });
    return result.future();
}

Future<Bytes> WebRequestClient::send(Engine::HttpRequest request) {
    const std::shared_ptr<WebRequestClient> self = shared_from_this();
    // `request` is given away here; a retry has to build a new one.
    const Engine::HttpOperation operation = Engine::Http::instance().send(std::move(request));
    const Promise<Bytes> sent(operation.future.progressFn());
    // A response may itself carry an error, which is turned into a rejection here.
    // `createException` is virtual, so a derived client chooses the error type.
    operation.future.onSuccess([self, sent](const Engine::HttpResponse& response) {
        if (response.hasError())
            sent.reject(self->createException(response));
        else
            sent.resolve(response.body);
    });
    // Attached to the single attempt rather than to the caller's future, so a request that fails
    // once and then succeeds is logged as two outcomes.
    sent.future().onComplete([self](const Validation<Bytes>& outcome) { self->logResponse(outcome); });
    return sent.future();
}

Future<Bytes> WebRequestClient::tryRecoverFailedRequest(const ErrorPtr& exception, HTTPRequest method,
                                                        const std::string& endpoint,
                                                        const std::optional<Bytes>& payload, ErrorResolution option) {
    // The error handler is never asked with `NoHandle`; the failure goes straight back to the
    // caller.
    if (option == ErrorResolution::NoHandle)
        return futures::failure<Bytes>(exception);
    const std::shared_ptr<WebRequestClient> self = shared_from_this();
    return ErrorHandler::handleError(exception, option)
        .flatmap([self, exception, method, endpoint, payload, option](ErrorResolution answer) {
            // The whole of `makeRequest` runs again, connection check included, with the same
            // option. A second failure is therefore put to the handler again, and this goes on
            // until the answer is something else.
            if (answer == ErrorResolution::Retry)
                return self->makeRequest(method, endpoint, payload, option);
            // Any other answer leaves the request failed with its original error, so `Ignore` does
            // not turn it into a success.
            return futures::failure<Bytes>(exception);
        });
}

Engine::HttpRequest WebRequestClient::createHttpRequest(HTTPRequest method, const std::string& endpoint,
                                                        const std::optional<Bytes>& payload) {
    // An absent payload and an empty one give the same empty body.
    return {.url = endpoint,
            .method = HTTPRequestExtension::toStr(method),
            .body = payload.value_or(Bytes()),
            .timeoutSeconds = timeoutSeconds};
}

ErrorPtr WebRequestClient::createException(const Engine::HttpResponse& response) {
    return WebRequestException(response.responseCode, response.url, response.error);
}

Future<std::string> JsonWebRequestClient::makeRequestJson(HTTPRequest method, const std::string& endpoint,
                                                          const std::optional<std::string>& json,
                                                          ErrorResolution option) {
    std::optional<Bytes> payload;
    // Absent and empty text both leave `payload` unset, and nothing is logged for them.
    if (json && !json->empty()) {
        LogUtil::log(*json);
        payload = toBytes(*json);
    }
    // The qualified name is needed: this class's own `makeRequest` overloads hide the one that
    // takes bytes.
    return WebRequestClient::makeRequest(method, endpoint, std::move(payload), option).map([](const Bytes& body) {
        // An empty body is only warned about; the future still succeeds, with "".
        if (body.empty())
            LogUtil::logWarning("Received NULL Response");
        return std::string(asText(body));
    });
}

Future<std::string> JsonWebRequestClient::makeRequest(HTTPRequest method, const std::string& endpoint,
                                                      const std::optional<Json>& payload, ErrorResolution option) {
    return makeRequestJson(method, endpoint, toJsonString(payload), option);
}

// Called for each attempt that was sent. Successes are not logged.
void JsonWebRequestClient::logResponse(const Validation<Bytes>& outcome) {
    if (outcome.hasException())
        LogUtil::logException(outcome.exception());
}

Engine::HttpRequest JsonWebRequestClient::createHttpRequest(HTTPRequest method, const std::string& endpoint,
                                                            const std::optional<Bytes>& payload) {
    // Starts from the plain client's request, so address, method, body and time limit are set in
    // one place.
    Engine::HttpRequest request = WebRequestClient::createHttpRequest(method, endpoint, payload);
    request.headers.emplace_back("Content-Type", jsonContentType);
    return request;
}

std::weak_ptr<QueuableJsonWebRequestClient> QueuableJsonWebRequestClient::weakSelf() {
    // The cast holds because the shared pointer refers to this very object. The temporary owner is
    // gone once the weak pointer is returned.
    return std::static_pointer_cast<QueuableJsonWebRequestClient>(shared_from_this());
}

Future<std::string> QueuableJsonWebRequestClient::makeQueuedRequest(HTTPRequest method, const std::string& endpoint,
                                                                    const std::optional<Json>& payload,
                                                                    ErrorResolution option) {
    // The init-capture makes the JSON text now, while the request itself is made only when its
    // turn comes.
    return enqueue<std::string>([client = weakSelf(), method, endpoint, json = toJsonString(payload), option] {
        return client.lock()->makeRequestJson(method, endpoint, json, option);
    });
}

void QueuableJsonWebRequestClient::append(std::shared_ptr<IDelayedRequest> request) {
    {
        // The lock must end with this block: `processRequestQueue` takes the same mutex, which is
        // not recursive.
        const std::lock_guard lock(queueLock);
        requestQueue.push_back(std::move(request));
    }
    processRequestQueue();
}

void QueuableJsonWebRequestClient::processRequestQueue() {
    // While a request is under way a new one just stays queued. With A running, appending B
    // returns here, and A's completion handler starts B.
    if (currentRequest)
        return;
    {
        const std::lock_guard lock(queueLock);
        if (!requestQueue.empty()) {
            // Taken out of the queue as it becomes current, so it no longer counts as pending and
            // `clearQueuedRequests` cannot reach it.
            currentRequest = requestQueue.front();
            requestQueue.pop_front();
        }
    }
    if (!currentRequest)
        return;
    // The request keeps its own completion handler, so this holds neither it nor the client.
    const std::shared_ptr<IDelayedRequest> started = currentRequest;
    // Registered before `process`, so the handler is in place however quickly the request
    // completes. The raw pointer is only compared, never followed.
    started->onComplete([client = weakSelf(), started = started.get()] {
        const auto self = client.lock();
        if (!self || self->currentRequest.get() != started)
            return;
        // Must come before the next call, which would otherwise see a request under way and
        // return, leaving the queue stuck.
        self->currentRequest.reset();
        self->processRequestQueue();
    });
    // The local `started` keeps the request alive here even if its completion resets
    // `currentRequest` meanwhile.
    started->process();
}

Future<> QueuableJsonWebRequestClient::pendingRequestsFuture() const {
    std::vector<Future<>> waiting;
    // A snapshot: requests queued after this call are not waited for.
    for (const auto& request : requestQueue)
        waiting.push_back(request->future());
    return futures::all(waiting);
}

void QueuableJsonWebRequestClient::clearQueuedRequests() {
    // The queue is emptied before anything is aborted, so a listener that queues a new request
    // during an abort neither disturbs this loop nor has its request dropped.
    const std::deque<std::shared_ptr<IDelayedRequest>> dropped = std::exchange(requestQueue, {});
    for (const auto& request : dropped)
        request->abort();
}

} // namespace ZuGameEngine
