#include "app/support/server_process.h"
#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/futures/future.h"
#include "core/io/files.h"
#include "core/log.h"
#include "core/values/hash128.h"
#include "engine/device/preference_store.h"
#include "engine/support/loopback_server.h"
#include "framework/backend/server_request_client.h"
#include "framework/errors/error_message.h"
#include "framework/errors/exceptions.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/services/service_manager.h"
#include "framework/services/system_service.h"
#include "framework/support/tables.h"
#include "framework/tables/packed_binary_serializer.h"
#include "framework/tables/records/localization_info.h"
#include "platform/crash/crash_reporter.h"
#include "platform/login/login_bridge.h"
#include "platform/platform_controller.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"

#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <thread>

namespace Playtest {
namespace {

using Engine::LoopbackServer;
using Kelvo::Marchfall::ServerProcess;
using enum GameStateID;
using testing::HasSubstr;
using testing::Not;
using Buttons = std::vector<std::string>;

DateTime realNow() {
    using namespace std::chrono;
    return DateTime::fromUnixTimeMilliseconds(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

/// The shipped game, logging in with a back end on this machine. The device's clock is the real one, which the
/// back end holds the time in a session's authorization to.
class BackEndLoginTest : public testing::Test {
protected:
    BackEndLoginTest() {
        // Every line that the game logs is kept, to be searched for secrets.
        const auto keep = [this](LogUtil::Logger next) {
            return [this, next](std::string_view message) {
                logged += std::string(message) + "\n";
                if (next)
                    next(message);
            };
        };
        LogUtil::Loggers& game = gameLoggers = LogUtil::setLoggers({});
        LogUtil::setLoggers({.logger = keep(game.logger),
                             .warningLogger = keep(game.warningLogger),
                             .errorLogger = keep(game.errorLogger),
                             .exceptionLogger = [this, next = game.exceptionLogger](const Exception& error) {
                                 logged += error.toString() + "\n";
                                 next(error);
                             }});
    }
    ~BackEndLoginTest() override { LogUtil::setLoggers(std::move(gameLoggers)); }

    void launch(const std::string& apiRoot) {
        Files::writeText(file("settings.json"),
                         fmt::format(R"({{"userDataLocation": "ServerAndLocal", "deploymentStage": {{"apiEndpointRoot":
                                         "{}"}}}})",
                                     apiRoot));
        game.start();
    }
    void launchAndReachHome(const std::string& apiRoot) {
        launch(apiRoot);
        Shortcuts::reachHome(game, player);
    }
    /// A machine that has never met the back end, while the game is stopped.
    void forgetThePlayer() {
        for (const char* name : {"preferences.json", "sac.ii"})
            Files::remove(file(name));
    }
    std::string file(const std::string& name) { return Paths::join(folder.dataFolder(), name); }

    static std::string userId() {
        return Engine::PreferenceStore::instance().getString(Kelvo::Platform::PlayerPrefKeys::localUserIdKey());
    }
    static std::string keptSession() { return Kelvo::Platform::BackEndSession::keptSession(userId()); }
    static Future<> checkConnectivity() { return ServiceManager::getService<ISystemService>()->checkConnectivity(); }

    /// Runs until the error dialog shows, swallowing what is logged meanwhile: its enabled buttons, in order.
    Buttons dialogButtons() {
        const auto isShown = [] { return !findShown("ErrorConfirmationUI").empty(); };
        for (int frame = 0; frame < 6000 && !isShown(); ++frame)
            Validation<>::of([&] { game.runFrame(); });
        if (!isShown())
            return {"no dialog"};
        Buttons buttons;
        for (const char* button : {"ignoreButton", "retryButton", "softRestartButton", "hardRestartButton"}) {
            if (!findShown(std::string("ErrorConfirmationUI/") + button).empty())
                buttons.emplace_back(button);
        }
        return buttons;
    }

    /// The session shows nowhere but in the requests that carry it.
    void expectNoSecret(const std::string& secret) {
        EXPECT_THAT(logged, Not(HasSubstr(secret)));
        EXPECT_THAT(Files::readText(file("analytics.jsonl")), Not(HasSubstr(secret)));
        Bytes save = Files::readBytes(file("sac.ii"));
        for (std::uint8_t& byte : save)
            byte = static_cast<std::uint8_t>(~byte);
        EXPECT_THAT(std::string(asText(save)), Not(HasSubstr(secret)));
        EXPECT_EQ(std::filesystem::status(file("preferences.json")).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << "the file that keeps the session is the owner's alone";
    }

    Engine::Device folder;
    std::optional<bool> online = true; ///< The loopback is enough.
    int launches = 0;
    GameRun game{{.launch = {.dataFolder = folder.dataFolder(), .settingsFile = file("settings.json")},
                  .clock = realNow(),
                  .start = [this](const LaunchOptions& options) {
                      ++launches;
                      Engine::Device::instance().overrideReachability(online);
                      startGame(options);
                  }}};
    Player player{game};
    LogUtil::Loggers gameLoggers;
    std::string logged;
    LoopbackServer stub; ///< Answers as told, for what the development server cannot be made to say.
};

TEST_F(BackEndLoginTest, ANewPlayerPlaysInSessionsOfTheDevelopmentServer) {
    ServerProcess backEnd;
    launchAndReachHome(backEnd.url());
    const std::string firstSession = keptSession();
    ASSERT_FALSE(firstSession.empty());
    const Future<> call = checkConnectivity();
    ASSERT_TRUE(game.runUntil([&] { return call.isCompleted(); }, 10));
    EXPECT_TRUE(call.isSuccess());

    // A report of a failure names the player that the login found, and from the next start on, before it logs in.
    const std::string player1 = userId();
    const auto reportedPlayer = [] { return Kelvo::Platform::CrashReporter::instance().userMetadata("Game User ID"); };
    EXPECT_EQ(reportedPlayer(), player1);

    // The next start logs the same player in with that session, and gets a fresh one.
    game.stop();
    launch(backEnd.url());
    EXPECT_EQ(reportedPlayer(), player1);
    Shortcuts::reachHome(game, player);
    EXPECT_EQ(userId(), player1);
    const std::string secondSession = keptSession();
    EXPECT_NE(secondSession, firstSession);
    EXPECT_FALSE(secondSession.empty());
    game.stop();
    expectNoSecret(firstSession);
    expectNoSecret(secondSession);
}

TEST_F(BackEndLoginTest, ASessionThatExpiresDuringPlayIsRenewedByTheSoftRestartOnOffer) {
    // Long enough for the session that the restart renews to outlive the way back home, also under the sanitizers.
    ServerProcess backEnd({"--session-lifetime", "8"});
    launchAndReachHome(backEnd.url());
    std::this_thread::sleep_for(std::chrono::milliseconds(8500));

    const Future<> call = checkConnectivity();
    call.onFailure([] {}); // the restart is the answer
    EXPECT_EQ(dialogButtons(), Buttons{"softRestartButton"});
    player.tap(player.reach("ErrorConfirmationUI/softRestartButton"));
    Shortcuts::reachHome(game, player);
    EXPECT_TRUE(call.exception().is<RestartGameException>());
    const Future<> renewed = checkConnectivity();
    ASSERT_TRUE(game.runUntil([&] { return renewed.isCompleted(); }, 10));
    EXPECT_TRUE(renewed.isSuccess());
}

TEST_F(BackEndLoginTest, ASessionThatTheServerNoLongerTakesIsLeftBehindByTheReloadOnOffer) {
    ServerProcess backEnd;
    launchAndReachHome(backEnd.url());
    const std::string player1 = userId();
    Shortcuts::give("currency(softCurrency,123456)");
    // As a data folder restored from a copy holds a session that a later login has ended.
    Kelvo::Platform::BackEndSession::keep(player1, "not-the-servers");
    game.stop();

    game.toleratedError = "ZuGameEngine::ZuServerException: responseCode: 401"; // the refusal that the dialog tells
    game.start();
    ASSERT_EQ(dialogButtons(), Buttons{"softRestartButton"});
    player.tap(player.reach("ErrorConfirmationUI/softRestartButton"));
    Shortcuts::reachHome(game, player);
    EXPECT_NE(userId(), player1) << "the back end knows the machine anew";
    EXPECT_FALSE(keptSession().empty());
    EXPECT_TRUE(Shortcuts::has("currency(softCurrency,123456)")) << "the player's progress stays";
    game.stop();
}

TEST_F(BackEndLoginTest, TheDevelopmentServersRefusalsEndInTheDialogsOfTheirKinds) {
    struct Case {
        const char* name;
        std::function<void(ServerProcess& backEnd)> refuse; ///< Between a player's first start and the next
        Buttons buttons;
    };
    const std::vector<Case> cases = {
        {"maintenance",
         [](ServerProcess& backEnd) {
             backEnd.administer({"status", "MAINTENANCE"});
         },
         {}}, // frozen
        {"banned",
         [](ServerProcess& backEnd) {
             backEnd.administer({"ban", userId()});
         },
         {}},
        {"forged session",
         [](ServerProcess&) { Kelvo::Platform::BackEndSession::keep(userId(), "not-the-servers"); },
         {"softRestartButton"}},
        {"server down", [](ServerProcess& backEnd) { backEnd.kill(); }, {"retryButton"}},
    };
    for (const Case& test : cases) {
        ServerProcess backEnd;
        launchAndReachHome(backEnd.url());
        test.refuse(backEnd);
        game.stop();
        const Bytes progress = Files::readBytes(file("sac.ii"));
        game.start();
        EXPECT_EQ(dialogButtons(), test.buttons) << test.name;
        EXPECT_EQ(GameStateMachine::instance().currentState(), BackEndLogin) << test.name;
        game.stop();
        EXPECT_EQ(Files::readBytes(file("sac.ii")), progress) << test.name << ": the player's progress stays as it was";
        forgetThePlayer();
    }

    // A player who is banned during play is stopped at once.
    ServerProcess backEnd;
    launchAndReachHome(backEnd.url());
    backEnd.administer({"ban", userId()});
    checkConnectivity().onFailure([] {});
    EXPECT_EQ(dialogButtons(), Buttons{});
}

TEST_F(BackEndLoginTest, OtherFailuresOfTheLoginAreRetriedOrRestartedAsThePlayerChooses) {
    const auto refusal = [](int status, std::string_view message) {
        return LoopbackServer::Reply{.body = fmt::format(R"({{"message": "{}"}})", message), .status = status};
    };
    const std::string newUser = "/authenticationService/androidNewUserAuth";
    stub.serve(newUser, refusal(403, ErrorMessage::SERVER_ACCESS_DENIED));
    launch(stub.url());
    EXPECT_EQ(dialogButtons(), Buttons{"softRestartButton"});
    game.stop();

    online = false;
    launch(stub.url());
    EXPECT_EQ(dialogButtons(), Buttons{"retryButton"});
    game.stop();
    online = true;

    // A retry once the back end answers again goes on with the login.
    stub.serve(newUser, refusal(500, ErrorMessage::SERVER_UNKNOWN_ERROR));
    launch(stub.url());
    ASSERT_EQ(dialogButtons(), Buttons{"retryButton"});
    stub.serve(newUser, {.body = R"({"profile": {"userId": "player-1"}, "sessionToken": "session-1",
                                     "timestamp": 1798977600000, "isNewUser": true})"});
    player.tap(player.reach("ErrorConfirmationUI/retryButton"));
    Shortcuts::reachHome(game, player);
    EXPECT_EQ(userId(), "player-1");
}

TEST_F(BackEndLoginTest, AReplyWhoseMembersAreNotOfTheirKindsFailsTheLoginAsAnUnreadableOneDoes) {
    const std::string newUser = "/authenticationService/androidNewUserAuth";
    for (const char* reply : {R"({"profile": 5, "sessionToken": "session-1"})", R"({"sessionToken": ["session-1"]})",
                              R"({"timestamp": "soon"})", R"({"profile": {"userId": "player-1"}, "sessionToken")"}) {
        stub.serve(newUser, {.body = reply});
        launch(stub.url());
        EXPECT_EQ(dialogButtons(), Buttons{"softRestartButton"}) << reply << ": the player is told, not left loading";
        EXPECT_EQ(GameStateMachine::instance().currentState(), BackEndLogin) << reply;
        game.stop();
        forgetThePlayer();
    }
}

TEST_F(BackEndLoginTest, TheLoginNamesTheTablesToPlayWithAndARestartAfterTheyChangedRelaunches) {
    const Bytes bytes = PackedBinarySerializer().serialize(
        GlossaryInfo::layout(), *readRows(GlossaryInfo::layout(), "[{key: downloaded_term, localizationKey: k}]"));
    const std::string published =
        fmt::format("GlossaryInfo.{}.{}.9.bytes", Hash128::of(bytes).toString(), bytes.size());
    // The back end may also name a table that this build does not have, for the builds that come after it.
    std::string records = fmt::format(R"([{{"type": "GlossaryInfo", "gameDataType": "local", "bytes": "{}"}},
                                           {{"type": "TableOfALaterBuild", "gameDataType": "local", "bytes": "{}"}}])",
                                      published, published);
    const auto serveLogin = [&] {
        stub.serve("/authenticationService/androidNewUserAuth",
                   {.body = fmt::format(R"({{"profile": {{"userId": "player-1"}}, "sessionToken": "session-1",
                                            "timestamp": {}, "gameDataRecords": {}}})",
                                        realNow().toUnixTimeMilliseconds(), records)});
        stub.serve("/authenticationService/androidUserAuth", {.body = fmt::format(R"({{"profile": {{"userId":
                                  "player-1"}}, "sessionToken": "session-1", "gameDataRecords": {}}})",
                                                                                  records)});
    };
    stub.serve("/bytes/" + published, {std::string(asText(bytes))});
    serveLogin();
    Files::writeText(file("settings.json"),
                     fmt::format(R"({{"userDataLocation": "ServerAndLocal", "byteDataLocation": "ServerAndLocal",
                                     "deploymentStage": {{"apiEndpointRoot": "{0}", "webStorageEndpointRoots": ["{0}"]}}}})",
                                 stub.url()));
    game.toleratedError = "Download file failed"; // the stand-in has no pictures
    game.start();
    Shortcuts::reachHome(game, player);
    EXPECT_NE(GlossaryInfo::manager().tryGetValue("downloaded_term"), nullptr);

    // A soft restart keeps the tables while the back end names the same ones; a table that the build lacks is no
    // change, as a relaunch would not make it one that the game has.
    GameStateMachine::instance().restartGame();
    Shortcuts::reachHome(game, player);
    EXPECT_EQ(launches, 1);

    records = R"([{"type": "GlossaryInfo", "gameDataType": "local", "bytes": "GlossaryInfo.newer.bytes"}])";
    serveLogin();
    GameStateMachine::instance().restartGame();
    EXPECT_TRUE(game.runUntil([&] { return launches == 2; }, 10));
}

} // namespace
} // namespace Playtest
