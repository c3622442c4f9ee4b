#pragma once

#include "core/io/asset_storage.h"
#include "runtime/namespaces.h"

namespace ZuRuntime {

/// Reads files, uncached and without retries, from below a root: an http or https address, or a local folder (a plain
/// path or "file://..."). A read never completes inside the call.
class WebStorage : public IAssetStorage {
public:
    explicit WebStorage(std::string root) : root(std::move(root)) {}

    Future<Bytes> getContent(const std::string& path, const std::string& version) override;
    std::string getFullPath(const std::string& path, const std::string& version) const;

    // These two throw `NotSupportedException`.
    void addContent(const std::string& path, const std::string& version, ByteSpan bytes, bool overwrite) override;
    bool exists(const std::string& path, const std::string& version) const override;
    void refresh() override {}

private:
    std::string root;
};

/// A `WebStorage` of byte-inverted files.
class EncryptedWebStorage final : public WebStorage {
public:
    using WebStorage::WebStorage;

    Future<Bytes> getContent(const std::string& path, const std::string& version) override;
};

} // namespace ZuRuntime
