#pragma once

// What the screens show of heroes in words: their names and lines, their stories and their factions. The battle and the
// rest of the game read heroes' numbers from `character_info.h` without these.

#include "core/text/localization_key.h"
#include "game/info/character_info.h"

namespace Kelvo::Marchfall::Info {

struct CharacterInfo::Texts {
    LocalizationKey displayName;
    LocalizationKey description;
    LocalizationKey gachaGreetings;
    LocalizationKey greetings;
};

/// A hero's story, and what reading it pays once.
struct CharacterStoryInfo : ConfigInfo<std::string, CharacterStoryInfo> {
    std::string characterId;
    LocalizationKey story;
    std::vector<std::string> rewards;

    const Key& _key() const { return characterId; }
    static const RecordLayout& layout();
};

/// A faction that heroes belong to.
struct AffiliationInfo : ConfigInfo<std::string, AffiliationInfo> {
    std::string affiliationId;
    LocalizationKey displayName;
    std::string backgroundPath;
    std::string iconName;

    const Key& _key() const { return affiliationId; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
