/*
 * Keeps downloaded files on the disk and serves them by path and version. A request tries the disk
 * first and turns to a download when the file is absent or cannot be read. Requests for one URL
 * share its unfinished task, which waits in a list sorted by priority until it gets one of a fixed
 * number of slots. Arrived bytes are checked against the hash in their name, if it has one, then
 * written, and only then handed on. Callbacks that may outlive the storage test a lifetime token
 * before they touch it.
 */
#include "runtime/io/persistent_cache_storage.h"

#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/io/byte_inversion.h"
#include "core/io/cache_file_result.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "engine/device/device.h"
#include "engine/render/texture.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/threading/thread_futures.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ZuRuntime {
namespace {

std::string_view lastSegment(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

/// The part of a URL after its host, or the whole of a plain path.
std::string_view pathPart(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return url;
    // The search starts behind the three characters of "://", so the slash found is the one that
    // ends the host. A URL with nothing after its host gives an empty path.
    const std::size_t slash = url.find('/', scheme + 3);
    return slash == std::string_view::npos ? std::string_view() : url.substr(slash + 1);
}

[[noreturn]] void refuse(std::string_view what, std::string_view text) {
    throw ArgumentException(fmt::format("The {} leads out of the cache: \"{}\"", what, text));
}

/// A request path comes from manifests, records and server replies: none of its parts may step up or aside.
void checkRequestPath(std::string_view path) {
    // A backslash is refused anywhere in the text, the host included, since the loop below splits
    // at forward slashes only and would take "a\..\b" for one harmless part.
    if (path.find('\\') != std::string_view::npos)
        refuse("path", path);
    std::string_view rest = pathPart(path);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Only a whole part counts here, so "a..b" passes. When it is the last part,
        // `cachedFileName` still refuses it for its double dot.
        if (part == "." || part == "..")
            refuse("path", path);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
}

/// The name of a file in its folder: one plain name, which cannot be hidden or name a folder above.
std::string cachedFileName(const std::string& path, const std::string& version) {
    checkRequestPath(path);
    std::string name = combinePathWithVersion(std::string(lastSegment(path)), version);
    // Tested after the version has been put in, so that the version is held to the same rule:
    // "1/x" would turn "ui.bundle" into "ui.1/x.bundle", which names a file in another folder.
    if (name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos)
        refuse("file name", name);
    return name;
}

bool isHexDigits(std::string_view text, std::size_t count) {
    return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) {
               // The cast is needed because `isxdigit` is undefined for negative values, which a
               // plain `char` above 127 may be.
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

bool isWholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // The number must reach the end of the text, so "12a" fails, and so does an empty text. A
    // minus sign would be parsed, hence the test for a negative value.
    return !text.empty() && std::from_chars(text.data(), end, value).ptr == end && value >= 0;
}

/// The name without the "<hash>.<size>.<version>" of a published name.
std::string unversionedName(std::string_view name) {
    const std::vector<std::string> parts = split(name, '.');
    const std::size_t n = parts.size();
    // Five parts are the least, so that a name remains in front of the hash. "ui.H.120.3.bundle",
    // with H for 32 hex digits, has its hash at n - 4 = 1, the size at 2 and the version at 3, and
    // gives "ui.bundle". Any other name comes back unchanged.
    if (n >= 5 && isHexDigits(parts[n - 4], 32) && isWholeNumber(parts[n - 3]) && isWholeNumber(parts[n - 2])) {
        std::string base;
        for (std::size_t i = 0; i + 4 < n; ++i)
            base += parts[i] + ".";
        return base + parts[n - 1];
    }
    return std::string(name);
}

/// Whether `other` is the same file as `stored` in a version without a hash: "name.V.ext" beside "name.ext".
bool isPlainVersionOf(std::string_view other, std::string_view base) {
    const std::size_t dot = base.find_last_of('.');
    const std::string_view stem = dot == std::string_view::npos ? base : base.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : base.substr(dot);
    // The length test demands at least one character of version and keeps stem and extension from
    // overlapping. For "ui.3.bundle" beside "ui.bundle" it is 11 against 2 + 7 + 1 = 10, so the
    // name goes on to the other tests.
    if (other.size() <= stem.size() + extension.size() + 1 || !other.starts_with(stem) || !other.ends_with(extension) ||
        other[stem.size()] != '.')
        return false;
    // In that example this is the one character "3". A rest with a dot in it is no single version,
    // so "ui.extra.3.bundle" is left to be a file of its own.
    const std::string_view version = other.substr(stem.size() + 1, other.size() - stem.size() - 1 - extension.size());
    return version.find('.') == std::string_view::npos;
}

std::string escapeFolderName(std::string_view path) {
    std::string escaped;
    for (const char c : path) {
        // The percent sign is escaped as well, so that two different paths never give the same
        // folder: "a/b" becomes "a%2Fb", while a literal "a%2Fb" becomes "a%252Fb". A dot is
        // escaped only at the start, which rules out hidden folders as well as "." and "..".
        if (c == '%' || c == '/' || c == '\\' || (c == '.' && escaped.empty()))
            escaped += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

// The queue

CacheStorageBase::CacheStorageBase(int maxConcurrentDownloads, int maxRetryCount)
    : downloadSlots(static_cast<std::size_t>(std::max(maxConcurrentDownloads, 1))),
      ticketPool(std::max(maxConcurrentDownloads, 1)), maxRetryCount(maxRetryCount) {}

Future<Bytes> CacheStorageBase::readDownloadedDataAsync(const Bytes& data) {
    return futures::success(data);
}

void CacheStorageBase::checkDownloadedData(const std::string&, const Bytes&) const {}

std::shared_ptr<CacheDownloadTask> CacheStorageBase::getOrCreateCacheDownloadTask(const std::string& url,
                                                                                  CacheDownloadPriority priority) {
    const auto isFor = [&](const std::shared_ptr<CacheDownloadTask>& task) {
        // A slot keeps pointing to its last task until another one takes it, so finished tasks
        // turn up here and have to be skipped. A slot that was never used is null.
        return task && !task->finished() && task->getUrl() == url;
    };
    std::shared_ptr<CacheDownloadTask> found;
    if (const auto waiting = std::find_if(pendingDownloadTasks.begin(), pendingDownloadTasks.end(), isFor);
        waiting != pendingDownloadTasks.end()) {
        found = *waiting;
        // The task leaves the list because its priority, and with it its place, may change. The
        // caller must pass it to `tryStartDownload`, which starts it or puts it back; otherwise it
        // would be lost.
        pendingDownloadTasks.erase(waiting);
    } else if (const auto running = std::find_if(downloadSlots.begin(), downloadSlots.end(), isFor);
               running != downloadSlots.end()) {
        found = *running;
    }
    if (!found)
        return createTask(url, priority);
    found->updatePriority(priority);
    return found;
}

std::shared_ptr<CacheDownloadTask> CacheStorageBase::createTask(const std::string& url,
                                                                CacheDownloadPriority priority) {
    const Promise<Bytes> promise;
    auto task = std::make_shared<CacheDownloadTask>(url, promise, priority, maxRetryCount,
                                                    [this, url, token = lifetime.token()](const Bytes& data) {
                                                        if (token.isAlive())
                                                            checkDownloadedData(url, data);
                                                    });
    // Registered before the store step is chained, so the slot is free before the file is written.
    promise.future().onComplete([this, weak = std::weak_ptr(task), token = lifetime.token()] {
        // The task owns the promise that holds this callback, so a strong pointer here would keep
        // the task alive through itself.
        if (const auto done = weak.lock(); done && token.isAlive())
            onDownloadFileFinished(done);
    });
    return task;
}

void CacheStorageBase::tryStartDownload(const std::shared_ptr<CacheDownloadTask>& task) {
    // A task found in a slot is under way, or has its bytes and is still being stored. In both
    // cases the new request only has to wait for its future.
    if (std::find(downloadSlots.begin(), downloadSlots.end(), task) != downloadSlots.end())
        return;
    if (task->tryAcquireTicket(ticketPool)) {
        // The ticket number is the index of the slot. The pool hands out each number once until it
        // is released, so a task with a ticket never displaces one that still holds its own.
        downloadSlots[static_cast<std::size_t>(task->downloadIndex())] = task;
        task->start();
    } else if (task->priority() == CacheDownloadPriority::Prefetch) {
        insertPendingTask(task);
    } else {
        tryBumpTask(task);
    }
}

void CacheStorageBase::tryBumpTask(const std::shared_ptr<CacheDownloadTask>& task) {
    // The first slot with a lower priority is taken, not the one with the lowest. Equal priorities
    // never push each other out: a second `RequestImmediately` waits while the slots are all busy
    // with such requests.
    for (std::size_t slot = 0; slot < downloadSlots.size(); ++slot) {
        const std::shared_ptr<CacheDownloadTask> running = downloadSlots[slot];
        if (!running || running->priority() >= task->priority())
            continue;
        // The order matters. The abort comes while the ticket is still held, as its log lines name
        // the slot, and the ticket must be back in the pool before the new task asks for one.
        // Being the last one returned it is the next one handed out, which is why the new task
        // gets this very slot.
        running->abort();
        if (const auto index = running->releaseTicket())
            ticketPool.releaseTicket(*index);
        // The displaced task goes back to the queue with its retry count, its future and any
        // answer that has already arrived, so its requesters notice only the delay.
        insertPendingTask(running);
        if (!task->tryAcquireTicket(ticketPool)) {
            LogUtil::logError("Download ticket cannot be acquired. Should not be happened here.");
            insertPendingTask(task);
            return;
        }
        if (static_cast<std::size_t>(task->downloadIndex()) != slot)
            LogUtil::logError("Download index differs from slot index. Should not be happened here.");
        downloadSlots[static_cast<std::size_t>(task->downloadIndex())] = task;
        task->start();
        return;
    }
    insertPendingTask(task);
}

void CacheStorageBase::insertPendingTask(const std::shared_ptr<CacheDownloadTask>& task) {
    // Inserts before the first task of lower priority, so the list stays sorted and equal
    // priorities keep their order of arrival. With waiting priorities 2, 1, 0 a new 1 lands
    // between the 1 and the 0.
    const auto lower = std::find_if(pendingDownloadTasks.begin(), pendingDownloadTasks.end(),
                                    [&](const auto& waiting) { return waiting->priority() < task->priority(); });
    pendingDownloadTasks.insert(lower, task);
}

std::shared_ptr<CacheDownloadTask> CacheStorageBase::getNextDownloadFile() {
    // The list must not be empty, which the caller checks first.
    auto next = pendingDownloadTasks.front();
    pendingDownloadTasks.pop_front();
    return next;
}

void CacheStorageBase::onDownloadFileFinished(const std::shared_ptr<CacheDownloadTask>& task) {
    // Only a failure ends the task here. After a success it stays unfinished until the file is
    // written, so that requests arriving in between share it and do not download again.
    if (task->rawFuture().isFailure())
        task->markFinished();
    if (const auto index = task->releaseTicket())
        ticketPool.releaseTicket(*index);
    // The front has the highest priority, so if it is a prefetch then all the others are too. With
    // a full cache they stay in the queue, while a real request is still started.
    if (!pendingDownloadTasks.empty() &&
        (!cacheFull() || isHighPriorityDownloadTask(pendingDownloadTasks.front()->priority())))
        tryStartDownload(getNextDownloadFile());
}

Future<Bytes> CacheStorageBase::onDataDownloaded(const Bytes& data, CacheDownloadPriority priority) {
    // Only an immediate request gets the readable form. The others receive the bytes as
    // downloaded, which saves a conversion that their requesters did not ask for.
    if (priority == CacheDownloadPriority::RequestImmediately)
        return readDownloadedDataAsync(data);
    return futures::success(data);
}

// Published names

std::optional<PublishedFileName> PublishedFileName::tryParse(std::string_view fileName) {
    const std::vector<std::string> parts = split(fileName, '.');
    const std::size_t n = parts.size();
    // Read from the end, "H.120.3.bundle" has exactly the four parts needed: hash, size, version
    // and extension. Anything in front of the hash is ignored, dots included.
    if (n < 4 || !isWholeNumber(parts[n - 2]) || !isWholeNumber(parts[n - 3]))
        return std::nullopt;
    const std::optional<Hash128> hash = Hash128::tryParse(parts[n - 4]);
    if (!hash)
        return std::nullopt;
    PublishedFileName published{.hash = *hash};
    std::from_chars(parts[n - 3].data(), parts[n - 3].data() + parts[n - 3].size(), published.size);
    return published;
}

void PublishedFileName::check(const std::string& fileName, ByteSpan data) const {
    // A size of 0 in the name means that no size is claimed, and the hash alone decides. Otherwise
    // the length is compared first, before the whole content is hashed.
    if (size > 0 && static_cast<std::uint64_t>(size) != data.size())
        throw IOException(fmt::format("The file {} holds {} bytes, not {}", fileName, data.size(), size));
    if (Hash128::of(data) != hash)
        throw IOException(fmt::format("The file {} is not the one its hash names", fileName));
}

// The disk cache

PersistentCacheStorage::PersistentCacheStorage(const std::string& cacheDirectoryName, int maxConcurrentDownloads,
                                               int maxRetryCount)
    : CacheStorageBase(maxConcurrentDownloads, maxRetryCount),
      cacheDir(Paths::join(Engine::Device::instance().dataFolder(), cacheDirectoryName)) {}

std::string PersistentCacheStorage::getCacheDirectoryName(const std::string& path) const {
    // Cut at the first dot, so that the versions of a file share one folder: "ui.bundle" and
    // "ui.3.bundle" both lie in "ui". `getCacheStatus` and `deleteOtherVersions` depend on this.
    const std::string_view name = lastSegment(path);
    return std::string(name.substr(0, name.find('.')));
}

std::string PersistentCacheStorage::getCacheDirectoryPath(const std::string& path) const {
    // Called only for its exception: the result is dropped, but a path that may not be cached is
    // refused before a folder is formed from it. The folder gets its own test below because
    // `getCacheDirectoryName` has more than one form.
    cachedFileName(path, "");
    const std::string folder = getCacheDirectoryName(path);
    if (folder.empty() || folder == "." || folder == ".." || folder.find_first_of("/\\") != std::string::npos)
        refuse("folder", folder);
    return Paths::join(cacheDir, folder);
}

std::string PersistentCacheStorage::getCacheFileFullPath(const std::string& path, const std::string& version) const {
    const std::string name = cachedFileName(path, version);
    return Paths::join(getCacheDirectoryPath(path), name);
}

std::string PersistentCacheStorage::getWebFileFullPath(const std::string& path, const std::string& version) const {
    return combinePathWithVersion(path, version);
}

// The folder stands for the file in any version. Without it the file is `Unavailable`, and with it
// but without the wanted version it is `OutDated`. Throws `ArgumentException` for a path that is
// refused.
CacheStatus PersistentCacheStorage::getCacheStatus(const std::string& path, const std::string& version) const {
    if (!Files::isDirectory(getCacheDirectoryPath(path)))
        return CacheStatus::Unavailable;
    return Files::exists(getCacheFileFullPath(path, version)) ? CacheStatus::Available : CacheStatus::OutDated;
}

// The returned future always succeeds for a refused path, a failed read or a failed download, and
// the failure is found in `result.file`. The status is that from before the call, so it stays
// `Available` even when a damaged file has to be downloaded again.
Future<CacheFileGetResult> PersistentCacheStorage::getFile(const std::string& path, const std::string& version,
                                                           bool downloadOnly) {
    CacheFileGetResult result;
    try {
        result.status = getCacheStatus(path, version);
    } catch (...) {
        result.file = futures::failure<Bytes>(currentError());
        return futures::success(result);
    }
    const CacheDownloadPriority priority =
        downloadOnly ? CacheDownloadPriority::RequestDownloadOnly : CacheDownloadPriority::RequestImmediately;
    if (result.status == CacheStatus::Available) {
        const std::string file = getCacheFileFullPath(path, version);
        // Only a name with a hash can tell a damaged file, so only then is a file read that the caller does not want.
        const bool checkable = PublishedFileName::tryParse(Paths::fileName(file)).has_value();
        if (downloadOnly && !checkable) {
            result.file = futures::success(Bytes());
            return futures::success(result);
        }
        result.file = readFileAsync(file);
        // Only a read that has failed by now leads to a download. One that is still pending, such
        // as a wait for a lock, is handed to the caller as it is, with whatever outcome it comes
        // to.
        if (!result.file.isFailure()) {
            if (downloadOnly)
                result.file = futures::success(Bytes());
            return futures::success(result);
        }
        LogUtil::logWarning(result.file.exception()->message()); // mended by the download below
    }
    result.file = downloadFile(path, version, priority);
    return futures::success(result);
}

void PersistentCacheStorage::prefetch(const std::string& path, const std::string& version) {
    try {
        // Nobody waits for a prefetch: its failure is logged where the download ends, and is no unhandled one.
        if (getCacheStatus(path, version) != CacheStatus::Available)
            downloadFile(path, version, CacheDownloadPriority::Prefetch).onFailure([](const ErrorPtr&) {});
    } catch (const Exception& error) {
        LogUtil::logException(error);
    }
}

Future<CacheStatus> PersistentCacheStorage::checkCacheStatus(const std::string& path, const std::string& version) {
    // The wrapper turns the exception for a refused path into a failed future, so that callers
    // have one way of failure to handle.
    return futures::exceptionToFailure([&] { return futures::success(getCacheStatus(path, version)); });
}

Future<bool> PersistentCacheStorage::deleteCache(const std::string& path, const std::string& version) {
    return futures::exceptionToFailure([&] {
        if (getCacheStatus(path, version) == CacheStatus::Available)
            return deleteFile(getCacheFileFullPath(path, version));
        // A missing file, or one that is there only in another version, is no error: the answer is
        // false and nothing is deleted.
        LogUtil::logWarning("Cache not found: path=" + path + ", version=" + version);
        return futures::sFalse();
    });
}

// Works by whole folders: one reserved file keeps its folder with every version in it. The answer
// is false when there was no folder at all and when an exception stopped the work, in which case
// some folders may be gone already.
Future<bool> PersistentCacheStorage::cleanUpUnusedCache(const std::vector<CacheFileData>& reservedFiles) {
    try {
        const std::vector<std::string> folders = Files::listDirectories(cacheDir);
        if (folders.empty())
            return futures::sFalse();
        std::unordered_set<std::string> keep;
        for (const CacheFileData& file : reservedFiles) {
            try {
                keep.insert(getCacheDirectoryPath(file.path));
            } catch (const ArgumentException& error) {
                LogUtil::logException(error); // an unsafe name reserves nothing
            }
        }
        for (const std::string& folder : folders) {
            // The comparison is one of plain strings, so `listDirectories` has to give paths in
            // the form in which `getCacheDirectoryPath` joins them. If either changed, reserved
            // folders would be deleted.
            if (!keep.contains(folder))
                Files::removeAll(folder);
        }
        return futures::sTrue();
    } catch (const Exception& error) {
        LogUtil::logException(error);
        return futures::sFalse();
    }
}

Future<Bytes> PersistentCacheStorage::downloadFile(const std::string& path, const std::string& version,
                                                   CacheDownloadPriority priority) {
    std::string file;
    const std::string requestedName(lastSegment(path));
    try {
        // Comes before the task is made, so a refused path ends as a failed future and leaves
        // nothing in the queue.
        file = getCacheFileFullPath(path, version);
    } catch (...) {
        return futures::failure<Bytes>(currentError());
    }
    const std::string url = getWebFileFullPath(path, version);
    const std::shared_ptr<CacheDownloadTask> task = getOrCreateCacheDownloadTask(url, priority);
    // The first request chains the storing, and later ones share its future. A second chain would
    // write the file twice.
    if (!task->initialized()) {
        // The weak pointer avoids a cycle, since the task owns the promise and the promise keeps
        // this function.
        task->initialize([this, file, requestedName, weak = std::weak_ptr(task),
                          token = lifetime.token()](const Bytes& data) {
            return saveFileAsync(file, requestedName, data)
                .recoverWith([this, file, token](const ErrorPtr& error) {
                    return token.isAlive() ? recoverSaveFileFailure(file, error) : futures::sFalse();
                })
                .flatmap([this, data, weak, token](bool) {
                    const auto done = weak.lock();
                    if (done)
                        done->markFinished(); // from now on a request reads the file, or downloads it anew
                    if (!token.isAlive())
                        return futures::success(data);
                    // The priority is read now and not when the download began: a prefetch that
                    // was asked for by `getFile` in the meantime has to deliver the readable form.
                    return onDataDownloaded(data, done ? done->priority() : CacheDownloadPriority::RequestImmediately);
                });
        });
    }
    // Needed for a shared task as well, which may just have been taken out of the queue, perhaps
    // with a higher priority that now wins it a slot.
    tryStartDownload(task);
    return task->downloadFuture();
}

void PersistentCacheStorage::checkDownloadedData(const std::string& url, const Bytes& data) const {
    // The query is no part of the name: "icon.png?version=3" is checked as "icon.png". The result
    // is copied into a string because the view points into a temporary that ends with this
    // statement.
    const std::string name(lastSegment(url.substr(0, url.find('?'))));
    if (const auto published = PublishedFileName::tryParse(name))
        published->check(name, data);
}

Bytes PersistentCacheStorage::readCheckedFile(const std::string& filePath) {
    Bytes data = Files::readBytes(filePath);
    const std::string name = Paths::fileName(filePath);
    if (const auto published = PublishedFileName::tryParse(name)) {
        try {
            published->check(name, data);
        } catch (const IOException&) {
            // The damaged file is removed before the error goes on, so the next status check no
            // longer finds it and the request leads to a download.
            Files::remove(filePath);
            throw IOException("Damaged cached file deleted: " + filePath, currentError());
        }
    }
    return data;
}

Future<Bytes> PersistentCacheStorage::readFileAsync(const std::string& filePath) {
    // The read happens inside the call, on the calling thread, and the future is complete on
    // return. This is what lets `getFile` see a damaged file at once and download it in the same
    // request.
    return Future(Validation<Bytes>::of([&] { return readCheckedFile(filePath); }));
}

Future<Bytes> PersistentCacheStorage::loadFileAsync(const std::string& path, const std::string& version) {
    // Reads the cached file only: a missing one gives a failed future and no download.
    return futures::exceptionToFailure([&] { return readFileAsync(getCacheFileFullPath(path, version)); });
}

Future<bool> PersistentCacheStorage::saveFileAsync(const std::string& filePath, const std::string& requestedName,
                                                   const Bytes& data) {
    return writeFileAsync(filePath, data).map([this, filePath, requestedName, token = lifetime.token()](bool written) {
        // Other versions go only after the new file is in place, so a failed or skipped write
        // leaves the old ones on the disk.
        if (written && token.isAlive())
            deleteOtherVersions(filePath, requestedName);
        return written;
    });
}

// The thread gets its own path and data and no pointer to the storage, so the write can end after
// the storage has gone.
Future<bool> PersistentCacheStorage::writeFileAsync(const std::string& filePath, const Bytes& data) {
    // Written beside its place and renamed, so a cut-off write never leaves a file under the cached name.
    return ThreadUtil::executeInThreadWithFuture([filePath, data] { Files::writeBytes(filePath, data); });
}

void PersistentCacheStorage::deleteOtherVersions(const std::string& filePath, const std::string& requestedName) {
    const std::string folder = Paths::directory(filePath);
    const std::string stored = Paths::fileName(filePath);
    const std::string base = unversionedName(requestedName);
    const auto isOtherVersion = [&](const std::string& name) {
        const bool isPublishedVersion = PublishedFileName::tryParse(name) && unversionedName(name) == base;
        // For a request of "ui.bundle" stored as "ui.3.bundle", this matches the plain
        // "ui.bundle", "ui.2.bundle" and the published "ui.H.120.2.bundle".
        return isPublishedVersion || name == base || isPlainVersionOf(name, base);
    };
    for (const std::string& other : Files::listFiles(folder)) {
        const std::string name = Paths::fileName(other);
        if (name != stored && isOtherVersion(name))
            deleteFile(other);
    }
    // A write of this file that a kill cut short, in this version or another, left a temporary file that nothing
    // else would ever remove: each such start would keep a part of the file on the disk for good.
    for (const Files::InterruptedWrite& left : Files::listInterruptedWrites(folder)) {
        const std::string name = Paths::fileName(left.target);
        // The qualified name selects the plain deletion. The one of
        // `MultiProcessPersistentCacheStorage` would also remove a lock file, and a temporary file
        // has none of its own.
        if (name == stored || isOtherVersion(name))
            PersistentCacheStorage::deleteFile(left.temporary);
    }
}

Future<bool> PersistentCacheStorage::recoverSaveFileFailure(const std::string& filePath, const ErrorPtr& error) {
    LogUtil::logException(error);
    // Whatever the failed write left under the cached name must go, or a later status check would
    // take it for the finished file.
    deleteFile(filePath);
    return futures::sFalse();
}

// Never throws and never gives a failed future: an error is logged and answered with false.
// Callers such as `deleteOtherVersions` can therefore ignore the result.
Future<bool> PersistentCacheStorage::deleteFile(const std::string& filePath) {
    try {
        Files::remove(filePath);
        return futures::sTrue();
    } catch (...) {
        LogUtil::logException(IOException("Delete file failed: " + filePath, currentError()));
        return futures::sFalse();
    }
}

// Variants

Future<Bytes> EncryptedPersistentCacheStorage::readFileAsync(const std::string& filePath) {
    // The check comes before the inversion, because the hash in the name is that of the bytes as
    // they were downloaded and stored.
    return Future(Validation<Bytes>::of([&] { return invertBytes(readCheckedFile(filePath)); }));
}

Future<Bytes> EncryptedPersistentCacheStorage::readDownloadedDataAsync(const Bytes& data) {
    // Inverts only what the requester receives. `downloadFile` writes the bytes as they came, so
    // the disk keeps the form that `readFileAsync` above expects.
    return futures::success(invertBytes(data));
}

std::shared_ptr<CacheFileLock> CacheFileLock::tryReserveFileAccess(const std::string& filePath) {
    try {
        Files::createDirectories(Paths::directory(filePath));
    } catch (const IOException&) {
        return nullptr;
    }
    // The lock is taken on a file beside the cached one, which can therefore be replaced by a
    // rename without losing the lock. `O_CLOEXEC` keeps a program started from this process from
    // inheriting the descriptor and holding the lock on.
    const int descriptor = ::open(MultiProcessPersistentCacheStorage::getLockFilePath(filePath).c_str(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return nullptr;
    // Does not wait: a lock held elsewhere gives null at once. The lock belongs to this one
    // opening of the file, so a second attempt within the same process is refused too.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::shared_ptr<CacheFileLock>(new CacheFileLock(descriptor));
}

CacheFileLock::~CacheFileLock() {
    ::close(descriptor); // which releases the lock
}

Future<Bytes> MultiProcessPersistentCacheStorage::readFileAsync(const std::string& filePath) {
    if (CacheFileLock::tryReserveFileAccess(filePath))
        return PersistentCacheStorage::readFileAsync(filePath);
    const Promise<Bytes> promise;
    // The retry runs this whole method again, so it waits once more if the file is still locked.
    // The promise is settled in either branch, so a caller does not wait forever on a storage that
    // was destroyed.
    FrameTimeScheduler::Shared().addTask(1.0, [this, filePath, promise, token = lifetime.token()] {
        if (token.isAlive())
            promise.completeWith(readFileAsync(filePath));
        else
            promise.reject(IOException("The cache has gone: " + filePath));
    });
    return promise.future();
}

Future<bool> MultiProcessPersistentCacheStorage::writeFileAsync(const std::string& filePath, const Bytes& data) {
    const std::shared_ptr<CacheFileLock> lock = CacheFileLock::tryReserveFileAccess(filePath);
    // A file in use elsewhere is simply not written. The false keeps the other versions on the
    // disk, and the requesters still get their bytes.
    if (!lock)
        return futures::sFalse();
    // The empty callback is there to hold the lock: its copy of the pointer lives until the write
    // on the other thread has ended. Without it the lock would be released on return.
    return PersistentCacheStorage::writeFileAsync(filePath, data).andThen([lock](const Validation<bool>&) {});
}

Future<bool> MultiProcessPersistentCacheStorage::deleteFile(const std::string& filePath) {
    Future<bool> deleted = PersistentCacheStorage::deleteFile(filePath);
    try {
        Files::remove(getLockFilePath(filePath));
        return deleted;
    } catch (...) {
        LogUtil::logException(IOException("Delete lock file failed: " + filePath, currentError()));
        // False here can also mean that the cached file is gone and only its lock file was left
        // behind.
        return futures::sFalse();
    }
}

PersistentWebTextureCacheStorage::PersistentWebTextureCacheStorage(const std::string& cacheDirectoryName,
                                                                   int maxConcurrentDownloads, int maxRetryCount,
                                                                   std::vector<std::string> imageRoots)
    : TypedPersistentCacheStorage(cacheDirectoryName, maxConcurrentDownloads, maxRetryCount),
      imageRoots(std::move(imageRoots)) {}

Future<std::shared_ptr<Engine::Texture>> PersistentWebTextureCacheStorage::getTexture(const std::string& path,
                                                                                      const std::string& version) {
    return getTypedFile(path, version);
}

std::string PersistentWebTextureCacheStorage::getCacheDirectoryName(const std::string& path) const {
    std::string_view below = pathPart(path);
    for (const std::string& root : imageRoots) {
        // The first root that fits is used, so their order counts when one lies within another.
        // The slash after it is required, so that "img" does not match "img2/a.png", and something
        // must follow it.
        if (path.size() > root.size() + 1 && path.starts_with(root) && path[root.size()] == '/') {
            below = std::string_view(path).substr(root.size() + 1);
            break;
        }
    }
    const std::string_view name = lastSegment(below);
    const std::string_view folder = below.substr(0, below.size() - name.size());
    // With the root "img", "img/a/b.3.png" becomes "a/b" and then the folder "a%2Fb". The folder
    // part is kept so that pictures of the same name in different places do not share a cache
    // folder.
    return escapeFolderName(std::string(folder) + std::string(name.substr(0, name.find('.'))));
}

std::string PersistentWebTextureCacheStorage::getWebFileFullPath(const std::string& path,
                                                                 const std::string& version) const {
    // The version goes to the server as a query but into the cached name as usual: "icon.png" in
    // version 3 is requested as "icon.png?version=3" and stored as "icon.3.png".
    return version.empty() ? path : fmt::format("{0}?version={1}", path, version);
}

std::shared_ptr<Engine::Texture> PersistentWebTextureCacheStorage::convertBytesToType(const Bytes& data) const {
    try {
        return Engine::Texture::decode(asText(data));
    } catch (...) {
        // The decoder's own error is kept as the cause, so callers see one kind of exception and
        // the log still shows the reason.
        throw Exception("Load image from bytes failed", currentError());
    }
}

Future<Bytes> MainThreadDiskStorage::readFileAsync(const std::string& fullName) {
    // The read itself runs on another thread. The wrapper covers an exception thrown while it is
    // being handed over, which becomes a failed future as well.
    return futures::exceptionToFailure(
        [&] { return ThreadUtil::executeInThreadWithFuture([fullName] { return Files::readBytes(fullName); }); });
}

} // namespace ZuRuntime
