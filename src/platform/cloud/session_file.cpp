#include "platform/cloud/session_file.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/exception.h"
#include "core/io/files.h"
#include "core/log.h"
#include "engine/application.h"
#include "runtime/threading/thread_util.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>

namespace Kelvo::Platform {

/// What waits to be written to one path, and whether a worker is writing it.
struct SessionFile::State {
    explicit State(std::string path) : path(std::move(path)) {}

    const std::string path;
    std::mutex mutex;
    std::condition_variable idle;
    /// The newest text asked for that is not yet known to be on disk; a text of nothing removes the file.
    std::optional<std::optional<std::string>> pending;
    std::uint64_t asked = 0; // the number of the newest request
    std::uint64_t taken = 0; // the number of the newest request that a write has taken
    bool isWriting = false;
};

/// The one state of each path, kept for the run, so that a file made after another has ended still sees its pending
/// text, also one whose write failed. A game has one or two such paths.
std::shared_ptr<SessionFile::State> SessionFile::stateOf(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<State>> states;
    const std::scoped_lock lock(mutex);
    std::shared_ptr<State>& known = states[path];
    if (!known)
        known = std::make_shared<State>(path);
    return known;
}

namespace {

/// Writes or removes the file; tells whether it did, having logged why not.
bool apply(const std::string& path, const std::optional<std::string>& text) {
    try {
        if (text)
            Files::writePrivateText(path, *text);
        else
            Files::remove(path);
        return true;
    } catch (const Exception& error) {
        // Neither the session's secret nor the text is in the message: only the path and the cause.
        LogUtil::logWarning(std::string(text ? "The account session could not be kept: "
                                             : "The account session could not be forgotten: ") +
                            error.message());
    } catch (...) {
        LogUtil::logCurrentException();
    }
    return false;
}

} // namespace

/// Lands the newest text asked for, once each write under way has ended; a failed one stays pending, in memory.
void SessionFile::writeAll(State& state) {
    std::unique_lock lock(state.mutex);
    while (state.taken < state.asked) {
        const std::uint64_t number = state.taken = state.asked;
        const std::optional<std::string> text = *state.pending;
        lock.unlock();
        const bool landed = apply(state.path, text);
        lock.lock();
        if (landed && state.asked == number)
            state.pending.reset();
    }
    state.isWriting = false;
    state.idle.notify_all();
}

SessionFile::SessionFile(const std::string& path) {
    if (path.empty())
        return;
    state = stateOf(path);
    Engine::Application& application = Engine::Application::instance();
    pauseWatch = std::make_unique<Registration>(application.onPause().subscribe([this](bool) { flush(); }));
    quitWatch = std::make_unique<Registration>(application.onQuit().subscribe([this] { flush(); }));
}

SessionFile::~SessionFile() = default;

std::optional<std::string> SessionFile::read() const {
    if (!state)
        return std::nullopt;
    {
        const std::scoped_lock lock(state->mutex);
        if (state->pending)
            return *state->pending;
    }
    // Nothing is pending, so no write is under way either: the file holds the newest text.
    if (!Files::exists(state->path))
        return std::nullopt;
    return Files::readText(state->path);
}

void SessionFile::write(std::string text) {
    request(std::move(text));
}

void SessionFile::remove() {
    request(std::nullopt);
}

void SessionFile::request(std::optional<std::string> text) {
    if (!state)
        return;
    {
        const std::scoped_lock lock(state->mutex);
        state->pending = std::move(text);
        ++state->asked;
        if (state->isWriting) // the write under way takes it after its own
            return;
        state->isWriting = true;
    }
    try {
        ThreadUtil::executeInThread([state = state] { writeAll(*state); });
    } catch (const std::system_error&) { // no thread to be had: it is written here
        writeAll(*state);
    }
    if (Engine::Application::instance().isPaused()) // there may never be a next frame
        flush();
}

void SessionFile::flush() {
    if (!state)
        return;
    std::unique_lock lock(state->mutex);
    state->idle.wait(lock, [this] { return !state->isWriting; });
    if (!state->pending)
        return;
    // A write that failed: it is tried again here, as the game may not come back from the pause.
    const std::uint64_t number = state->asked;
    const std::optional<std::string> text = *state->pending;
    lock.unlock();
    const bool landed = apply(state->path, text);
    lock.lock();
    if (landed && state->asked == number)
        state->pending.reset();
}

} // namespace Kelvo::Platform
