#pragma once

#include "core/containers/ordered_map.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// One star's row of a reward multiplier.
struct RewardMultiplierInfo {
    int star = 0;
    float rewardIncrease = 0; ///< 0.25 raises the rewards by a quarter.

    int index() const { return star; }
    static const RecordLayout& layout();
};

/// How much owning one hero raises a side dungeon's rewards, by the hero's star.
struct DungeonRewardMultiplierInfo : ConfigInfo<std::string, DungeonRewardMultiplierInfo> {
    std::string dungeonRewardMultiplierId;
    std::string characterId;
    OrderedMap<int, RewardMultiplierInfo> multiplierInfos;

    const Key& _key() const { return dungeonRewardMultiplierId; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
