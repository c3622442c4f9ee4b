/*
 * Starts a thread for each job, keeps the futures in one list, and posts work meant for the main
 * thread.
 */
#include "runtime/threading/thread_util.h"

#include "core/error_ptr.h"
#include "core/log.h"
#include "core/singleton.h"

#include <chrono>
#include <future>
#include <vector>

namespace ZuRuntime::ThreadUtil {
namespace {

/// The threads that have been started. Destroying one of these futures waits for its thread.
struct Workers : Singleton<Workers> {
    std::vector<std::future<void>> threads;
};

bool hasEnded(const std::future<void>& thread) {
    return thread.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

void executeInThread(std::function<void()> action) {
    auto& threads = Workers::instance().threads;
    // Only ended threads are dropped, since destroying the future of a running one would block the
    // caller.
    std::erase_if(threads, hasEnded);
    threads.push_back(std::async(std::launch::async, [action = std::move(action)] {
        try {
            action();
        } catch (...) {
            // The error is captured on the worker because it is current only inside this handler.
            // If it escaped, it would sit unread in the future.
            executeInMainThread([error = currentError()] { LogUtil::logException(error); });
        }
    }));
}

void waitForWorkers() {
    Workers::instance().threads.clear();
}

void executeInMainThread(std::function<void()> action) {
    MainThreadExecutor::submit(std::move(action));
}

} // namespace ZuRuntime::ThreadUtil

namespace ZuRuntime {

ZU_SINGLETON_ACCESSORS(MainThreadExecutor)

} // namespace ZuRuntime
