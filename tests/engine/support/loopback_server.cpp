/*
 * Runs an HTTP server on a thread of its own and answers each request with the handler registered
 * for its path. The test's thread and the server's threads share the handlers and the list of
 * requests, both guarded by one mutex. A promise kept at destruction releases the replies that
 * were told to stall.
 */
#include "engine/support/loopback_server.h"

// These must match how Debian built the library.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT

#include <future>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace Engine {

struct LoopbackServer::State {
    void answer(const httplib::Request& in, httplib::Response& out) {
        // A header that was sent more than once keeps a single value in the map.
        const Request request{in.method, in.path, in.target, {in.headers.begin(), in.headers.end()}, in.body};
        const Handler handler = receive(request);
        const Reply reply = handler ? handler(request) : Reply{.status = 404};
        // Each thread waits on its own copy of the future, as sharing one object between threads
        // would need a lock.
        if (reply.stall)
            std::shared_future(ended).wait();
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            out.set_header(name, value);
        out.set_content(reply.body, "application/octet-stream");
    }

    Handler receive(const Request& request) {
        const std::scoped_lock lock(mutex);
        requests.push_back(request);
        // Looking up an unknown path inserts an empty handler, which `answer` turns into a 404.
        // The handler is returned as a copy and runs after the lock is gone, so it may itself call
        // `requests` or `serve`.
        return handlers[request.path];
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::promise<void> ending;
    std::shared_future<void> ended = ending.get_future();

    std::mutex mutex;
    std::map<std::string, Handler> handlers;
    std::vector<Request> requests;
};

LoopbackServer::LoopbackServer() : state(std::make_unique<State>()) {
    const auto answer = [this](const httplib::Request& in, httplib::Response& out) { state->answer(in, out); };
    state->server.Get(".*", answer).Post(".*", answer).Put(".*", answer);
    state->server.set_keep_alive_max_count(1); // an idle connection would hold up the end
    state->port = state->server.bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts, since destroying a thread that was never joined would end
    // the process.
    if (state->port < 0)
        throw std::runtime_error("No free port on the loopback");
    state->thread = std::thread([this] { state->server.listen_after_bind(); });
    // Waits until the server listens, so that a request or the destructor's stop cannot come too
    // early.
    while (!state->server.is_running())
        std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    // Must come first: a stalled reply would otherwise keep its thread waiting and the join below
    // would never return.
    state->ending.set_value();
    state->server.stop();
    state->thread.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(state->port) + path;
}

void LoopbackServer::serve(const std::string& path, Reply reply) {
    handle(path, [reply = std::move(reply)](const Request&) { return reply; });
}

void LoopbackServer::handle(const std::string& path, Handler handler) {
    const std::scoped_lock lock(state->mutex);
    state->handlers[path] = std::move(handler);
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
    const std::scoped_lock lock(state->mutex);
    return state->requests;
}

} // namespace Engine
