#pragma once

#include "core/io/asset_storage.h"
#include "core/io/cache_file.h"
#include "runtime/namespaces.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Texture;
}

namespace ZuRuntime {

/// A download cache: files are asked for by URL and version, and come from the device when it has them.
class ICacheStorage {
public:
    virtual ~ICacheStorage() = default;

    virtual bool cacheFull() const = 0;
    /// With `downloadOnly`, a file that is already cached is not read.
    virtual Future<CacheFileGetResult> getFile(const std::string& path, const std::string& version,
                                               bool downloadOnly) = 0;
    /// Downloads in the background, giving way to every other request.
    virtual void prefetch(const std::string& path, const std::string& version) = 0;
    virtual Future<CacheStatus> checkCacheStatus(const std::string& path, const std::string& version) = 0;
    virtual Future<bool> deleteCache(const std::string& path, const std::string& version) = 0;
    /// Deletes every file that is not reserved.
    virtual Future<bool> cleanUpUnusedCache(const std::vector<CacheFileData>& reservedFiles) = 0;
};

/// A download cache of pictures.
class IWebTextureCacheStorage : public virtual ICacheStorage {
public:
    /// The file, decoded.
    virtual Future<std::shared_ptr<Engine::Texture>> getTexture(const std::string& path,
                                                                const std::string& version) = 0;
};

/// "ui/common.bundle" in version 3 is "ui/common.3.bundle". An empty version changes nothing.
std::string combinePathWithVersion(const std::string& path, const std::string& version);

} // namespace ZuRuntime
