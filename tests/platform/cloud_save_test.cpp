/*
 * Runs the game's account client and cloud save against a local account service, and checks which
 * copy of a save survives when the file and the cloud entry differ. CloudSaveTest supplies
 * sign-in, sync and forced save, and records the errors and choices shown; LinkTest adds a
 * Facebook link with its dialogs and restarts, and DesktopIdentityTest a platform account on top
 * of that. A conflict test signs in, loads a local document, stores another in the cloud, acts,
 * and compares the gold on both sides. Uploads and file writes may end after the call that queued
 * them, so tests run frames or wait for workers before they look.
 */
#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "core/time/date_time.h"
#include "core/variable.h"
#include "engine/device/device.h"
#include "framework/errors/service_exception.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/panels/cloud_save_data_popup_ui.h"
#include "framework/panels/local_confirmation_ui.h"
#include "framework/player_data/cloud_fetch_result.h"
#include "framework/player_data/cloud_save_result.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/player_data/player_save_service.h"
#include "framework/player_data/save_files.h"
#include "framework/player_data/user_data.h"
#include "framework/services/deployment_stage.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/error_dialog.h"
#include "framework/support/player_data_test.h"
#include "platform/cloud/engine_service.h"
#include "platform/cloud/kv_cloud_save.h"
#include "platform/login/back_end_login_result.h"
#include "platform/login/desktop_identity.h"
#include "platform/login/kv_cloud_authentication.h"
#include "platform/login/online_platform_service.h"
#include "platform/support/account_stand_in.h"
#include "platform/support/local_sign_in.h"
#include "runtime/threading/thread_util.h"
#include "runtime/time/synchronized_time.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <thread>

namespace Kelvo::Platform {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using Provider = BackEndIdentityProvider;
using State = SyncHandler::Result::State;

// The same `user` gives the same platform id and token on every call, so two clients that ask with
// "fb-1" present one identity. For "fb-1" the token is "secret-fb-1".
BackEndLoginRequest requestOf(Provider provider, const std::string& user) {
    const auto platform = KvCloudAuthenticationUtil::toOnlinePlatFromType(provider);
    return {provider, {platform, "secret-" + user, user, {}, {}}};
}

/// A save of the account `userId` after so many logins, saved at `savedAt` (Unix milliseconds) with so much play.
std::string document(const std::string& userId, int logins, std::int64_t savedAt, int playSeconds, int gold) {
    // The first four values are what the sync weighs. `gold` only tells the copies apart
    // afterwards: in the case "the same save", 50 gold against 30 still counts as no conflict.
    return Json::object({{"profile", Json::object({{"userId", userId}})},
                         {"dailyLoginRecord", Json::object({{"loginCount", logins}})},
                         {"lastTimestamp", savedAt},
                         {"totalPlayTime", playSeconds},
                         {"gold", gold}})
        .dump();
}

int goldIn(const std::string& text) {
    // A player without a cloud entry has an empty text, which is no JSON document, so it is
    // counted as 0 gold before parsing.
    return text.empty() ? 0 : Json::parse(text).getInt("gold");
}

/// The game's own account client and cloud store, against the account service on a loopback port, over a save file
/// in the test's data folder.
class CloudSaveTest : public PlayerDataTest {
protected:
    CloudSaveTest() {
        Engine::Device::instance().overrideReachability(true);
        APIEndpoint::setRoot(standIn.root());
        ZuEngineService::instance().initialize();
        // Every error dialog is recorded and answered with Ignore, so nothing is retried on the
        // player's word. A test that needs the retry installs its own answer over this one.
        answerErrorsAtOnce([this](const ErrorPtr& error, ErrorResolution options) {
            shown.emplace_back(error, options);
            return ErrorResolution::Ignore;
        });
        // The flag is read when the choice opens, not when the dialogs are set, so a test can
        // change it until then. The second dialog, the confirmation, stays empty here and is
        // filled in by LinkTest.
        PlayerSaveService::instance().setDialogs({[this](const CloudSaveChoice& choice) {
                                                      choices.push_back(choice);
                                                      return futures::success(takeCloudCopy);
                                                  },
                                                  {}});
    }

    static const std::shared_ptr<IBackEndLoginBridge>& auth() { return KelvoService::instance().auth(); }
    static std::string sessionFile() {
        return Paths::join(Engine::Device::instance().dataFolder(), "account_session.json");
    }
    // The file holds its bytes inverted, and inverting them again gives the JSON text. A test that
    // writes the file itself has to invert the text first in the same way.
    static std::string localFile() { return std::string(asText(invertBytes(Files::readBytes(saveFile())))); }

    /// Signs in with a Facebook identity, which makes the account on its first use.
    std::string signIn(const std::string& user = "fb-1") {
        const BackEndLoginResult result = await(auth()->login(requestOf(Provider::Facebook, user)));
        EXPECT_TRUE(result.isLinkedAndNoException()) << result.dump(false);
        // This id is the key of the account's entry in the cloud store. It is not the `userId` in
        // a document's profile, such as "u1", which is what the conflict check compares.
        return result.sessionInfo.userId;
    }
    // Takes the value of the sync's future. Tests that expect the future itself to fail call
    // syncPlayerData directly and inspect what `finish` returns.
    SyncHandler::Result sync() { return await(PlayerSaveService::Sync().syncPlayerData(false)); }
    // A save that leaves the cloud alone still succeeds and carries the reason in `exception`, so
    // callers must look there and not for a failed future.
    CloudPlayerSaveResult forceSave() { return await(PlayerSaveService::forceSaveToCloud(true)); }
    /// Runs frames until `done`: an upload crosses the loopback on the client's own thread, and a save that failed is
    /// tried again by the clock, both of which a loaded machine may leave waiting for longer than any count of frames.
    /// False after a minute.
    bool runUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // The condition is tested before the deadline in each round, so one that comes true during
        // the last frame still counts. It is also tested before the first frame, and then no frame
        // is run at all.
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    AccountStandIn standIn;
    std::vector<std::pair<ErrorPtr, ErrorResolution>> shown;
    std::vector<CloudSaveChoice> choices;
    // The answer to the choice: true takes the cloud's copy, false keeps the one on this device.
    bool takeCloudCopy = true;
};

TEST_F(CloudSaveTest, TheSessionIsKeptOnTheMachineUnreadableToOthersAndSignsTheSamePlayerInAtTheNextStart) {
    EXPECT_FALSE(auth()->isCachedLoginFlowAvailable());
    const BackEndLoginResult none = await(auth()->loginByCache());
    EXPECT_TRUE(isKelvoErrorDef(none.exception, KelvoServiceException::auth_canceled));
    EXPECT_EQ(standIn.calls("/account/signInAnonymously"), 0) << "nothing is asked without a kept session";

    const std::string playerId = signIn();
    EXPECT_TRUE(await(auth()->loginByCache()).isLinkedAndNoException()) << "a second sign-in, with the kept session";
    EXPECT_TRUE(auth()->externalIdentityStatus().getValue().isLinkedBy(Provider::Facebook, "fb-1"));
    // Made before the session file is surely written, as at a restart: it reads the newer of the two sessions.
    KvCloudAuthentication nextStart(std::make_shared<AccountService>(standIn.root(), sessionFile()));
    // The session file is written by a worker, so its permissions can be read only after the
    // workers are done.
    ThreadUtil::waitForWorkers();
    // Masked with all permission bits, the value must be exactly read and write for the owner,
    // 0600. A bit for the group or for others fails the check, and so does an execute bit.
    EXPECT_EQ(std::filesystem::status(sessionFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const std::string& line : log.messages)
        EXPECT_THAT(line, Not(HasSubstr("session-"))) << "the session's secret is never logged";

    EXPECT_TRUE(nextStart.isCachedLoginFlowAvailable());
    const BackEndLoginResult again = await(nextStart.loginByCache());
    EXPECT_TRUE(again.isLinkedAndNoException());
    EXPECT_EQ(again.sessionInfo.userId, playerId);

    standIn.expireSessions();
    // This client is made after the expiry but still finds the session file, so it has something
    // to present, and the refusal comes from the service. The file is removed by a worker too,
    // hence the second wait below.
    KvCloudAuthentication afterExpiry(std::make_shared<AccountService>(standIn.root(), sessionFile()));
    const BackEndLoginResult refused = await(afterExpiry.loginByCache());
    EXPECT_FALSE(refused.requestPlatformLinked);
    EXPECT_TRUE(isKelvoErrorDef(refused.exception, KelvoServiceException::auth_cloud_unhandled));
    ThreadUtil::waitForWorkers();
    EXPECT_FALSE(Files::exists(sessionFile())) << "a session the service refuses is forgotten";
    EXPECT_FALSE(afterExpiry.isCachedLoginFlowAvailable());
    log.clear();
}

TEST_F(CloudSaveTest, LinksAreCheckedAgainstTheAccountsIdentitiesAndCallersOfOneProviderShareOneLink) {
    signIn("fb-1");
    const Future<BackEndLoginResult> first = auth()->login(requestOf(Provider::GooglePlayGames, "gp-1"));
    // The first link has not been awaited, so this call joins it although it names another user.
    // Its own "gp-2" is dropped: the result carries the request for "gp-1", and only one link call
    // reaches the service.
    const Future<BackEndLoginResult> second = auth()->login(requestOf(Provider::GooglePlayGames, "gp-2"));
    EXPECT_TRUE(await(first).isLinkedAndNoException());
    EXPECT_EQ(await(second).originalLoginRequest.accessToken.platformUserId, "gp-1") << "the second joined the first";
    EXPECT_EQ(standIn.calls("/account/link"), 1);
    EXPECT_TRUE(auth()->externalIdentityStatus().getValue().isLinkedBy(Provider::GooglePlayGames, "gp-1"));

    KvCloudAuthentication otherPerson(std::make_shared<AccountService>(standIn.root(), ""));
    // Makes a second account that holds "ap-9". When the first account asks for that identity
    // below, its own list knows nothing of it, so only the service can refuse.
    ASSERT_TRUE(await(otherPerson.login(requestOf(Provider::Apple, "ap-9"))).isLinkedAndNoException());

    const struct {
        BackEndLoginRequest request;
        const ErrorDefinition& refusal;
        // Tells who refused. With 0 the client decided from the identities it knows or from the
        // request itself; with 1 the service had to be asked, as for "ap-9", which belongs to the
        // other account.
        int linkCalls;
    } cases[] = {
        {requestOf(Provider::Facebook, "fb-1"), KelvoServiceException::auth_id_provider_already_linked_by_user, 0},
        {requestOf(Provider::Facebook, "fb-2"), KelvoServiceException::auth_id_provider_already_linked_by_other, 0},
        {requestOf(Provider::Apple, "ap-9"), KelvoServiceException::auth_id_provider_already_linked_by_other, 1},
        {requestOf(Provider::AppleGameCenter, "gc-1"), KelvoServiceException::auth_id_provider_not_supported, 0},
        {{Provider::Apple, {}}, KelvoServiceException::auth_id_provider_access_token_null, 0},
    };
    for (const auto& c : cases) {
        // Calls are counted over the whole test and the link of "gp-1" is already among them, so
        // each case compares with the count just before it.
        const int before = standIn.calls("/account/link");
        const BackEndLoginResult result = await(auth()->login(c.request));
        EXPECT_TRUE(isKelvoErrorDef(result.exception, c.refusal)) << c.request.dump(false);
        EXPECT_FALSE(result.requestPlatformLinked);
        EXPECT_EQ(standIn.calls("/account/link") - before, c.linkCalls) << c.request.dump(false);
        EXPECT_TRUE(result.sessionInfo.signedIn) << "a refused link signs nobody out";
    }
    EXPECT_THAT(standIn.everythingReceived(), Not(HasSubstr("local_user")));
    log.clear();
}

TEST_F(CloudSaveTest, TheCloudEntryBelongsToTheSignedInPlayerAndIsNotFoundBeforeTheFirstSave) {
    const std::shared_ptr<ICloudSaveBridge>& cloud = KelvoService::instance().cloud();
    EXPECT_TRUE(
        isKelvoErrorDef(finish(cloud->fetchPlayerData()).exception(), KelvoServiceException::auth_user_not_signed_in));
    const std::string playerId = signIn();
    EXPECT_TRUE(isKelvoErrorDef(finish(cloud->fetchPlayerData()).exception(),
                                KelvoServiceException::cloud_save_player_data_not_found));

    // Puts the synchronised clock at 2030, so the stamp of the save shows which clock it came
    // from. The five seconds allowed below cover the time that passes until the save is stamped.
    SynchronizedTime::synchronize(DateTime(2030, 1, 1));
    const CloudPlayerSaveResult saved = await(cloud->savePlayerData({R"({"gold":5})"}));
    ASSERT_TRUE(saved.serverSyncTimeUnixSec);
    EXPECT_NEAR(*saved.serverSyncTimeUnixSec, DateTime(2030, 1, 1).toUnixTimeSeconds(), 5) << "the synchronised time";
    EXPECT_EQ(standIn.stored(playerId), R"({"gold":5})");
    const CloudPlayerSaveFetchResult fetched = await(cloud->fetchPlayerData());
    EXPECT_EQ(fetched.data.key, "playerData_main");
    EXPECT_EQ(fetched.data.valueAsString, R"({"gold":5})");

    Engine::Device::instance().overrideReachability(false);
    // Taken after the fetches made so far, so the comparison below covers just the one tried
    // offline.
    const int calls = standIn.calls("/cloud/load");
    EXPECT_TRUE(
        isKelvoErrorDef(finish(cloud->fetchPlayerData()).exception(), KelvoServiceException::cmn_internet_not_reached));
    EXPECT_EQ(standIn.calls("/cloud/load"), calls) << "offline, nothing is sent";
}

TEST_F(CloudSaveTest, EachConflictReachesItsChoiceAndNeitherCopyIsLostToAnOlderOne) {
    // Unix milliseconds, ten minutes apart.
    constexpr std::int64_t early = 1'800'000'000'000, late = 1'800'000'600'000;
    // Together the cases show the order of comparison: the game account, then the logins, then the
    // time of the save, then the play time, each deciding only where those before it are equal. In
    // the first case, 5 logins against 3 keep the local copy without a question, although the
    // cloud's was saved ten minutes later and has 99 seconds of play against 10. In the sixth,
    // "u1" against "u2" asks the player although the local copy leads in everything else.
    const struct {
        const char* name;
        std::string local;
        std::string cloud; // empty: none
        bool takeCloud;
        bool asked;
        // SyncedUpload means that the local copy stands, not that something was sent. For the same
        // save the store still has 30 gold afterwards, and without a cloud copy it still has
        // nothing.
        State state;
        int localGold; // in the file afterwards
        int cloudGold; // in the store afterwards; 0 for none
    } cases[] = {
        {"more logins here", document("u1", 5, early, 10, 50), document("u1", 3, late, 99, 30), true, false,
         State::SyncedUpload, 50, 50},
        {"more logins there", document("u1", 3, late, 99, 50), document("u1", 5, early, 10, 30), true, true,
         State::SyncedDownload, 30, 30},
        {"saved earlier here, declined", document("u1", 5, early, 99, 50), document("u1", 5, late, 10, 30), false, true,
         State::Conflicted, 50, 30},
        {"longer play here", document("u1", 5, late, 99, 50), document("u1", 5, late, 10, 30), true, false,
         State::SyncedUpload, 50, 50},
        {"longer play there", document("u1", 5, late, 10, 50), document("u1", 5, late, 99, 30), true, true,
         State::SyncedDownload, 30, 30},
        {"another game's account", document("u1", 9, late, 99, 50), document("u2", 1, early, 1, 30), true, true,
         State::SyncedDownload, 30, 30},
        {"the same save", document("u1", 5, late, 10, 50), document("u1", 5, late, 10, 30), true, false,
         State::SyncedUpload, 50, 30},
        {"no cloud copy", document("u1", 5, late, 10, 50), "", true, false, State::SyncedUpload, 50, 0},
    };
    const std::string playerId = signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logIn(c.local);
        // Taken after the login, as each case loads its own document. It is compared later by
        // pointer, so a replacement with equal contents would fail as well.
        const LocalUserDataPtr held = LocalUserDataController::instance().getLocalUserData();
        standIn.store(playerId, c.cloud);
        choices.clear();
        takeCloudCopy = c.takeCloud;

        const SyncHandler::Result result = sync();
        EXPECT_EQ(result.state, c.state);
        EXPECT_EQ(choices.size(), c.asked ? 1u : 0u);
        // Three seconds of frames let a queued save reach the file and the store. They also give
        // an upload that should not happen the time to show itself, as in the case of the same
        // save.
        runSeconds(3); // any save it queued
        EXPECT_EQ(goldIn(localFile()), c.localGold);
        EXPECT_EQ(goldIn(standIn.stored(playerId)), c.cloudGold);
        // A download is left out because it puts another document in place of the held one.
        if (c.state != State::SyncedDownload) {
            EXPECT_EQ(LocalUserDataController::instance().getLocalUserData(), held) << "the held document stays held";
        }
        if (c.state == State::Conflicted) {
            EXPECT_TRUE(isKelvoErrorDef(result.exception, KelvoServiceException::cloud_save_conflict_login_canceled));
        }
    }
    EXPECT_TRUE(shown.empty());
    log.clear();
}

TEST_F(CloudSaveTest, ADeviceWithoutASaveTakesTheCloudCopyAndNeitherCopyIsAFailure) {
    const std::string playerId = signIn();
    // With no save here and no entry there, the sync has no copy to settle on and its future
    // fails. The same player must be able to sync again afterwards, which the next lines do.
    EXPECT_TRUE(isKelvoErrorDef(finish(PlayerSaveService::Sync().syncPlayerData(false)).exception(),
                                KelvoServiceException::cloud_save_conflict_unknown_resolution));
    standIn.store(playerId, document("u1", 4, 1'800'000'000'000, 10, 40));
    const SyncHandler::Result result = sync();
    EXPECT_EQ(result.state, State::SyncedDownload);
    // The copy must arrive in two places, the file and the document held in memory; with only one
    // of them, a later save or the next start would bring back the other state.
    EXPECT_EQ(goldIn(localFile()), 40);
    EXPECT_EQ(LocalUserDataController::instance().getLocalUserData()->data().getInt("gold"), 40);
    log.clear();
}

// A won stage or a summon saves and goes on without waiting: an upload that fails is logged by the save itself, and
// the next save uploads.
TEST_F(CloudSaveTest, AnUploadThatFailsIsLoggedByTheSaveAndTheNextSaveUploads) {
    const auto hasMark = [](const std::string& text) { return text.find("\"afterTheFailure\"") != std::string::npos; };
    const std::string playerId = signIn();
    logIn(document("u1", 2, 1'800'000'000'000, 10, 20));
    // Puts an entry without the mark into the store, so that the failed upload has something to
    // leave unchanged. The mark is added only after this save.
    forceSave();
    userData().setLocalSingletonRecord("afterTheFailure", Json::object());

    standIn.failCloudWith(500);
    const Future<CloudPlayerSaveResult> unheard = PlayerSaveService::forceSaveToCloud(true); // held, not listened to
    // Polling for completion leaves the future without a listener. The failure must then show up
    // as the save's own error in the log and not as a warning about an unhandled future.
    waitUntil([&] { return unheard.isCompleted(); });
    EXPECT_THAT(log.errors, Contains(HasSubstr("the store is down")));
    EXPECT_THAT(log.warnings, Not(Contains(HasSubstr("Unhandled"))));
    EXPECT_FALSE(hasMark(standIn.stored(playerId)));

    // A status of 0 ends the failures, and the store answers normally again.
    standIn.failCloudWith(0);
    EXPECT_FALSE(forceSave().exception);
    EXPECT_TRUE(hasMark(standIn.stored(playerId)));
    log.clear();
}

// A cloud copy whose records cannot be compared (a "profile" that is not an object) is kept, and saves still end.
TEST_F(CloudSaveTest, ACloudCopyThatCannotBeComparedIsKeptAndSavesStillEnd) {
    const std::string playerId = signIn();
    logIn(document("u1", 9, 1'800'000'000'000, 500, 90));
    // This is valid JSON, but its "profile" is an array, so the comparison fails instead of
    // finding a winner. The local copy's 9 logins must not count as further then, and the store
    // has to keep exactly this text.
    const std::string odd = R"({"profile":[],"lastTimestamp":1800000000000,"gold":30})";
    standIn.store(playerId, odd);

    EXPECT_TRUE(finish(PlayerSaveService::Sync().syncPlayerData(false)).isFailure());
    const Future<CloudPlayerSaveResult> saved = finish(PlayerSaveService::forceSaveToCloud(true));
    ASSERT_TRUE(saved.isSuccess()) << "the save ends, and the purchase that waits for it goes on";
    EXPECT_TRUE(saved.value().exception);
    EXPECT_EQ(standIn.stored(playerId), odd);
    log.clear();
}

// A game whose writes have never reached the disk still has the progress it holds: that is compared, not replaced. A
// document whose file has been set aside as damaged is not this device's progress, and the cloud copy is taken.
TEST_F(CloudSaveTest, ADocumentHeldButNeverWrittenIsComparedWithTheCloudCopy) {
    const auto heldMark = [](const std::string& text) { return text.find("\"heldHere\"") != std::string::npos; };
    const std::string playerId = signIn();
    // Both rounds come to the sync with a document in memory that has 9 logins and no save file
    // beside it. They differ in how that came about, and the result must differ with it.
    for (const bool neverWritten : {true, false}) {
        SCOPED_TRACE(neverWritten ? "never written" : "set aside");
        if (neverWritten) {
            // Fails only the write step on the save file itself; 0 lets every other step through.
            // The injector lasts until the end of this branch, so the save that the sync queues
            // later can reach the disk.
            const Files::FaultInjector full([save = saveFile()](Files::Step step, const std::string& path) {
                return step == Files::Step::Write && path == save ? ENOSPC : 0;
            });
            logIn();
            userData().setLocalSingletonRecord("profile", Json::object({{"userId", "u1"}}));
            userData().setLocalSingletonRecord("dailyLoginRecord", Json::object({{"loginCount", 9}}));
            EXPECT_TRUE(finish(LocalUserDataController::instance().saveLocalUserData()).isFailure());
        } else {
            logIn(document("u1", 9, 1'800'000'000'000, 500, 90));
            SaveFiles::setAside(saveFile());
        }
        // Set after the file is gone, so the mark exists only in the held document. Wherever it is
        // found later, that document was written there.
        userData().setLocalSingletonRecord("heldHere", Json::object());
        const LocalUserDataPtr held = LocalUserDataController::instance().getLocalUserData();
        standIn.store(playerId, document("u1", 3, 1'800'000'000'000, 10, 30));
        choices.clear();

        const SyncHandler::Result result = sync();
        // The cloud has 3 logins against the 9 held. The document that was never written wins by
        // that, while the one whose file was set aside loses although its logins are the same. No
        // choice is offered in either round.
        EXPECT_EQ(result.state, neverWritten ? State::SyncedUpload : State::SyncedDownload);
        EXPECT_TRUE(choices.empty());
        EXPECT_EQ(LocalUserDataController::instance().getLocalUserData() == held, neverWritten);
        // An upload that must come can be waited for. One that must not come can only be given
        // time, so the second round runs for three seconds and then looks for the mark.
        if (neverWritten) // the upload it queued
            EXPECT_TRUE(runUntil([&] {
                return heldMark(standIn.stored(playerId)) && Files::exists(saveFile()) && heldMark(localFile());
            }));
        else
            runSeconds(3); // any upload it queued
        EXPECT_EQ(heldMark(standIn.stored(playerId)), neverWritten);
        EXPECT_EQ(heldMark(localFile()), neverWritten);
        // The next round must not find the file that this one left.
        Files::remove(saveFile());
        log.clear();
    }
}

// At a start, the player who keeps this device's copy over a further one in the cloud has it uploaded by the saves that
// follow, or the choice would come back at every start; a choice closed without an answer settles nothing. The latter
// comes first, as it leaves the cloud copy unseen, which it is at a start.
TEST_F(CloudSaveTest, ACopyKeptAtAStartIsUploadedByTheSavesThatFollow) {
    constexpr std::int64_t early = 1'800'000'000'000, late = 1'800'000'600'000;
    const struct {
        const char* name;
        bool answered;
        int cloudGold; // after a forced save
    } cases[] = {{"closed without an answer", false, 30}, {"kept this one", true, 50}};
    const std::string playerId = signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copies have the same account and logins, but the cloud's was saved ten minutes
        // later, so it is the further one and the choice opens in both rounds.
        logIn(document("u1", 5, early, 10, 50));
        standIn.store(playerId, document("u1", 5, late, 99, 30));
        PlayerSaveService::instance().setDialogs({[answered = c.answered](const CloudSaveChoice&) {
                                                      return answered ? futures::success(false)
                                                                      : futures::failure<bool>(std::string("Closed"));
                                                  },
                                                  {}});

        // A closed choice and a kept copy both end as Conflicted, so the state does not tell them
        // apart. The forced save does: after the close the cloud keeps its 30 gold, after the
        // answer it receives the 50 from here.
        EXPECT_EQ(sync().state, State::Conflicted);
        forceSave();
        EXPECT_EQ(goldIn(standIn.stored(playerId)), c.cloudGold);
        EXPECT_EQ(goldIn(localFile()), 50);
    }
    log.clear();
}

// At a start the cloud sync comes before the back end's login has set the clock, and the device's clock may be far off:
// the copy that it uploads keeps the time of its last save, so that the saves after the login are not older than the
// cloud's copy, which would offer the player the choice at every start.
TEST_F(CloudSaveTest, ACopyUploadedBeforeTheClockIsSetKeepsTheTimeOfItsLastSave) {
    constexpr std::int64_t lastSave = 1'700'000'000'000; // 2023, far from the device's clock
    const std::string playerId = signIn();
    // Written straight to disk, inverted as the game stores it, instead of through `logIn`, so
    // that the save keeps the old time given here and the sync is the first to load it.
    Files::writeBytes(saveFile(), invertBytes(asBytes(document("u1", 5, lastSave, 99, 50))));
    // Fewer logins and a save one minute earlier make the local copy the further one, so the sync
    // uploads it.
    standIn.store(playerId, document("u1", 3, lastSave - 60'000, 10, 30));
    // The case holds only while the clock is unset. With a synchronised clock, the save would get
    // a new time, as the forced save at the end does.
    ASSERT_FALSE(SynchronizedTime::isSync());

    EXPECT_EQ(sync().state, State::SyncedUpload);
    EXPECT_TRUE(runUntil([&] { return goldIn(standIn.stored(playerId)) == 50; })); // the upload it queued
    EXPECT_EQ(Json::parse(standIn.stored(playerId)).getLong("lastTimestamp"), lastSave);
    EXPECT_EQ(Json::parse(localFile()).getLong("lastTimestamp"), lastSave);
    EXPECT_GT(Json::parse(localFile()).getLong("totalPlayTime"), 0);

    const DateTime server(2030, 1, 1);
    SynchronizedTime::synchronize(server);
    EXPECT_FALSE(forceSave().exception);
    // The stamp moves from 2023 to within 60,000 milliseconds, one minute, of the server's time.
    EXPECT_NEAR(Json::parse(standIn.stored(playerId)).getLong("lastTimestamp"), server.toUnixTimeMilliseconds(), 60'000)
        << "once set, the server's clock stamps every save";
    log.clear();
}

// The cloud's copy was all there was, and the disk would not take it: the new game that the start goes on with must not
// be uploaded over it.
TEST_F(CloudSaveTest, ACloudCopyThatCouldNotBeWrittenHereOutlivesTheNewGameThatFollows) {
    const std::string playerId = signIn();
    const std::string progress = document("u1", 9, 1'800'000'000'000, 500, 90);
    standIn.store(playerId, progress);
    {
        // The block bounds the full disk: once it closes, writes succeed again, and the new game
        // below can be saved as usual.
        const Files::FaultInjector full([save = saveFile()](Files::Step step, const std::string& path) {
            return step == Files::Step::Write && path == save ? ENOSPC : 0;
        });
        // The sync takes the cloud's copy, as there is none here, but cannot write it. It has to
        // fail, as a success would leave the player with progress that is not on the disk.
        EXPECT_TRUE(finish(PlayerSaveService::Sync().syncPlayerData(false)).isFailure());
    }
    logIn();
    EXPECT_TRUE(userData().isNewData());

    // The new game has its own account, which is not the "u1" of the cloud's copy. The save after
    // the failed sync is compared first and refused by that difference, although it was forced.
    EXPECT_TRUE(isKelvoErrorDef(forceSave().exception, KelvoServiceException::cloud_save_conflict_user_name_not_equal));
    EXPECT_EQ(standIn.stored(playerId), progress);
    log.clear();
}

TEST_F(CloudSaveTest, AfterASyncThatCouldNotSeeTheCloudCopySavesDoNotOverwriteAFurtherOne) {
    const struct {
        const char* name;
        // Plain function pointers, so the lambdas below cannot capture anything and get the server
        // as their argument.
        void (*breakIt)(AccountStandIn&);
        void (*mendIt)(AccountStandIn&);
        bool shown; // the sync's error dialog; offline, the sync fails before it fetches
    } cases[] = {
        {"store error", [](AccountStandIn& server) { server.failCloudWith(500); },
         [](AccountStandIn& server) { server.failCloudWith(0); }, true},
        {"network off", [](AccountStandIn&) { Engine::Device::instance().overrideReachability(false); },
         [](AccountStandIn&) { Engine::Device::instance().overrideReachability(true); }, false},
    };
    const std::string playerId = signIn();
    // The first round ends with the cloud's copy seen and its saves unchecked. The second shows
    // that the new login and the failed sync bring the check back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logIn(document("u1", 2, 1'800'000'000'000, 10, 20));
        const std::string further = document("u1", 9, 1'800'000'000'000, 99, 90);
        standIn.store(playerId, further);
        shown.clear();

        c.breakIt(standIn);
        const Future<SyncHandler::Result> outcome = finish(PlayerSaveService::Sync().syncPlayerData(false));
        // The failure may come as a failed future or as a result that says so. The order matters:
        // the value is read only when the future did not fail.
        EXPECT_TRUE(outcome.isFailure() || outcome.value().state == State::FailedWithException);
        ASSERT_EQ(shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(shown[0].second, ErrorResolution::SoftRestart);
        }
        c.mendIt(standIn);

        // The sync never saw the cloud's copy, so even this forced save is compared with it: 9
        // logins and 99 seconds there against 2 and 10 here. The upload is skipped and the local
        // write is not.
        const CloudPlayerSaveResult saved = forceSave();
        EXPECT_TRUE(isKelvoErrorDef(saved.exception, KelvoServiceException::cloud_save_conflict_cloud_play_time_longer))
            << "the save succeeds, telling why the cloud was left alone";
        EXPECT_EQ(standIn.stored(playerId), further);
        EXPECT_EQ(goldIn(localFile()), 20) << "the local write went on";

        standIn.store(playerId, document("u1", 1, 1'800'000'000'000, 1, 10));
        EXPECT_FALSE(forceSave().exception) << "a copy that is not further is overwritten, and seen";
        // Puts the further copy back behind the client's back. The copy before it, with 1 login,
        // was overwritten and so counts as seen, and this one is now replaced without a
        // comparison: 90 gold become 20.
        standIn.store(playerId, further);
        EXPECT_FALSE(forceSave().exception);
        EXPECT_EQ(goldIn(standIn.stored(playerId)), 20) << "once seen, a forced save uploads unchecked again";
    }
    log.clear();
}

} // namespace
} // namespace Kelvo::Platform

namespace Kelvo::Platform {
namespace {

/// Counts the soft restarts that a link asks for.
class CountedRestart final : public GameState {
public:
    explicit CountedRestart(int& count) : count(count) {}
    GameStateID stateId() const override { return GameStateID::RestartGame; }

private:
    void onEnter() override { ++count; }
    void onExit(GameStateID) override {}

    // Refers to the fixture's counter while the state machine owns this state, so the state must
    // not be entered once the fixture is gone.
    int& count;
};

/// Linking a Facebook account of this machine from the settings, over the account service on a loopback port.
class LinkTest : public CloudSaveTest {
protected:
    LinkTest() {
        KelvoOnlinePlatform::instance().initialize({});
        KelvoOnlinePlatform::instance().setFacebook(facebook);
        // The same identity that `savedElsewhere` signs in with. This is what leads a link from
        // this machine to the account that already holds the other save.
        facebook->userId = "fb-1";
        // The state answers to the id of the game's restart, so each soft restart enters it and is
        // counted.
        GameStateMachine::instance().registerState(std::make_unique<CountedRestart>(restarts),
                                                   GameStateMachine::gameplayGroup);
        PlayerSaveService::instance().setDialogs({[this](const CloudSaveChoice& choice) {
                                                      choices.push_back(choice);
                                                      return futures::success(takeCloudCopy);
                                                  },
                                                  [this](const LocalConfirmationData& dialog) {
                                                      // Title and message are joined into one text, so a
                                                      // test can look for a part of either. The dialog is
                                                      // answered at once, so nothing waits for a button.
                                                      told.push_back(dialog.title + ": " + dialog.message);
                                                      return futures::success(0);
                                                  }});
    }

    /// What another machine of the same person saved to the account.
    std::string savedElsewhere(int gold) {
        // A client of its own, so the fixture's client stays signed out and meets the account only
        // when the test links.
        KvCloudAuthentication elsewhere(std::make_shared<AccountService>(standIn.root(), ""));
        const BackEndLoginResult signedIn = await(elsewhere.login(requestOf(Provider::Facebook, "fb-1")));
        // Goes directly into the store. The account "elsewhere" differs from the "here" of the
        // local documents, so the two copies are in conflict whatever their logins and play time
        // are.
        standIn.store(signedIn.sessionInfo.userId, document("elsewhere", 9, 1'800'000'000'000, 500, gold));
        return signedIn.sessionInfo.userId;
    }

    std::shared_ptr<LocalFacebookBridge> facebook = std::make_shared<LocalFacebookBridge>(OnlinePlatformType::Facebook);
    std::vector<std::string> told;
    int restarts = 0;
};

TEST_F(LinkTest, TakingTheCloudCopyOfAnotherMachineWritesItAndStartsAgainFromIt) {
    logIn(document("here", 2, 1'800'000'000'000, 10, 20));
    save();
    // This machine has 20 gold and is signed in to no account. The link therefore signs in to the
    // account that exists and does not add the identity to another one.
    const std::string playerId = savedElsewhere(90);

    const BackEndLoginResult result = await(OnlinePlatformService::Facebook::linkAccount());
    EXPECT_TRUE(result.isLinkedAndNoException());
    EXPECT_EQ(result.sessionInfo.userId, playerId) << "the identity signs in to the account that holds it";
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_TRUE(choices[0].isLinkAccount);
    EXPECT_EQ(choices[0].playerId, playerId);
    EXPECT_EQ(goldIn(localFile()), 90);
    EXPECT_EQ(restarts, 1);
    // Both dialogs must appear, but the test does not fix their order.
    EXPECT_THAT(told, testing::UnorderedElementsAre(HasSubstr("ui_cloud_save_RestartGame_Message"),
                                                    HasSubstr("ui_cloud_save_cloudSyncSuccess_content")));
    EXPECT_EQ(StatisticsController::instance()
                  .tryGetStatisticsValue(StatisticsType::Statistics_UseFeature, "linkAccountLinked")
                  .value_or(0),
              1);
    log.clear();
}

// Going on would leave the game on this machine's records while the save holds the cloud's, so that nothing played
// would be kept: the write is asked to be retried until it holds, and the game starts again from the cloud copy.
TEST_F(LinkTest, ACloudCopyTakenThatCannotBeWrittenAtOnceIsWrittenBeforeTheGameStartsAgain) {
    logIn(document("here", 2, 1'800'000'000'000, 10, 20));
    save();
    savedElsewhere(90);
    int retries = 0;
    // Replaces the fixture's answer. Retry is given only where the dialog offers it, and only
    // those dialogs are counted; others are ignored, as before.
    answerErrorsAtOnce([&](const ErrorPtr&, ErrorResolution options) {
        retries += hasFlag(options, ErrorResolution::Retry);
        return hasFlag(options, ErrorResolution::Retry) ? ErrorResolution::Retry : ErrorResolution::Ignore;
    });
    // Atomic because a file may be written on a worker's thread. It is declared before the
    // injector that refers to it, so it is destroyed after it.
    std::atomic<int> failuresLeft = 2;
    const Files::FaultInjector full([&, save = saveFile()](Files::Step step, const std::string& path) {
        // The counter drops only for a write of the save file, as the conditions before it are
        // tested first. From 2, the sync's write and its first repeat fail, and the third write
        // finds 0 and goes through.
        return step == Files::Step::Write && path == save && failuresLeft-- > 0 ? ENOSPC : 0;
    });

    const BackEndLoginResult result = await(OnlinePlatformService::Facebook::linkAccount());
    EXPECT_TRUE(result.isLinkedAndNoException());
    // The restart may follow the link's result, so it is waited for before the counts are
    // compared.
    waitUntil([&] { return restarts > 0; });
    EXPECT_EQ(retries, 1) << "the sync's write and its first repeat fail, and the retry asked for holds";
    EXPECT_EQ(goldIn(localFile()), 90);
    EXPECT_EQ(restarts, 1);
    log.clear();
}

TEST_F(LinkTest, KeepingThisMachinesSaveSignsTheAccountOutAgainAndLeavesBothCopies) {
    logIn(document("here", 2, 1'800'000'000'000, 10, 20));
    save();
    const std::string playerId = savedElsewhere(90);
    takeCloudCopy = false;

    // Keeping the local copy undoes the sign-in: the link reports failure, the client and the
    // platform are both signed out, and the kept session is deleted. Staying signed in would tie
    // this machine's save to an account that holds another one.
    const BackEndLoginResult result = await(OnlinePlatformService::Facebook::linkAccount());
    EXPECT_FALSE(result.requestPlatformLinked);
    EXPECT_TRUE(isKelvoErrorDef(result.exception, KelvoServiceException::cloud_save_conflict_login_canceled));
    EXPECT_FALSE(auth()->isBackEndLoggedIn());
    ThreadUtil::waitForWorkers();
    EXPECT_FALSE(Files::exists(sessionFile())) << "signed out with the credentials forgotten";
    EXPECT_EQ(facebook->logOuts, 1);
    // The only option offered is the soft restart. The fixture answers with Ignore, and one
    // restart is counted all the same.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, ErrorResolution::SoftRestart);
    EXPECT_EQ(restarts, 1);
    EXPECT_THAT(told, testing::ElementsAre(HasSubstr("(60014)")));
    EXPECT_EQ(goldIn(localFile()), 20);
    EXPECT_EQ(goldIn(standIn.stored(playerId)), 90);
    log.clear();
}

TEST_F(LinkTest, ASaveWhileTheChoiceIsOpenDoesNotOverwriteTheCopyOfTheAccountSignedInTo) {
    logIn(document("here", 2, 1'800'000'000'000, 10, 20));
    save();
    const std::string playerId = savedElsewhere(90);
    takeCloudCopy = false;
    // Declared outside the dialog, which fills it, so the test can read the save's result after
    // the link has ended.
    Future<CloudPlayerSaveResult> racing;
    PlayerSaveService::instance().setDialogs({[&](const CloudSaveChoice&) {
                                                  // A stage won behind the panel forces a save.
                                                  racing = PlayerSaveService::instance().savePlayerDataAsyncDirect(
                                                      SaveOption::Local | SaveOption::Cloud |
                                                      SaveOption::NotRequireCloudConflictCheck);
                                                  // The choice is answered with false only when the
                                                  // save has completed. The save is thus sure to run
                                                  // while the choice is open, and it is complete once
                                                  // the link is.
                                                  return racing.map([](const CloudPlayerSaveResult&) { return false; });
                                              },
                                              [](const LocalConfirmationData&) { return futures::success(0); }});

    await(OnlinePlatformService::Facebook::linkAccount());
    ASSERT_TRUE(racing.isCompleted());
    // The save asks to skip the conflict check and is compared nonetheless, as the choice about
    // this cloud copy is still open. "here" against "elsewhere" then keeps it from uploading.
    EXPECT_TRUE(
        isKelvoErrorDef(racing.value().exception, KelvoServiceException::cloud_save_conflict_user_name_not_equal))
        << "the save succeeds, telling why the cloud was left alone";
    EXPECT_EQ(goldIn(standIn.stored(playerId)), 90) << "the other machine's progress stays";
    EXPECT_EQ(goldIn(localFile()), 20);
    log.clear();
}

TEST_F(LinkTest, AChoiceClosedWithoutAnAnswerLeavesTheCopyOfTheAccountSignedInToForTheSavesThatFollow) {
    logIn(document("here", 2, 1'800'000'000'000, 10, 20));
    save();
    const std::string playerId = savedElsewhere(90);
    // The back key closes the choice, which answers neither copy.
    PlayerSaveService::instance().setDialogs(
        {[](const CloudSaveChoice&) { return futures::failure<bool>(std::string("Forced Clean Up")); },
         [](const LocalConfirmationData&) { return futures::success(0); }});

    await(OnlinePlatformService::Facebook::linkAccount());
    // Unlike a choice for the local copy, a closed one does not sign the account out. The next
    // save therefore runs with an account whose cloud copy nobody has decided on.
    ASSERT_TRUE(auth()->isBackEndLoggedIn());
    const CloudPlayerSaveResult autoSave = await(PlayerSaveService::instance().savePlayerDataAsyncDirect(
        SaveOption::Local | SaveOption::Cloud | SaveOption::NotRequireCloudConflictCheck));
    EXPECT_TRUE(isKelvoErrorDef(autoSave.exception, KelvoServiceException::cloud_save_conflict_user_name_not_equal))
        << "the save is compared first, and tells why the cloud was left alone";
    EXPECT_EQ(goldIn(standIn.stored(playerId)), 90) << "the other machine's progress stays";
    EXPECT_EQ(goldIn(localFile()), 20);
    log.clear();
}

TEST_F(LinkTest, ALinkWhoseSyncCouldNotFetchStaysLinkedAndSaysWhy) {
    logIn(document("here", 2, 1'800'000'000'000, 10, 20));
    save();
    const std::string playerId = savedElsewhere(90);
    // Only the cloud requests fail. The sign-in before them works, so the link itself succeeds and
    // just the sync after it has no copy to compare.
    standIn.failCloudWith(503);

    const BackEndLoginResult result = await(OnlinePlatformService::Facebook::linkAccount());
    EXPECT_TRUE(result.isLinkedAndNoException()) << "the account stays linked";
    EXPECT_TRUE(auth()->isBackEndLoggedIn());
    EXPECT_EQ(facebook->logOuts, 0);
    // The player is told of the failed sync by one dialog, and the game goes on without a sign-out
    // or a restart.
    EXPECT_THAT(told, testing::ElementsAre(HasSubstr("ui_cloud_save_error_title"))) << "not the success dialog";
    EXPECT_EQ(restarts, 0);

    standIn.failCloudWith(0);
    EXPECT_TRUE(isKelvoErrorDef(forceSave().exception, KelvoServiceException::cloud_save_conflict_user_name_not_equal))
        << "the unseen copy is not overwritten by the save that follows a link";
    EXPECT_EQ(goldIn(standIn.stored(playerId)), 90);
    log.clear();
}

TEST_F(LinkTest, ALinkWhoseSyncFailsOffersToCarryOn) {
    // This makes an account without Facebook, so the link below adds an identity to it and does
    // not switch accounts. No game is logged in, so the sync after the link finds no copy on
    // either side.
    const BackEndLoginResult before = await(auth()->login(requestOf(Provider::GooglePlayGames, "gp-1")));
    ASSERT_TRUE(before.isLinkedAndNoException()) << "signed in, with neither a save here nor a cloud copy";

    const Future<BackEndLoginResult> link = finish(OnlinePlatformService::Facebook::linkAccount());
    EXPECT_TRUE(isKelvoErrorDef(link.exception(), KelvoServiceException::cloud_save_conflict_unknown_resolution));
    ASSERT_EQ(shown.size(), 1u);
    // Ignore lets the game carry on, where declining the cloud's copy offers only the soft
    // restart.
    EXPECT_EQ(shown[0].second, ErrorResolution::Ignore) << "a dialog that can be closed";
    EXPECT_THAT(told, testing::ElementsAre(HasSubstr("(60010)")));
    log.clear();
}

} // namespace
} // namespace Kelvo::Platform

namespace Kelvo::Platform {
namespace {

/// The identity platforms of a desktop, whose account is a setting of each machine.
class DesktopIdentityTest : public LinkTest {
protected:
    // Runs after the constructors of the base fixtures. The name becomes the person's id on the
    // platforms, so a bridge that signs in reports "alex" as its platform user.
    DesktopIdentityTest() { DesktopIdentity::setPlatformAccount("alex"); }
};

TEST_F(DesktopIdentityTest, TwoMachinesWithTheSameAccountSignInAsOnePersonToOneGameAccount) {
    DesktopFacebookBridge machine;
    machine.initialize({});
    log.clear(); // the start prints the signed-out status it found
    const Future<OnlinePlatformLoginStatus> first = machine.logIn({});
    // Asked while the first sign-in is under way, so it gets the same future back, and the service
    // sees one request for both calls.
    const Future<OnlinePlatformLoginStatus> second = machine.logIn({});
    EXPECT_EQ(first, second);
    const OnlinePlatformLoginStatus status = await(first);
    EXPECT_TRUE(status.isLoggedIn && machine.isLoggedIn());
    EXPECT_EQ(status.accessToken.platformUserId, "alex");
    EXPECT_EQ(standIn.calls("/identity/signIn"), 1) << "the platform's sign-in is asked for once";
    for (const std::string& line : log.messages)
        EXPECT_THAT(line, Not(HasSubstr("secret-alex")));

    const BackEndLoginResult here = await(auth()->login({Provider::Facebook, status.accessToken}));
    KvCloudAuthentication otherMachine(std::make_shared<AccountService>(standIn.root(), ""));
    DesktopFacebookBridge otherFacebook;
    otherFacebook.initialize({});
    // The other machine's bridge signs in for itself instead of borrowing the first token. Both
    // clients still reach one game account, as both tokens stand for the same platform account.
    const OnlinePlatformLoginStatus there = await(otherFacebook.logIn({}));
    const BackEndLoginResult elsewhere = await(otherMachine.login({Provider::Facebook, there.accessToken}));
    EXPECT_TRUE(here.isLinkedAndNoException() && elsewhere.isLinkedAndNoException());
    EXPECT_EQ(here.sessionInfo.userId, elsewhere.sessionInfo.userId);

    machine.logOut();
    EXPECT_FALSE(machine.isLoggedIn());
    // The sign-out must show in the property as well as in the direct query, as code that watches
    // the property would otherwise go on with the old status.
    EXPECT_FALSE(machine.loginStatusProperty().getValue().isLoggedIn);
    log.clear();
}

TEST_F(DesktopIdentityTest, GooglePlayGamesSignsInAtItsStartAndAGameSignOutLeavesItsClientSignedIn) {
    DesktopGooglePlayGamesBridge bridge;
    // Starts the sign-in by itself: the test never calls `logIn`.
    bridge.initialize({});
    // The sign-in is a request to the stand-in, which takes real time.
    waitUntil([&] { return bridge.loginStatusProperty().getValue().isLoggedIn; });
    ASSERT_TRUE(bridge.loginStatusProperty().getValue().isLoggedIn);
    EXPECT_EQ(bridge.loginStatusProperty().getValue().accessToken.platformUserId, "alex");

    // Taken after the sign-in at the start, which is already counted. The two fetches below then
    // add one request between them, since the second shares the first one's future.
    const int before = standIn.calls("/identity/signIn");
    const Future<OnlinePlatformLoginStatus> fetch = bridge.fetchLoginStatus();
    EXPECT_EQ(bridge.fetchLoginStatus(), fetch) << "a fetch under way is shared";
    EXPECT_TRUE(await(fetch).accessToken.hasTokenStr());
    EXPECT_EQ(standIn.calls("/identity/signIn"), before + 1);

    bridge.logOut();
    // Here the bridges differ: a sign-out of the Facebook bridge clears its status, while this one
    // still reports the player as signed in.
    EXPECT_TRUE(bridge.isLoggedIn()) << "the platform's client stays signed in";
    log.clear();
}

TEST_F(DesktopIdentityTest, WithoutAnAccountOrAServerThePlatformsNeverSignIn) {
    // Signing in needs both an account name and a service to ask. Each is taken away in turn while
    // the other is there, so each check fails for one reason.
    DesktopIdentity::setPlatformAccount("");
    EXPECT_FALSE(DesktopIdentity::isAvailable());
    DesktopIdentity::setPlatformAccount("alex");
    APIEndpoint::setRoot("");
    EXPECT_FALSE(DesktopIdentity::isAvailable());
    EXPECT_FALSE(KvFacebook::createInstance()->canSignIn());
    // The root is shared by the whole process, so it is set back to the fixture's service for what
    // still runs after this body.
    APIEndpoint::setRoot(standIn.root());
}

} // namespace
} // namespace Kelvo::Platform

namespace Kelvo::Platform {
namespace {

TEST(IdentityListTest, TheFirstIdentityOfAProviderCountsAndUnknownOrBlankOnesAreLoggedAndLeftOut) {
    LogCapture log;
    const std::vector<AccountIdentity> identities{{"facebook.com", "fb-1"},
                                                  {"facebook.com", "fb-2"},
                                                  {"myspace.com", "m-1"},
                                                  {"google-play-games", "  "},
                                                  {"apple.com", "ap-1"}};
    // Of the five identities two remain. "fb-2" is dropped without a log line because Facebook
    // already has "fb-1", while the unknown provider and the blank user id each log one error.
    const ExternalIdentityStatus status = KvCloudAuthenticationUtil::toExternalIdentityStatusStatus(&identities);
    EXPECT_TRUE(status.isLinkedBy(Provider::Facebook, "fb-1"));
    EXPECT_FALSE(status.isLinked(Provider::GooglePlayGames));
    EXPECT_TRUE(status.isLinked(Provider::Apple));
    EXPECT_EQ(status.entries->size(), 2u);
    EXPECT_THAT(log.errors, testing::ElementsAre("Unknown Identity Provider Key: myspace.com",
                                                 "Empty User Id for Identity Provider: google-play-games"));
    // A missing list is accepted and counts as no linked platform.
    EXPECT_FALSE(KvCloudAuthenticationUtil::toExternalIdentityStatusStatus(nullptr).isAnyPlatformLinked());

    // Starts with a valid provider, so that Unknown afterwards shows that a failed parse
    // overwrites the output instead of leaving it alone.
    Provider parsed = Provider::Facebook;
    EXPECT_FALSE(KvCloudAuthenticationUtil::tryParseIdProviderKey("anonymous", parsed)) << "outward only";
    EXPECT_EQ(parsed, Provider::Unknown);
    // A number without a provider of its own gives a fixed text instead of a key.
    EXPECT_EQ(KvCloudAuthenticationUtil::toExternalIdentityKeysString(static_cast<Provider>(9)), "Not Supported");
}

} // namespace
} // namespace Kelvo::Platform
