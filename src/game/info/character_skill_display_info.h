#pragma once

#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"
#include "game/info/status_effect_type.h"

#include <vector>

namespace Kelvo::Marchfall::Info {

/// How the screens show a hero's skill.
struct CharacterSkillDisplayInfo : ConfigInfo<std::pair<std::string, int>, CharacterSkillDisplayInfo> {
    std::string characterId;
    int skillIndex = 0;
    LocalizationKey displayName;
    LocalizationKey description;
    std::string iconName;
    std::vector<Dungeon::StatusEffect::Type> displayStatusTypes;
    std::vector<std::string> propertyMappings; ///< "Map(status,source,target)" or "MapLv(status,property)".

    Key _key() const { return {characterId, skillIndex}; }
    static const RecordLayout& layout();
};

/// How the screens show a deploy bonus.
struct HeroDeploySkillDisplayInfo : ConfigInfo<std::pair<std::string, int>, HeroDeploySkillDisplayInfo> {
    std::string characterId;
    int skillIndex = 0;
    int effectAreaDeployIndex = 0; ///< Where the hero stands in the tooltip's grid of 5 by 3.
    LocalizationKey displayName;
    LocalizationKey description;
    std::string iconName;
    std::vector<Dungeon::StatusEffect::Type> displayStatusTypes;
    std::vector<std::string> propertyMappings;

    Key _key() const { return {characterId, skillIndex}; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
