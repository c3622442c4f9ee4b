/*
 * Keeps one record for each daily reward row and carries out its claims. Loading joins the table
 * rows with their conditions and with the day's statistics, and a subscription keeps the
 * completion flag current from then on. A claim first passes all its checks, then changes the
 * record, the inventory and the statistics together. The statistic counted at the end of a claim
 * is what the next load reads to find the row claimed, so both sides must build their key with
 * `getStatisticKey`.
 */
#include "framework/daily_login/daily_reward_controller.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/conditions/condition_factory.h"
#include "framework/daily_login/promotion_service.h"
#include "framework/economy/claims.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/daily_reward_info.h"

#include <fmt/core.h>

namespace ZuGameEngine {

namespace {

// One claimed tier closes the whole row: with tiers 1 and 2, a count of 1 under the key of tier 2
// makes the answer true for tier 1 as well.
bool isClaimedToday(const DailyRewardInfo& info) {
    for (const auto& [tier, tierInfo] : info.tiers) {
        const std::string key = DailyRewardController::getStatisticKey(info.rewardId, tier);
        if (StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_UseFeature, key, true) > 0)
            return true;
    }
    return false;
}

} // namespace

// The view filters the set, so `dailyRewardSet` has to be declared before `unlocked`: members are
// initialised in the order of their declaration.
DailyRewardController::DailyRewardController()
    : dailyRewardSet(KeyedSet<std::string, DailyRewardRecord>::create(&DailyRewardRecord::rewardId)),
      unlocked(dailyRewardSet->filterBy([](const DailyRewardRecord& reward) { return reward.isCompleted; })) {}

std::string DailyRewardController::getStatisticKey(const std::string& rewardId, int tier) {
    return StatisticKeys::claimDailyReward(rewardId, tier);
}

MapPtr<std::string, DailyRewardRecord> DailyRewardController::dailyRewardMap() const {
    return dailyRewardSet;
}

void DailyRewardController::load(const UserData&) {
    emptyOnClear(dailyRewardSet);
    for (const DailyRewardInfo& info : DailyRewardInfo::manager().values()) {
        const ConditionPtr condition =
            info.condition.empty() ? nullptr : ConditionFactory::makeCondition(info.condition);
        dailyRewardSet->add({info.rewardId, &info, !condition || condition->isCompleted(), isClaimedToday(info)});
        if (!condition)
            continue;
        // The id and the condition pointer are captured by value, because the locals of this loop
        // are gone by the time the event fires.
        regs() += condition->onCompletionChanged().subscribe([this, id = info.rewardId, condition] {
            dailyRewardSet->update(id,
                                   [&](DailyRewardRecord& reward) { reward.isCompleted = condition->isCompleted(); });
        });
    }
}

// A refusal is answered as a failed future. Every check stands before the first change, so a
// refused claim leaves record, inventory and statistics as they were.
Future<RewardData> DailyRewardController::claimDailyReward(const std::string& rewardId, int tier) {
    const auto reward = dailyRewardSet->tryGetValue(rewardId);
    if (!reward) {
        LogUtil::logError("Daily Reward Not Found - rewardId: " + rewardId);
        return SanityCheckException::reject<RewardData>(ErrorMessage::NOT_FOUND);
    }
    if (!reward->isCompleted)
        return SanityCheckException::reject<RewardData>(ErrorMessage::CONDITION_FAILED);
    // The flag belongs to the row and not to a tier: once tier 1 is taken, a request for tier 2
    // ends here too.
    if (reward->isClaimed)
        return SanityCheckException::reject<RewardData>(ErrorMessage::ALREADY_CLAIMED);
    const DailyRewardTierInfo* tierInfo = reward->info->tiers.find(tier);
    if (!tierInfo) {
        LogUtil::logError(fmt::format("Daily Reward Tier Not Found - rewardId: {}, tier: {}", rewardId, tier));
        return SanityCheckException::reject<RewardData>(ErrorMessage::NOT_FOUND);
    }
    // The merged list is kept, so that the costs paid below are the very ones validated here.
    const auto costs = Claims::validateCosts(tierInfo->costs);
    if (costs.hasException())
        return futures::failure<RewardData>(costs.exception());

    ServiceManager::getService<IPromotionService>()->claimDailyReward(rewardId, tier);
    return Claims::apply([&] {
        dailyRewardSet->update(rewardId, [](DailyRewardRecord& claimed) { claimed.isClaimed = true; });
        Claims::pay(costs.value());
        RewardData rewards = Claims::give(tierInfo->rewards);
        StatisticsController::instance().useFeature(getStatisticKey(reward->rewardId, tier));
        return rewards;
    });
}

ZU_SINGLETON_ACCESSORS(DailyRewardController)

} // namespace ZuGameEngine
