#include "platform/journal.h"

#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/io/files.h"
#include "core/log.h"
#include "core/time/date_time.h"
#include "engine/application.h"
#include "engine/device/device.h"
#include "runtime/threading/thread_util.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <system_error>

namespace Kelvo::Platform {

/// The entries that wait to be written, each with its file and its time, and whether a worker is writing them.
struct Journal::Queue {
    struct Entry {
        std::string path;
        std::function<JsonObject()> make;
        std::string time;
    };

    std::mutex mutex;
    std::condition_variable written;
    std::deque<Entry> lines;
    bool isWriting = false;
};

namespace {

void write(const std::string& path, std::uint64_t maxBytes, const std::string& line) {
    try {
        if (Files::exists(path) && Files::size(path) >= maxBytes)
            Files::move(path, path + ".old");
        std::ofstream file(path, std::ios::app);
        if (!(file << line << std::endl))
            throw IOException("Cannot append to " + path);
    } catch (const IOException& error) {
        LogUtil::logWarning(error.message());
    }
}

} // namespace

/// Writes what the queue holds until it is empty, then tells those who wait.
void Journal::writeAll(Queue& queue, std::uint64_t maxBytes) {
    std::unique_lock lock(queue.mutex);
    while (!queue.lines.empty()) {
        Queue::Entry entry = std::move(queue.lines.front());
        queue.lines.pop_front();
        lock.unlock();
        // What is no failed write, such as memory running out, drops its entry alone and is logged: a worker that ended
        // here would leave the journal writing for ever, so that nothing after it were written and a pause or the
        // journal's end waited without end.
        LogUtil::logFailures([&] {
            JsonObject made = std::exchange(entry.make, nullptr)();
            made.set("time", std::move(entry.time));
            write(entry.path, maxBytes, Json(std::move(made)).dump());
        });
        lock.lock();
    }
    queue.isWriting = false;
    queue.written.notify_all();
}

Journal::Journal(std::string fileName, std::uint64_t maxBytes)
    : fileName(std::move(fileName)), maxBytes(maxBytes), queue(std::make_shared<Queue>()) {
    pauseWatch =
        std::make_unique<Registration>(Engine::Application::instance().onPause().subscribe([this](bool) { flush(); }));
}

Journal::~Journal() {
    flush();
}

void Journal::append(JsonObject entry) const {
    append([entry = std::move(entry)]() mutable { return std::move(entry); });
}

void Journal::append(std::function<JsonObject()> make) const {
    std::string time = DateTime::utcNow().toString();
    std::string path = Paths::join(Engine::Device::instance().dataFolder(), fileName);
    {
        const std::scoped_lock lock(queue->mutex);
        queue->lines.push_back({std::move(path), std::move(make), std::move(time)});
        if (queue->isWriting) // the worker under way takes it after the ones before it
            return;
        queue->isWriting = true;
    }
    try {
        ThreadUtil::executeInThread([queue = queue, maxBytes = maxBytes] { writeAll(*queue, maxBytes); });
    } catch (const std::system_error&) { // no thread to be had: it is written here
        writeAll(*queue, maxBytes);
    }
}

void Journal::flush() const {
    std::unique_lock lock(queue->mutex);
    queue->written.wait(lock, [this] { return !queue->isWriting; });
}

} // namespace Kelvo::Platform
