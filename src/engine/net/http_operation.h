#pragma once

#include "core/futures/future.h"
#include "engine/net/http.h"

#include <functional>

namespace Engine {

/// A request under way. It runs to its end whether or not this is kept.
struct HttpOperation {
    /// Succeeds also for a request that failed: see `HttpResponse::hasError`. Its progress is that of the download.
    Future<HttpResponse> future;
    /// Ends the request, at the next frame, with the connection error "Request aborted".
    std::function<void()> abort;
};

} // namespace Engine
