#pragma once

#include "core/io/cache_file_result.h"
#include "core/io/disk_storage.h"
#include "core/lifetime.h"
#include "core/values/hash128.h"
#include "runtime/io/cache_download_task.h"
#include "runtime/io/cache_storage.h"

#include <deque>

namespace ZuRuntime {

/// The download queue that every cache shares: at most so many downloads at once, the more urgent first, each URL
/// downloaded by one task however often it is asked for.
class CacheStorageBase : public virtual ICacheStorage {
public:
    CacheStorageBase(int maxConcurrentDownloads, int maxRetryCount);

    /// What the slots and the waiting list hold, for tests and the debug menu.
    const std::vector<std::shared_ptr<CacheDownloadTask>>& slots() const { return downloadSlots; }
    const std::deque<std::shared_ptr<CacheDownloadTask>>& pendingTasks() const { return pendingDownloadTasks; }

protected:
    /// The bytes as the requester sees them; unchanged here.
    virtual Future<Bytes> readDownloadedDataAsync(const Bytes& data);
    /// Throws when a downloaded answer for `url` is not the file it names. Accepts anything here.
    virtual void checkDownloadedData(const std::string& url, const Bytes& data) const;

    /// The task for `url`, shared while it is under way.
    std::shared_ptr<CacheDownloadTask> getOrCreateCacheDownloadTask(const std::string& url,
                                                                    CacheDownloadPriority priority);
    void tryStartDownload(const std::shared_ptr<CacheDownloadTask>& task);
    Future<Bytes> onDataDownloaded(const Bytes& data, CacheDownloadPriority priority);

    Lifetime lifetime; // downloads and writes outlive a storage that tests make and drop

private:
    std::shared_ptr<CacheDownloadTask> createTask(const std::string& url, CacheDownloadPriority priority);
    std::shared_ptr<CacheDownloadTask> getNextDownloadFile();
    void onDownloadFileFinished(const std::shared_ptr<CacheDownloadTask>& task);
    void tryBumpTask(const std::shared_ptr<CacheDownloadTask>& task);
    void insertPendingTask(const std::shared_ptr<CacheDownloadTask>& task);

    std::vector<std::shared_ptr<CacheDownloadTask>> downloadSlots; // a slot keeps its last task until it is reused
    std::deque<std::shared_ptr<CacheDownloadTask>> pendingDownloadTasks;
    CacheDownloadTicketPool ticketPool;
    int maxRetryCount;
};

/// A download cache in a folder of the device's data folder. Each file has a folder of its own, named after its name
/// up to the first ".", which holds one version of it: a stored file replaces the other versions of the same name.
///
/// A file is written beside its place and renamed into it, so what lies under a cached name is always whole. A file
/// whose name carries a hash and a size ("name.<hash>.<size>.<version>.ext") is checked against both when it is
/// downloaded and before it is used: an answer that differs is a failed attempt, and a cached file that differs is
/// deleted and downloaded again. A path whose file name would lead out of its folder is refused.
class PersistentCacheStorage : public CacheStorageBase {
public:
    PersistentCacheStorage(const std::string& cacheDirectoryName, int maxConcurrentDownloads, int maxRetryCount);

    bool cacheFull() const override { return false; }
    Future<CacheFileGetResult> getFile(const std::string& path, const std::string& version, bool downloadOnly) override;
    void prefetch(const std::string& path, const std::string& version) override;
    Future<CacheStatus> checkCacheStatus(const std::string& path, const std::string& version) override;
    Future<bool> deleteCache(const std::string& path, const std::string& version) override;
    /// Deletes every folder that no reserved file uses; files directly in the cache folder stay.
    Future<bool> cleanUpUnusedCache(const std::vector<CacheFileData>& reservedFiles) override;

    CacheStatus getCacheStatus(const std::string& path, const std::string& version) const;
    const std::string& cacheDirPath() const { return cacheDir; }
    /// Throws an `ArgumentException` for a path or version that would lead out of the cache.
    std::string getCacheDirectoryPath(const std::string& path) const;
    std::string getCacheFileFullPath(const std::string& path, const std::string& version) const;

protected:
    /// The name of the file's folder in the cache.
    virtual std::string getCacheDirectoryName(const std::string& path) const;
    /// The URL to fetch.
    virtual std::string getWebFileFullPath(const std::string& path, const std::string& version) const;
    /// The cached file, checked against its name, as the requester sees it.
    virtual Future<Bytes> readFileAsync(const std::string& filePath);
    virtual Future<bool> writeFileAsync(const std::string& filePath, const Bytes& data);
    virtual Future<bool> deleteFile(const std::string& filePath);
    void checkDownloadedData(const std::string& url, const Bytes& data) const override;

    /// The stored bytes of a cached file, or a failure when they are not the file that its name describes (the file is
    /// deleted then). Runs on the calling thread.
    static Bytes readCheckedFile(const std::string& filePath);

private:
    Future<Bytes> downloadFile(const std::string& path, const std::string& version, CacheDownloadPriority priority);
    Future<Bytes> loadFileAsync(const std::string& path, const std::string& version);
    /// Writes the file, then deletes the other versions of `requestedName` beside it.
    Future<bool> saveFileAsync(const std::string& filePath, const std::string& requestedName, const Bytes& data);
    void deleteOtherVersions(const std::string& filePath, const std::string& requestedName);
    Future<bool> recoverSaveFileFailure(const std::string& filePath, const ErrorPtr& error);

    std::string cacheDir;
};

/// A cache of byte-inverted files: they are stored as downloaded and inverted when read or delivered.
class EncryptedPersistentCacheStorage final : public PersistentCacheStorage {
public:
    using PersistentCacheStorage::PersistentCacheStorage;

protected:
    Future<Bytes> readFileAsync(const std::string& filePath) override;
    Future<Bytes> readDownloadedDataAsync(const Bytes& data) override;
};

/// A cache that several processes may share: each file is guarded by a lock file beside it ("<file>.lock"). A read
/// that finds the file locked waits a second of game time and tries again; a write that finds it locked stores
/// nothing and answers false.
class MultiProcessPersistentCacheStorage final : public PersistentCacheStorage {
public:
    using PersistentCacheStorage::PersistentCacheStorage;

    static std::string getLockFilePath(const std::string& filePath) { return filePath + ".lock"; }

protected:
    Future<Bytes> readFileAsync(const std::string& filePath) override;
    Future<bool> writeFileAsync(const std::string& filePath, const Bytes& data) override;
    Future<bool> deleteFile(const std::string& filePath) override;
};

/// Holds a file's lock file open and locked while it lives; empty when the lock is held by someone else.
class CacheFileLock {
public:
    static std::shared_ptr<CacheFileLock> tryReserveFileAccess(const std::string& filePath);
    ~CacheFileLock();
    CacheFileLock(const CacheFileLock&) = delete;
    CacheFileLock& operator=(const CacheFileLock&) = delete;

private:
    explicit CacheFileLock(int descriptor) : descriptor(descriptor) {}

    int descriptor;
};

/// A cache whose files are values of `T`.
template <typename T>
class TypedPersistentCacheStorage : public PersistentCacheStorage {
public:
    using PersistentCacheStorage::PersistentCacheStorage;

    /// The typed file; a conversion that throws fails it. The file that could not be converted is deleted, so that a
    /// damaged copy, or an answer that was no such file, is downloaded anew at the next request rather than kept.
    Future<T> getTypedFile(const std::string& path, const std::string& version) {
        return getFile(path, version, false).flatmap([this, path, version](const CacheFileGetResult& result) {
            return result.file.tryMap([this, path, version, token = lifetime.token()](const Bytes& data) {
                try {
                    return convertBytesToType(data);
                } catch (...) {
                    if (token.isAlive())
                        deleteCache(path, version).onFailure([](const ErrorPtr&) {});
                    throw;
                }
            });
        });
    }

protected:
    virtual T convertBytesToType(const Bytes& data) const = 0;
};

/// The cache of pictures from the image servers. A picture's folder is named after its whole path below the image
/// root, so that two pictures of one name in different folders stay apart.
class PersistentWebTextureCacheStorage final : public TypedPersistentCacheStorage<std::shared_ptr<Engine::Texture>>,
                                               public IWebTextureCacheStorage {
public:
    /// `imageRoots` are the addresses that paths are below; a URL under none of them is taken from its host on.
    PersistentWebTextureCacheStorage(const std::string& cacheDirectoryName, int maxConcurrentDownloads,
                                     int maxRetryCount, std::vector<std::string> imageRoots = {});

    Future<std::shared_ptr<Engine::Texture>> getTexture(const std::string& path, const std::string& version) override;

protected:
    std::string getCacheDirectoryName(const std::string& path) const override;
    /// "path?version=V".
    std::string getWebFileFullPath(const std::string& path, const std::string& version) const override;
    std::shared_ptr<Engine::Texture> convertBytesToType(const Bytes& data) const override;

private:
    std::vector<std::string> imageRoots;
};

/// A `DiskStorage` that reads on a worker and completes on the main thread.
class MainThreadDiskStorage final : public DiskStorage {
public:
    using DiskStorage::DiskStorage;

protected:
    Future<Bytes> readFileAsync(const std::string& fullName) override;
};

/// What a published file name ("name.<hash>.<size>.<version>.ext") says of its contents.
struct PublishedFileName {
    Hash128 hash;
    std::int64_t size = 0;

    /// Nothing for a name of another form.
    static std::optional<PublishedFileName> tryParse(std::string_view fileName);
    /// Throws an `IOException` when `data` is not the file.
    void check(const std::string& fileName, ByteSpan data) const;
};

} // namespace ZuRuntime
