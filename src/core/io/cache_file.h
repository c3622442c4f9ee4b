#pragma once

#include "core/futures/future.h"
#include "core/io/files.h"

#include <string>

namespace ZuEngine {

enum class CacheStatus { Unavailable, OutDated, Available };

/// One version of one file in a download cache.
struct CacheFileData {
    std::string path;
    std::string version;

    bool operator==(const CacheFileData&) const = default;
};

/// A file asked of a download cache, and what the cache held of it at that moment.
struct CacheFileGetResult {
    Future<Bytes> file;
    CacheStatus status = CacheStatus::Unavailable;
};

} // namespace ZuEngine
