/*
 * Stands in for a download cache without disk, network or waiting: every future it returns is
 * already completed. A request is looked up first among the cached files and then among the served
 * ones, and a served file is cached on its way out. Tests fill or clear both maps to stage hits,
 * misses and damaged copies, then read the recorded calls.
 */
#pragma once

#include "core/io/cache_file_result.h"
#include "runtime/io/cache_storage.h"

#include <map>
#include <string>
#include <vector>

namespace ZuRuntime {

/// A download cache in memory over a made-up server, which tells what it was asked.
class FakeCache final : public ICacheStorage {
public:
    /// What the server has, by URL with the version in it.
    std::map<std::string, Bytes> served;
    // Uses the same keys as the served files, so a test can plant a different copy under one URL.
    std::map<std::string, Bytes> cached;
    // A download is recorded on each cache miss, even if the server lacks the file; hits leave no
    // trace.
    std::vector<std::string> downloads, deletions, prefetches;
    std::vector<CacheFileData> reserved;

    bool cacheFull() const override { return false; }
    Future<CacheFileGetResult> getFile(const std::string& path, const std::string& version,
                                       bool downloadOnly) override {
        const std::string url = combinePathWithVersion(path, version);
        // A hit gives empty bytes to a caller that only wants the file downloaded.
        if (const auto found = cached.find(url); found != cached.end())
            return futures::success(
                CacheFileGetResult{futures::success(downloadOnly ? Bytes() : found->second), CacheStatus::Available});
        downloads.push_back(url);
        const auto found = served.find(url);
        if (found == served.end())
            return futures::success(
                CacheFileGetResult{futures::failure<Bytes>("not found: " + url), CacheStatus::Unavailable});
        cached[url] = found->second;
        // The status tells how things stood before the request, so a fresh download still reports
        // Unavailable.
        return futures::success(CacheFileGetResult{futures::success(found->second), CacheStatus::Unavailable});
    }
    // Only recorded: nothing is fetched or cached.
    void prefetch(const std::string& path, const std::string& version) override {
        prefetches.push_back(combinePathWithVersion(path, version));
    }
    Future<CacheStatus> checkCacheStatus(const std::string& path, const std::string& version) override {
        return futures::success(cached.contains(combinePathWithVersion(path, version)) ? CacheStatus::Available
                                                                                       : CacheStatus::Unavailable);
    }
    Future<bool> deleteCache(const std::string& path, const std::string& version) override {
        const std::string url = combinePathWithVersion(path, version);
        deletions.push_back(url);
        return futures::success(cached.erase(url) > 0);
    }
    Future<bool> cleanUpUnusedCache(const std::vector<CacheFileData>& files) override {
        // Replaces the list of the previous call and deletes nothing.
        reserved = files;
        return futures::sTrue();
    }
};

} // namespace ZuRuntime
