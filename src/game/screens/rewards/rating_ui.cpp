#include "game/screens/rewards/rating_ui.h"

#include "core/log.h"
#include "core/text/strings.h"
#include "framework/conditions/condition.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_data.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/screens/home/home_queue.h"
#include "platform/store/store_manager.h"

namespace Kelvo::Marchfall::UI {

RatingUI::RatingUI() {
    stateWatch = GameStateMachine::instance().onBeforeRestart([this] {
        if (const ConditionPtr old = std::exchange(ratingCondition, nullptr))
            old->dispose();
    });
}

bool RatingUI::isComplete() {
    const std::optional<double> count = StatisticsController::instance().tryGetStatisticsValue(
        StatisticsType::Statistics_UseFeature, STATISTICS_RATING_COMPLETE_KEY);
    return count.value_or(0) > 0;
}

void RatingUI::inquire() {
    if (isComplete())
        return;
    if (!ratingCondition) {
        const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue(GAME_SETTING_RATING_CONDITION_KEY);
        if (setting && !isBlank(setting->text()))
            ratingCondition = ConditionFactory::makeCondition(setting->text());
    }
    if (ratingCondition && !ratingCondition->isCompleted())
        return;
    // Not over a defeat or another popup, nor behind a screen: the player is asked on the home screen, at rest.
    HomeQueue::whenHomeIsFree(QUEUE_KEY, [this] {
        if (!isComplete() && !enabled())
            showPanel();
    });
}

void RatingUI::onRateButtonClicked() {
    // The popup stays enabled while its hide clip plays: a second tap must not grant again.
    if (isHidden() || isComplete())
        return;
    Platform::ZuStoreManager::instance().openInAppReview().onComplete(lifetime.guard([this] {
        if (!isComplete())
            grantAndComplete();
        hidePanel();
    }));
}

void RatingUI::grantAndComplete() {
    LogUtil::logFailures([] {
        const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue(GAME_SETTING_RATING_REWARDS_KEY);
        GameItemList items;
        for (const std::string& line : split(setting ? setting->text() : "", '\n')) {
            if (!isBlank(line)) // a trailing line feed leaves an empty piece
                items.push_back(GameItemFactory::decode(trim(line)));
        }
        const RewardData rewards(std::move(items));
        RewardDispatcher::dispatch(rewards);
        RewardDispatcher::showNotice(rewards);
        StatisticsController::instance().useFeature(STATISTICS_RATING_COMPLETE_KEY).value();
    });
}

void RatingUI::onCloseButtonClicked() {
    if (isHidden())
        return;
    if (!isComplete())
        LogUtil::logFailures(
            [] { StatisticsController::instance().useFeature(STATISTICS_RATING_COMPLETE_KEY).value(); });
    hidePanel();
}

} // namespace Kelvo::Marchfall::UI
