#pragma once

// What the screens show of currencies and energies in words. Paying and counting read the records' numbers from
// `currency_info.h` without these.

#include "core/text/localization_key.h"
#include "framework/tables/records/currency_info.h"

namespace ZuGameEngine {

struct CurrencyInfo::Texts {
    LocalizationKey displayName;
    LocalizationKey description;
};

struct EnergyInfo::Texts {
    LocalizationKey displayName;
    LocalizationKey description;
};

} // namespace ZuGameEngine
