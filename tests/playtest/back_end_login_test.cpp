#include "app/support/server_process.h"
#include "core/io/files.h"
#include "engine/device/preference_store.h"
#include "engine/support/loopback_server.h"
#include "framework/backend/server_request_client.h"
#include "framework/errors/error_message.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/services/system_service.h"
#include "platform/login/login_bridge.h"
#include "platform/platform_controller.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"

#include <gmock/gmock.h>

namespace Playtest {
namespace {

using Engine::LoopbackServer;
using enum GameStateID;
using Kelvo::Marchfall::ServerProcess;
using testing::HasSubstr;
using testing::Not;

constexpr const char* sessionToken = "SESSION-SECRET-1";
constexpr const char* newUserPath = "/api/authenticationService/androidNewUserAuth";
constexpr const char* userPath = "/api/authenticationService/androidUserAuth";

std::string loginReply(bool isNewUser) {
    return fmt::format(R"({{"profile": {{"userId": "player-1", "username": "player-1", "createdAt": 1798977600000}},
                            "sessionToken": "{}", "timestamp": 1798977600000, "isNewUser": {}}})",
                       sessionToken, isNewUser);
}

LoopbackServer::Reply refusalOf(int status, std::string_view message) {
    return {.body = fmt::format(R"({{"message": "{}"}})", message), .status = status};
}

/// The shipped game on an empty data folder, logging in with a back end on this machine.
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
    std::string file(const std::string& name) { return Paths::join(folder.dataFolder(), name); }

    /// Runs until the error dialog shows, swallowing what it logs; the enabled buttons, in order.
    std::vector<std::string> dialogButtons() {
        const auto isShown = [] { return !findShown("ErrorConfirmationUI").empty(); };
        for (int frame = 0; frame < 6000 && !isShown(); ++frame)
            Validation<>::of([&] { game.runFrame(); });
        std::vector<std::string> buttons;
        if (!isShown())
            return {"no dialog"};
        for (const char* button : {"ignoreButton", "retryButton", "softRestartButton", "hardRestartButton"}) {
            if (!findShown(std::string("ErrorConfirmationUI/") + button).empty())
                buttons.emplace_back(button);
        }
        return buttons;
    }

    Engine::Device folder;
    std::optional<bool> online = true; ///< The loopback is enough.
    GameRun game{{.launch = {.dataFolder = folder.dataFolder(), .settingsFile = file("settings.json")},
                  .clock = DateTime::parse("2027-01-04T12:00:00Z"),
                  .start = [this](const LaunchOptions& options) {
                      Engine::Device::instance().overrideReachability(online);
                      startGame(options);
                  }}};
    Player player{game};
    LogUtil::Loggers gameLoggers;
    std::string logged;
    LoopbackServer server; ///< Answers as the back end is agreed to, and as told.
    std::optional<ServerProcess> devServer;
};

/// The session never shows outside the requests that carry it.
void expectNoSecret(const std::string& secret, const std::string& logged, const std::string& dataFolder) {
    EXPECT_THAT(logged, Not(HasSubstr(secret)));
    EXPECT_THAT(Files::readText(Paths::join(dataFolder, "analytics.jsonl")), Not(HasSubstr(secret)));
    Bytes save = Files::readBytes(Paths::join(dataFolder, "sac.ii"));
    for (std::uint8_t& byte : save)
        byte = static_cast<std::uint8_t>(~byte);
    EXPECT_THAT(std::string(asText(save)), Not(HasSubstr(secret)));
}

TEST_F(BackEndLoginTest, PlaysInASessionOfTheDevelopmentServerUntilItBansThePlayer) {
    ServerProcess& backEnd = devServer.emplace();
    launch(backEnd.url());
    Shortcuts::reachHome(game, player);
    const std::string userId =
        Engine::PreferenceStore::instance().getString(Kelvo::Platform::PlayerPrefKeys::localUserIdKey());
    const std::string session = Kelvo::Platform::BackEndSession::keptSession(userId);
    ASSERT_FALSE(session.empty());

    ISystemService& system = *ServiceManager::getService<ISystemService>();
    const Future<> call = system.checkConnectivity();
    ASSERT_TRUE(game.runUntil([&] { return call.isCompleted(); }, 10));
    EXPECT_TRUE(call.isSuccess());

    backEnd.administer({"ban", userId});
    system.checkConnectivity().onFailure([] {});
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{}); // frozen
    game.stop();
    expectNoSecret(session, logged, folder.dataFolder());
}

TEST_F(BackEndLoginTest, TheDevelopmentServerInMaintenanceFreezesTheLoginAndAKilledOneIsRetried) {
    ServerProcess& backEnd = devServer.emplace();
    backEnd.administer({"status", "MAINTENANCE"});
    launch(backEnd.url());
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{});
    EXPECT_EQ(GameStateMachine::instance().currentState(), BackEndLogin);
    game.stop();

    backEnd.administer({"status", "OK"});
    launch(backEnd.url());
    Shortcuts::reachHome(game, player);
    backEnd.kill();
    ServiceManager::getService<ISystemService>()->checkConnectivity().onFailure([] {});
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{"retryButton"});
}

TEST_F(BackEndLoginTest, ANewPlayerIsMadeByTheBackEndAndLogsInWithTheKeptSessionNextTime) {
    server.serve(newUserPath, {.body = loginReply(true)});
    server.serve(userPath, {.body = loginReply(false)});
    launch(server.url("/api"));
    Shortcuts::reachHome(game, player);

    std::vector<LoopbackServer::Request> sent = server.requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].path, newUserPath);
    EXPECT_EQ(sent[0].body, "{}");
    EXPECT_EQ(sent[0].headers.at("Authorization"), "MarchfallGuestKey");
    EXPECT_EQ(Engine::PreferenceStore::instance().getString(Kelvo::Platform::PlayerPrefKeys::localUserIdKey()),
              "player-1");
    EXPECT_EQ(UserServerRequestClient::instance().getAuthorizationToken().rfind("player-1&SESSION-SECRET-1&", 0), 0);

    game.stop();
    game.start();
    Shortcuts::reachHome(game, player);
    sent = server.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].path, userPath);
    EXPECT_EQ(sent[1].body, R"({"userId":"player-1"})");
    EXPECT_THAT(sent[1].headers.at("Authorization"), testing::StartsWith("player-1&SESSION-SECRET-1&"));
    game.stop();
    expectNoSecret(sessionToken, logged, folder.dataFolder());
}

TEST_F(BackEndLoginTest, ASessionThatExpiresDuringPlayIsRenewedByTheSoftRestartOnOffer) {
    server.serve(newUserPath, {.body = loginReply(true)});
    server.serve(userPath, {.body = loginReply(false)});
    server.serve("/api/systemService/checkConnectivity", refusalOf(401, ErrorMessage::SERVER_UNAUTHORIZED));
    launch(server.url("/api"));
    Shortcuts::reachHome(game, player);

    const Future<> call = ServiceManager::getService<ISystemService>()->checkConnectivity();
    call.onFailure([] {}); // the restart is the answer
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{"softRestartButton"});
    player.tap(player.reach("ErrorConfirmationUI/softRestartButton"));
    Shortcuts::reachHome(game, player);
    EXPECT_TRUE(call.exception().is<RestartGameException>());
    EXPECT_EQ(server.requests().back().path, userPath);
}

TEST_F(BackEndLoginTest, ARefusedLoginEndsInTheDialogOfItsKind) {
    struct Case {
        const char* name;
        LoopbackServer::Reply reply;
        std::vector<std::string> buttons;
    };
    const auto refusal = refusalOf;
    const std::vector<Case> cases = {
        {"maintenance", refusal(503, ErrorMessage::MAINTENANCE), {}}, // frozen: nothing to press
        {"banned", refusal(403, ErrorMessage::BANNED), {}},
        {"refused session", refusal(401, ErrorMessage::SERVER_UNAUTHORIZED), {"softRestartButton"}},
        {"denied session", refusal(403, ErrorMessage::SERVER_ACCESS_DENIED), {"softRestartButton"}},
        {"unknown failure", refusal(500, "SERVER_UNKNOWN_ERROR"), {"retryButton"}},
    };
    for (const Case& test : cases) {
        server.serve(newUserPath, test.reply);
        launch(server.url("/api"));
        EXPECT_EQ(dialogButtons(), test.buttons) << test.name;
        EXPECT_EQ(GameStateMachine::instance().currentState(), BackEndLogin) << test.name;
        game.stop();
    }

    // Offline, or with nobody listening, the player may only try again.
    online = false;
    launch(server.url("/api"));
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{"retryButton"});
    game.stop();
    online = true;

    const std::string closed = [] { return LoopbackServer().url("/api"); }();
    launch(closed);
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{"retryButton"});
    EXPECT_EQ(GameStateMachine::instance().currentState(), BackEndLogin);
    game.stop();
    EXPECT_FALSE(Files::exists(file("sac.ii"))); // nothing was written for a player whom nobody knows

    // A retry once the back end answers again goes on with the login.
    server.serve(newUserPath, refusal(500, "SERVER_UNKNOWN_ERROR"));
    launch(server.url("/api"));
    ASSERT_EQ(dialogButtons(), std::vector<std::string>{"retryButton"});
    server.serve(newUserPath, {.body = loginReply(true)});
    player.tap(player.reach("ErrorConfirmationUI/retryButton"));
    Shortcuts::reachHome(game, player);
}

} // namespace
} // namespace Playtest
