#pragma once

#include "core/time/date_time.h"
#include "game/stats/reward_drop_modifier.h"

#include <string>

namespace Kelvo::Marchfall::Dungeon::RewardDropModifier {

/// A bonus on the amounts of the items whose template ids match.
struct Request {
    bool isOnlineReward = false;
    std::string templateId; ///< A pattern.
    std::string skillId;
    float value = 0;     ///< 0.2 adds a fifth.
    TimeSpan duration{}; ///< Zero for good.
};

} // namespace Kelvo::Marchfall::Dungeon::RewardDropModifier
