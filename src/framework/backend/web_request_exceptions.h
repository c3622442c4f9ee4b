#pragma once

#include "core/errors.h"
#include "framework/errors/exceptions.h"

#include <cstdint>
#include <string>

namespace ZuGameEngine {

/// No answer came: the connection failed or timed out, or a plain client got an error status. The player reads
/// "NETWORK_ERROR".
class WebRequestException final : public ZuException {
public:
    WebRequestException(std::int64_t responseCode, std::string url, std::string error);

    std::string localized() const override;
    std::string toString() const override { return message(); }

    std::int64_t responseCode;
    std::string url;
    std::string error; ///< The transport's own words.
};

/// A queued request that was dropped before it started. Nobody is asked about it and it is never reported as unhandled.
class WebRequestAbortedException final : public OperationCanceledException {
public:
    WebRequestAbortedException();
};

} // namespace ZuGameEngine
