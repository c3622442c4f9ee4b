#pragma once

#include "game/info/namespaces.h"

#include <optional>
#include <string>
#include <string_view>

/// Bonuses on the amounts that stages drop, in battle (online) or while the player is away. Each is filed under a
/// skill id and a pattern of item template ids, in which "*" stands for anything; all that match an item add up.
namespace Kelvo::Marchfall::Dungeon::RewardDropModifier {

namespace Type {
constexpr std::string_view AddOnlineRewardDrop = "AddOnlineRewardDrop";
constexpr std::string_view AddOfflineRewardDrop = "AddOfflineRewardDrop";
} // namespace Type

/// In "game/stats/reward_drop_request.h".
struct Request;

/// The value replaces an earlier one of the same side, pattern and skill id; the duration extends what still runs. A
/// pattern that is no regular expression is logged and skipped. A soft restart ends every timed bonus.
void addRewardDropModifier(const Request& request);
void addRewardDropModifier(bool isOnlineReward, const std::string& templateId, const std::string& skillId, float value);
/// For restoring a saved bonus: the duration replaces what still runs.
void setRewardDropModifier(const Request& request);
void removeRewardDropModifier(bool isOnlineReward, const std::string& templateId, const std::string& skillId);
/// Ends a timed bonus early.
void expireRecord(bool isOnlineReward, const std::string& skillId);

/// The sum of the bonuses on an item; nothing when no pattern has ever matched it.
std::optional<float> tryGetRewardBonusMultiplier(bool isOnlineReward, const std::string& templateId);

} // namespace Kelvo::Marchfall::Dungeon::RewardDropModifier

namespace Kelvo::Marchfall::Dungeon::RewardDropModifierUtils {

bool isRewardDropAction(std::string_view actionType);
/// Reads `AddOnlineRewardDrop(pattern,skillId,value[,seconds])` or its offline twin.
std::optional<RewardDropModifier::Request> tryGetCommand(std::string_view command);

} // namespace Kelvo::Marchfall::Dungeon::RewardDropModifierUtils
