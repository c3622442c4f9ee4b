/*
 * Keeps a one-time reward offer whose whole state is one use-count statistic. Both answers,
 * complete and decline, raise that statistic and do nothing once it is above zero, so a second
 * answer pays nothing. The condition and the rewards are read from the settings as text, and an
 * absent setting reads as empty: no condition, no rewards.
 */
#include "game/features/rating/rating_prompt.h"

#include "core/futures/validation.h"
#include "core/text/strings.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"

namespace Kelvo::Marchfall::RatingPrompt {

namespace {

std::string settingText(const char* key) {
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue(key);
    return setting ? setting->text() : std::string();
}

} // namespace

bool isComplete() {
    const std::optional<double> count = StatisticsController::instance().tryGetStatisticsValue(
        StatisticsType::Statistics_UseFeature, COMPLETE_STATISTIC);
    return count.value_or(0) > 0;
}

ConditionPtr makeCondition() {
    const std::string condition = settingText(CONDITION_SETTING);
    return isBlank(condition) ? nullptr : ConditionFactory::makeCondition(condition);
}

RewardData getRewards() {
    GameItemList items;
    for (const std::string& line : split(settingText(REWARDS_SETTING), '\n')) {
        if (!isBlank(line)) // a trailing line feed leaves an empty piece
            items.push_back(GameItemFactory::decode(trim(line)));
    }
    return RewardData(std::move(items));
}

RewardData complete() {
    if (isComplete())
        return {};
    // The rewards are read before anything is given or counted, so text whose decoding throws
    // leaves the request open.
    RewardData rewards = getRewards();
    RewardDispatcher::dispatch(rewards);
    StatisticsController::instance().useFeature(COMPLETE_STATISTIC).value();
    return rewards;
}

void decline() {
    if (!isComplete())
        StatisticsController::instance().useFeature(COMPLETE_STATISTIC).value();
}

} // namespace Kelvo::Marchfall::RatingPrompt
