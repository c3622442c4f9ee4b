#pragma once

// What the dungeon screens show of side dungeons in words. Entering and fighting them reads the records' numbers from
// `side_dungeon_info.h` without these.

#include "core/text/localization_key.h"
#include "game/info/side_dungeon_info.h"

namespace Kelvo::Marchfall::Info {

struct SideDungeonInfo::Texts {
    LocalizationKey name;
    LocalizationKey description;
    LocalizationKey lockedMessage;
};

/// How a mission's bonus is shown. The description's placeholders take the values of the stage's bonuses.
struct SideDungeonBonusEffectInfo : ConfigInfo<std::string, SideDungeonBonusEffectInfo> {
    std::string effectId;
    LocalizationKey description;
    std::string iconName;

    const Key& _key() const { return effectId; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
