/*
 * Passes actions from other threads to the one captured as the main thread. runOnMainThread runs
 * an action at once if already there and otherwise queues it for drain, which runs actions in the
 * order posted. Until captureEngineThreadInfo is called, runOnMainThread only logs an error, and
 * whatever post has queued by then is discarded by the capture.
 */
#include "core/threading/main_thread.h"

#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/log.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace ZuEngine::MainThreadUtils {
namespace {

class Queue {
public:
    void push(Action action) {
        const std::scoped_lock lock(mutex);
        actions.push_back(std::move(action));
    }

    /// Empty when nothing is queued.
    Action pop() {
        // The lock ends with this call, before the action runs, so an action may itself post
        // without deadlock.
        const std::scoped_lock lock(mutex);
        if (actions.empty())
            return nullptr;
        Action action = std::move(actions.front());
        actions.pop_front();
        return action;
    }

    void clear() {
        while (pop()) {
        }
    }

    std::atomic<std::thread::id> mainThread;

private:
    std::mutex mutex;
    std::deque<Action> actions;
};

Queue& queue() {
    static Queue& queue = *new Queue; // never destroyed, so that a late worker can still post
    return queue;
}

// Exceptions stop here, so a failing action does not keep drain from the rest.
void run(const Action& action) {
    try {
        if (action)
            action();
    } catch (...) {
        LogUtil::logError("Exception on runOnMainThread: " + currentError()->toString());
    }
}

} // namespace

void captureEngineThreadInfo() {
    queue().mainThread = std::this_thread::get_id();
    queue().clear();
}

bool isRunningOnEngineThread() {
    return queue().mainThread.load() == std::this_thread::get_id();
}

void runOnMainThread(Action action) {
    if (isRunningOnEngineThread())
        run(action);
    else if (queue().mainThread.load() != std::thread::id())
        post(std::move(action));
    else if (action)
        LogUtil::logError("Engine Task Factory CTS is null");
}

void post(Action action) {
    // An empty action in the queue would look like its end to drain and clear.
    if (action)
        queue().push(std::move(action));
}

// Actions posted while this runs are also taken before it returns.
void drain() {
    while (const Action action = queue().pop())
        run(action);
}

void cancelAndResetTaskToken() {
    if (isRunningOnEngineThread())
        queue().clear();
    else
        LogUtil::logError("disposeMainThreadTask must invoke in Main Thread");
}

} // namespace ZuEngine::MainThreadUtils
