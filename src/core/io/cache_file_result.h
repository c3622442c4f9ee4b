#pragma once

#include "core/futures/future.h"
#include "core/io/cache_file.h"
#include "core/io/files.h"

namespace ZuEngine {

/// A file asked of a download cache, and what the cache held of it at that moment.
struct CacheFileGetResult {
    Future<Bytes> file;
    CacheStatus status = CacheStatus::Unavailable;
};

} // namespace ZuEngine
