#pragma once

#include "core/io/asset_storage.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace ZuEngine {

/// The files below one folder. A file is known to exist only once it has been written whole.
class DiskStorage : public IAssetStorage {
public:
    /// Creates the folder when it is missing.
    explicit DiskStorage(std::string root);

    /// A missing or unreadable file gives a failed future.
    Future<Bytes> getContent(const std::string& path, const std::string& version) override;
    /// Without `overwrite`, an existing file stays and an error is logged. Throws IOException.
    void addContent(const std::string& path, const std::string& version, ByteSpan bytes, bool overwrite) override;
    bool exists(const std::string& path, const std::string& version) const override;
    void refresh() override;

    /// "<root>/bundles/hero.bundle", or with version 12 "<root>/hero=12.bundle". Throws ArgumentException for a name
    /// that would lead out of the folder.
    std::string getFullNameOfFile(const std::string& path, const std::string& version) const;

protected:
    virtual Future<Bytes> readFileAsync(const std::string& fullName);
    virtual void writeContent(const std::string& fullName, ByteSpan bytes);

private:
    std::string root;
    std::unordered_set<std::string> fileNames;
};

/// A DiskStorage that keeps in memory what it has written.
class CachedDiskStorage : public DiskStorage {
public:
    using DiskStorage::DiskStorage;

protected:
    Future<Bytes> readFileAsync(const std::string& fullName) override;
    void writeContent(const std::string& fullName, ByteSpan bytes) override;

private:
    std::unordered_map<std::string, Future<Bytes>> fileCache;
};

/// A read-only DiskStorage of byte-inverted files.
class EncryptedDiskStorage : public DiskStorage {
public:
    using DiskStorage::DiskStorage;

    void addContent(const std::string& path, const std::string& version, ByteSpan bytes, bool overwrite) override;

protected:
    Future<Bytes> readFileAsync(const std::string& fullName) override;
};

/// Stands in for a storage where there is no disk: it holds nothing and takes nothing.
class DummyAssetStorage final : public IAssetStorage {
public:
    Future<Bytes> getContent(const std::string& path, const std::string& version) override;
    void addContent(const std::string& path, const std::string& version, ByteSpan bytes, bool overwrite) override;
    bool exists(const std::string&, const std::string&) const override { return false; }
    void refresh() override {}
};

} // namespace ZuEngine
