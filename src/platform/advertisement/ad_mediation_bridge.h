#pragma once

#include "core/events/smart_event.h"
#include "core/futures/fwd.h"
#include "platform/advertisement/advertisement_bridge.h"

#include <memory>

namespace Kelvo::Platform {

/// What supplies and plays the videos of one ad unit. It answers through its events, on the main thread.
class RewardedVideoProvider {
public:
    virtual ~RewardedVideoProvider() = default;

    virtual void initialize(const AdServiceInitParam& param) = 0;
    virtual void load() = 0;
    virtual bool isReady() const = 0;
    virtual void show() = 0;

    SmartEvent<bool> onInitialized; ///< Whether it succeeded.
    SmartEvent<> onLoaded;
    SmartEvent<std::string> onLoadFailed;
    SmartEvent<> onDisplayFailed;
    SmartEvent<> onRewardReceived;
    SmartEvent<> onHidden;
};

/// Keeps one video loaded, trying again ever more slowly after a failure, and tells whether its viewer stayed for the
/// reward.
class ZuAdMediationBridge final : public IAdvertisementBridge {
public:
    explicit ZuAdMediationBridge(std::unique_ptr<RewardedVideoProvider> provider);
    ~ZuAdMediationBridge() override;

    Future<bool> loadRewardedAdvertisementFuture() const override;
    /// Stays pending until the provider has started.
    Future<bool> initialize(const AdServiceInitParam& initParam) override;
    Future<bool> showRewardedAdvertisement(const std::string& placement) override;

private:
    struct Requests;

    void onSdkInitialized(bool succeeded);
    void expectVideo();
    void loadNextRewardedAdvertisement();
    void onLoaded();
    void onLoadFailed(const std::string& errorInfo);
    /// Counts only for a showing that is under way.
    void onRewardReceived();
    void endShow(const Validation<bool>& outcome);

    std::unique_ptr<RewardedVideoProvider> provider;
    AdServiceInitParam param;
    /// The start-up, the next video and the showing under way, held in the source so that this header, which the
    /// platform's factory includes, needs only the futures' names.
    std::unique_ptr<Requests> requests;
    int rewardedAdvertisementsRetryAttempt = 0;
    bool rewardReceived = false;
    // The tokens by pointer, so that this header needs only their names.
    std::unique_ptr<Registration> reloadAdCancelAction;
    std::unique_ptr<Registration> showTask;
    std::unique_ptr<RegistrationGroup> providerWatches;
};

} // namespace Kelvo::Platform
