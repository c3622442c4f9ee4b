/*
 * Describes the skills of pets, keyed by pet id and skill index together, with one set of
 * parameters per star.
 */
#pragma once

#include "core/containers/ordered_map.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"
#include "game/info/skill_stat_info.h"

#include <boost/describe/enum.hpp>
#include <optional>

namespace Kelvo::Marchfall::Info {

enum class PetSkillCastConditionType { OnCooldown, OnCooldownAndCombat };
// Has to repeat the enumerators above, since Boost.Describe knows only those listed here.
BOOST_DESCRIBE_ENUM(PetSkillCastConditionType, OnCooldown, OnCooldownAndCombat)

struct PetSkillStatInfo : SkillStatInfo {
    // The parameters are inherited from SkillStatInfo; this type adds only a layout of its own.
    static const RecordLayout& layout();
};

/// One skill of a pet, with its parameters by star.
struct PetSkillInfo : ConfigInfo<std::pair<std::string, int>, PetSkillInfo> {
    std::string petId;
    int skillIdx = 0;
    std::optional<float> skillRange; ///< Unlimited when absent.
    std::optional<float> cooldown;   ///< Seconds.
    // The braces make OnCooldown, the first enumerator, the default.
    PetSkillCastConditionType castCondition{};
    OrderedMap<int, PetSkillStatInfo> statInfos;

    Key _key() const { return {petId, skillIdx}; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
