/*
 * Syncs a cached sign-in against a cloud entry and a local save that both live in memory, and
 * checks which document is left on each side. FlakySave goes to the local data controller and
 * counts its writes, while the fixture answers the error dialog with a retry and the choice with
 * the cloud's copy. A test sets the cloud text, runs the sync to its end, then reads the save, the
 * cloud and the log.
 */
#include "core/errors.h"
#include "core/futures/future.h"
#include "engine/device/device.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/player_data/player_save_service.h"
#include "framework/support/error_dialog.h"
#include "platform/login/cloud_account.h"
#include "platform/support/local_sign_in.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Platform {
namespace {

/// Holds a document in memory; its first writes fail.
struct FlakySave final : ILocalUserDataBridge {
    Future<LocalUserDataPtr> loadLocalUserData() override { return futures::success(held); }
    // Gives out a new document built from the saved data, so the caller does not get the object
    // that `held` points to.
    Future<LocalUserDataPtr> readSavedLocalUserData() override {
        return futures::success(std::make_shared<LocalUserData>(saved->data()));
    }
    Future<bool> saveLocalUserData() override {
        ++writes;
        // The counter drops on each call: with 3, the first three writes fail and the fourth
        // stores. At 0 or below a write succeeds.
        if (failuresLeft-- > 0)
            return futures::failure<bool>(IOException("disk full"));
        saved = held;
        return futures::sTrue();
    }
    bool isLocalUserDataExists() const override { return saved != nullptr; }
    void overwriteLocalUserData(LocalUserDataPtr data) override { held = std::move(data); }
    void startAutoSaveLocalUserData(float) override {}
    void stopAutoSaveLocalUserData() override {}
    bool isAutoSaving() const override { return false; }
    LocalUserDataPtr getCurrentLocalUserData() const override { return held; }
    void Dispose() override {}

    LocalUserDataPtr held = std::make_shared<LocalUserData>(Json::object({{"gold", 1}}));
    LocalUserDataPtr saved = held;
    int failuresLeft = 0;
    int writes = 0;
};

class CloudAccountTest : public RuntimeTest {
protected:
    CloudAccountTest() {
        Engine::Device::instance().overrideReachability(true);
        auto bridge = std::make_unique<FlakySave>();
        // The next line gives the bridge to the controller, so the raw pointer is taken first. It
        // is valid only while the controller keeps this bridge.
        save = bridge.get();
        LocalUserDataController::instance().initialize(std::move(bridge));
        KelvoService::instance().setAuth(account);
        KelvoService::instance().setCloud(cloud);
        answerErrorsAtOnce([this](const ErrorPtr&, ErrorResolution) {
            ++questions;
            return ErrorResolution::Retry;
        });
        PlayerSaveService::instance().setDialogs({[](const CloudSaveChoice&) { return futures::sTrue(); }, {}});
    }

    // Declared before `cloud`, which is built from it: members are initialised in this order.
    std::shared_ptr<LocalCloudAccount> account = std::make_shared<LocalCloudAccount>();
    std::shared_ptr<LocalCloudSave> cloud = std::make_shared<LocalCloudSave>(account);
    FlakySave* save;
    int questions = 0;
};

TEST_F(CloudAccountTest, ACloudCopyTakenInTheChoiceIsWrittenBeforeTheStartGoesOnHoweverOftenTheWriteFails) {
    cloud->stored = R"({"profile":{"userId":"on-another-device"},"gold":7})";
    save->failuresLeft = 3;

    const Future<> sync = CloudSaveSync::syncCachedSignIn(account);
    ASSERT_TRUE(finish(sync).isSuccess());
    EXPECT_EQ(save->writes, 4) << "once by the sync, then until it holds";
    EXPECT_EQ(questions, 2) << "the sync only logs its own failure; each retry is asked for";
    EXPECT_EQ(save->saved->data().getInt("gold"), 7);
    log.clear(); // the failed writes
}

TEST_F(CloudAccountTest, TheLocalSaveStaysWhenItIsFurtherOrTheSignInFailed) {
    const LocalUserDataPtr local = save->held;
    cloud->stored = R"({"gold":7})";
    local->editSingletonRecord("dailyLoginRecord").set("loginCount", 4);
    // Makes `saved` a separate document with the same data; until here it was the very object
    // edited through `local`.
    save->saved = std::make_shared<LocalUserData>(local->data());
    EXPECT_TRUE(finish(CloudSaveSync::syncCachedSignIn(account)).isSuccess());
    EXPECT_EQ(save->held, local) << "the controllers go on writing to the document they hold";
    EXPECT_THAT(cloud->stored, testing::HasSubstr("\"loginCount\":4")) << "uploaded at once";

    // With the sign-in refused, the 7 gold must not be taken although the choice would accept it.
    // The sync still ends in success and only logs the cancelled login.
    account->signedIn = false;
    cloud->stored = R"({"profile":{"userId":"on-another-device"},"gold":7})";
    EXPECT_TRUE(finish(CloudSaveSync::syncCachedSignIn(account)).isSuccess());
    EXPECT_THAT(log.errors, testing::Contains("auth_canceled"));
    log.clear();
    EXPECT_EQ(save->held, local);
    EXPECT_EQ(questions, 0);
}

} // namespace
} // namespace Kelvo::Platform
