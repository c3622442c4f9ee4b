#pragma once

#include <string>

namespace ZuEngine {

enum class CacheStatus { Unavailable, OutDated, Available };

/// One version of one file in a download cache.
struct CacheFileData {
    std::string path;
    std::string version;

    bool operator==(const CacheFileData&) const = default;
};

/// A file asked of a download cache, in "core/io/cache_file_result.h" for the code that asks.
struct CacheFileGetResult;

} // namespace ZuEngine
