#pragma once

#include "core/futures/fwd.h"
#include "core/io/files.h"

#include <string>

namespace ZuEngine {

/// A place that holds files by path and version: a folder, or a content server. The version may be empty.
class IAssetStorage {
public:
    virtual ~IAssetStorage() = default;

    virtual Future<Bytes> getContent(const std::string& path, const std::string& version) = 0;
    virtual void addContent(const std::string& path, const std::string& version, ByteSpan bytes, bool overwrite) = 0;
    virtual bool exists(const std::string& path, const std::string& version) const = 0;
    /// Takes note of files that came by other ways than `addContent`.
    virtual void refresh() = 0;
};

} // namespace ZuEngine
