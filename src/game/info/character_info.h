#pragma once

#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"
#include "game/info/character_type.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// A hero or a squad that the player can own.
struct CharacterInfo : ConfigInfo<std::string, CharacterInfo> {
    std::string characterId;
    CharacterType type{};
    CharacterClass class_{};
    int rarity = 0;
    std::string affiliationId;
    float attackSpeed = 0;
    std::string squadTable;      ///< With the star, the key of a `CharacterSquadUnitInfo`.
    std::string statTable;       ///< A `CharacterStatInfo`.
    std::string rarityStatTable; ///< A `CharacterRarityStatInfo`.
    std::string starStatTable;   ///< A `CharacterStarStatInfo`.
    std::string levelTable;
    std::string starLevelTable;
    std::string greetingEventName;
    std::string gachaVOEventName;
    std::string portraitPath;
    std::string portraitTemplatePath;
    std::string iconName;
    std::string templatePath; ///< The battle unit; each soldier of a squad is one.
    std::string modelPath;    ///< The animated model of the screens.
    std::string squadFormationType;
    bool hidden = false;
    /// Its name and lines, in `game/info/character_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    const Key& _key() const { return characterId; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
