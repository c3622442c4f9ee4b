#pragma once

#include "core/futures/fwd.h"
#include "framework/economy/reward_data.h"
#include "game/features/stages/stage_reward_getter.h"
#include "game/info/namespaces.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/item_lists.h"
#include "ui/panels/request_popup.h"

namespace ZuEngine {
class TimeSpan;
} // namespace ZuEngine

namespace Kelvo::Marchfall::UI {

/// Turns the time spent away into what the battle would have won at the player's latest stage. It has no close button:
/// the player takes the rewards, or takes them multiplied after a video.
class OfflineRewardUI final : public AsyncRequestAnimatedPopupPanelElement<bool> {
public:
    static OfflineRewardUI& instance();
    static bool hasInstance();
    OfflineRewardUI(const OfflineRewardUI&) = delete;
    OfflineRewardUI& operator=(const OfflineRewardUI&) = delete;

    /// Read from the game settings when the popup is made.
    static const OfflineRewardUtil::Settings& settings() { return instance().settings_; }

    OfflineRewardUI();

    /// Opens when the time away is longer than the threshold; answers false at once otherwise.
    Future<bool> inquireNow();
    /// Answers true once the rewards have been taken.
    Future<bool> inquire(TimeSpan offlineTime);

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void _hidePanel() override;
    void take(const RewardData& rewards);
    void watchAndTakeMultiplied();

    const OfflineRewardUtil::Settings settings_;
    ButtonElement& confirmButton = add<ButtonElement>("confirmButton");
    AdvertisementButtonElement& extraRewardButton = add<AdvertisementButtonElement>("extraRewardButton");
    KeyedCollapseGameItemUISequence& rewardList = add<KeyedCollapseGameItemUISequence>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    std::shared_ptr<const RewardData> rewards;
    FutureControl<RewardData> advertisement;
    bool backKeyBlocked = false;
};

} // namespace Kelvo::Marchfall::UI
