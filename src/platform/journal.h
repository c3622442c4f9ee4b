#pragma once

#include "core/json/json.h"
#include "platform/namespaces.h"

namespace Kelvo::Platform {

/// A file of JSON lines in the data folder, which stands in for an outside service. When it is full it replaces
/// "<name>.old" and starts afresh, so the two never take much more than twice the limit.
class Journal {
public:
    explicit Journal(std::string fileName, std::uint64_t maxBytes = std::uint64_t{256} * 1024)
        : fileName(std::move(fileName)), maxBytes(maxBytes) {}

    /// Adds the time. An entry that cannot be written is dropped, with a warning.
    void append(JsonObject entry) const;

private:
    std::string fileName;
    std::uint64_t maxBytes;
};

} // namespace Kelvo::Platform
