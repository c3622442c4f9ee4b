#pragma once

#include "core/futures/future_control.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "framework/economy/reward_data.h"
#include "game/info/namespaces.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/item_lists.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::UI {

/// Turns the time spent away into what the battle would have won at the player's latest stage. It has no close button:
/// the player takes the rewards, or takes them multiplied after a video.
class OfflineRewardUI final : public AsyncRequestAnimatedPopupPanelElement<bool>, public Singleton<OfflineRewardUI> {
public:
    struct Settings {
        int maxTimeMinutes = 0;
        std::string advertisementId;
        float advertisementMultiplier = 1;
        double thresholdMinute = 0;
    };
    /// Read from the game settings when the popup is made.
    static const Settings& settings() { return instance().settings_; }

    OfflineRewardUI();

    /// Opens when the time away is longer than the threshold; answers false at once otherwise.
    Future<bool> inquireNow();
    /// Answers true once the rewards have been taken.
    Future<bool> inquire(TimeSpan offlineTime);
    /// The whole minutes that are paid for a time away, and whether the cap was reached.
    static int rewardedMinutes(TimeSpan offlineTime, bool* capped = nullptr);
    static RewardData getExtraRewards(const RewardData& rewardData);

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void _hidePanel() override;
    void take(const RewardData& rewards);
    void watchAndTakeMultiplied();

    const Settings settings_;
    ButtonElement& confirmButton = add<ButtonElement>("confirmButton");
    AdvertisementButtonElement& extraRewardButton = add<AdvertisementButtonElement>("extraRewardButton");
    KeyedCollapseGameItemUISequence& rewardList = add<KeyedCollapseGameItemUISequence>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    std::shared_ptr<const RewardData> rewards;
    FutureControl<RewardData> advertisement;
    bool backKeyBlocked = false;
};

} // namespace Kelvo::Marchfall::UI
