#pragma once

#include "framework/conditions/fwd.h"
#include "framework/economy/reward_data.h"
#include "game/info/namespaces.h"

/// The request that the player rate the game in the store: asked once, under a condition of the settings, and paid for
/// with the rewards that they name. Answered either way, it is complete.
namespace Kelvo::Marchfall::RatingPrompt {

inline constexpr const char* COMPLETE_STATISTIC = "RatingComplete";
inline constexpr const char* CONDITION_SETTING = "ratingCondition";
inline constexpr const char* REWARDS_SETTING = "ratingRewards";

bool isComplete();
/// When the player is to be asked: null when the setting names no condition, and they may be asked at once.
ConditionPtr makeCondition();
/// The rewards of the setting, one item a line.
RewardData getRewards();
/// Gives the rewards and marks the request complete; the rewards given, none when it was complete already.
RewardData complete();
/// Marks the request complete, with nothing given.
void decline();

} // namespace Kelvo::Marchfall::RatingPrompt
