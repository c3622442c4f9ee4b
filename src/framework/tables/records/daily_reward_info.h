#pragma once

#include "core/containers/ordered_map.h"
#include "core/containers/property_block.h"
#include "framework/tables/config_info.h"

namespace ZuGameEngine {

struct DailyRewardTierInfo {
    int tier = 0;
    std::vector<std::string> costs;
    std::vector<std::string> rewards;
    PropertyBlock extraData;

    int index() const { return tier; }
    static const RecordLayout& layout();
};

/// A daily reward claimed tier by tier, from tier 0. No table file is loaded for it.
struct DailyRewardInfo : ConfigInfo<std::string, DailyRewardInfo> {
    std::string rewardId;
    std::string condition;
    OrderedMap<int, DailyRewardTierInfo> tiers;
    int order = 0;

    const Key& _key() const { return rewardId; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
