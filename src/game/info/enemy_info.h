#pragma once

#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"
#include "game/info/enemy_type.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// An opponent: an ordinary enemy, a boss or a boss's minion.
struct EnemyInfo : ConfigInfo<std::string, EnemyInfo> {
    std::string enemyId;
    EnemyType type{};
    EnemyClass class_{};
    std::string enemyStatId;
    std::string iconName;
    std::string portraitPath;
    std::string uiModelPath;
    std::string templatePath;
    /// Its name, in `game/info/battle_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    const Key& _key() const { return enemyId; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
