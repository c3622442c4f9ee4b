/*
 * Sends requests from the public and user clients to a loopback server, then compares what arrived
 * with how each future ended. The fixture records every error question with the choices offered,
 * and replies from a scripted list, so a test fills that list before it sends. Futures are driven
 * to their end by await or finish; checks placed before those calls see the state right after
 * sending. Together the recorded requests and questions tell whether the back end was reached and
 * whether anybody was asked.
 */
#include "core/error_ptr.h"
#include "framework/backend/server_request_client.h"

#include "core/time/date_time.h"
#include "engine/device/device.h"
#include "engine/support/loopback_server.h"
#include "framework/backend/typed_requests.h"
#include "framework/backend/web_request_exceptions.h"
#include "framework/errors/error_resolution_flags.h"
#include "framework/services/deployment_stage.h"
#include "framework/support/error_dialog.h"
#include "runtime/support/runtime_test.h"
#include "runtime/time/synchronized_time.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using Engine::LoopbackServer;
using testing::ElementsAre;

struct Greeting {
    std::string text;
    int count = 0;
};
// The names and their order here shape the JSON: Greeting{"hi", 1} goes out as
// {"text":"hi","count":1}, and a reply is read back by the same keys.
BOOST_DESCRIBE_STRUCT(Greeting, (), (text, count))

constexpr std::uint32_t timeMask = 0x5A17C3E9;

class ServerRequestClientTest : public RuntimeTest {
protected:
    // Stage and clock must be set before a test sends anything: the public token and the time mask
    // come from the stage, and the sent times are compared with this noon.
    ServerRequestClientTest() {
        Engine::Device::instance().overrideReachability(true); // the loopback is enough
        DeploymentStage::setDeploymentStage(
            {.stageName = "Test", .publicClientToken = "PublicTokenOfTest", .authorizationTimeMask = timeMask});
        SynchronizedTime::synchronize(DateTime(2027, 1, 4, 12));
        answerErrorsAtOnce([this](const ErrorPtr& error, ErrorResolution offered) {
            questions.push_back(error);
            offers.push_back(offered);
            // Answers are used up from the front, one for each question. Ignore, the answer once
            // the list is empty, lets the failure through to the future.
            const ErrorResolution answer = answers.empty() ? ErrorResolution::Ignore : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        });
    }

    /// The time that a user authorization value carries.
    static std::int64_t sentTime(const std::string& authorization) {
        // The token itself contains &, so the time is what follows the last one. XOR with the same
        // mask undoes the masking, and since the mask is unsigned and 32 bits wide, the upper half
        // of the time is not touched.
        return std::stoll(authorization.substr(authorization.rfind('&') + 1)) ^ timeMask;
    }

    LoopbackServer server;
    std::vector<ErrorPtr> questions;
    std::vector<ErrorResolution> offers;
    std::vector<ErrorResolution> answers; ///< Then `Ignore`.
};

TEST_F(ServerRequestClientTest, SendsJsonWithItsAuthorizationAndReadsTheReply) {
    server.serve("/greet", {.body = R"({"text":"hello","count":3})"});
    PublicServerRequestClient& client = PublicServerRequestClient::instance();

    const Future<Greeting> reply = client.makeRequest<Greeting>(HTTPRequest::POST, server.url("/greet"),
                                                                Greeting{"hi", 1}, ErrorResolution::Retry);
    EXPECT_FALSE(reply.isCompleted()); // never inside the call
    EXPECT_EQ(await(reply).count, 3);
    // Without a type argument the reply comes back as raw text, and nullopt sends an empty body.
    EXPECT_EQ(
        await(client.makeRequestJson(HTTPRequest::POST, server.url("/greet"), std::nullopt, ErrorResolution::Retry)),
        R"({"text":"hello","count":3})");

    const std::vector<LoopbackServer::Request> sent = server.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, R"({"text":"hi","count":1})");
    EXPECT_EQ(sent[1].body, "");
    for (const auto& request : sent) {
        EXPECT_EQ(request.headers.at("Content-Type"), "application/json; charset=UTF-8");
        EXPECT_EQ(request.headers.at("Authorization"), "PublicTokenOfTest");
    }
    EXPECT_THAT(questions, testing::IsEmpty());
}

TEST_F(ServerRequestClientTest, AnEmptyReplyIsTheZeroValueAndAnUnreadableOneFailsWithoutAsking) {
    server.serve("/empty", {});
    server.serve("/list", {.body = "[1, 2]"});
    PublicServerRequestClient& client = PublicServerRequestClient::instance();

    // An empty body is no failure: the reply becomes a Greeting with count 0, and a warning is
    // logged.
    EXPECT_EQ(await(client.makeRequestJson<Greeting>(HTTPRequest::POST, server.url("/empty"), std::nullopt,
                                                     ErrorResolution::Retry))
                  .count,
              0);
    EXPECT_THAT(log.warnings, testing::Contains("Received NULL Response"));
    // An array cannot fill a Greeting. Although Retry is allowed, the failure goes straight to the
    // future and no question is asked.
    EXPECT_TRUE(finish(client.makeRequestJson<Greeting>(HTTPRequest::POST, server.url("/list"), std::nullopt,
                                                        ErrorResolution::Retry))
                    .isFailure());
    EXPECT_THAT(questions, testing::IsEmpty());
}

TEST_F(ServerRequestClientTest, AnErrorStatusCarriesTheBackEndsErrorKey) {
    struct Case {
        std::string body;
        std::string serverMessage;
    };
    // The key is the message field of a JSON body. Text that is not JSON is taken whole, while an
    // empty body or an object without that field falls back to SERVER_UNKNOWN_ERROR.
    const std::vector<Case> cases = {
        {R"({"message":"MAINTENANCE"})", "MAINTENANCE"},
        {"Bad gateway", "Bad gateway"},
        {"", "SERVER_UNKNOWN_ERROR"},
        {R"({"other":1})", "SERVER_UNKNOWN_ERROR"},
    };
    for (const Case& test : cases) {
        server.serve("/refuse", {.body = test.body, .status = 503});
        const Future<std::string> reply = PublicServerRequestClient::instance().makeRequestJson(
            HTTPRequest::POST, server.url("/refuse"), "{}", ErrorResolution::NoHandle);
        const auto* refusal = finish(reply).exception().as<ZuServerException>();
        ASSERT_NE(refusal, nullptr) << test.body;
        EXPECT_EQ(refusal->serverMessage, test.serverMessage);
        EXPECT_EQ(refusal->responseCode, 503);
        EXPECT_EQ(refusal->url, server.url("/refuse"));
    }
    EXPECT_THAT(questions, testing::IsEmpty()); // `NoHandle` asks nobody
    log.clear();
}

TEST_F(ServerRequestClientTest, ARetryChecksAgainAndSendsAFreshAuthorization) {
    int calls = 0;
    // The first call is refused and every later one gets ok, so the single scripted Retry is
    // enough.
    server.handle("/flaky", [&](const LoopbackServer::Request&) {
        return ++calls == 1 ? LoopbackServer::Reply{.body = R"({"message":"busy"})", .status = 500}
                            : LoopbackServer::Reply{.body = "ok"};
    });
    UserServerRequestClient& client = UserServerRequestClient::instance();
    client.setAuthorizationToken("player-1&session-1");
    answers = {ErrorResolution::Retry};

    EXPECT_EQ(await(client.makeRequestJson(HTTPRequest::POST, server.url("/flaky"), "{}", ErrorResolution::Retry)),
              "ok");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].as<ZuServerException>()->serverMessage, "busy");
    EXPECT_EQ(offers[0], ErrorResolution::Retry);

    const std::vector<LoopbackServer::Request> sent = server.requests();
    ASSERT_EQ(sent.size(), 2);
    const std::string first = sent[0].headers.at("Authorization"), second = sent[1].headers.at("Authorization");
    EXPECT_TRUE(first.starts_with("player-1&session-1&"));
    // The first header carries exactly the fixture's noon. The second must be later, which proves
    // that the header is built again for each attempt; resending the old one would give equal
    // times.
    EXPECT_EQ(sentTime(first), DateTime(2027, 1, 4, 12).toUnixTimeMilliseconds());
    EXPECT_GT(sentTime(second), sentTime(first));
    log.clear();
}

TEST_F(ServerRequestClientTest, FailuresThatNeverReachTheBackEnd) {
    UserServerRequestClient& user = UserServerRequestClient::instance();
    // No token has been set in this test, so the future fails with nothing sent and nobody asked.
    const Future<std::string> unauthorized =
        user.makeRequestJson(HTTPRequest::POST, server.url("/any"), "{}", ErrorResolution::Retry);
    EXPECT_EQ(finish(unauthorized).exception()->message(), "NO_AUTHORIZATION_TOKEN");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_THAT(questions, testing::IsEmpty());

    // Nothing listens there once the server is gone: the player is asked, and the answer is a failure.
    const std::string closed = [] { return LoopbackServer().url("/gone"); }();
    // The scripted list is empty, so the question gets Ignore and the connection error itself
    // reaches the future.
    const Future<std::string> unanswered =
        PublicServerRequestClient::instance().makeRequestJson(HTTPRequest::POST, closed, "{}", ErrorResolution::Retry);
    EXPECT_TRUE(finish(unanswered).exception().is<WebRequestException>());
    EXPECT_EQ(questions.size(), 1);

    // SoftRestart is among the choices offered this time. Choosing it ends the future with a
    // RestartGameException in place of the connection error.
    answers = {ErrorResolution::SoftRestart};
    const Future<std::string> restarted = PublicServerRequestClient::instance().makeRequestJson(
        HTTPRequest::POST, closed, "{}", ErrorResolution::Retry | ErrorResolution::SoftRestart);
    EXPECT_TRUE(finish(restarted).exception().is<RestartGameException>());
    log.clear();
}

TEST_F(ServerRequestClientTest, QueuedRequestsRunOneAfterAnotherAndWaitingOnesCanBeDropped) {
    std::vector<std::string> arrived;
    server.handle("/step", [&](const LoopbackServer::Request& request) {
        arrived.push_back(request.body);
        return LoopbackServer::Reply{.body = request.body};
    });
    server.serve("/fail", {.status = 500});
    PublicServerRequestClient& client = PublicServerRequestClient::instance();
    const auto queue = [&](const std::string& path, const std::string& name) {
        return client.makeQueuedRequest(HTTPRequest::POST, server.url(path), Protocol::toJson(Greeting{name}),
                                        ErrorResolution::NoHandle);
    };

    // The request for a starts at once and does not count as pending, hence 1 for b alone. Its
    // failure must not stop the queue: b still runs afterwards.
    const Future<std::string> a = queue("/fail", "a"), b = queue("/step", "b");
    EXPECT_EQ(client.pendingRequestCount(), 1);
    EXPECT_TRUE(finish(a).isFailure());
    EXPECT_FALSE(b.isCompleted());
    await(b);
    EXPECT_EQ(client.pendingRequestCount(), 0);

    const Future<std::string> c = queue("/step", "c"), d = queue("/step", "d"), e = queue("/step", "e");
    // This future covers the requests waiting now. Clearing the queue fails it too, so code
    // waiting on it is released.
    const Future<> waiting = client.pendingRequestsFuture();
    std::vector<std::string> dropped;
    // The name is copied into each callback because the loop variable ends with its round, before
    // the callback runs.
    for (const auto& [name, future] : {std::pair{"d", d}, std::pair{"e", e}})
        future.onFailure([&, name = std::string(name)](const ErrorPtr& error) {
            EXPECT_TRUE(error.is<WebRequestAbortedException>());
            dropped.push_back(name);
        });
    // The drop happens inside this call, in queue order, as the checks below run no frames first.
    // The request for c is already under way and is left to finish.
    client.clearQueuedRequests();
    EXPECT_THAT(dropped, ElementsAre("d", "e"));
    EXPECT_TRUE(waiting.isFailure());
    EXPECT_NE(await(c).find("\"c\""), std::string::npos);
    // The two are b and c: a went to /fail, which records nothing, and d and e were never sent.
    EXPECT_EQ(arrived.size(), 2);

    await(queue("/step", "f")); // the queue goes on
    EXPECT_EQ(arrived.size(), 3);
    log.clear();
}

} // namespace
} // namespace ZuGameEngine
