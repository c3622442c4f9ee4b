/*
 * Runs the service classes against an HTTP server in the same process and checks both the parsed
 * answers and the requests that were sent. The fixture points the deployment stage at that server,
 * so each call goes through the normal client code. Calls before login carry the public client
 * token, and calls in a session carry the token set on UserServerRequestClient, which also queues
 * them.
 */
#include "core/futures/future.h"
#include "engine/device/device.h"
#include "engine/support/loopback_server.h"
#include "framework/backend/server_request_client.h"
#include "framework/services/authentication_service.h"
#include "framework/services/deployment_stage.h"
#include "framework/services/service_manager.h"
#include "framework/services/system_service.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using Engine::LoopbackServer;

class BackEndServicesTest : public RuntimeTest {
protected:
    BackEndServicesTest() {
        Engine::Device::instance().overrideReachability(true); // the loopback is enough
        DeploymentStage::setDeploymentStage(
            {.stageName = "Test", .apiEndpointRoot = server.url("/api"), .publicClientToken = "PublicTokenOfTest"});
    }

    // Copies the server's requests into a member so that the returned reference outlives the call.
    // The next call replaces that list, so do not hold on to the reference across calls. At least
    // one request must have been made, since back() on an empty vector is undefined.
    const LoopbackServer::Request& lastRequest() {
        sent = server.requests();
        return sent.back();
    }

    // As a member it is constructed before the fixture's constructor body runs, which already
    // needs its address.
    LoopbackServer server;
    std::vector<LoopbackServer::Request> sent;
};

TEST_F(BackEndServicesTest, TheGameStatusIsAskedForBeforeLoginAndFeatureRecordsInTheSession) {
    server.serve("/api/systemService/checkGameStatus",
                 {.body = R"({"cdnUrl":"http://127.0.0.1/cdn","assetBundleBuildNo":7,"gameDataRecords":[{"type":"Hero",
                              "bytes":"Hero_2.bytes","updatedAt":5,"gameDataType":0}]})"});
    ISystemService& system = *ServiceManager::getService<ISystemService>();

    const GameStatusData status = await(system.checkGameStatus({.platform = "Desktop", .version = "1.6.1"}));
    EXPECT_EQ(status.cdnUrl, "http://127.0.0.1/cdn");
    EXPECT_EQ(status.assetBundleBuildNo, 7);
    ASSERT_EQ(status.gameDataRecords.size(), 1);
    EXPECT_EQ(status.gameDataRecords[0].bytes, "Hero_2.bytes");
    EXPECT_EQ(lastRequest().headers.at("Authorization"), "PublicTokenOfTest");
    EXPECT_EQ(Json::parse(lastRequest().body).getString("platform"), "Desktop");

    server.serve("/api/systemService/getSystemFeatureRecord", {.body = R"({"featureId":"raid","index":4})"});
    // From here on the session's token replaces the public one for calls that belong to a
    // logged-in player.
    UserServerRequestClient::instance().setAuthorizationToken("player-1&session-1");
    EXPECT_EQ(await(system.getSystemFeatureRecord("raid")).index, 4);
    EXPECT_EQ(lastRequest().body, R"({"featureId":"raid"})");
    // Only the beginning is compared, because the client appends a further part after the token.
    EXPECT_TRUE(lastRequest().headers.at("Authorization").starts_with("player-1&session-1&"));
    EXPECT_EQ(SystemService::Endpoints::getInfo(), server.url("/api/systemService/getInfo"));
}

TEST_F(BackEndServicesTest, LoginsCarryThePlatformsAuthorizationAndAnswerTheWholeReply) {
    server.handle("/api/authenticationService/androidNewUserAuth", [](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.body = R"({"profile":{"userId":"u1"},"sessionToken":"s1","isNewUser":true})"};
    });
    server.serve("/api/authenticationService/androidUserAuth", {.body = R"({"profile":{"userId":"u1"}})"});

    // The service from the manager sends the public client token, as a new user has no credentials
    // yet; for the same reason the body is empty.
    IAuthenticationService& defaultAuthentication = *ServiceManager::getService<IAuthenticationService>();
    const AuthenticationResultData created = await(defaultAuthentication.androidNewUserAuth());
    // The session token stands beside the profile in the reply, not within it, so finding it here
    // shows that profileData holds the whole reply.
    EXPECT_EQ(created.profileData.getString("sessionToken"), "s1");
    EXPECT_EQ(lastRequest().body, "{}");
    EXPECT_EQ(lastRequest().headers.at("Authorization"), "PublicTokenOfTest");

    // A service can be built with its own function from user id to authorization. For "u1" it
    // yields "u1&kept", which is sent in place of the public token.
    AuthenticationService platform([](const std::string& userId) { return userId + "&kept"; });
    await(platform.androidUserAuth("u1"));
    EXPECT_EQ(lastRequest().body, R"({"userId":"u1"})");
    EXPECT_EQ(lastRequest().headers.at("Authorization"), "u1&kept");
}

// Right after three calls two are pending, as the first no longer counts as waiting. Once the
// pending ones are awaited, all three must have succeeded, including that first call.
TEST_F(BackEndServicesTest, TheSessionsCallsWaitInOneQueue) {
    server.serve("/api/systemService/checkConnectivity", {.body = "ok"});
    UserServerRequestClient& user = UserServerRequestClient::instance();
    user.setAuthorizationToken("player-1&session-1");
    ISystemService& system = *ServiceManager::getService<ISystemService>();

    std::vector<Future<>> calls;
    for (int call = 0; call < 3; ++call)
        calls.push_back(system.checkConnectivity());
    EXPECT_EQ(user.pendingRequestCount(), 2);
    await(user.pendingRequestsFuture());
    EXPECT_TRUE(std::ranges::all_of(calls, [](const Future<>& call) { return call.isSuccess(); }));
}

} // namespace
} // namespace ZuGameEngine
