#pragma once

#include "framework/namespaces.h"

#include <boost/describe/enum.hpp>

namespace ZuGameEngine {

/// What a statistic counts. The names are stored in the player's data and used in conditions.
enum class StatisticsType {
    Statistics_SpendCost,
    Statistics_ReceiveRewards,
    Statistics_UseFeature,
    Statistics_CompleteMission
};
BOOST_DESCRIBE_ENUM(StatisticsType, Statistics_SpendCost, Statistics_ReceiveRewards, Statistics_UseFeature,
                    Statistics_CompleteMission)

/// Throws an `ArgumentException` for a value without a name.
std::string toStr(StatisticsType type);

} // namespace ZuGameEngine
