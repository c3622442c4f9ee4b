#pragma once

// The message that a locked feature shows. Unlocking reads the record's conditions from `feature_info.h` without it.

#include "core/text/localization_key.h"
#include "framework/tables/records/feature_info.h"

namespace ZuGameEngine {

struct FeatureUnlockInfo::Texts {
    LocalizationKey displayMessage;
};

} // namespace ZuGameEngine
