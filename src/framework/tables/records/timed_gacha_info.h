#pragma once

#include "core/time/date_time.h"
#include "framework/tables/config_info.h"

#include <string>

namespace ZuGameEngine {

/// A window, [startTime, expiryTime), in which a hidden page shows.
struct TimedGachaInfo : ConfigInfo<std::string, TimedGachaInfo> {
    std::string id;
    std::string pageId;
    bool featured = false;
    DateTime startTime;
    DateTime expiryTime;

    const Key& _key() const { return id; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
