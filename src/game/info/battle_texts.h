#pragma once

// What the screens show of the battle in words: the names of worlds, stages and enemies, and the status effects' names
// and descriptions. The battle itself reads these records' numbers without them.

#include "core/text/localization_key.h"
#include "game/info/enemy_info.h"
#include "game/info/stage_info.h"
#include "game/info/status_effect_info.h"

namespace Kelvo::Marchfall::Info {

struct StageInfo::Texts {
    LocalizationKey displayName;
};

struct WorldInfo::Texts {
    LocalizationKey displayName;
};

struct EnemyInfo::Texts {
    LocalizationKey displayName;
};

struct StatusEffectInfo::Texts {
    LocalizationKey displayName;
    LocalizationKey description;
};

} // namespace Kelvo::Marchfall::Info
