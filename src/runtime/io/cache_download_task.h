#pragma once

#include "core/futures/fwd.h"
#include "core/io/files.h"
#include "engine/net/http_operation.h"
#include "runtime/namespaces.h"

#include <boost/describe/enum.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZuRuntime {

/// How urgently a file is wanted. Anything above `Prefetch` may take the slot of a lower download.
enum class CacheDownloadPriority : std::int32_t { Prefetch = 0, RequestDownloadOnly = 1, RequestImmediately = 2 };
BOOST_DESCRIBE_ENUM(CacheDownloadPriority, Prefetch, RequestDownloadOnly, RequestImmediately)

inline bool isHighPriorityDownloadTask(CacheDownloadPriority priority) {
    return priority > CacheDownloadPriority::Prefetch;
}

/// The download slots of one storage. The first ticket taken is slot 0, and the last one given back is the next taken.
class CacheDownloadTicketPool {
public:
    explicit CacheDownloadTicketPool(int count);

    /// Nothing when every slot is taken.
    std::optional<int> acquireTicket();
    void releaseTicket(int index);

private:
    std::vector<int> pool;
};

/// One download of one URL, with its retries. Requests of that URL share it while it runs and until its file is
/// stored; a task that has failed or has been stored is `finished`, and a later request makes a new one.
class CacheDownloadTask : public std::enable_shared_from_this<CacheDownloadTask> {
public:
    /// Throws to make a downloaded answer count as a failed attempt.
    using Check = std::function<void(const Bytes&)>;

    CacheDownloadTask(std::string url, Promise<Bytes> promise, CacheDownloadPriority priority, int maxRetryCount,
                      Check check);

    const std::string& getUrl() const { return fullPath; }
    CacheDownloadPriority priority() const { return priority_; }
    /// Keeps the higher of the two.
    void updatePriority(CacheDownloadPriority priority);
    int downloadIndex() const { return ticket.value_or(-1); }
    int retryCount() const { return retries; }

    bool initialized() const { return static_cast<bool>(downloadFuture_); }
    /// Chains what becomes of the downloaded bytes; what requesters receive from then on.
    void initialize(const std::function<Future<Bytes>(const Bytes&)>& onDataDownloaded);
    const Future<Bytes>& downloadFuture() const { return downloadFuture_; }
    const Future<Bytes>& rawFuture() const { return rawFuture_; }

    bool finished() const { return finished_; }
    void markFinished() { finished_ = true; }

    bool tryAcquireTicket(CacheDownloadTicketPool& pool);
    void setTicket(int index) { ticket = index; }
    /// The slot it held, if any.
    std::optional<int> releaseTicket() { return std::exchange(ticket, std::nullopt); }

    void start();
    /// Gives up the request under way; an answer that arrived already is kept and delivered by the next `start`.
    void abort();

private:
    void send();
    void onDownloadCompleted(std::uint64_t request);

    std::string fullPath;
    Promise<Bytes> downloadPromise;
    Future<Bytes> rawFuture_;
    Future<Bytes> downloadFuture_;
    CacheDownloadPriority priority_;
    std::optional<int> ticket;
    std::optional<Engine::HttpOperation> httpRequest;
    std::uint64_t requestCount = 0; // an answer of an older request is not this one's
    int retries = 0;
    int maxRetryCount;
    bool delayResolve = false;
    bool finished_ = false;
    Check check;
};

} // namespace ZuRuntime
