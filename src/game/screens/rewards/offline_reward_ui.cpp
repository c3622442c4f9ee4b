/*
 * Works out what the time away is worth, shows it in a popup and pays it out. An inquiry stores
 * the reward in `rewards` and opens a request; the two buttons read that stored reward and meet in
 * take(), which grants it and answers the request with true. While the popup is up, the back
 * button is blocked.
 */
#include "game/screens/rewards/offline_reward_ui.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/economy/reward_data.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/panels/loading_ui.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/stages/stage_reward_getter.h"
#include "game/features/stages/stage_util.h"
#include "ui/text/timer_formatter.h"

namespace Kelvo::Marchfall::UI {

OfflineRewardUI::OfflineRewardUI() : settings_(OfflineRewardUtil::readSettings()) {
    // The member is read here, since settings() would ask for instance() while the popup is still
    // being made.
    extraRewardButton.setProperty("multiplier", formatNumber(settings_.advertisementMultiplier, "F1"));
    confirmButton.setLeftClick([this] {
        if (hasPendingRequest() && rewards)
            take(*rewards);
    });
    extraRewardButton.setLeftClick([this] { watchAndTakeMultiplied(); });
}

Future<bool> OfflineRewardUI::inquireNow() {
    const TimeSpan offlineTime = DailyLoginController::instance().offlineTime().getValue();
    if (OfflineRewardUtil::isPaidFor(offlineTime))
        return inquire(offlineTime);
    return futures::success(false);
}

Future<bool> OfflineRewardUI::inquire(TimeSpan offlineTime) {
    rewardList.clearSequence();
    bool capped = false;
    // `minutes` decides the reward, while the label shows the full time away, or the text for the
    // maximum when the time was capped.
    const int minutes = OfflineRewardUtil::getRewardedMinutes(offlineTime, &capped);
    setProperty("time", capped ? LocalizationKey("OfflineRewardUI_MaxTime").toString()
                               : TimerFormatter::format(offlineTime, TimerFormat::Largest2DayHourMin));

    const StageInfo* stage = Dungeon::StageUtil::getLatestStage();
    // Without a latest stage the reward is empty, and the popup still opens with an empty list.
    rewards = std::make_shared<const RewardData>(stage ? OfflineRewardUtil::getRewards(*stage, minutes) : RewardData());
    rewardList.addRange(rewards->rewards());
    extraRewardButton.setAdvertisement(settings().advertisementId);
    return enquire();
}

void OfflineRewardUI::take(const RewardData& given) {
    // The popup lets go of its own copy as it hides.
    const RewardData granted = given; // NOLINT(performance-unnecessary-copy-initialization): outlives the hide
    // Granted before the time away is reset: if the grant throws, the time still counts and the
    // request stays open.
    RewardDispatcher::dispatch(granted);
    DailyLoginController::instance().resetOfflineTime();
    RewardDispatcher::showNotice(granted);
    hideAndResolve(true);
}

void OfflineRewardUI::watchAndTakeMultiplied() {
    // A video still under way blocks the start of a second one.
    if (!hasPendingRequest() || !rewards || !advertisement.isCompleted())
        return;
    const Future<RewardData> video = showMiniLoadingWhileWaiting(
        ErrorHandler::handleFailure(AdvertisementController::instance().showAdvertisement(settings().advertisementId)));
    advertisement.setFuture(video, [this] {
        // Asked again because the plain reward may have been taken while the video ran; paying
        // then would grant twice.
        if (hasPendingRequest() && rewards)
            take(OfflineRewardUtil::getExtraRewards(*rewards));
    });
}

void OfflineRewardUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AsyncRequestAnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    // The flag pairs one registration with one removal, even if the panel is shown twice before it
    // hides, or hidden without having been shown.
    if (!std::exchange(backKeyBlocked, true))
        GameStateMachine::instance().registerBlockingBackButton(*this);
    scrollRect.scrollToTop();
}

void OfflineRewardUI::_hidePanel() {
    if (std::exchange(backKeyBlocked, false))
        GameStateMachine::instance().unregisterBlockingBackButton(*this);
    AsyncRequestAnimatedPopupPanelElement::_hidePanel();
}

ZU_SINGLETON_ACCESSORS(OfflineRewardUI)

} // namespace Kelvo::Marchfall::UI
