#pragma once

#include "core/events/fwd.h"
#include "core/futures/fwd.h"
#include "framework/conditions/fwd.h"
#include "framework/economy/quote.h"
#include "framework/economy/reward_data.h"
#include "framework/notifications/notification_controller.h"
#include "framework/player_data/feature_controller.h"
#include "game/info/namespaces.h"
#include "platform/advertisement/advertisement_bridge.h"

#include <map>
#include <memory>

namespace Kelvo::Marchfall::Info {
struct SideDungeonInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall {

/// Watching a side dungeon's video now, for an entry. It is refused with "ADVERTISEMENT_NOT_AVAILABLE" when the dungeon
/// has no video, when today's claims have reached the dungeon's daily limit, or when the video's own condition is not
/// met.
struct DungeonVideoQuote : Quote {
    int limit = 0;     ///< Claims per day.
    int remaining = 0; ///< Those left today; 0 for a dungeon without a video.
};

/// The offers that are paid for by watching a video: whether each is open, and its rewards.
class AdvertisementController final : public FeatureController {
public:
    static AdvertisementController& instance();
    static bool hasInstance();
    AdvertisementController(const AdvertisementController&) = delete;
    AdvertisementController& operator=(const AdvertisementController&) = delete;

    class Monitor;

    AdvertisementController();
    ~AdvertisementController() override;

    /// Before the first login. Without a bridge no video can be shown, but offers can still be skipped.
    void setBridge(std::shared_ptr<Platform::IAdvertisementBridge> bridge, std::string adUnitId);
    Future<bool> loadAdvertisementFuture() const;

    bool canShowAdvertisement(const std::string& id) const;
    /// Whether it pays without the video.
    bool canSkipAdvertisement(const std::string& id) const;
    /// Both give an empty token for an offer without that condition, and hear nothing after a soft restart.
    Registration registerConditionComplete(const std::string& id, std::function<void()> onCompletion) const;
    Registration registerSkipConditionComplete(const std::string& id, std::function<void()> onCompletion) const;

    Future<RewardData> showAdvertisement(const std::string& id);
    static int getClaimCountToday(const std::string& id);

    DungeonVideoQuote quoteDungeonVideo(const SideDungeonInfo& dungeon) const;
    /// The quote applied: the dungeon's video, refused as the quote is.
    Future<RewardData> showAdvertisement(const SideDungeonInfo& dungeon);

    /// For analytics, with the offer's id.
    const Event<std::string>& onAdvertisementWatched() const;
    /// After each login, the soft restart's too, once the conditions are made anew: those watched before no longer
    /// change.
    const Event<>& onConditionsRebuilt() const;

private:
    void load(const UserData& data) override;
    void clear() override;
    void startService();
    RewardData claimRewards(const std::string& id);

    std::shared_ptr<Platform::IAdvertisementBridge> bridge;
    std::string adUnitId;
    /// The service's start, once asked for; held by pointer, so that this header needs only the futures' names.
    std::unique_ptr<Future<bool>> adServiceInitFuture;
    std::map<std::string, ConditionPtr> conditionDic;
    std::map<std::string, ConditionPtr> skipConditionDic;
    // Held by pointer, so that the many sources that include this header need no event type.
    std::unique_ptr<SmartEvent<std::string>> watched;
    std::unique_ptr<SmartEvent<>> conditionsRebuilt;
};

/// Lights the dot of each side dungeon that still offers an entry for a video today.
class AdvertisementController::Monitor final : public NotificationMonitor {
public:
    Monitor();
    ~Monitor() override;

private:
    void watch(const std::string& stateGroup, const SideDungeonInfo& dungeon);
    void rewatch();

    /// By state group too; held in the source, so that this header needs only the token's name.
    struct ConditionWatches;
    std::unique_ptr<ConditionWatches> conditionWatches;
};

} // namespace Kelvo::Marchfall
