/*
 * Carries the outcome of a cloud fetch: an error beside the entry, whose value is held both as
 * JSON and as a string.
 */
#pragma once

#include "core/error_ptr.h"
#include "core/json/json.h"
#include "core/time/date_time.h"
#include "framework/namespaces.h"

#include <optional>
#include <string>

namespace ZuGameEngine {

struct CloudFetchItem {
    std::string key;
    Json value;
    std::string valueAsString;
    std::optional<DateTime> created;
    std::optional<DateTime> modified;
};

struct CloudPlayerSaveFetchResult {
    ErrorPtr exception;
    CloudFetchItem data;
};

} // namespace ZuGameEngine
