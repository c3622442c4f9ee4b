#include "app/support/server_process.h"
#include "core/io/files.h"
#include "core/throw_error.h"
#include "engine/device/device.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/player_data/player_save_service.h"
#include "framework/services/deployment_stage.h"
#include "framework/support/player_data_test.h"
#include "platform/cloud/engine_service.h"
#include "platform/cloud/kv_cloud_save.h"
#include "platform/login/back_end_login_result.h"
#include "platform/login/desktop_identity.h"
#include "platform/login/kv_cloud_authentication.h"
#include "runtime/threading/thread_util.h"
#include "support/late_game_document.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <thread>

// The cloud save against the development server on a loopback port, each beside the local save of the same document
// in the same run, as the ratio of their times.

namespace Kelvo::Platform {
namespace {

using Clock = std::chrono::steady_clock;

/// A late player signed in to an account whose cloud copy is the same save.
class SignedInLatePlayer final : public PlayerDataTest {
public:
    SignedInLatePlayer() {
        Engine::Device::instance().overrideReachability(true);
        // As the game ships: a build for development also logs each uploaded document.
        DeploymentStage::setDeploymentStage(
            {.stageName = "Production", .type = DeploymentStageType::Production, .apiEndpointRoot = server.url()});
        ZuEngineService::instance().initialize();
        logIn(lateGameDocument().dump());
        save();
        DesktopIdentity::setPlatformAccount("late-player");
        const DesktopIdentity::SignIn identity = await(DesktopIdentity::signIn("facebook"));
        const BackEndLoginRequest request(BackEndIdentityProvider::Facebook,
                                          {OnlinePlatformType::Facebook, identity.token, identity.userId, {}, {}});
        if (!await(KelvoService::instance().auth()->login(request)).isLinkedAndNoException())
            throwError<InvalidOperationException>("The late player did not sign in");
        await(PlayerSaveService::instance().savePlayerDataAsyncDirect(SaveOption::Cloud |
                                                                      SaveOption::NotRequireCloudConflictCheck));
    }

    /// The local save alone, in milliseconds.
    double localSave() {
        return timed([this] { await(LocalUserDataController::instance().saveLocalUserData()); });
    }
    double cloudSave() {
        return timed([this] {
            await(PlayerSaveService::instance().savePlayerDataAsyncDirect(SaveOption::Cloud |
                                                                          SaveOption::NotRequireCloudConflictCheck));
        });
    }
    /// The account as the next start makes it, with the session kept on the machine, in place of the one before.
    std::shared_ptr<KvCloudAuthentication> nextStart() {
        const auto service = std::make_shared<AccountService>(
            server.url(), Paths::join(Engine::Device::instance().dataFolder(), "account_session.json"));
        auto account = std::make_shared<KvCloudAuthentication>(service);
        KelvoService::instance().setAuth(account);
        KelvoService::instance().setCloud(std::make_shared<KvCloudSave>(service, account));
        return account;
    }
    /// Signs in again with the session kept on the machine, as the next start does, and syncs.
    double signInAndSync() {
        const auto account = nextStart();
        return timed([&] {
            if (!await(account->loginByCache()).isLinkedAndNoException())
                throwError<InvalidOperationException>("The kept session did not sign in");
            await(PlayerSaveService::Sync().syncPlayerData(false));
        });
    }
    /// Signs in again with the kept session frame by frame, as the next start does: the longest frame, in
    /// milliseconds, which is the one that takes the answer in and keeps the new session. Written files land before
    /// it returns, so that no sign-in's frames meet the writes of the one before.
    double signInFrame() {
        const auto account = nextStart();
        Future<BackEndLoginResult> signIn = account->loginByCache();
        signIn.onComplete([] {});
        double longest = 0;
        while (!signIn.isCompleted()) {
            longest = std::max(longest, timed([this] { runFrames(); }));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (!signIn.value().isLinkedAndNoException())
            throwError<InvalidOperationException>("The kept session did not sign in");
        ThreadUtil::waitForWorkers();
        return longest;
    }
    /// A frame with nothing to take in, in milliseconds.
    double idleFrame() {
        return timed([this] { runFrames(); });
    }
    void forgetLog() { log.clear(); }

private:
    void TestBody() override {}

    template <class Work>
    static double timed(Work work) {
        const Clock::time_point start = Clock::now();
        work();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    Marchfall::ServerProcess server;
};

using Work = double (SignedInLatePlayer::*)();

/// Times `work` and its anchor in turns, and reports each by its name, with their ratio as "ratio_to_" the anchor's.
void inTurns(benchmark::State& state, Work work, const std::string& name, Work anchor, const std::string& anchorName) {
    double worked = 0, anchored = 0;
    {
        SignedInLatePlayer player;
        for (auto _ : state) {
            worked += (player.*work)();
            anchored += (player.*anchor)();
        }
        player.forgetLog();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters[name + "_ms"] = worked / runs;
    state.counters[anchorName + "_ms"] = anchored / runs;
    state.counters["ratio_to_" + anchorName] = anchored > 0 ? worked / anchored : 0;
}

/// Times the cloud's work and the local save in turns.
void besideTheLocalSave(benchmark::State& state, Work cloudWork) {
    inTurns(state, cloudWork, "cloud", &SignedInLatePlayer::localSave, "local");
}

void signInAndSyncLatePlayer(benchmark::State& state) {
    besideTheLocalSave(state, &SignedInLatePlayer::signInAndSync);
}
BENCHMARK(signInAndSyncLatePlayer)->Unit(benchmark::kMillisecond)->Iterations(20);

/// The frame of a sign-in with the kept session, beside a frame with nothing to do.
void signInFrame(benchmark::State& state) {
    inTurns(state, &SignedInLatePlayer::signInFrame, "sign_in_frame", &SignedInLatePlayer::idleFrame, "idle_frame");
}
BENCHMARK(signInFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

void cloudSaveLatePlayer(benchmark::State& state) {
    besideTheLocalSave(state, &SignedInLatePlayer::cloudSave);
}
BENCHMARK(cloudSaveLatePlayer)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace Kelvo::Platform
