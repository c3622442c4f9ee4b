/*
 * Runs HTTP requests on one curl multi handle, driven from the frame loop. Sending creates a
 * Transfer that owns its easy handle, request, response and promise; each frame `advance` lets
 * curl work, records which transfers have ended, takes those out of the list and resolves their
 * promises. Failing, aborting and finishing only mark a transfer as done, so results reach callers
 * from `advance` alone. `awaitNews` may also drive curl and mark transfers, but leaves delivery to
 * the next `advance`.
 */
#include "engine/net/http.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/net/http_operation.h"

#include <algorithm>
#include <chrono>
#include <curl/curl.h>
#include <fmt/core.h>

namespace Engine {
namespace {

constexpr long stallSeconds = 30;
constexpr long maxRedirects = 8;
// 512 MiB, counted on the body after curl has decoded it.
constexpr std::size_t maxBodySize = std::size_t{512} << 20;

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

// One request from sending to delivery. Curl keeps pointers to this object, its body buffer and
// its header list, so it must stay at one address while the handle lives; hence no copying, and
// shared pointers in the list.
class Http::Transfer {
public:
    Transfer(CURLM* multi, HttpRequest sent) : multi(multi), request(std::move(sent)) {
        response.url = request.url;
        // A request that cannot be set up is marked done without joining the multi handle, so its
        // error arrives through the next `advance` like any other outcome.
        if (!easy || !addHeaders()) {
            fail(HttpResponse::Result::ConnectionError, "The request cannot be sent");
            return;
        }
        configure();
        curl_multi_add_handle(multi, easy);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    ~Transfer() {
        // The handle leaves the multi handle before it is cleaned up, and the header list goes
        // last because the handle refers to it.
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static Transfer& of(CURL* easy) {
        void* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
        return *static_cast<Transfer*>(transfer);
    }

    float progress() const {
        curl_off_t expected = 0, received = 0;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        // Curl reports -1 for an unknown length, which leaves the progress at 0 until the end.
        return expected > 0 ? static_cast<float>(received) / static_cast<float>(expected) : 0;
    }

    void finish(CURLcode code) {
        using enum HttpResponse::Result;
        // A transfer aborted earlier keeps that result, whatever curl reports afterwards.
        if (done)
            return;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.responseCode = static_cast<int>(status);
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;

        if (code == CURLE_WRITE_ERROR || code == CURLE_BAD_CONTENT_ENCODING)
            fail(DataProcessingError, curl_easy_strerror(code));
        else if (code != CURLE_OK)
            fail(ConnectionError, response.timedOut ? "Request timeout" : curl_easy_strerror(code));
        else if (status >= 300)
            fail(ProtocolError, fmt::format("HTTP status {}", status));
        done = true;
    }

    void fail(HttpResponse::Result result, std::string error) {
        // The first outcome wins. The curl handle is left alone here; it is released when the
        // transfer is destroyed.
        if (std::exchange(done, true))
            return;
        response.result = result;
        response.error = std::move(error);
    }

    bool isDone() const { return done; }
    const Promise<HttpResponse>& promise() const { return promise_; }
    void deliver() { promise_.resolve(std::move(response)); }

private:
    bool addHeaders() {
        for (const auto& [name, value] : request.headers) {
            // A line break would end the header early and let the rest pass as further headers, so
            // the whole request is refused.
            if (hasLineBreak(name) || hasLineBreak(value))
                return false;
            std::string line = name;
            // Curl takes "Name:" with nothing after it as an order to drop that header; "Name;"
            // sends it with an empty value.
            line.append(value.empty() ? ";" : ": ").append(value);
            headers = curl_slist_append(headers, line.c_str());
        }
        // Stops curl from adding "Expect: 100-continue" to larger uploads and waiting for the
        // server's reply to it.
        headers = curl_slist_append(headers, "Expect:");
        return true;
    }

    void configure() {
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects);
        // A request that starts on https cannot be redirected to plain http.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, request.url.starts_with("https:") ? "https" : "http,https");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response.body);

        // In milliseconds, so 2.5 seconds becomes 2500; 0 sets no limit.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, saturatingCast<long>(request.timeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, stallSeconds);
        // Less than one byte a second for `stallSeconds` ends the transfer with curl's timeout
        // code, so `timedOut` is set for stalls too.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds);

        if (request.method == "GET")
            return;
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // Curl does not copy this data, so `request.body` must stay unchanged until the transfer
        // ends. The option also makes the request a POST; other methods then replace just the
        // verb.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.empty() ? "" : asText(request.body).data());
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    static std::size_t receive(char* data, std::size_t, std::size_t size, void* target) {
        Bytes& body = *static_cast<Bytes*>(target);
        // Taking fewer bytes than offered makes curl stop with CURLE_WRITE_ERROR, which `finish`
        // reports as a data processing error.
        if (body.size() + size > maxBodySize)
            return 0;
        body.insert(body.end(), data, data + size);
        return size;
    }

    CURLM* multi;
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    HttpRequest request;
    HttpResponse response;
    Promise<HttpResponse> promise_;
    bool done = false;
};

Http::Http() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    frameWatch = std::make_unique<Registration>(Application::instance().addSystem(Phase::Queue, [this] { advance(); }));
}

Http::~Http() {
    // Transfers remove themselves from the multi handle when destroyed, so they must go before it
    // does.
    transfers.clear();
    curl_multi_cleanup(multi);
    curl_global_cleanup();
}

HttpOperation Http::send(HttpRequest request) {
    const auto transfer = transfers.emplace_back(std::make_shared<Transfer>(multi, std::move(request)));
    // Held weakly, since the progress function is stored in the transfer's own promise and a
    // strong pointer would keep it alive forever. Once the transfer is gone, progress reads 0 and
    // aborting does nothing.
    const std::weak_ptr watched = transfer;
    transfer->promise().setProgressFn([watched] { return watched.expired() ? 0 : watched.lock()->progress(); });
    return {transfer->promise().future(), [watched] {
                if (const auto running = watched.lock())
                    running->fail(HttpResponse::Result::ConnectionError, "Request aborted");
            }};
}

void Http::awaitNews(double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!transfers.empty() && std::ranges::none_of(transfers, &Transfer::isDone)) {
        // Rounded up, so that a remaining 0.4 ms waits 1 ms instead of ending the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        int ready = 0;
        curl_multi_poll(multi, nullptr, 0, saturatingCast<int>(left), &ready);
        // The data is left for the next `advance` to read.
        if (ready > 0)
            return;
        // Nothing to read yet, but curl's own timers may be due, such as those of a connection attempt.
        int running = 0;
        curl_multi_perform(multi, &running);
        collectEnded();
    }
}

void Http::collectEnded() {
    int count = 0;
    // Reading a message removes it from curl's queue, so each ending is seen once.
    while (const CURLMsg* message = curl_multi_info_read(multi, &count)) {
        if (message->msg == CURLMSG_DONE)
            Transfer::of(message->easy_handle).finish(message->data.result);
    }
}

void Http::advance() {
    if (transfers.empty())
        return;
    int count = 0;
    curl_multi_perform(multi, &count);
    collectEnded();

    // Taken out before they are delivered, as handlers send further requests.
    const auto firstDone = std::stable_partition(transfers.begin(), transfers.end(),
                                                 [](const auto& transfer) { return !transfer->isDone(); });
    const std::vector finished(firstDone, transfers.end());
    transfers.erase(firstDone, transfers.end());
    for (const auto& transfer : finished)
        LogUtil::logFailures([&] { transfer->deliver(); });
}

ZU_SINGLETON_ACCESSORS(Http)

} // namespace Engine
