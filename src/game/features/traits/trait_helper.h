#pragma once

#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"
#include "game/stats/global_modifier.h"
#include "game/stats/reward_drop_modifier.h"

namespace Kelvo::Marchfall::Info {
struct TraitInfo;
struct TraitLevelInfo;
} // namespace Kelvo::Marchfall::Info

/// What the levels of a trait grant, and how the screens word it.
namespace Kelvo::Marchfall::TraitHelper {

/// The sums over the levels up to `level`, worked out once. Empty for a level that the trait does not have.
const std::vector<Dungeon::GlobalModifier::ConditionModifierData>& getTraitAccumulateBuff(const std::string& traitId,
                                                                                          int level);
const std::vector<Dungeon::RewardDropModifier::Request>& getTraitRewardDropBonus(const std::string& traitId, int level);

struct TraitActionData {
    std::string type;
    std::string id; ///< The item of a drop bonus.
    float value = 0;
    LocalizationKey displayName;
};

/// Both ends included.
InfoList<TraitLevelInfo> getTraitLevelInfos(const TraitInfo& trait, int startLevel, int endLevel);
/// The first action of each level, those of one kind summed.
std::vector<TraitActionData> collapseAction(const InfoList<TraitLevelInfo>& levelInfos);
std::string getDescription(const TraitLevelInfo& levelInfo);
std::string getRewardBonusName(std::string_view actionType, const std::string& templateId);
/// "+5" or "+10.00%"; empty for what is no action type.
std::string getValueToString(std::string_view actionType, float value);

} // namespace Kelvo::Marchfall::TraitHelper
