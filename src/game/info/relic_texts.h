#pragma once

// What the relic screens show of relics in words. Summoning and levelling read the records' numbers from
// `relic_info.h` without these.

#include "core/text/localization_key.h"
#include "game/info/relic_info.h"

namespace Kelvo::Marchfall::Info {

struct RelicInfo::Texts {
    LocalizationKey displayName;
    LocalizationKey description;
    LocalizationKey effectDescription; ///< Its placeholders take the values of the level's actions.
};

} // namespace Kelvo::Marchfall::Info
