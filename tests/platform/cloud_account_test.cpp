#include "framework/errors/error_handler.h"
#include "framework/player_data/local_user_data_controller.h"
#include "platform/login/cloud_account.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Platform {
namespace {

struct CachedAccount final : ICloudAccount {
    bool isCachedSignInAvailable() const override { return true; }
    Future<> loginByCache() override {
        return signInWorks ? futures::success() : futures::failure<Nothing>(std::string("offline"));
    }
    Future<CloudSyncResult> syncPlayerData(bool) override { return futures::success(result); }

    bool signInWorks = true;
    CloudSyncResult result;
};

/// Holds a document in memory; its first writes fail.
struct FlakySave final : ILocalUserDataBridge {
    Future<LocalUserDataPtr> loadLocalUserData() override { return futures::success(held); }
    Future<bool> saveLocalUserData() override {
        ++writes;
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

    LocalUserDataPtr held = std::make_shared<LocalUserData>();
    LocalUserDataPtr saved;
    int failuresLeft = 0;
    int writes = 0;
};

class CloudAccountTest : public RuntimeTest {
protected:
    CloudAccountTest() {
        auto bridge = std::make_unique<FlakySave>();
        save = bridge.get();
        LocalUserDataController::instance().initialize(std::move(bridge));
        ErrorHandler::setErrorPresenter([this](const ErrorPtr&, ErrorResolution) {
            ++questions;
            return futures::success(ErrorResolution::Retry);
        });
    }

    std::shared_ptr<CachedAccount> account = std::make_shared<CachedAccount>();
    FlakySave* save;
    int questions = 0;
    LocalUserDataPtr cloudCopy = std::make_shared<LocalUserData>(Json::object({{"gold", 7}}));
};

TEST_F(CloudAccountTest, AWinningCloudCopyIsWrittenBeforeTheStartGoesOnHoweverOftenTheWriteFails) {
    account->result = {CloudSyncStatus::Conflicted, CloudConflictResolution::DownloadCloud, cloudCopy};
    save->failuresLeft = 2;

    const Future<> sync = CloudSaveSync::syncCachedSignIn(account);
    ASSERT_TRUE(finish(sync).isSuccess());
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(save->writes, 3);
    EXPECT_EQ(save->saved, cloudCopy);
    log.clear(); // the failed writes
}

TEST_F(CloudAccountTest, TheLocalSaveStaysWhenItWonOrTheSignInFailed) {
    const LocalUserDataPtr local = save->held;
    account->result = {CloudSyncStatus::Conflicted, CloudConflictResolution::UploadLocal, cloudCopy};
    EXPECT_TRUE(finish(CloudSaveSync::syncCachedSignIn(account)).isSuccess());

    account->signInWorks = false;
    account->result.resolution = CloudConflictResolution::DownloadCloud;
    EXPECT_TRUE(finish(CloudSaveSync::syncCachedSignIn(account)).isSuccess());
    EXPECT_THAT(log.errors, testing::ElementsAre("offline"));
    log.clear();

    EXPECT_EQ(save->held, local);
    EXPECT_EQ(save->writes, 0);
}

} // namespace
} // namespace Kelvo::Platform
