#pragma once

#include "framework/tables/config_info_source.h"

namespace ZuGameEngine {

/// Asks the back end for a whole table in one request: {"type": prefix} to the endpoint, answered by an object whose
/// members are the records, each by its key and as an object of its members by name. A member given as null, or
/// missing, keeps its zero; a reply of null is an empty table. A failed request is put to the player with a retry.
class WebRequestConfigInfoSource final : public IConfigInfoSource {
public:
    explicit WebRequestConfigInfoSource(std::string endpoint) : endpoint(std::move(endpoint)) {}

    Future<RecordListPtr> getConfigInfo(const RecordLayout& layout, const GetConfigInfoParam& param) override;

private:
    std::string endpoint;
};

} // namespace ZuGameEngine
