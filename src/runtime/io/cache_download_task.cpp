/*
 * Runs one download through its attempts: with a slot ticket in hand a request is sent, and its
 * answer is checked and then resolves the promise, is tried again, or rejects it. Each request has
 * a number, and an answer under an older number is dropped. The ticket must be set before the
 * start, since an answer that finds none is ignored.
 */
#include "runtime/io/cache_download_task.h"

#include "core/errors.h"
#include "core/log.h"

#include <fmt/core.h>

namespace ZuRuntime {

CacheDownloadTicketPool::CacheDownloadTicketPool(int count) {
    // Filled from the top down because tickets are taken from the back: a count of 3 gives 2, 1,
    // 0, so slot 0 goes first.
    for (int index = count - 1; index >= 0; --index)
        pool.push_back(index);
}

std::optional<int> CacheDownloadTicketPool::acquireTicket() {
    if (pool.empty())
        return std::nullopt;
    const int index = pool.back();
    pool.pop_back();
    return index;
}

void CacheDownloadTicketPool::releaseTicket(int index) {
    pool.push_back(index);
}

CacheDownloadTask::CacheDownloadTask(std::string url, Promise<Bytes> promise, CacheDownloadPriority priority,
                                     int maxRetryCount, Check check)
    : fullPath(std::move(url)), downloadPromise(std::move(promise)), rawFuture_(downloadPromise.future()),
      priority_(priority), maxRetryCount(maxRetryCount), check(std::move(check)) {}

void CacheDownloadTask::updatePriority(CacheDownloadPriority priority) {
    priority_ = std::max(priority_, priority);
}

void CacheDownloadTask::initialize(const std::function<Future<Bytes>(const Bytes&)>& onDataDownloaded) {
    if (!downloadFuture_)
        downloadFuture_ = rawFuture_.flatmap(onDataDownloaded);
}

bool CacheDownloadTask::tryAcquireTicket(CacheDownloadTicketPool& pool) {
    ticket = pool.acquireTicket();
    return ticket.has_value();
}

void CacheDownloadTask::start() {
    delayResolve = false;
    // A request left from before an abort is not sent again. If its answer is there it is
    // delivered now, and if not, the callback set in `send` still delivers it.
    if (httpRequest) {
        if (httpRequest->future.isCompleted())
            onDownloadCompleted(requestCount);
        return;
    }
    send();
}

void CacheDownloadTask::send() {
    httpRequest = Engine::Http::instance().send({.url = fullPath});
    const std::uint64_t request = ++requestCount;
    const std::weak_ptr<CacheDownloadTask> weak = weak_from_this();
    // Progress is that of whichever request is under way.
    downloadPromise.setProgressFn([weak, progress = httpRequest->future.progressFn()] {
        const auto task = weak.lock();
        return task && task->httpRequest ? progress() : 0.0f;
    });
    httpRequest->future.onComplete([weak, request] {
        if (const auto task = weak.lock())
            task->onDownloadCompleted(request);
    });
}

void CacheDownloadTask::onDownloadCompleted(std::uint64_t request) {
    if (request != requestCount || delayResolve || !httpRequest || !ticket || downloadPromise.isCompleted())
        return;
    const auto self = shared_from_this(); // resolving may end the last other hold on this task
    const Engine::HttpResponse response = httpRequest->future.value();
    // Cleared before the outcome is settled, as `start` would otherwise find the old request on a
    // retry and send no new one.
    httpRequest.reset();

    std::string failure;
    if (response.hasError()) {
        failure = fmt::format("Download file failed at index {}: url={}, responseCode={}, error=\"{}\"", *ticket,
                              fullPath, response.responseCode, response.error);
    } else {
        try {
            if (check)
                check(response.body);
        } catch (const Exception& error) {
            failure = fmt::format("Download file failed at index {}: url={}, responseCode={}, error=\"{}\"", *ticket,
                                  fullPath, response.responseCode, error.message());
        }
    }
    if (failure.empty())
        return downloadPromise.resolve(response.body);

    LogUtil::logError(failure);
    // With a limit of 2, `retries` goes 0, 1, 2 and the third failed answer rejects the promise.
    if (retries >= maxRetryCount)
        return downloadPromise.reject(IOException(failure));
    LogUtil::logWarning("Retry downloading file: " + fullPath);
    ++retries;
    start();
}

void CacheDownloadTask::abort() {
    LogUtil::logWarning(fmt::format("Abort downloading file at index {}: {}", downloadIndex(), fullPath));
    if (httpRequest && httpRequest->future.isCompleted()) {
        // Holds back the answer if its callback has yet to run, because the task is about to lose
        // its slot.
        delayResolve = true;
        LogUtil::logWarning(fmt::format("Downloading file at index {} is just completed, skip aborting: {}",
                                        downloadIndex(), fullPath));
        return;
    }
    ++requestCount; // the answer of the aborted request is no longer awaited
    if (!httpRequest)
        return;
    httpRequest->future.onComplete(
        [url = fullPath] { LogUtil::logWarning("Abort downloading file completed: " + url); });
    httpRequest->abort();
    httpRequest.reset();
}

} // namespace ZuRuntime
