#pragma once

#include "core/futures/fwd.h"
#include "framework/tables/config_info_manager.h"

namespace ZuGameEngine {

/// A request for one table. A source may need a subclass that says more.
struct GetConfigInfoParam {
    explicit GetConfigInfoParam(std::string dataPrefix) : GetConfigInfoParam(std::move(dataPrefix), true) {}
    virtual ~GetConfigInfoParam() = default;

    std::string dataPrefix;
    /// Whether the records are to be worked on once read. No source looks at it yet.
    bool postProcessConfigInfo;

protected:
    GetConfigInfoParam(std::string dataPrefix, bool postProcessConfigInfo)
        : dataPrefix(std::move(dataPrefix)), postProcessConfigInfo(postProcessConfigInfo) {}
};

/// Where tables come from.
class IConfigInfoSource {
public:
    virtual ~IConfigInfoSource() = default;

    /// The table's records in the order of the data. The future completes on the main thread, and carries any failure.
    virtual Future<RecordListPtr> getConfigInfo(const RecordLayout& layout, const GetConfigInfoParam& param) = 0;
};

} // namespace ZuGameEngine
