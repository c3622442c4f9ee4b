/*
 * Builds the objectives and conditions that read the framework's own data. Each pairs a function
 * that reads the current value with a watch that tells when to read it again, and the two must
 * refer to the same data or a change goes unnoticed. Objectives over patterns draw on sums shared
 * through one singleton, so a map is indexed once however many objectives look into it.
 */
#include "framework/conditions/objectives.h"

#include "core/singleton.h"
#include "core/views/mapped.h"
#include "framework/conditions/pattern_progress.h"
#include "framework/economy/inventory_controller.h"
#include "framework/profile/user_counter_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/statistics/statistics_controller.h"

namespace ZuGameEngine {

namespace {

using ProfileKey = UserProfileController::UserDataKey;

/// The sums over each of the maps that patterns look into, made when first needed.
class PatternSources : public Singleton<PatternSources> {
public:
    // Builds the sums in place on the first request for a type and period; later calls find them
    // and leave `map` unused. PatternSums cannot be copied and its watch captures its address,
    // which a std::map node keeps for good.
    PatternSums& statistics(StatisticsType type, bool daily) {
        const auto map = StatisticsController::instance().getStatisticsMap(type, daily);
        return statistics_.try_emplace({type, daily}, map).first->second;
    }

    PatternSums& currencies() {
        if (!currencies_) {
            const auto stacks = InventoryController::instance().getStackableMap(ItemTypes::Currency);
            // Reduces the stacks to their amounts, as PatternSums adds up plain numbers by key.
            currencies_.emplace(stacks->mapValue([](const StackableItemPtr& stack) { return stack->getAmount(); }));
        }
        return *currencies_;
    }

private:
    std::map<std::pair<StatisticsType, bool>, PatternSums> statistics_;
    std::optional<PatternSums> currencies_;
};

UserCounterController& counters() {
    return UserCounterController::instance();
}

int vipLevel() {
    return VipController::instance().vipLevel();
}

Watch watchVipLevel() {
    return watchAll(VipController::instance().levelRecord());
}

} // namespace

StatisticsObjective::StatisticsObjective(StatisticsType type, const std::string& pattern, double target, bool daily,
                                         ObjectiveRule rule)
    : StatisticsObjective(PatternSources::instance().statistics(type, daily).makeRegexProgress(pattern), target, rule) {
}

// The reader holds a shared pointer to the sum, which matters because PatternSums itself keeps
// only weak ones and stops following a sum that nobody holds.
StatisticsObjective::StatisticsObjective(const SingleSeqPtr<double>& sum, double target, ObjectiveRule rule)
    : WatchedObjective([sum] { return sum->content(); }, watchAll(sum), target, rule) {}

ForwardStatisticsObjective::ForwardStatisticsObjective(const std::string& name, StatisticsType type, bool daily,
                                                       const ConditionDecodeParam& param)
    : StatisticsObjective(type, param.text(0), param.number(1), daily), key{name, param.text(0)} {
    // Runs in the body because `key` is initialized only after the base class. With 40 stored
    // under the key and a sum of 55, progress is 15; without a stored value it counts from 0.
    countFrom(param.startValue(key));
}

namespace ConditionDecoders {

ObjectivePtr currency(const ConditionDecodeParam& param) {
    const std::string& filter = param.text(0);
    const int amount = param.integer(1);
    // Only a star makes the filter a pattern: gem* adds up the currencies whose ids begin with
    // gem. Without one the filter is taken as an exact id, even if it contains other regular
    // expression syntax, and just that key is watched.
    if (filter.find('*') != filter.npos) {
        const auto sum = PatternSources::instance().currencies().makeRegexProgress(filter);
        return std::make_shared<WatchedObjective>([sum] { return sum->content(); }, watchAll(sum), amount);
    }
    const auto stacks = InventoryController::instance().getStackableMap(ItemTypes::Currency);
    // Captures copies, as the param is gone when this runs. A currency without a stack counts as
    // 0.
    const auto owned = [stacks, filter] {
        const StackableItemPtr stack = stacks->valueOr(filter);
        return stack ? stack->getAmount() : 0;
    };
    return std::make_shared<WatchedObjective>(owned, watchKey(stacks, filter), amount);
}

ConditionPtr timeSinceAccountCreation(const ConditionDecodeParam& param) {
    // The creation time is read anew through the function and its profile key is watched, so a
    // value that is set or changed later is picked up.
    return std::make_shared<TimeSinceCondition>(
        [] { return UserProfileController::instance().createdAt(); },
        watchKey(UserProfileController::instance().profile(), std::string(ProfileKey::createdAt)), param.integer(0));
}

ObjectivePtr accountLevel(const ConditionDecodeParam& param) {
    const auto profile = UserProfileController::instance().profile();
    // A profile without a level record counts as level 1, so a goal of 2 starts at 1.
    const auto level = [profile] {
        return profile->containsKey(ProfileKey::levelRecord) ? UserProfileController::instance().levelRecord().level()
                                                             : 1;
    };
    return std::make_shared<WatchedObjective>(level, watchKey(profile, std::string(ProfileKey::levelRecord)),
                                              param.integer(0), ObjectiveRule::StopWhenCompleted);
}

ObjectivePtr vip(const ConditionDecodeParam& param) {
    return std::make_shared<WatchedObjective>(vipLevel, watchVipLevel(), param.integer(0),
                                              ObjectiveRule::StopWhenCompleted);
}

// A plain condition rather than an objective, since equality can be lost again: level 3 meets a 3,
// level 4 does not. The argument is parsed while decoding, so a bad number throws there and not at
// a later change.
ConditionPtr vipEquals(const ConditionDecodeParam& param) {
    return std::make_shared<WatchedCondition>([level = param.integer(0)] { return vipLevel() == level; },
                                              watchVipLevel());
}

ObjectivePtr userCounter(const ConditionDecodeParam& param) {
    // Only a reference into the param, but the lambdas below capture the string by value and may
    // outlive it.
    const std::string& id = param.text(0);
    return std::make_shared<WatchedObjective>([id] { return counters().getCount(id); },
                                              [id](auto onChange) { return counters().monitorCount(id, onChange); },
                                              param.integer(1), ObjectiveRule::RepeatWhenCompleted);
}

ObjectivePtr userCounterMax(const ConditionDecodeParam& param) {
    const std::string& id = param.text(0);
    return std::make_shared<WatchedObjective>([id] { return counters().getMaxCount(id); },
                                              [id](auto onChange) { return counters().monitorMaxCount(id, onChange); },
                                              param.integer(1), ObjectiveRule::RepeatWhenCompleted);
}

ObjectivePtr subscribedUserCounter(const ConditionDecodeParam& param) {
    const std::string& id = param.text(0);
    // Objectives with the same counter and source id share one subscription unless a third
    // argument tells them apart. The four functions below must use the same pair.
    const std::string& subscriber = param.subscriberId();
    return std::make_shared<SubscribedObjective>(
        [=] { return counters().getSubscribedCount(id, subscriber); },
        [=](auto onChange) { return counters().monitorSubscriber(id, subscriber, onChange); }, param.integer(1),
        [=] { counters().trySubscribeCounter(id, subscriber); },
        [=] { counters().tryUnsubscribeCounter(id, subscriber); });
}

} // namespace ConditionDecoders

} // namespace ZuGameEngine
