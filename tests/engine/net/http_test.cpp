/*
 * Sends requests through the Http singleton to a loopback server and checks the HttpResponse that
 * comes back. A test first gives the server a path to answer, then sends, then runs engine frames
 * until the operation's future completes, since the tests rely on frames to deliver the result.
 * Failures of every kind tested here, from a refused URL to an abort, arrive as a response through
 * that same future.
 */
#include "engine/net/http_operation.h"
#include "engine/support/engine_test.h"
#include "engine/support/loopback_server.h"

#include <thread>

namespace Engine {
namespace {

using enum HttpResponse::Result;

struct HttpTest : EngineTest {
    // The operation must still be pending on entry, so a refusal or an abort that completed its
    // future at once would fail here too. The loop gives up after 20,000 frames, at least 20
    // seconds of sleeping, so a lost answer can't hang the run.
    HttpResponse await(const HttpOperation& operation) {
        EXPECT_FALSE(operation.future.isCompleted());
        for (int frame = 0; frame < 20'000 && !operation.future.isCompleted(); ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            runFrames();
        }
        return operation.future.value();
    }
    HttpResponse exchange(HttpRequest request) { return await(Http::instance().send(std::move(request))); }

    LoopbackServer server;
};

TEST_F(HttpTest, PostsHeadersAndBinaryBodies) {
    server.handle("/echo", [](const auto& request) {
        return LoopbackServer::Reply{request.method + request.headers.at("Authorization") + request.body};
    });
    // Zero bytes throughout, so treating the body as a C string anywhere would cut it to nothing.
    const std::string body(300'000, '\0');
    const HttpResponse response = exchange({
        .url = server.url("/echo"),
        .method = "POST",
        .headers = {{"Authorization", "key"}, {"Content-Type", "application/json"}},
        .body = toBytes(body),
    });
    EXPECT_EQ(response.result, Success);
    EXPECT_TRUE(response.text() == "POSTkey" + body);
}

TEST_F(HttpTest, AnErrorStatusKeepsItsBody) {
    server.serve("/busy", {.body = "later", .status = 503});
    const HttpResponse response = exchange({.url = server.url("/busy")});
    EXPECT_EQ(response.result, ProtocolError);
    EXPECT_EQ(response.responseCode, 503);
    EXPECT_EQ(response.text(), "later");
}

TEST_F(HttpTest, AnAnswerThatCannotBeDecodedIsAnError) {
    server.serve("/packed", {.body = "not packed at all", .headers = {{"Content-Encoding", "gzip"}}});
    const HttpResponse response = exchange({.url = server.url("/packed")});
    EXPECT_EQ(response.result, DataProcessingError);
    EXPECT_TRUE(response.hasError());
}

TEST_F(HttpTest, ASilentServerIsTimedOutOrAborted) {
    server.serve("/silent", {.stall = true});
    // Sent with no timeout of its own, it has to stay pending while the second request runs into
    // its 0.05.
    const HttpOperation patient = Http::instance().send({.url = server.url("/silent")});
    EXPECT_TRUE(exchange({.url = server.url("/silent"), .timeoutSeconds = 0.05}).timedOut);
    patient.abort();
    EXPECT_EQ(await(patient).error, "Request aborted");
}

TEST_F(HttpTest, AwaitingNewsWaitsForTheAnswerOfASlowServerAndNoLongerThanTheBoundForASilentOne) {
    server.handle("/slow", [](const auto&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return LoopbackServer::Reply{"late"};
    });
    const HttpOperation slow = Http::instance().send({.url = server.url("/slow")});
    // Nothing here sleeps except awaitNews: if it returned at once, the hundred frames would be
    // over well before the server's 300 ms.
    for (int frame = 0; frame < 100 && !slow.future.isCompleted(); ++frame) {
        Http::instance().awaitNews(30);
        runFrames();
    }
    ASSERT_TRUE(slow.future.isCompleted()) << "a hundred frames never outrun the answer";
    EXPECT_EQ(slow.future.value().text(), "late");

    server.serve("/silent", {.stall = true});
    const HttpOperation silent = Http::instance().send({.url = server.url("/silent")});
    runFrames();
    Http::instance().awaitNews(0.2); // returns, with nothing come
    EXPECT_FALSE(silent.future.isCompleted());
    silent.abort();
    EXPECT_EQ(await(silent).error, "Request aborted");
}

TEST_F(HttpTest, RefusesOtherSchemesAndForgedHeaders) {
    EXPECT_EQ(exchange({.url = "file:///etc/hostname"}).result, ConnectionError);
    // Written out unchanged, this value would end its line and start a second header, "C: d".
    EXPECT_EQ(exchange({.url = server.url("/"), .headers = {{"A", "b\r\nC: d"}}}).result, ConnectionError);
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace Engine
