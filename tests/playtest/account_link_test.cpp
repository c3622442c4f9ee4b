#include "app/support/server_process.h"
#include "core/io/files.h"
#include "core/support/log_capture.h"
#include "core/support/temporary_folder.h"
#include "core/time/date_time.h"
#include "platform/login/cloud_account.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"
#include "playtest/step_failure.h"

#include <chrono>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <thread>

namespace Playtest {
namespace {

using Kelvo::Marchfall::ServerProcess;

DateTime realNow() {
    using namespace std::chrono;
    return DateTime::fromUnixTimeMilliseconds(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

/// One machine of the player: a data folder of its own, whose settings name the development server and the same
/// platform account as every other machine of this person.
class Machine {
public:
    /// Errors that begin with one of `expectedErrors` fail nothing.
    Machine(const std::string& dataFolder, const std::string& serverUrl, std::vector<std::string> expectedErrors = {})
        : settingsFile(Paths::join(dataFolder, "settings.json")),
          game({.launch = {.dataFolder = dataFolder, .settingsFile = settingsFile},
                .clock = realNow(),
                .start =
                    [](const LaunchOptions& options) {
                        Engine::Device::instance().overrideReachability(true); // the loopback is enough
                        startGame(options);
                    },
                .toleratedErrors = std::move(expectedErrors)}) {
        // The fetch logs what the cloud answers for an account that has never saved, which is where every first
        // link starts.
        game.toleratedError = "cloud_save_player_data_not_found";
        Files::createDirectories(dataFolder);
        Files::writeText(settingsFile, fmt::format(R"({{"userDataLocation": "ServerAndLocal", "platformAccount": "alex",
                                                       "deploymentStage": {{"apiEndpointRoot": "{}"}}}})",
                                                   serverUrl));
    }

    void startAndReachHome() {
        game.start();
        reachHome();
    }
    /// The server answers in real time, which a loaded machine stretches beyond the game's patience in its own time.
    void reachHome() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            try {
                return Shortcuts::reachHome(game, player);
            } catch (const StepFailure& failure) {
                if (!failure.message().starts_with("the state is") || std::chrono::steady_clock::now() > deadline)
                    throw;
            }
        }
    }
    /// Runs frames until `condition` holds, for at most a minute of real time.
    bool runUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            game.runFrame();
        }
        return true;
    }
    void tap(const std::string& path) { player.tap(player.reach(path)); }
    void waitFor(const std::string& path) {
        if (!runUntil([&] { return !findShown(path).empty(); }))
            throw StepFailure(path + " did not show");
    }
    /// The account tab, after its link buttons have asked how their platforms stand.
    void openAccountTab() {
        tap("HomeUI/settingButton");
        waitFor("SettingUI/accountTabButton");
        tap("SettingUI/accountTabButton");
        game.runFor(1);
    }
    /// Taps the tab's Facebook button, and runs until the link asks or tells the player something: true when that is
    /// the choice between this machine's copy and the cloud's.
    bool linkFacebook() {
        tap("SettingUI/linkFacebookButton");
        bool choice = false;
        if (!runUntil([&] {
                choice = !findShown("CloudSaveDataPopupUI/confirmButton").empty();
                return choice || isDialogShown();
            }))
            throw StepFailure("the link ended without a word to the player");
        return choice;
    }
    static bool isDialogShown() { return !findShown("LocalConfirmationUI/buttons").empty(); }
    /// Takes an option of the dialog in front, and answers its texts.
    std::string answerDialog(std::size_t option = 0) {
        waitFor("LocalConfirmationUI/buttons");
        game.runFor(0.5); // until it has come up
        const std::vector<std::string> texts = textsOf(*findShown("LocalConfirmationUI").front());
        const std::vector<Engine::SceneObject*> options = findShown("LocalConfirmationUI/buttons").front()->children();
        if (option >= options.size())
            throw StepFailure("the dialog has no such option");
        // The options share one name, so the one meant is tapped where it is.
        player.tap(options[option]->rectTransform().worldBounds().center());
        return fmt::format("{}", fmt::join(texts, " | "));
    }

    static std::string accountId() {
        return Kelvo::Platform::KelvoService::instance().auth()->getCurrentUserSession().userId;
    }

    std::string settingsFile;
    GameRun game;
    Player player{game};
};

/// Two data folders as two machines of one person: the second takes the progress that the first linked and saved.
TEST(AccountLinkPlay, TheSecondMachineOfAPersonTakesTheFirstsProgressByLinkingTheSameIdentity) {
    ServerProcess server;
    ZuEngine::TemporaryFolder folders;

    std::string account;
    {
        Machine first(folders / "first", server.url());
        first.startAndReachHome();
        Shortcuts::give("currency(softCurrency,123456)");
        Shortcuts::give("character(hero_1003)");
        first.openAccountTab();
        // The back end's ids are longer than the ones that the game makes offline.
        EXPECT_THAT(spilledTexts(*findShown("SettingUI").front()), testing::IsEmpty());
        EXPECT_FALSE(first.linkFacebook()) << "a cloud without a copy takes this one";
        const std::string told = first.answerDialog();
        EXPECT_THAT(told, testing::Not(testing::HasSubstr("rror")));
        account = Machine::accountId();
        ASSERT_FALSE(account.empty());
        Shortcuts::save(first.game);
        first.game.runFor(5); // the save queue takes the cloud's copy within seconds
        first.game.stop();
    }

    Machine second(folders / "second", server.url());
    second.startAndReachHome();
    EXPECT_FALSE(Shortcuts::has("currency(softCurrency,123456)"));
    EXPECT_FALSE(Shortcuts::has("character(hero_1003)"));
    second.openAccountTab();
    ASSERT_TRUE(second.linkFacebook()) << "offered the choice between its own copy and the cloud's";
    {
        // The notice of the finished link still waits behind the word of the restart, which takes it away.
        const LogCapture log;
        second.tap("CloudSaveDataPopupUI/confirmButton");
        second.answerDialog(1); // asked once more, the second option takes the cloud's copy
        EXPECT_THAT(second.answerDialog(), testing::HasSubstr("starts again")); // from the cloud's copy
        second.reachHome();
        EXPECT_THAT(log.problems(), testing::IsEmpty());
        EXPECT_THAT(log.warnings, testing::Not(testing::Contains(testing::HasSubstr("Unhandled Promise Failure"))));
    }
    EXPECT_EQ(Machine::accountId(), account) << "one person, one account";
    EXPECT_TRUE(Shortcuts::has("currency(softCurrency,123456)"));
    EXPECT_TRUE(Shortcuts::has("character(hero_1003)"));

    // And it plays on with them.
    Shortcuts::give("currency(softCurrency,1)");
    Shortcuts::save(second.game);
    EXPECT_TRUE(Shortcuts::has("currency(softCurrency,123457)"));
    second.game.stop();
}

/// A second machine that has been played for longer than the first, on a player of its own, is still asked before its
/// copy takes the place of the one that the account holds.
TEST(AccountLinkPlay, AnotherPlayersCopyPlayedForLongerIsNotUploadedOverTheAccountsUnasked) {
    ServerProcess server;
    ZuEngine::TemporaryFolder folders;
    {
        Machine first(folders / "first", server.url());
        first.startAndReachHome();
        Shortcuts::give("currency(softCurrency,123456)");
        first.openAccountTab();
        ASSERT_FALSE(first.linkFacebook());
        first.answerDialog();
        Shortcuts::save(first.game);
        first.game.runFor(5);
        first.game.stop();
    }

    Machine second(folders / "second", server.url());
    second.startAndReachHome();
    second.game.runFor(300); // longer than the first was played
    Shortcuts::save(second.game);
    second.openAccountTab();
    EXPECT_TRUE(second.linkFacebook()) << "offered the choice between its own copy and the cloud's";
    second.game.stop();

    Machine third(folders / "third", server.url());
    third.startAndReachHome();
    third.openAccountTab();
    ASSERT_TRUE(third.linkFacebook());
    third.tap("CloudSaveDataPopupUI/confirmButton");
    third.answerDialog(1);
    third.answerDialog();
    third.reachHome();
    EXPECT_TRUE(Shortcuts::has("currency(softCurrency,123456)")) << "the account still holds the first's progress";
    third.game.stop();
}

/// The platform's sign-in outlasts the game, as a phone's own client keeps it: a machine that linked its account finds
/// it linked at its next start, rather than offered a link that can only tell it is made already. A sign-out of the
/// platform, as a declined link makes, is kept as well.
TEST(AccountLinkPlay, AMachineFindsThePlatformAccountItLinkedStillLinkedAtItsNextStart) {
    ServerProcess server;
    ZuEngine::TemporaryFolder folders;
    const auto facebookButtonReads = [](Machine& machine, const std::string& text) {
        return machine.runUntil([&] {
            const std::vector<Engine::SceneObject*> shown = findShown("SettingUI/linkFacebookButton");
            return !shown.empty() && textsOf(*shown.front()) == std::vector<std::string>{text};
        });
    };
    {
        Machine first(folders / "first", server.url());
        first.startAndReachHome();
        first.openAccountTab();
        EXPECT_TRUE(facebookButtonReads(first, "Link Facebook"));
        ASSERT_FALSE(first.linkFacebook());
        first.answerDialog();
        EXPECT_TRUE(facebookButtonReads(first, "Facebook linked"));
        first.game.runFor(5); // the save queue takes the cloud's copy within seconds
        first.game.stop();
    }

    Machine again(folders / "first", server.url());
    {
        const LogCapture log;
        again.startAndReachHome();
        again.openAccountTab();
        EXPECT_TRUE(facebookButtonReads(again, "Facebook linked"));
        EXPECT_THAT(log.problems(), testing::IsEmpty());
    }
    again.game.stop();

    // Another machine of the person, which declines the account's copy, signs out of the platform, and stays so.
    {
        Machine other(folders / "other", server.url(),
                      {"Player data sync conflicted", "Sign-in was cancelled",
                       "ZuGameEngine::KelvoServiceException: cloud_save_conflict_login_canceled"});
        other.startAndReachHome();
        other.openAccountTab();
        ASSERT_TRUE(other.linkFacebook());
        other.tap("CloudSaveDataPopupUI/cancelButton");
        other.waitFor("ErrorConfirmationUI/softRestartButton");
        other.game.runFor(0.5);
        other.tap("ErrorConfirmationUI/softRestartButton");
        other.reachHome();
        other.game.stop();
    }
    Machine declined(folders / "other", server.url());
    declined.startAndReachHome();
    declined.openAccountTab();
    EXPECT_TRUE(facebookButtonReads(declined, "Link Facebook"));
    declined.game.stop();
}

/// A machine left for longer than its account's session lasts finds itself signed out at its next start, and says so
/// in its log only. It plays on with its own save, and once the player signs in again with the identity the account
/// was made with, what was played meanwhile goes to that account and follows the person to another machine.
TEST(AccountLinkPlay, AMachineWhoseSessionExpiredKeepsItsSaveAndUploadsItOnceSignedInAgain) {
    constexpr int sessionSeconds = 15; // outlasts each machine's way to its link, also under the sanitizers
    ServerProcess server({"--session-lifetime", std::to_string(sessionSeconds)});
    ZuEngine::TemporaryFolder folders;
    std::string account;
    {
        Machine first(folders / "first", server.url());
        first.startAndReachHome();
        first.openAccountTab();
        ASSERT_FALSE(first.linkFacebook());
        first.answerDialog();
        account = Machine::accountId();
        ASSERT_FALSE(account.empty());
        first.game.runFor(5); // the save queue takes the cloud's copy within seconds
        first.game.stop();
    }
    std::this_thread::sleep_for(std::chrono::seconds(sessionSeconds + 1));

    // The refused session, as the sign-in and the cloud sync of the start log it.
    Machine away(folders / "first", server.url(),
                 {"BackEndLogin Anonymous failed: The kept session is unknown or expired",
                  "BackEndLogin Error Occured: Linked: False", "The kept session is unknown or expired"});
    away.startAndReachHome();
    EXPECT_EQ(Machine::accountId(), "") << "signed out";
    Shortcuts::give("currency(softCurrency,123456)");
    away.game.runFor(300); // its clock, like the first's, runs faster than the server's: this save comes after that one
    Shortcuts::save(away.game);
    away.openAccountTab();
    {
        const LogCapture log;
        EXPECT_FALSE(away.linkFacebook()) << "this machine's copy is further than the account's, and is uploaded";
        EXPECT_THAT(away.answerDialog(), testing::Not(testing::HasSubstr("rror")));
        EXPECT_THAT(log.problems(), testing::IsEmpty());
    }
    EXPECT_EQ(Machine::accountId(), account);
    away.game.stop();

    Machine other(folders / "other", server.url());
    other.startAndReachHome();
    other.openAccountTab();
    ASSERT_TRUE(other.linkFacebook());
    other.tap("CloudSaveDataPopupUI/confirmButton");
    other.answerDialog(1);
    other.answerDialog();
    other.reachHome();
    EXPECT_TRUE(Shortcuts::has("currency(softCurrency,123456)"));
    other.game.stop();
}

} // namespace
} // namespace Playtest
