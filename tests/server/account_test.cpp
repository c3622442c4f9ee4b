/*
 * Drives the account, cloud and identity calls of a running server over HTTP and checks the
 * replies. Sessions come from newPlayer or signIn and go back to the server as bearer headers,
 * while platform tokens are fetched from the identity call and exchanged for a player in signIn or
 * link. Two tests stop the server that SetUp started: one to give it a shorter session lifetime,
 * the other to see what outlasts a restart and what lies in the data folder.
 */
#include "core/io/files.h"
#include "server/server_fixture.h"
#include "server/store.h"

#include <chrono>
#include <thread>

namespace DevServer {
namespace {

using ZuEngine::Json;

// The scheme is part of what the server checks: the refusal table sends a good session without
// this prefix and expects 401.
std::string bearer(const std::string& token) {
    return "Bearer " + token;
}

// The key has to stay the one that loadBody asks for, or the loads after a save would find no
// items.
Json saveBody(const std::string& value) {
    return Json::object({{"items", Json::array({Json::object({{"key", "playerData_main"}, {"value", value}})})}});
}

const Json loadBody = Json::object({{"keys", Json::array({"playerData_main"})}});

class AccountTest : public ServerTest {
protected:
    // The server is already running when a test body begins, so a test that needs other settings
    // has to stop it first.
    void SetUp() override { start(); }

    Reply signIn(const std::string& provider, const std::string& token) {
        return post("/account/signIn", Json::object({{"provider", provider}, {"token", token}}));
    }
    // The session says which player gains the identity, the token says which identity it is.
    Reply link(const std::string& session, const std::string& provider, const std::string& token) {
        return post("/account/link", Json::object({{"provider", provider}, {"token", token}}), bearer(session));
    }
    // Asks the server whom the session belongs to, because newPlayer hands back just the session
    // token.
    std::string playerId(const std::string& session) {
        return post("/account/playerInfo", Json::object(), bearer(session)).json().getString("playerId");
    }
};

// Both players use the same key, so entries stored by key alone would mix them up. The order of
// the calls carries the proof: Alice saves before Bob's first load, which must still be empty, and
// Bob saves before Alice's second load, which must still give her own text.
TEST_F(AccountTest, EachPlayerReadsAndWritesOnlyItsOwnCloudEntries) {
    const std::string alice = newPlayer();
    const std::string bob = newPlayer();
    ASSERT_NE(playerId(alice), playerId(bob));

    // A key that was never saved is left out of the items; it is neither an error nor an item with
    // an empty value.
    EXPECT_EQ(post("/cloud/load", loadBody, bearer(alice)).json().at("items").size(), 0u);
    const Reply saved = post("/cloud/save", saveBody("alice's game"), bearer(alice));
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_GT(saved.json().getLong("modified"), 0);

    EXPECT_EQ(post("/cloud/load", loadBody, bearer(bob)).json().at("items").size(), 0u);
    ASSERT_EQ(post("/cloud/save", saveBody("bob's game"), bearer(bob)).status, 200);

    const Json item = post("/cloud/load", loadBody, bearer(alice)).json().at("items").at(0);
    EXPECT_EQ(item.getString("key"), "playerData_main");
    EXPECT_EQ(item.getString("value"), "alice's game");
    // After a single save the two times may be equal, so the check allows that.
    EXPECT_LE(item.getLong("created"), item.getLong("modified"));
    EXPECT_EQ(post("/cloud/load", loadBody, bearer(bob)).json().at("items").at(0).getString("value"), "bob's game");
}

// Credentials that are not accepted give 401, bodies that are wrong give 400, and one that is too
// large gives 413. The rows carry no message, so expectRefused compares the error code in the body
// with the status instead.
TEST_F(AccountTest, RefusesSessionsAndBodiesItCannotTrust) {
    const std::string alice = newPlayer();
    const std::string signedOut = newPlayer();
    // This session was good once, unlike the forged ones, so its two rows show that signing out
    // ends it both for calls and for signing in again.
    ASSERT_EQ(post("/account/signOut", Json::object(), bearer(signedOut)).status, 200);
    // The token itself is genuine. The rows that send it under another provider therefore fail
    // because the provider does not match, not because the token is unknown.
    const std::string facebook = platformToken("facebook", "alice");
    // The value alone is 4 << 20 = 4,194,304 bytes. The JSON is well formed and goes out with a
    // good session, so the size is the one reason left to refuse it.
    const std::string huge = R"({"items":[{"key":"playerData_main","value":")" + std::string(4 << 20, 'x') + "\"}]}";

    expectRefused({
        {"no session", "/cloud/load", loadBody.dump(), "", 401},
        {"no bearer scheme", "/cloud/load", loadBody.dump(), alice, 401},
        {"session never issued", "/cloud/load", loadBody.dump(), bearer(std::string(64, '0')), 401},
        {"signed out", "/account/playerInfo", "{}", bearer(signedOut), 401},
        {"kept session never issued", "/account/signInAnonymously", R"({"sessionToken":"forged"})", "", 401},
        {"kept session signed out", "/account/signInAnonymously", Json::object({{"sessionToken", signedOut}}).dump(),
         "", 401},
        {"platform token never issued", "/account/signIn", R"({"provider":"facebook.com","token":"forged"})", "", 401},
        {"token of another platform", "/account/signIn",
         Json::object({{"provider", "google-play-games"}, {"token", facebook}}).dump(), "", 401},
        {"provider without a platform", "/account/signIn",
         Json::object({{"provider", "apple.com"}, {"token", facebook}}).dump(), "", 401},
        {"unknown provider", "/account/signIn", R"({"provider":"example.org","token":"x"})", "", 400},
        {"unknown platform", "/identity/signIn", R"({"platform":"apple","account":"alice"})", "", 400},
        {"malformed JSON", "/cloud/save", R"({"items":[)", bearer(alice), 400},
        {"item without a key", "/cloud/save", R"({"items":[{"value":"x"}]})", bearer(alice), 400},
        {"keys that are no texts", "/cloud/load", R"({"keys":[1]})", bearer(alice), 400},
        {"body too large", "/cloud/save", huge, bearer(alice), 413},
    });
    // Refused calls, among them several made with this very session, must not end it.
    EXPECT_EQ(post("/cloud/load", loadBody, bearer(alice)).status, 200);
}

TEST_F(AccountTest, RefusalsSayWhatIsWrong) {
    const std::string alice = bearer(newPlayer());
    // The keys of one body are all the same text, so the refusal of 65 of them shows that the
    // limit counts entries and not distinct keys.
    const auto keys = [](std::size_t count, std::size_t length) {
        Json list = Json::array();
        for (std::size_t index = 0; index < count; ++index)
            list.push(std::string(length, 'k'));
        return Json::object({{"keys", std::move(list)}}).dump();
    };
    // The index makes the keys distinct and adds to their length: a length of 256 with index 0
    // gives the key of 257 bytes that the table needs.
    const auto items = [](std::size_t count, std::size_t length) {
        Json list = Json::array();
        for (std::size_t index = 0; index < count; ++index)
            list.push(Json::object({{"key", std::string(length, 'k') + std::to_string(index)}, {"value", 1}}));
        return Json::object({{"items", std::move(list)}}).dump();
    };
    // One byte more than the 256 that the message allows.
    const std::string longAccount = Json::object({{"platform", "facebook"}, {"account", std::string(257, 'a')}}).dump();

    const std::vector<Refusal> refusals = {
        {"no list of keys", "/cloud/load", "{}", alice, 400, "A list of keys is needed"},
        {"65 keys", "/cloud/load", keys(65, 8), alice, 400, "Too many keys: at most 64"},
        {"a key of 257 bytes", "/cloud/load", keys(1, 257), alice, 400, "A key is longer than 256 bytes"},
        {"an empty key", "/cloud/load", keys(1, 0), alice, 400, "A key is empty"},
        {"a key that is a number", "/cloud/load", R"({"keys":[1]})", alice, 400, "A key is not a text"},
        {"no items", "/cloud/save", R"({"items":[]})", alice, 400, "A list of items is needed"},
        {"65 items", "/cloud/save", items(65, 8), alice, 400, "Too many items: at most 64"},
        {"an item's key of 257 bytes", "/cloud/save", items(1, 256), alice, 400, "A key is longer than 256 bytes"},
        {"an item without a value", "/cloud/save", R"({"items":[{"key":"a"}]})", alice, 400,
         "An item needs a key and a value"},
        {"unknown provider", "/account/signIn", R"({"provider":"example.org","token":"x"})", "", 400,
         "The provider is unknown"},
        {"no token", "/account/signIn", R"({"provider":"facebook.com"})", "", 400, "A provider and a token are needed"},
        {"unknown platform", "/identity/signIn", R"({"platform":"apple","account":"alice"})", "", 400,
         "The platform is unknown"},
        {"an account of 257 bytes", "/identity/signIn", longAccount, "", 400, "An account is longer than 256 bytes"},
        {"a call the server does not have", "/cloud/delete", "{}", alice, 404, "There is no such call"},
    };
    for (const Refusal& refusal : refusals) {
        const Reply reply = postText(refusal.path, refusal.body, refusal.authorization);
        EXPECT_EQ(reply.status, refusal.status) << refusal.name;
        EXPECT_EQ(reply.errorCode(), refusal.status) << refusal.name;
        const Json body = reply.json();
        // A reply without an error object counts as an empty message, which matches no row, so the
        // failure is reported under the row's name.
        EXPECT_EQ(body.find("error") ? body.at("error").getString("message") : "", refusal.message) << refusal.name;
    }
    // At the bounds the calls go through.
    EXPECT_EQ(postText("/cloud/load", keys(64, 256), alice).status, 200);
    // With 64 items the index has one or two digits, so 253 letters make keys of 254 or 255 bytes,
    // within the limit of 256.
    EXPECT_EQ(postText("/cloud/save", items(64, 253), alice).status, 200);
}

TEST_F(AccountTest, KeptSessionsSignTheSamePlayerInUntilTheyExpire) {
    // The lifetime is handed to a server as it starts, so the running one has to go before the
    // shorter value can count.
    stop();
    settings.sessionLifetime = std::chrono::milliseconds(1500);
    start(settings);

    const Reply first = post("/account/signInAnonymously", Json::object());
    const std::string kept = first.json().getString("sessionToken");
    // Signing in with a kept session gives the same player a new token, not the old one back.
    const Reply again = post("/account/signInAnonymously", Json::object({{"sessionToken", kept}}));
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.json().getString("playerId"), first.json().getString("playerId"));
    EXPECT_NE(again.json().getString("sessionToken"), kept);
    EXPECT_GT(again.json().getLong("expiresAt"), Store::now());

    // The sleep is 100 ms longer than the lifetime of 1500 ms, so the kept session is too old even
    // if the calls above took no time at all.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_EQ(post("/cloud/load", loadBody, bearer(kept)).status, 401);
    EXPECT_EQ(post("/account/signInAnonymously", Json::object({{"sessionToken", kept}})).status, 401);
    EXPECT_EQ(signIn("facebook.com", platformToken("facebook", "alice")).status, 200); // a fresh token still works
}

TEST_F(AccountTest, PlatformIdentitiesSignInToOneAccountAndLinkOnce) {
    // Two machines of one person: each signs in to the platform, and both reach one account.
    const Reply firstMachine = signIn("facebook.com", platformToken("facebook", "alice"));
    const Reply secondMachine = signIn("facebook.com", platformToken("facebook", "alice"));
    ASSERT_EQ(firstMachine.status, 200);
    EXPECT_EQ(firstMachine.json().getString("playerId"), secondMachine.json().getString("playerId"));

    const std::string anonymous = newPlayer();
    // Both conflicts in this test have status 409 and differ in the error code: 1 when the
    // identity already belongs to another player, 2 when the player already has another identity
    // of that provider.
    const Reply taken = link(anonymous, "facebook.com", platformToken("facebook", "alice"));
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.errorCode(), 1);

    const Reply linked = link(anonymous, "google-play-games", platformToken("google-play-games", "bob"));
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_EQ(linked.json().at("identities").at(0).getString("providerKey"), "google-play-games");
    // Linking the identity that the player already has succeeds again and adds no second entry, as
    // the size check below shows.
    EXPECT_EQ(link(anonymous, "google-play-games", platformToken("google-play-games", "bob")).status, 200);

    const Reply secondIdentity = link(anonymous, "google-play-games", platformToken("google-play-games", "carol"));
    EXPECT_EQ(secondIdentity.status, 409);
    EXPECT_EQ(secondIdentity.errorCode(), 2);

    const Json info = post("/account/playerInfo", Json::object(), bearer(anonymous)).json();
    ASSERT_EQ(info.at("identities").size(), 1u);
    // Signing in to the platform again gives the same user id for the same account, so it can be
    // compared with the one stored at the link.
    const std::string bobId =
        post("/identity/signIn", Json::object({{"platform", "google-play-games"}, {"account", "bob"}}))
            .json()
            .getString("userId");
    EXPECT_EQ(info.at("identities").at(0).getString("userId"), bobId);
    // After the link, the platform token leads to the player who began as an anonymous one.
    EXPECT_EQ(signIn("google-play-games", platformToken("google-play-games", "bob")).json().getString("playerId"),
              info.getString("playerId"));
}

TEST_F(AccountTest, EverythingSurvivesARestartAndNoTokenIsStoredInTheClear) {
    const std::string kept = newPlayer();
    ASSERT_EQ(post("/cloud/save", saveBody("saved before"), bearer(kept)).status, 200);
    const Json user = newUser();
    const std::string userId = user.at("profile").getString("userId");

    restart();
    EXPECT_EQ(post("/cloud/load", loadBody, bearer(kept)).json().at("items").at(0).getString("value"), "saved before");
    EXPECT_EQ(post("/account/signInAnonymously", Json::object({{"sessionToken", kept}})).status, 200);
    // This has to come before the login below, because a login ends the session it was made with
    // for the user calls.
    EXPECT_EQ(
        postText("/systemService/checkConnectivity", "", userAuthorization(userId, user.getString("sessionToken")))
            .status,
        200);
    EXPECT_EQ(logInReply(userId, user.getString("sessionToken")).status, 200);

    // Stopping joins the server's thread and destroys the server, so it no longer writes to the
    // files while they are read.
    stop();
    std::string stored;
    // All listed files are searched rather than one named database file, so a token left in a side
    // file would be found too.
    for (const std::string& file : ZuEngine::Files::listFiles(data))
        stored += ZuEngine::Files::readText(file);
    EXPECT_EQ(stored.find(kept), std::string::npos);
    EXPECT_EQ(stored.find(user.getString("sessionToken")), std::string::npos);
}

} // namespace
} // namespace DevServer
