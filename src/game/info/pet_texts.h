#pragma once

// What the screens show of pets in words: their names and descriptions, and how their skills read. The battle reads
// pets' numbers from `pet_info.h` without these.

#include "core/text/localization_key.h"
#include "game/info/pet_info.h"
#include "game/info/status_effect_type.h"

namespace Kelvo::Marchfall::Info {

struct PetInfo::Texts {
    LocalizationKey displayName;
    LocalizationKey description;
};

/// How the screens show a pet's skill.
struct PetSkillDisplayInfo : ConfigInfo<std::pair<std::string, int>, PetSkillDisplayInfo> {
    std::string petId;
    int skillIndex = 0;
    LocalizationKey displayName;
    LocalizationKey description;
    std::string iconName;
    std::vector<Dungeon::StatusEffect::Type> displayStatusTypes;
    std::vector<std::string> propertyMappings;

    Key _key() const { return {petId, skillIndex}; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
