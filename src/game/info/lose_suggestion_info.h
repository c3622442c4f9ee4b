#pragma once

#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// Advice that the defeat popup offers while its condition is complete.
struct LoseSuggestionInfo : ConfigInfo<int, LoseSuggestionInfo> {
    int order = 0;
    std::string condition;
    std::string iconName;
    LocalizationKey description;
    std::string action;
    std::string group;

    Key _key() const { return order; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
