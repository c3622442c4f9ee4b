#pragma once

// What the screens show of consumables and daily dishes in words. Using and buying them reads the records' numbers from
// `consumable_info.h` without these.

#include "core/text/localization_key.h"
#include "game/info/consumable_info.h"

namespace Kelvo::Marchfall::Info {

struct ConsumableInfo::Texts {
    LocalizationKey displayName;
    LocalizationKey description;
};

struct DailyDishInfo::Texts {
    LocalizationKey displayName;
    LocalizationKey description;
};

} // namespace Kelvo::Marchfall::Info
