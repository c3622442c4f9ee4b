#include "game/screens/rewards/offline_reward_ui.h"

#include "core/numbers/big_int_float.h"
#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/economy/reward_data.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/error_handler.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/panels/loading_ui.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/stages/stage_reward_getter.h"
#include "game/features/stages/stage_util.h"
#include "ui/text/timer_formatter.h"

#include <cmath>

namespace Kelvo::Marchfall::UI {

namespace {

OfflineRewardUI::Settings readSettings() {
    const GameSettingInfo::Manager& manager = GameSettingInfo::manager();
    return {
        .maxTimeMinutes = manager.getAsInt("offlineMaxTimeMinutes"),
        .advertisementId = manager.getAsString("offlineAdvertisementId"),
        .advertisementMultiplier = manager.getAsFloat("offlineAdvertisementMultiplier"),
        .thresholdMinute = static_cast<double>(manager.getAsInt("offlineThresholdMinute")),
    };
}

} // namespace

OfflineRewardUI::OfflineRewardUI() : settings_(readSettings()) {
    extraRewardButton.setProperty("multiplier", formatNumber(settings_.advertisementMultiplier, "F1"));
    confirmButton.setLeftClick([this] {
        if (hasPendingRequest() && rewards)
            take(*rewards);
    });
    extraRewardButton.setLeftClick([this] { watchAndTakeMultiplied(); });
}

Future<bool> OfflineRewardUI::inquireNow() {
    const TimeSpan offlineTime = DailyLoginController::instance().offlineTime().getValue();
    if (offlineTime.totalMinutes() > settings().thresholdMinute)
        return inquire(offlineTime);
    return futures::success(false);
}

int OfflineRewardUI::rewardedMinutes(TimeSpan offlineTime, bool* capped) {
    const double minutes = offlineTime.totalMinutes();
    const bool overCap = minutes > settings().maxTimeMinutes;
    if (capped)
        *capped = overCap;
    if (overCap)
        return settings().maxTimeMinutes;
    // A hair below a whole minute counts as that minute.
    const double whole = std::floor(minutes + 1e-10);
    return static_cast<int>(whole);
}

Future<bool> OfflineRewardUI::inquire(TimeSpan offlineTime) {
    rewardList.clearSequence();
    bool capped = false;
    const int minutes = rewardedMinutes(offlineTime, &capped);
    setProperty("time", capped ? LocalizationKey("OfflineRewardUI_MaxTime").toString()
                               : TimerFormatter::format(offlineTime, TimerFormat::Largest2DayHourMin));

    const StageInfo* stage = Dungeon::StageUtil::getLatestStage();
    rewards = std::make_shared<const RewardData>(stage ? OfflineRewardUtil::getRewards(*stage, minutes) : RewardData());
    rewardList.addRange(rewards->rewards());
    extraRewardButton.setAdvertisement(settings().advertisementId);
    return enquire();
}

RewardData OfflineRewardUI::getExtraRewards(const RewardData& rewardData) {
    const float multiplier = settings().advertisementMultiplier;
    GameItemList items;
    items.reserve(rewardData.rewards().size());
    for (const GameItemPtr& item : rewardData.rewards()) {
        if (const auto small = tryItemAs<IntStackableItem>(item)) {
            const float product = multiplier * static_cast<float>(small->amount());
            items.push_back(small->cloneWithAmount(static_cast<int>(std::floor(product))));
        } else if (const auto big = tryItemAs<BigIntStackableItem>(item)) {
            items.push_back(big->cloneWithAmount((BigIntFloat(big->amount()) * BigIntFloat(multiplier)).toBigInt()));
        } else {
            items.push_back(item);
        }
    }
    return RewardData(std::move(items));
}

void OfflineRewardUI::take(const RewardData& given) {
    // The popup lets go of its own copy as it hides.
    const RewardData granted = given; // NOLINT(performance-unnecessary-copy-initialization)
    RewardDispatcher::dispatch(granted);
    DailyLoginController::instance().resetOfflineTime();
    RewardDispatcher::showNotice(granted);
    hideAndResolve(true);
}

void OfflineRewardUI::watchAndTakeMultiplied() {
    if (!hasPendingRequest() || !rewards || !advertisement.isCompleted())
        return;
    const Future<RewardData> video = showMiniLoadingWhileWaiting(
        ErrorHandler::handleFailure(AdvertisementController::instance().showAdvertisement(settings().advertisementId)));
    advertisement.setFuture(video, [this] {
        if (hasPendingRequest() && rewards)
            take(getExtraRewards(*rewards));
    });
}

void OfflineRewardUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AsyncRequestAnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    if (!std::exchange(backKeyBlocked, true))
        GameStateMachine::instance().registerBlockingBackButton(*this);
    scrollRect.scrollToTop();
}

void OfflineRewardUI::_hidePanel() {
    if (std::exchange(backKeyBlocked, false))
        GameStateMachine::instance().unregisterBlockingBackButton(*this);
    AsyncRequestAnimatedPopupPanelElement::_hidePanel();
}

} // namespace Kelvo::Marchfall::UI
