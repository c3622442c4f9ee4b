#pragma once

// The bodies of the web clients' typed requests, which need the futures' whole header. The code that makes typed or
// queued requests includes this; the clients' header needs only the futures' names.

#include "core/futures/future.h"
#include "framework/backend/web_request_client.h"
#include "framework/backend/web_request_exceptions.h"

#include <functional>
#include <memory>
#include <utility>

namespace ZuGameEngine {

/// A queued request of one result type: it completes with what its request gives once it has been started.
template <class TResult>
class DelayedRequest final : public IDelayedRequest {
public:
    explicit DelayedRequest(std::function<Future<TResult>()> request) : request(std::move(request)) {}

    Future<TResult> typedFuture() const { return promise.future(); }
    Future<> future() const override { return promise.future().asAny(); }
    void process() override {
        if (!promise.isCompleted())
            promise.completeWith(futures::exceptionToFailure(request));
    }
    void onComplete(std::function<void()> action) override {
        promise.future().onComplete([action = std::move(action)] { action(); });
    }
    void abort() override {
        if (!promise.isCompleted())
            promise.reject(WebRequestAbortedException());
    }

private:
    std::function<Future<TResult>()> request;
    Promise<TResult> promise;
};

template <class T>
Future<T> JsonWebRequestClient::makeRequestJson(HTTPRequest method, const std::string& endpoint,
                                                const std::optional<std::string>& json, ErrorResolution option,
                                                Reader<T> read) {
    return makeRequestJson(method, endpoint, json, option).tryMap([read](const std::string& text) {
        return text.empty() ? T{} : read(Json::parse(text));
    });
}

template <class T, class Payload>
Future<T> JsonWebRequestClient::makeRequest(HTTPRequest method, const std::string& endpoint, const Payload& payload,
                                            ErrorResolution option, Reader<T> read) {
    return makeRequestJson<T>(method, endpoint, toJsonString(payload), option, read);
}

template <class T, class Payload>
Future<T> QueuableJsonWebRequestClient::makeQueuedRequest(HTTPRequest method, const std::string& endpoint,
                                                          const Payload& payload, ErrorResolution option,
                                                          Reader<T> read) {
    return enqueue<T>([client = weakSelf(), method, endpoint, json = toJsonString(payload), option, read] {
        return client.lock()->template makeRequestJson<T>(method, endpoint, json, option, read);
    });
}

template <class T>
Future<T> QueuableJsonWebRequestClient::enqueue(std::function<Future<T>()> request) {
    const auto delayed = std::make_shared<DelayedRequest<T>>(std::move(request));
    append(delayed);
    return delayed->typedFuture();
}

} // namespace ZuGameEngine
