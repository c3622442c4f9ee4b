/*
 * Plays whole account and save journeys against a real server process, with the game's own
 * singletons in between. A Machine bundles an account client, a login and a cloud store around one
 * session file, and becomes current through use. The fixture answers errors and dialogs by itself
 * and records them, so that the tests can count what a player would have seen. Each check of
 * progress reads the save file on disk, not the data in memory.
 */
#include "app/support/server_process.h"
#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "engine/device/device.h"
#include "engine/net/http.h"
#include "framework/errors/service_exception.h"
#include "framework/panels/cloud_save_data_popup_ui.h"
#include "framework/panels/local_confirmation_ui.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/player_data/player_save_service.h"
#include "framework/services/deployment_stage.h"
#include "framework/support/error_dialog.h"
#include "framework/support/player_data_test.h"
#include "platform/cloud/engine_service.h"
#include "platform/cloud/kv_cloud_save.h"
#include "platform/login/back_end_login_result.h"
#include "platform/login/desktop_identity.h"
#include "platform/login/kv_cloud_authentication.h"
#include "platform/login/link_handler.h"
#include "runtime/threading/thread_util.h"

#include <gmock/gmock.h>

// The account client, the cloud store and the cloud save against the development server itself.

namespace Kelvo::Platform {
namespace {

using State = SyncHandler::Result::State;
using Kelvo::Marchfall::ServerProcess;

// Every document carries the same lastTimestamp, so two saves differ only in user, login count and
// gold.
std::string document(const std::string& userId, int logins, int gold) {
    return Json::object({{"profile", Json::object({{"userId", userId}})},
                         {"dailyLoginRecord", Json::object({{"loginCount", logins}})},
                         {"lastTimestamp", 1'800'000'000'000},
                         {"wallet", Json::object({{"gold", gold}})}})
        .dump();
}

/// One machine: its own kept session, and the platform account that its settings name.
struct Machine {
    Machine(const ServerProcess& server, const std::string& sessionFile)
        : service(std::make_shared<AccountService>(server.url(), sessionFile)),
          auth(std::make_shared<KvCloudAuthentication>(service)), cloud(std::make_shared<KvCloudSave>(service, auth)) {
        facebook.initialize({});
    }

    /// Makes this the machine that the game runs on.
    void use() const {
        // The services are process-wide, so the machine used last stays current until another one
        // calls this.
        KelvoService::instance().setAuth(auth);
        KelvoService::instance().setCloud(cloud);
    }

    // The order of these members matters: auth is built from service, and cloud from both.
    std::shared_ptr<AccountService> service;
    std::shared_ptr<KvCloudAuthentication> auth;
    std::shared_ptr<KvCloudSave> cloud;
    DesktopFacebookBridge facebook;
};

class CloudServerTest : public PlayerDataTest {
protected:
    CloudServerTest() {
        Engine::Device::instance().overrideReachability(true);
        // The server already listens here, since the constructor of that member returns only after
        // it has read the address.
        APIEndpoint::setRoot(server.url());
        DesktopIdentity::setPlatformAccount("alex");
        ZuEngineService::instance().initialize();
        // Answering at once keeps a test from waiting for a player; the error is kept in shown for
        // later checks.
        answerErrorsAtOnce([this](const ErrorPtr& error, ErrorResolution) {
            shown.push_back(error);
            return ErrorResolution::Ignore;
        });
        // The cloud choice is counted and answered with true, which in the first test ends with
        // the cloud's copy in place.
        PlayerSaveService::instance().setDialogs({[this](const CloudSaveChoice&) {
                                                      ++choices;
                                                      return futures::sTrue();
                                                  },
                                                  [](const LocalConfirmationData&) { return futures::success(0); }});
    }

    // A second client given the same machine name opens the same session file, which is how the
    // tests imitate the next start.
    std::string sessionFile(const std::string& machine) const {
        return Paths::join(Engine::Device::instance().dataFolder(), machine + "-session.json");
    }
    /// Signs the machine's Facebook account in, and links it as the settings screen does.
    BackEndLoginResult link(Machine& machine) {
        // The link call is not told which machine it serves, so the machine has to be made current
        // beforehand.
        machine.use();
        const OnlinePlatformLoginStatus status = await(machine.facebook.logIn({}));
        EXPECT_TRUE(status.isLoggedIn);
        return await(LinkHandler::linkBackEnd(BackEndIdentityProvider::Facebook, status.accessToken));
    }
    static int localGold() {
        // The file on disk is JSON only once its bytes have been inverted.
        return Json::parse(asText(invertBytes(Files::readBytes(saveFile())))).at("wallet").getInt("gold");
    }

    ServerProcess server;
    std::vector<ErrorPtr> shown;
    int choices = 0;
};

// The first machine uploads 500 gold and the second starts with 10. Both sign in as the platform
// account "alex", so the second link meets the identity that the first one made, asks once which
// copy to keep, and leaves 500 in the local save.
TEST_F(CloudServerTest, TwoMachinesOfOnePersonLinkOneIdentityAndTheSecondTakesTheFirstsProgress) {
    Machine first(server, sessionFile("first"));
    logIn(document("first-game", 5, 500));
    save();
    const BackEndLoginResult linked = link(first);
    ASSERT_TRUE(linked.isLinkedAndNoException()) << linked.dump(false);
    EXPECT_FALSE(await(PlayerSaveService::forceSaveToCloud(true)).exception);
    save(); // after the write that the forced save started

    Machine second(server, sessionFile("second"));
    logIn(document("second-game", 1, 10));
    save();
    const BackEndLoginResult again = link(second);
    EXPECT_TRUE(again.isLinkedAndNoException()) << again.dump(false);
    EXPECT_EQ(again.sessionInfo.userId, linked.sessionInfo.userId) << "one person, one account";
    EXPECT_EQ(choices, 1) << "offered the choice between its own copy and the cloud's";

    EXPECT_EQ(localGold(), 500);
    EXPECT_TRUE(shown.empty());

    // A new client without a platform login: it has nothing but the session file to sign in with.
    KvCloudAuthentication nextStart(std::make_shared<AccountService>(server.url(), sessionFile("second")));
    EXPECT_TRUE(await(nextStart.loginByCache()).isLinkedAndNoException()) << "the kept session signs in again";
    log.clear();
}

TEST_F(CloudServerTest, AServerThatDiesOrASessionThatEndsLosesNeitherCopy) {
    Machine machine(server, sessionFile("machine"));
    logIn(document("game", 3, 30));
    save();
    ASSERT_TRUE(link(machine).isLinkedAndNoException());
    EXPECT_FALSE(await(PlayerSaveService::forceSaveToCloud(true)).exception);

    machine.service->signOut(false);
    // Without this wait the next login could reach the server while the old session still stands.
    waitUntil([] { return !Engine::Http::instance().isBusy(); }); // the sign-out is told to the server unawaited
    KvCloudAuthentication nextStart(std::make_shared<AccountService>(server.url(), sessionFile("machine")));
    const BackEndLoginResult refused = await(nextStart.loginByCache());
    EXPECT_TRUE(isKelvoErrorDef(refused.exception, KelvoServiceException::auth_cloud_unhandled));
    ThreadUtil::waitForWorkers(); // the session file is written away from the frame
    EXPECT_FALSE(Files::exists(sessionFile("machine"))) << "a session the server ended is forgotten";

    // Links anew because the session has ended; with a valid session in place, the failure below
    // comes from the dead server alone.
    ASSERT_TRUE(link(machine).isLinkedAndNoException());
    server.kill();
    // 31 differs from the 30 that was uploaded, so the file shows whether the late local change or
    // the older copy survived.
    LocalUserDataController::instance().getLocalUserData()->editSingletonRecord("wallet").set("gold", 31);
    EXPECT_TRUE(finish(PlayerSaveService::forceSaveToCloud(true)).isFailure()) << "the upload that never arrived";
    await(LocalUserDataController::instance().readSavedLocalUserData()); // once the write it started has ended
    EXPECT_EQ(localGold(), 31) << "the local save went on";

    // A sync that cannot reach the server must report the failure and leave the local 31 alone.
    const SyncHandler::Result sync = await(PlayerSaveService::Sync().syncPlayerData(false));
    EXPECT_EQ(sync.state, State::FailedWithException);
    EXPECT_EQ(localGold(), 31);
    log.clear();
}

} // namespace
} // namespace Kelvo::Platform
