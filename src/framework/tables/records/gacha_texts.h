#pragma once

// What the gacha screens show of pages and groups in words. Rolling reads the records' numbers from `gacha_info.h`
// without these.

#include "core/text/localization_key.h"
#include "framework/tables/records/gacha_info.h"

namespace ZuGameEngine {

struct GachaInfo::Texts {
    LocalizationKey displayName;
    LocalizationKey subtitle;
    LocalizationKey description;
};

struct GachaGroupInfo::Texts {
    LocalizationKey title;
    LocalizationKey gachaBarTitle;
    LocalizationKey unlockMessage;
};

} // namespace ZuGameEngine
