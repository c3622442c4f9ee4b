#pragma once

#include "framework/player_data/cloud_fetch_result.h"
#include "framework/player_data/cloud_save_bridge.h"
#include "platform/cloud/account_service.h"

namespace Kelvo::Platform {

/// The cloud copy of the save as one entry of the account's cloud store. It keeps no state of its own and logs
/// nothing: failures reach the caller through the futures, which complete on the main thread.
class KvCloudSave final : public ICloudSaveBridge {
public:
    static constexpr char CLOUD_PLAYER_PROGRESS_DATA_KEY[] = "playerData_main";

    /// Without a service, nobody can be signed in.
    KvCloudSave(std::shared_ptr<AccountService> service, std::shared_ptr<ICloudSignIn> signIn);

    Future<CloudPlayerSaveResult> savePlayerData(const CloudPlayerSaveRequest& request) override;
    Future<CloudPlayerSaveFetchResult> fetchPlayerData() override;
    bool isCloudReady(ErrorPtr& exception) override;

    static CloudFetchItem toFetchItem(const AccountCloudItem& item);

private:
    Future<CloudPlayerSaveResult> saveAsyncTask(const std::vector<std::pair<std::string, std::string>>& items);
    Future<std::map<std::string, AccountCloudItem>> _fetchFutureInternal(const std::vector<std::string>& keys);

    std::shared_ptr<AccountService> service;
    std::shared_ptr<ICloudSignIn> signIn;
};

} // namespace Kelvo::Platform
