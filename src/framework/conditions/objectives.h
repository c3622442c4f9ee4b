#pragma once

#include "framework/conditions/condition_factory.h"
#include "framework/conditions/watched_conditions.h"
#include "framework/statistics/statistics_type.h"

#include <memory>

namespace ZuEngine {
template <class T>
class SingleSeq;
} // namespace ZuEngine

namespace ZuGameEngine {

/// Counts the statistics of one type whose keys match a pattern, over all time or over today.
class StatisticsObjective : public WatchedObjective {
public:
    StatisticsObjective(StatisticsType type, const std::string& pattern, double target, bool daily = false,
                        ObjectiveRule rule = ObjectiveRule::Follow);

private:
    StatisticsObjective(const std::shared_ptr<SingleSeq<double>>& sum, double target, ObjectiveRule rule);
};

/// Counts from the sum at its start, which it keeps in the marker under its name and pattern.
class ForwardStatisticsObjective final : public StatisticsObjective {
public:
    ForwardStatisticsObjective(const std::string& name, StatisticsType type, bool daily,
                               const ConditionDecodeParam& param);

    void createStartMarker(ObjectiveStartMarker& marker) override { marker.add(key, resetProgress()); }

private:
    ConditionKey key;
};

/// The decoders of the rules over the framework's own data. The factory registers the first two; a game that wants
/// any of the others in its tables registers it.
namespace ConditionDecoders {

/// (currency id or pattern with "*", amount)
ObjectivePtr currency(const ConditionDecodeParam& param);
/// (seconds)
ConditionPtr timeSinceAccountCreation(const ConditionDecodeParam& param);

/// (level)
ObjectivePtr accountLevel(const ConditionDecodeParam& param);
ObjectivePtr vip(const ConditionDecodeParam& param);
ConditionPtr vipEquals(const ConditionDecodeParam& param);
/// (counter id, count), and for the last a subscriber id.
ObjectivePtr userCounter(const ConditionDecodeParam& param);
ObjectivePtr userCounterMax(const ConditionDecodeParam& param);
ObjectivePtr subscribedUserCounter(const ConditionDecodeParam& param);

} // namespace ConditionDecoders

} // namespace ZuGameEngine
