#pragma once

#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"
#include "game/info/effect_level_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// A companion that follows a hero into battle. Its two level tables decide how far it grows.
struct PetInfo : ConfigInfo<std::string, PetInfo> {
    std::string petId;
    int rarity = 0;
    int maxLevel = 0;
    std::string starTable;
    std::string levelTable;
    std::string starLevelTable;
    std::string iconName;
    std::string templatePath;
    std::string portraitPath;
    std::string modelPath;
    bool hidden = false;

    /// Its name and description, in `game/info/pet_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    const Key& _key() const { return petId; }
    static const RecordLayout& layout();
};

/// What owning a pet of one star level grants. Level L is the row at position L - 1.
struct PetCollectionEffectInfo : ConfigInfo<std::pair<std::string, int>, PetCollectionEffectInfo> {
    std::string petId;
    int starLevel = 0;
    std::vector<EffectLevelInfo> levelInfos;

    int maxLevelIndex() const { return static_cast<int>(levelInfos.size()) - 1; }

    Key _key() const { return {petId, starLevel}; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
