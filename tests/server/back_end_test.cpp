/*
 * Runs the system and authentication service calls against a server whose content folder SetUp has
 * filled with published replies. Calls made before a user exists carry the client token; after
 * that a test takes the user id and session token out of the login's JSON and builds the header
 * with userAuthorization. Much of the checking is about how one session replaces another, and
 * there the order of the calls decides the result, since the first use of a fresh session is what
 * finally ends the one before it.
 */
#include "server/server_fixture.h"
#include "server/store.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace DevServer {
namespace {

using ZuEngine::Json;

// Kept as text, not as Json, because checkGameStatus must answer with exactly these bytes. The
// login test also expects the HeroInfo record from here in the login's reply.
const std::string gameStatus =
    R"({"cdnUrl":"","clientUpdateUrl":"","localGameDataBuildNo":7,"assetBundleBuildNo":3,)"
    R"("gameDataRecords":[{"type":"HeroInfo","bytes":"HeroInfo.0123.42.7.bytes","updatedAt":0,"gameDataType":0}]})";

class BackEndTest : public ServerTest {
protected:
    // The paths mirror the calls: getInfo with the type GameSettingInfo is answered from
    // getInfo/GameSettingInfo.json, and a type without such a file gives 404.
    void SetUp() override {
        publish("systemService/checkGameStatus.json", gameStatus);
        publish("systemService/getInfo/GameSettingInfo.json", R"({"speed":{"key":"speed","value":2}})");
        publish("systemService/getSystemFeatureRecords.json",
                R"([{"featureId":"arena","index":3,"startTime":0,"endTime":1}])");
        start();
    }

    const Json checkGameStatusParam = Json::object({{"platform", "Desktop"}, {"version", "1.6.1"}});
};

TEST_F(BackEndTest, AnswersThePublishedGameStatusAndTables) {
    const Reply status = post("/systemService/checkGameStatus", checkGameStatusParam, clientToken());
    EXPECT_EQ(status.status, 200);
    EXPECT_EQ(status.body, gameStatus);

    const Reply table = post("/systemService/getInfo", Json::object({{"type", "GameSettingInfo"}}), clientToken());
    EXPECT_EQ(table.status, 200);
    EXPECT_EQ(table.json().at("speed").getInt("value"), 2);
}

TEST_F(BackEndTest, LogsInNewAndKnownUsersWithSessionsForTheUserCalls) {
    const Json first = newUser();
    const std::string userId = first.at("profile").getString("userId");
    EXPECT_FALSE(userId.empty());
    EXPECT_EQ(first.at("profile").getString("username"), userId);
    EXPECT_TRUE(first.getBoolean("isNewUser"));
    // The two times are read at different moments, so they may lie up to 60'000 apart. EXPECT_NEAR
    // works on doubles, hence the casts.
    EXPECT_NEAR(static_cast<double>(first.getLong("timestamp")), static_cast<double>(Store::now()), 60'000);
    EXPECT_EQ(first.at("gameDataRecords").at(0).getString("type"), "HeroInfo");
    const std::string firstSession = first.getString("sessionToken");
    EXPECT_EQ(postText("/systemService/checkConnectivity", "", userAuthorization(userId, firstSession)).status, 200);

    const Json second = logIn(userId, firstSession);
    EXPECT_EQ(second.at("profile").getString("userId"), userId);
    // A login of a known user must find the stored profile, not make a new one under the same id.
    EXPECT_EQ(second.at("profile").getLong("createdAt"), first.at("profile").getLong("createdAt"));
    EXPECT_FALSE(second.getBoolean("isNewUser"));

    // The login ended the session before it for the user calls, and for logins once the fresh one was used.
    const std::string authorization = userAuthorization(userId, second.getString("sessionToken"));
    EXPECT_EQ(postText("/systemService/checkConnectivity", "", userAuthorization(userId, firstSession)).status, 401);
    // This call is the first use of the fresh session, and it is what makes the login with the
    // first session fail on the next line. Made before it, that login would still succeed, as the
    // lost reply test shows.
    EXPECT_EQ(postText("/systemService/checkConnectivity", "", authorization).status, 200);
    EXPECT_EQ(logInReply(userId, firstSession).status, 401);

    EXPECT_EQ(postText("/systemService/getSystemFeatureRecords", "", authorization).json().at(0).getInt("index"), 3);
    EXPECT_EQ(post("/systemService/getSystemFeatureRecord", Json::object({{"featureId", "arena"}}), authorization)
                  .json()
                  .getString("featureId"),
              "arena");
    // The list published in SetUp holds arena alone, so any other id is not found.
    EXPECT_EQ(
        post("/systemService/getSystemFeatureRecord", Json::object({{"featureId", "raid"}}), authorization).status,
        404);
}

TEST_F(BackEndTest, ALoginWhoseReplyWasLostIsMadeAgainWithTheSameSession) {
    const Json first = newUser();
    const std::string userId = first.at("profile").getString("userId");
    const std::string kept = first.getString("sessionToken");

    // The client gave up on these replies, or was ended before they came, and so still holds its first session.
    const std::string lost = logIn(userId, kept).getString("sessionToken");
    // The kept session may log in repeatedly because no fresh session has been used so far. Each
    // reply brings another session, and the last one counts: the one from the first login is
    // refused below.
    logIn(userId, kept);
    const Json again = logIn(userId, kept);
    EXPECT_EQ(again.at("profile").getString("userId"), userId);
    EXPECT_FALSE(again.getBoolean("isNewUser"));
    EXPECT_EQ(logInReply(userId, lost).status, 401);

    // Once the fresh session is used, the one that the logins kept is done with.
    const std::string fresh = again.getString("sessionToken");
    // The kept session is already closed to user calls here, although it could still log in. The
    // refused call does not count as a use of the fresh session; the next one does.
    EXPECT_EQ(postText("/systemService/checkConnectivity", "", userAuthorization(userId, kept)).status, 401);
    EXPECT_EQ(postText("/systemService/checkConnectivity", "", userAuthorization(userId, fresh)).status, 200);
    EXPECT_EQ(logInReply(userId, kept).status, 401);
    EXPECT_EQ(logInReply(userId, fresh).status, 200);
}

// Expiry closes a session to user calls but leaves it good for a login. The account calls differ:
// there an expired kept session cannot sign in again either.
TEST_F(BackEndTest, AnExpiredSessionLogsInAgainAndServesNothingElse) {
    stop();
    settings.sessionLifetime = std::chrono::milliseconds(1000);
    start(settings);
    const Json first = newUser();
    const std::string userId = first.at("profile").getString("userId");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));

    const std::string expired = first.getString("sessionToken");
    EXPECT_EQ(postText("/systemService/checkConnectivity", "", userAuthorization(userId, expired)).message(),
              "Unauthorized");
    // The new session has a full lifetime of its own, so the call after it has 1000 ms to get
    // through.
    const Json again = logIn(userId, expired);
    EXPECT_EQ(
        postText("/systemService/checkConnectivity", "", userAuthorization(userId, again.getString("sessionToken")))
            .status,
        200);
}

// The rows name a message, so expectRefused compares that text and not the error code:
// Unauthorized goes with 401, PROTOCOL_ERROR with 400 and 413, NOT_FOUND with 404.
TEST_F(BackEndTest, RefusesWhatItCannotCheck) {
    const Json alice = newUser();
    // A second user lets the table pair one user's id with the other's genuine session. In one row
    // the header is entirely Bob's and correct, and just the body names Alice.
    const Json bob = newUser();
    const std::string aliceId = alice.at("profile").getString("userId");
    const std::string aliceSession = alice.getString("sessionToken");
    const std::string bobSession = bob.getString("sessionToken");
    const std::string bobId = bob.at("profile").getString("userId");
    const std::string login = "/authenticationService/androidUserAuth";
    const std::string aliceBody = Json::object({{"userId", aliceId}}).dump();
    // One byte over the limit, the smallest body that has to be refused for its size.
    const std::string huge(settings.bodyLimit + 1, ' ');

    const std::string gameStatusCall = "/systemService/checkGameStatus";
    const std::string connectivity = "/systemService/checkConnectivity";
    // The header of a user call has three parts joined by "&". The last two rows leave out the
    // third, or send 12ab, which begins like a number and must still be refused as a whole.
    expectRefused({
        {"no client token", gameStatusCall, "{}", "", 401, "Unauthorized"},
        {"another client token", gameStatusCall, "{}", "MarchfallGuestKeY", 401, "Unauthorized"},
        {"malformed JSON", gameStatusCall, "{\"platform\":", clientToken(), 400, "PROTOCOL_ERROR"},
        {"JSON that is no object", gameStatusCall, "[1]", clientToken(), 400, "PROTOCOL_ERROR"},
        {"body too large", gameStatusCall, huge, clientToken(), 413, "PROTOCOL_ERROR"},
        {"table prefix with a path", "/systemService/getInfo", R"({"type":"../getInfo/GameSettingInfo"})",
         clientToken(), 400, "PROTOCOL_ERROR"},
        {"table not published", "/systemService/getInfo", R"({"type":"HeroInfo"})", clientToken(), 404, "NOT_FOUND"},
        {"login with the client token", login, aliceBody, clientToken(), 401, "Unauthorized"},
        {"login of an unknown user", login, R"({"userId":"nobody"})", userAuthorization("nobody", aliceSession), 401,
         "Unauthorized"},
        {"login with another user's session", login, aliceBody, userAuthorization(aliceId, bobSession), 401,
         "Unauthorized"},
        {"login of another user than the session's", login, aliceBody, userAuthorization(bobId, bobSession), 401,
         "Unauthorized"},
        {"login with a user id of another kind", login, R"({"userId":7})", userAuthorization(aliceId, aliceSession),
         400, "PROTOCOL_ERROR"},
        {"login without client token", "/authenticationService/androidNewUserAuth", "{}", "", 401, "Unauthorized"},
        {"user call with the client token", connectivity, "", clientToken(), 401, "Unauthorized"},
        {"another user's session", connectivity, "", userAuthorization(aliceId, bobSession), 401, "Unauthorized"},
        {"session never issued", connectivity, "", userAuthorization(aliceId, std::string(64, 'a')), 401,
         "Unauthorized"},
        {"missing time", connectivity, "", aliceId + "&" + aliceSession, 401, "Unauthorized"},
        {"time that is no number", connectivity, "", aliceId + "&" + aliceSession + "&12ab", 401, "Unauthorized"},
    });
    // The right session still works after all that.
    EXPECT_EQ(postText(connectivity, "", userAuthorization(aliceId, aliceSession)).status, 200);
    // The login comes last because it ends this session for the user calls, and the connectivity
    // check would then fail.
    EXPECT_EQ(logInReply(aliceId, aliceSession).status, 200);
}

// The file is removed while the server runs and the call has to fail at once, so the server must
// not answer from a copy read earlier. A missing game status gives 500, unlike a missing table,
// which gives 404.
TEST_F(BackEndTest, GameStatusThatIsNotPublishedIsAnError) {
    std::filesystem::remove(content + "/systemService/checkGameStatus.json");
    const Reply reply = post("/systemService/checkGameStatus", checkGameStatusParam, clientToken());
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.message(), "SERVER_UNKNOWN_ERROR");
}

} // namespace
} // namespace DevServer
